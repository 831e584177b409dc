/*
 * Reads and writes the network control settings, one key for each field. Fallbacks come from a
 * default-made settings object, so a missing key and an unusable value end at the same default.
 */
#include "core/NetworkControlKeys.h"

#include "settings/ProfileStore.h"
#include "text/CNumbers.h"

namespace {

constexpr const char* kSection = "NETWORK CONTROL";
// Room for a whole IPv6 address with its scope, and for a list of several subnets.
constexpr int kAddressCapacity = 64;
constexpr int kAllowCapacity = 512;

}  // namespace

NetworkControlSettings ReadNetworkControl(const CProfileStore& store) {
    const NetworkControlSettings defaults;
    NetworkControlSettings s;
    s.enabled = text::c_atoi(store.Read(kSection, "ENABLED", "0")) != 0;
    s.address = store.Read(kSection, "ADDRESS", defaults.address, kAddressCapacity);
    if (s.address.empty()) {
        s.address = defaults.address;
    }
    const int port = text::c_atoi(store.Read(kSection, "PORT", std::to_string(defaults.port)));
    // A port outside 1 to 65535 is not clamped but replaced by the default: both 0 and 70000 give
    // defaults.port. Writing does not check the range again.
    s.port = (port >= 1 && port <= 65535) ? port : defaults.port;
    s.allow = store.Read(kSection, "ALLOW", defaults.allow, kAllowCapacity);
    return s;
}

void WriteNetworkControl(CProfileStore& store, const NetworkControlSettings& s) {
    store.Write(kSection, "ENABLED", s.enabled ? "1" : "0");
    store.Write(kSection, "ADDRESS", s.address);
    store.Write(kSection, "PORT", std::to_string(s.port));
    store.Write(kSection, "ALLOW", s.allow);
}
