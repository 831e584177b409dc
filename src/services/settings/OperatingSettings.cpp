#include "services/settings/OperatingSettings.h"

#include <ctime>

#include "services/settings/ProfileStore.h"
#include "services/settings/SettingsSchema.h"

using settingsschema::KeyDescriptor;
using settingsschema::Keys;
using settingsschema::Stage;

const std::array<int16_t, 12> PreferenceSection::kDefaultFilterButtons = {1,  4,  11, 15, 19, 24,
                                                                          26, 28, 33, 33, 33, 33};

namespace {

// A path that does not fit the system's limit is never cut to fit, which would name
// another file: it is kept as written (nothing opens it) and the operator is told.
void CheckPath(const KeyDescriptor& k, const std::string& text, OperatingSettings& settings) {
    const bool isPath = k.key != "COMPORT" || text.rfind('/', 0) == 0;
    if (k.holdsPath && isPath && text.size() > settingsschema::kMaxPathLength) {
        settings.problems.push_back(
            "The path of \"" + k.key + "\" in the settings file is " + std::to_string(text.size()) +
            " characters long, more than the system's " +
            std::to_string(settingsschema::kMaxPathLength) + ": it is not used.");
    }
}

void ReadKey(const KeyDescriptor& k, const CProfileStore& store, OperatingSettings& settings) {
    if (k.fromFile) {
        const std::string text = store.Read(k.section, k.key, k.def, k.capacity);
        CheckPath(k, text, settings);
        k.read(settings, text);
    } else {
        k.read(settings, k.def);
    }
}

void ReadStage(const CProfileStore& store, Stage stage, OperatingSettings& settings) {
    for (const KeyDescriptor& k : Keys()) {
        if (k.stage == stage) {
            ReadKey(k, store, settings);
        }
    }
}

}  // namespace

ClockCorrection ComputerClockCorrection(int g_UTC, std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    // East of Greenwich the offset is positive: UTC is the local time minus it.
    const long offsetMinutes = local.tm_gmtoff / 60;
    const long correction = g_UTC ? offsetMinutes : -offsetMinutes;
    ClockCorrection c;
    c.hours = static_cast<int16_t>(correction / 60);
    c.minutes = static_cast<int16_t>(correction % 60);
    return c;
}

std::string CheckMemoryFileName(const std::string& name, int g_rmffile) {
    if (name.empty())
        return name;
    const char last = name.back();
    const bool otherKind =
        g_rmffile != 0 ? (last == 'y' || last == 'Y') : (last == 'f' || last == 'F');
    return otherKind ? std::string("NONAME") : name;
}

void OperatingSettings::ReadStage1(const CProfileStore& s) {
    ReadStage(s, Stage::Construction, *this);
}

void OperatingSettings::ReadStage2(const CProfileStore& s) {
    ReadStage(s, Stage::Creation, *this);
}

void OperatingSettings::ReadStage3(const CProfileStore& s) {
    // The registers' names and edges are fixed; the file gives the rest.
    HamBands = BuiltInHamBands();
    ReadStage(s, Stage::Status, *this);
    // The step after "PC_UTC": a new user's clocks start from the computer's own
    // offset from UTC. No later key depends on the corrections.
    if (!s.Contains("OPERATING STATUS", "UTC_HOUR_CORRECTION") &&
        !s.Contains("OPERATING STATUS", "UTC_MINUTE_CORRECTION")) {
        const ClockCorrection c = ComputerClockCorrection(status.g_UTC, std::time(nullptr));
        status.m_iUtcHours = c.hours;
        status.m_iUtcMinutes = c.minutes;
    }
}

void OperatingSettings::Write(CProfileStore& s) const {
    for (const KeyDescriptor* k : settingsschema::KeysInWritingOrder()) {
        const std::string value = k->write(*this);
        if (k->omitWhenEmpty && value.empty() && !s.Contains(k->section, k->key)) {
            continue;  // a file that never had the key does not get it empty
        }
        s.Write(k->section, k->key, value);
    }
}

void OperatingSettings::ApplyToState(ReceiverState& state) const {
    for (const KeyDescriptor& k : Keys()) {
        if (k.apply) {
            k.apply(*this, state);
        }
    }
}

void OperatingSettings::CaptureFromState(const ReceiverState& state) {
    for (const KeyDescriptor& k : Keys()) {
        if (k.capture) {
            k.capture(*this, state);
        }
    }
}

void ReadBandRegisters(const CProfileStore& store, HamBandTable& HamBands) {
    OperatingSettings settings;
    settings.HamBands = HamBands;
    for (const KeyDescriptor& k : Keys()) {
        if (settingsschema::IsBandRegisterSection(k.section)) {
            ReadKey(k, store, settings);
        }
    }
    HamBands = settings.HamBands;
}

void WriteBandRegisters(CProfileStore& store, const HamBandTable& HamBands) {
    OperatingSettings settings;
    settings.HamBands = HamBands;
    for (const KeyDescriptor* k : settingsschema::KeysInWritingOrder()) {
        if (settingsschema::IsBandRegisterSection(k->section)) {
            store.Write(k->section, k->key, k->write(settings));
        }
    }
}
