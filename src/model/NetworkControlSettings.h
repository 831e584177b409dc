#pragma once
// The network control server's settings (section "NETWORK CONTROL" of varnel.ini): off by
// default, and on the loopback unless another address is written explicitly.
#include <string>

struct NetworkControlSettings {
    bool enabled = false;
    std::string address = "127.0.0.1";
    int port = 4532;
};
