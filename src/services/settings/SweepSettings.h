#pragma once
// The sweep's share of the settings file, in one place: the six list and field keys
// of "OPERATING STATUS", the "SWEEP WINDOW" place and visibility, and "MUTE DURING
// SWEEP". Read once after the file has been read, written back before it is saved.
#include <optional>
#include <string>

#include "services/settings/OperatingSettings.h"
#include "services/settings/SettingsFormats.h"

namespace sweep {

struct SweepSettings {
    int thresh = 0;                                     // "SWEEP THRESH"
    int range = 2;                                      // "SWEEP RANGE"
    int style = 0;                                      // "SWEEP STYLE"
    std::string freq = "14.000000";                     // "SWEEP FREQ" (saved cut to 15 characters)
    int center = 0;                                     // "SWEEP CENTER"
    int format = 0;                                     // "SWEEP FORMAT"
    std::optional<settingsfmt::WindowCorner> location;  // "SWEEP WINDOW" "LOCATION"
    bool visible = false;                               // "SWEEP WINDOW" "VISIBLE"
    bool muteDuringSweep = true;                        // "MUTE DURING SWEEP"
};

SweepSettings ReadSweepSettings(const OperatingSettings& settings);
void WriteSweepSettings(const SweepSettings& sweep, OperatingSettings& settings);

}  // namespace sweep
