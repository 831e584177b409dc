/*
 * Judges whether the web panel can be served with the given settings. Addresses go through
 * inet_pton into raw bytes, and the loopback test compares those bytes, so different spellings of
 * one IPv6 address are judged alike. WebPanelProblem returns the first problem it meets, and the
 * address is known to parse before the loopback test is asked about it.
 */
#include "services/settings/WebPanelSettings.h"

#include <arpa/inet.h>

#include <cstring>

#include "services/settings/ExitPassword.h"

namespace {

enum class Family { None, V4, V6 };

// A V4 result fills only the first four bytes, so callers look at the family before the bytes.
Family Parse(const std::string& text, unsigned char (&bytes)[16]) {
    if (inet_pton(AF_INET, text.c_str(), bytes) == 1) {
        return Family::V4;
    }
    if (inet_pton(AF_INET6, text.c_str(), bytes) == 1) {
        return Family::V6;
    }
    return Family::None;
}

}  // namespace

bool IsLoopbackAddress(const std::string& address) {
    unsigned char b[16] = {};
    switch (Parse(address, b)) {
        case Family::V4:
            return b[0] == 127;
        case Family::V6: {
            static const unsigned char loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0,
                                                       0, 0, 0, 0, 0, 0, 0, 1};
            static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
            return std::memcmp(b, loopback, 16) == 0 ||
                   (std::memcmp(b, mapped, 12) == 0 && b[12] == 127);
        }
        case Family::None:
            break;
    }
    return false;
}

std::optional<std::string> WebPanelProblem(const WebPanelSettings& s) {
    unsigned char b[16] = {};
    if (Parse(s.address, b) == Family::None) {
        return "the web panel's ADDRESS \"" + s.address + "\" is not an IP address";
    }
    if (s.password.empty() && !IsLoopbackAddress(s.address)) {
        return "the web panel listens on " + s.address +
               " only with a PASSWORD in [WEB PANEL] (the text `varnel --hash-password` "
               "prints); without one it serves this computer alone, on 127.0.0.1";
    }
    if (!s.password.empty() && !IsExitPasswordHash(s.password)) {
        return "the web panel's PASSWORD is not the text `varnel --hash-password` prints, so "
               "nobody could log in";
    }
    // Unequal emptiness means exactly one of the two is given.
    if (s.certificate.empty() != s.key.empty()) {
        return std::string("the web panel needs both a CERTIFICATE and its KEY for HTTPS");
    }
    return std::nullopt;
}
