#pragma once
// The network control server's settings (section "NETWORK CONTROL" of varnel.ini): off by
// default, and on the loopback unless another address is written explicitly.
#include <string>

struct NetworkControlSettings {
    bool enabled = false;
    std::string address = "127.0.0.1";
    int port = 4532;
    // The clients served besides those on this computer's loopback: addresses or
    // subnets ("192.168.1.20", "192.168.1.0/24"), separated by commas or blanks. Empty:
    // only programs on this computer are served, whatever address is listened on.
    std::string allow;
    // The protocol's VFO mode: every command that acts on a VFO names it first, for
    // clients that are set up to name one. Off, as with the common daemon.
    bool vfoMode = false;

    bool operator==(const NetworkControlSettings& o) const {
        return enabled == o.enabled && address == o.address && port == o.port && allow == o.allow &&
               vfoMode == o.vfoMode;
    }
    bool operator!=(const NetworkControlSettings& o) const { return !(*this == o); }
};
