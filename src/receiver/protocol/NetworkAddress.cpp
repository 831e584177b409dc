/*
 * Recognises receiver addresses, splits them into protocol, host and port, and writes them back as
 * text. The quick check and the parser share the trimming and the scheme comparison, but the check
 * stops at the scheme, so a text it accepts can still be refused by the parser. The parser narrows
 * a view of the caller's text step by step and fills in host and port once both have passed.
 */
#include "receiver/protocol/NetworkAddress.h"

#include <arpa/inet.h>

#include <cctype>

namespace radiolink {

namespace {

constexpr std::string_view kTcpScheme = "tcp://";
constexpr std::string_view kRfc2217Scheme = "rfc2217://";

std::string_view Trimmed(std::string_view s) {
    const char* blanks = " \t\r\n";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Only s is lowered, so prefix must already be in lower case, as both scheme constants are.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// A host name as the resolver takes it: letters, digits, '-', '_' and '.', labels of
// 1 to 63 characters, 253 in all.
bool IsHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) {
        return false;
    }
    // Counts the characters since the last point. A point at count 0 is refused, which rules out
    // ".host" and "a..b"; a single trailing point ("host.") passes.
    size_t label = 0;
    for (char c : host) {
        if (c == '.') {
            if (label == 0) {
                return false;
            }
            label = 0;
            continue;
        }
        const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
        if (!ok || ++label > 63) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string NetworkAddress::ToString() const {
    std::string s(protocol == Protocol::Rfc2217 ? kRfc2217Scheme : kTcpScheme);
    // Without brackets the last group of an IPv6 host could not be told from the port.
    s += host.find(':') != std::string::npos ? "[" + host + "]" : host;
    s += ':';
    s += std::to_string(port);
    return s;
}

bool IsNetworkPortName(std::string_view name) {
    const std::string_view n = Trimmed(name);
    return StartsWithNoCase(n, kTcpScheme) || StartsWithNoCase(n, kRfc2217Scheme);
}

std::optional<NetworkAddress> ParseNetworkAddress(std::string_view name) {
    std::string_view rest = Trimmed(name);
    NetworkAddress a;
    if (StartsWithNoCase(rest, kTcpScheme)) {
        a.protocol = NetworkAddress::Protocol::RawTcp;
        rest.remove_prefix(kTcpScheme.size());
    } else if (StartsWithNoCase(rest, kRfc2217Scheme)) {
        a.protocol = NetworkAddress::Protocol::Rfc2217;
        rest.remove_prefix(kRfc2217Scheme.size());
    } else {
        return std::nullopt;
    }
    if (!rest.empty() && rest.back() == '/') {
        rest.remove_suffix(1);  // "tcp://host:3000/", as addresses are often written
    }
    // The last colon is the separator, because an IPv6 host has colons of its own: "[::1]:3000"
    // splits into "[::1]" and "3000".
    const size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    std::string_view host = rest.substr(0, colon);
    const std::string_view portText = rest.substr(colon + 1);
    // With at most five digits the sum below stays at 99999 or less, so it cannot overflow before
    // the range check.
    if (portText.empty() || portText.size() > 5) {
        return std::nullopt;
    }
    unsigned port = 0;
    for (char c : portText) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        port = port * 10 + static_cast<unsigned>(c - '0');
    }
    if (port < 1 || port > 65535) {
        return std::nullopt;
    }
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        in6_addr v6{};
        // inet_pton needs a NUL-terminated string, which a view does not give, hence the temporary
        // copy.
        if (host.find(':') == std::string_view::npos ||
            inet_pton(AF_INET6, std::string(host).c_str(), &v6) != 1) {
            return std::nullopt;
        }
    } else if (!IsHostName(host)) {
        return std::nullopt;  // an IPv6 address without brackets, blanks, a path ...
    }
    a.host = std::string(host);
    a.port = static_cast<uint16_t>(port);
    return a;
}

}  // namespace radiolink
