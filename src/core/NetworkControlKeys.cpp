#include "core/NetworkControlKeys.h"

#include "settings/ProfileStore.h"
#include "text/CNumbers.h"

namespace {

constexpr const char* kSection = "NETWORK CONTROL";

}  // namespace

NetworkControlSettings ReadNetworkControl(const CProfileStore& store) {
    const NetworkControlSettings defaults;
    NetworkControlSettings s;
    s.enabled = text::c_atoi(store.Read(kSection, "ENABLED", "0")) != 0;
    s.address = store.Read(kSection, "ADDRESS", defaults.address);
    if (s.address.empty()) {
        s.address = defaults.address;
    }
    const int port = text::c_atoi(store.Read(kSection, "PORT", std::to_string(defaults.port)));
    s.port = (port >= 1 && port <= 65535) ? port : defaults.port;
    return s;
}

void WriteNetworkControl(CProfileStore& store, const NetworkControlSettings& s) {
    store.Write(kSection, "ENABLED", s.enabled ? "1" : "0");
    store.Write(kSection, "ADDRESS", s.address);
    store.Write(kSection, "PORT", std::to_string(s.port));
}
