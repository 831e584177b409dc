#pragma once
// A receiver on another machine, served by a terminal server such as ser2net, is
// named by its address: "tcp://HOST:PORT" for the raw bytes, "rfc2217://HOST:PORT"
// for telnet with the com-port option. HOST is a name, an IPv4 address or an IPv6
// address in brackets ("[::1]"); the scheme is taken in any case.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace radiolink {

struct NetworkAddress {
    enum class Protocol { RawTcp, Rfc2217 };
    Protocol protocol = Protocol::RawTcp;
    std::string host;  // a name or an address, IPv6 without its brackets
    uint16_t port = 0;
    // "tcp://host:port" or "rfc2217://host:port", an IPv6 host in brackets.
    std::string ToString() const;
};

// True when the name has the form of a network address (surrounding blanks ignored),
// well-formed or not.
bool IsNetworkPortName(std::string_view name);
// The address a name gives; nothing when it is not a well-formed address (no host, a
// port outside 1..65535, a broken IPv6 address, blanks inside ...).
std::optional<NetworkAddress> ParseNetworkAddress(std::string_view name);

}  // namespace radiolink
