#pragma once
// The web panel's settings (section "WEB PANEL" of varnel.ini): off by default, on the
// loopback unless another address is written, and served to another computer only
// with a password, given as the salted hash `varnel --hash-password` prints.
#include <optional>
#include <string>

struct WebPanelSettings {
    // 8532: the network-control port's neighbour in the thousands above, free of the
    // common web and radio services.
    static constexpr int kDefaultPort = 8532;

    bool enabled = false;
    std::string address = "127.0.0.1";
    int port = kDefaultPort;
    // "$varnel-pbkdf2-sha256$..." as for the exit password; empty: no login, and then
    // only the loopback is served.
    std::string password;
    // PEM files for HTTPS; both empty: plain HTTP.
    std::string certificate;
    std::string key;

    bool operator==(const WebPanelSettings& o) const {
        return enabled == o.enabled && address == o.address && port == o.port &&
               password == o.password && certificate == o.certificate && key == o.key;
    }
    bool operator!=(const WebPanelSettings& o) const { return !(*this == o); }
};

// Why the web panel cannot be served with these settings, as the program says it, or
// nothing when they can be (whether the files read, and the port is free, is learnt
// only when it starts): ADDRESS not an IP address, an address beyond this computer
// without a PASSWORD, a PASSWORD that is not a hash `varnel --hash-password` prints, a
// CERTIFICATE without its KEY or the other way round. The settings panel and the
// server check by this one rule.
std::optional<std::string> WebPanelProblem(const WebPanelSettings& settings);
// True for an IPv4 or IPv6 address of this computer's loopback (127.0.0.0/8, ::1, and
// either as an IPv4-mapped address).
bool IsLoopbackAddress(const std::string& address);
