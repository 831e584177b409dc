/*
 * Moves the receiver's operating settings between a profile store of sections and keys, this
 * settings object and the running ReceiverState. Reading is split into three stages that fill
 * separate fields: the main window's frame, then the other windows and a few flags, then the bulk
 * of the operating values with the bands and function keys. Many numbers are range-checked while
 * being read, and ApplyToState copies fields across without further tests. To save,
 * CaptureFromState first brings the live values back and Write then puts them into the store;
 * Write alone stores what the object already held.
 */
#include "settings/OperatingSettings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

#include "link/FilterTable.h"
#include "settings/ExitPassword.h"
#include "settings/ProfileStore.h"
#include "text/CNumbers.h"

using settingsfmt::FormatFrequency;
using settingsfmt::FormatInt;
using settingsfmt::ToInt16;

// Filter table rows for the twelve buttons; entry 0 belongs to key FILTER 1. ReadStage3 uses each
// entry twice: as the value of a missing key and as the replacement for a row outside the table.
const std::array<int16_t, 12> PreferenceSection::kDefaultFilterButtons = {1,  4,  11, 15, 19, 24,
                                                                          26, 28, 33, 33, 33, 33};

namespace {

// These names are part of the saved format and are shared by reading and writing. Renaming one
// cuts existing users off from the values stored under the old name.
constexpr const char* kInterface = "INTERFACE";
constexpr const char* kStatus = "OPERATING STATUS";
constexpr const char* kPreference = "PREFERENCE";
constexpr const char* kSpecial = "SPECIAL";
constexpr const char* kMainWindow = "MAIN WINDOW";
constexpr const char* kSweepWindow = "SWEEP WINDOW";
constexpr const char* kTxOptionsWindow = "TX OPTIONS WINDOW";
constexpr const char* kMemoryWindow = "MEMORY WINDOW";
constexpr const char* kRadioWindow = "RADIO WINDOW";
constexpr const char* kLookupWindow = "LOOKUP WINDOW";

int Int(const CProfileStore& s, const char* section, const char* key, const char* def) {
    return settingsfmt::ReadInt(s, section, key, def);
}

int16_t Int16(const CProfileStore& s, const char* section, const char* key, const char* def) {
    return ToInt16(Int(s, section, key, def));
}

// Both bounds are inclusive. A value outside them is replaced, not moved to the nearer bound: with
// limits 1 and 12 and fallback 9, a stored 40 gives 9. The fallback itself is not checked, so
// callers must pass one that fits.
int16_t InRangeOr(int value, int low, int high, int fallback) {
    return ToInt16((value >= low && value <= high) ? value : fallback);
}

// The default serves both for a missing key and for a step outside 1 to 10000, so AMSTEP=0 ends up
// as 5000 just as an absent AMSTEP does.
int16_t Step(const CProfileStore& s, const char* key, int def) {
    return InRangeOr(Int(s, kStatus, key, FormatInt(def).c_str()), 1, 10000, def);
}

// Positions run from 1 to 12, the same span as the FILTER 1 to FILTER 12 keys.
int16_t FilterPosition(const CProfileStore& s, const char* key, int def) {
    return InRangeOr(Int(s, kStatus, key, FormatInt(def).c_str()), 1, 12, def);
}

// Accepts just the powers of two from 1 to 32. A stored 3 or 64 falls back to 8, which is also the
// value for a missing key.
int DragScale(const CProfileStore& s, const char* key) {
    const int v = Int(s, kStatus, key, "8");
    switch (v) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 32:
            return v;
        default:
            return 8;
    }
}

// A factor that is zero, negative, not finite or above kMaxScale becomes 1.0 instead of being
// clamped, so a damaged entry cannot shrink a window to nothing or blow it up.
double Scale(const CProfileStore& s, const char* key) {
    const double v = text::c_atof(s.Read(kRadioWindow, key, "1.0"));
    return (std::isfinite(v) && v > 0.0 && v <= WindowSections::kMaxScale) ? v : 1.0;
}

// With hasVisible false, w.visible keeps the value it had and visibleDefault is ignored. The
// caller then decides about visibility, as ReadStage2 does for the radio window.
void ReadChildWindow(const CProfileStore& s, const char* section, ChildWindowSection& w,
                     bool hasVisible, const char* visibleDefault) {
    w.location = settingsfmt::ParseWindowCorner(s.Read(section, "LOCATION", ""));
    if (hasVisible)
        w.visible = settingsfmt::IsExactlyTrue(s.Read(section, "VISIBLE", visibleDefault));
}

// A window without a known place is saved as an empty string, the same text ReadChildWindow gets
// for a missing key, so both cases are parsed alike.
std::string LocationText(const std::optional<settingsfmt::WindowCorner>& c) {
    return c ? settingsfmt::FormatWindowCorner(*c) : std::string();
}

}  // namespace

// Splits the computer's offset from UTC into hours and minutes. The offset is the one in force at
// the given moment, so daylight saving time is included when it applies then.
ClockCorrection ComputerClockCorrection(int g_UTC, std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    // East of Greenwich the offset is positive: UTC is the local time minus it.
    const long offsetMinutes = local.tm_gmtoff / 60;
    // The sign depends on what g_UTC says about the computer's clock: nonzero gives the offset
    // itself, zero gives its negative.
    const long correction = g_UTC ? offsetMinutes : -offsetMinutes;
    ClockCorrection c;
    // Division and remainder both truncate toward zero, so the two parts never have opposite
    // signs. At 5 h 30 min east the offset is 330 minutes: 5 and 30 with g_UTC set, -5 and -30
    // without it.
    c.hours = static_cast<int16_t>(correction / 60);
    c.minutes = static_cast<int16_t>(correction % 60);
    return c;
}

// Judges the file kind by the last letter alone. With g_rmffile nonzero a name ending in y is
// refused, with zero a name ending in f, in either case of the letter; list.rmf with g_rmffile 0
// becomes NONAME. An empty name passes through, which also keeps back() from being called on an
// empty string.
std::string CheckMemoryFileName(const std::string& name, int g_rmffile) {
    if (name.empty())
        return name;
    const char last = name.back();
    const bool otherKind =
        g_rmffile != 0 ? (last == 'y' || last == 'Y') : (last == 'f' || last == 'F');
    return otherKind ? std::string("NONAME") : name;
}

// Fills nothing but the main window's place and maximized flag. The three stages read different
// keys, and none uses a value set by another.
void OperatingSettings::ReadStage1(const CProfileStore& s) {
    windows.main.location = settingsfmt::ParseFrameRect(s.Read(kMainWindow, "LOCATION", ""));
    windows.main.maximize = settingsfmt::IsNotFalse(s.Read(kMainWindow, "MAXIMIZE", "TRUE"));
}

// Restores the secondary windows and the few flags read along with them. Windows whose VISIBLE key
// is missing start hidden, except the radio window, which defaults to shown.
void OperatingSettings::ReadStage2(const CProfileStore& s) {
    special.m_bCommLogging = Int(s, kSpecial, "COMMLOG", "0");
    status.g_frscale = Int(s, kStatus, "VARIABLE FREQUENCY SCALE", "0");
    ReadChildWindow(s, kSweepWindow, windows.sweep, true, "FALSE");
    status.g_station_sort = Int(s, kStatus, "STATION SORT", "1");
    status.g_auto_tune = Int(s, kStatus, "AUTO TUNE", "0");
    ReadChildWindow(s, kTxOptionsWindow, windows.txOptions, true, "FALSE");
    ReadChildWindow(s, kMemoryWindow, windows.memory, true, "FALSE");
    windows.scx = Scale(s, "SCALEX");
    windows.scy = Scale(s, "SCALEY");
    // The false argument leaves visibility out of this call; the radio window's VISIBLE key is
    // read separately at the end of the stage. For the lookup window just the location is
    // restored.
    ReadChildWindow(s, kRadioWindow, windows.radio, false, "TRUE");
    ReadChildWindow(s, kLookupWindow, windows.lookup, false, "FALSE");
    windows.radio.visible = settingsfmt::IsExactlyTrue(s.Read(kRadioWindow, "VISIBLE", "TRUE"));
}

// Order matters in two places: the memory file kind must be known before the file name is checked,
// and g_UTC before the clock correction is worked out. Bad numbers are treated in different ways:
// some return to a default, some move to the nearest limit, and others are taken as stored.
void OperatingSettings::ReadStage3(const CProfileStore& s) {
    OperatingStatusSection& st = status;

    // A device path ("/dev/serial/by-id/...") is read whole, up to the system's path
    // limit; any other name in the classic 40-character buffer.
    interfaceSection.CommunicationsPort =
        s.Read(kInterface, "COMPORT", "COM1", InterfaceSection::kDevicePathCapacity);
    // rfind with position 0 can match only at the start, so this tests for a leading slash without
    // searching the whole name.
    if (interfaceSection.CommunicationsPort.rfind('/', 0) != 0) {
        interfaceSection.CommunicationsPort = s.Read(kInterface, "COMPORT", "COM1");
    }
    st.g_rmffile = Int(s, kStatus, "MEMORY FILE RMF", "1");
    st.strFileName = CheckMemoryFileName(s.Read(kStatus, "MEMORY FILE", "NONAME"), st.g_rmffile);

    st.radio_freq = settingsfmt::ReadFrequency(s, kStatus, "VFO-A FREQUENCY", "15.000", 15.0);
    st.sixMeterCrystalCorrection = Int(s, kStatus, "SIX METER CRYSTAL CORRECTION", "0");
    st.twoMeterCrystalCorrection = Int(s, kStatus, "TWO METER CRYSTAL CORRECTION", "0");
    // The stored correction counts millionths of the crystal frequency's unit: 250 turns 36.0 into
    // 36.00025. The sum is formed only here, so a changed correction has no effect until it is
    // computed again.
    st.g_6mCrystal = 36.0 + st.sixMeterCrystalCorrection * 0.000001;
    st.g_2mCrystal = 116.0 + st.twoMeterCrystalCorrection * 0.000001;
    st.Opp_radio_freq = settingsfmt::ReadFrequency(s, kStatus, "VFO-B FREQUENCY", "15.000", 15.0);
    st.Bfo = Int16(s, kStatus, "BFO", "700");
    // The limit is applied to the full int before narrowing to 16 bits, so a huge stored number is
    // clamped by its real size and not by a cut-down remainder.
    st.Volume = ToInt16(radiolink::ClampVolume(Int(s, kStatus, "VOLUME", "20")));
    st.g_line = ToInt16(radiolink::ClampVolume(Int(s, kStatus, "LINE", "63")));
    st.g_pbt_scale = DragScale(s, "PBT_SCALE");
    st.g_rit_scale = DragScale(s, "RIT_SCALE");
    st.m_SMeterActive = Int16(s, kStatus, "SMETER ACTIVE", "1");
    st.m_MuteAlways = Int16(s, kStatus, "MUTE ALWAYS", "0");
    st.m_FrequencyAdjustment = Int16(s, kStatus, "FREQUENCY CORRECTION", "0");
    st.Mode = settingsfmt::ModeFromSettingsName(s.Read(kStatus, "VFO-A MODE", "AM"));
    st.OppMode = settingsfmt::ModeFromSettingsName(s.Read(kStatus, "VFO-B MODE", "AM"));
    // Here an outlying value moves to the nearer limit: -3 becomes 0, and too large a number
    // becomes kMaxPortLimit.
    interfaceSection.maxPort =
        std::clamp(Int(s, kInterface, "MAX PORT", "8"), 0, InterfaceSection::kMaxPortLimit);
    st.m_TuningKnob_Status = Int(s, kStatus, "TUNING KNOB", "1");

    // The main receive filter may not be row 0, the "no filter" row, so 0 and negative numbers
    // become 1; a number past the last row also becomes 1. The VFO-B and transmit filters below do
    // accept row 0, and an invalid transmit row returns to 15.
    const int rxFilter = Int(s, kStatus, "RX FILTER", "1");
    st.m_FilterNumber = InRangeOr(rxFilter < 1 ? 1 : rxFilter, 1, radiolink::kFilterRows - 1, 1);
    const int oppFilter = Int(s, kStatus, "VFO-B RX FILTER", "1");
    st.OppFilter = static_cast<uint8_t>(InRangeOr(oppFilter, 0, radiolink::kFilterRows - 1, 1));
    const int txFilter = Int(s, kStatus, "TX FILTER", "15");
    st.m_iTxFilter = InRangeOr(txFilter, 0, radiolink::kFilterRows - 1, 15);

    const double step = text::c_atof(s.Read(kStatus, "STEP", "1000"));
    // Infinity or NaN would spread into every sum made with the step, so either is replaced by the
    // default of 1000.
    st.TuneStep = std::isfinite(step) ? step : 1000.0;
    st.FtranFileName = s.Read(kStatus, "TRANSFER FILE", exchange::kDefaultTransferFile,
                              CProfileStore::kPathCapacity);
    st.OstrelFileName = s.Read(kStatus, "OSTREL TRANSFER FILE", "", CProfileStore::kPathCapacity);
    st.m_iUtcHours = Int16(s, kStatus, "UTC_HOUR_CORRECTION", "9");
    st.m_iUtcMinutes = Int16(s, kStatus, "UTC_MINUTE_CORRECTION", "0");
    st.m_PowerSetting = Int16(s, kStatus, "POWER", "0");

    const std::string agc = s.Read(kStatus, "AGC MODE", "1");
    // The mode is held as a character, not a number, and just the first character counts. A
    // missing key gives '1' through the default above, while an empty or unknown entry gives '2'.
    st.AgcMode = (!agc.empty() && agc[0] >= '1' && agc[0] <= '3') ? agc[0] : '2';
    st.g_UTC = Int16(s, kStatus, "PC_UTC", "0");
    // One existing key is enough to keep the values read above, with 9 hours or 0 minutes standing
    // in for the other. Write stores both keys, so the computer's offset serves as a starting
    // point before the first save.
    if (!s.Contains(kStatus, "UTC_HOUR_CORRECTION") &&
        !s.Contains(kStatus, "UTC_MINUTE_CORRECTION")) {
        // A new user: the clocks start from the computer's own offset from UTC.
        const ClockCorrection c = ComputerClockCorrection(st.g_UTC, std::time(nullptr));
        st.m_iUtcHours = c.hours;
        st.m_iUtcMinutes = c.minutes;
    }
    st.g_RTTY_Gain = Int(s, kStatus, "RTTY MIC GAIN", "3");
    st.g_export_time = Int(s, kStatus, "EXPORT TIME", "1");
    st.m_Attenuator = Int(s, kStatus, "ATTN", "0");

    for (size_t i = 0; i < preference.filterButtons.size(); ++i) {
        const int def = PreferenceSection::kDefaultFilterButtons[i];
        // Keys count from 1 while the array counts from 0; Write builds the same names, and the
        // two must stay in step.
        const std::string key = "FILTER " + std::to_string(i + 1);
        const int v = Int(s, kPreference, key.c_str(), FormatInt(def).c_str());
        preference.filterButtons[i] = InRangeOr(v, 1, radiolink::kFilterRows - 1, def);
    }
    preference.hamCallPath = s.Read(kPreference, "HAM CALL", "");
    preference.bMuteDuringSweep = Int(s, kPreference, "MUTE DURING SWEEP", "1");
    preference.g_QUOR = Int(s, kPreference, "QUOR", "0");

    st.m_XitFreq = Int16(s, kStatus, "XIT FREQUENCY", "0");
    st.amstep = Step(s, "AMSTEP", 5000);
    st.g_noextra_decimal = Int(s, kStatus, "REMOVE EXTRA DECIMAL", "0");
    st.cwfilter = FilterPosition(s, "CW FILTER POSITION", 9);
    st.amfilter = FilterPosition(s, "AM FILTER POSITION", 2);
    st.rttyfilter = FilterPosition(s, "RTTY FILTER POSITION", 8);
    st.ssbfilter = FilterPosition(s, "SSB FILTER POSITION", 6);
    st.fmstep = Step(s, "FMSTEP", 1000);
    st.ssbstep = Step(s, "SSBSTEP", 6);
    st.cwstep = Step(s, "CWSTEP", 10);
    st.rttystep = Step(s, "RTTYSTEP", 10);
    st.samstep = Step(s, "SAMSTEP", 1);

    st.sweepThresh = Int(s, kStatus, "SWEEP THRESH", "0");
    st.sweepRange = Int(s, kStatus, "SWEEP RANGE", "2");
    st.sweepStyle = Int(s, kStatus, "SWEEP STYLE", "0");
    // Kept as text and not converted, so what was typed comes back as it was, apart from the
    // length limit that Write applies.
    st.sweepFreq = s.Read(kStatus, "SWEEP FREQ", "14.000000");
    st.sweepCenter = Int(s, kStatus, "SWEEP CENTER", "0");
    st.sweepFormat = Int(s, kStatus, "SWEEP FORMAT", "0");

    st.g_leftRightKnob = Int(s, kStatus, "Left-Right Tuning Knob", "0");
    st.CallSign = s.Read(kStatus, "CALLSIGN", "QUOR");
    const int tunePower = Int(s, kStatus, "TUNE POWER", "255");
    // Values on either side of the range go to 255: both -5 and 300 end there, not at the nearer
    // bound.
    st.tunepower = (tunePower < 0 || tunePower > 255) ? 255 : tunePower;
    st.g_meter = Int16(s, kStatus, "METER PREF", "1");

    st.step1 = Step(s, "STEP1", 1);
    st.step2 = Step(s, "STEP2", 10);
    st.step3 = Step(s, "STEP3", 100);
    st.step4 = Step(s, "STEP4", 1000);
    st.step5 = Step(s, "STEP5", 5000);
    st.step6 = Step(s, "STEP6", 10000);

    st.m_RitFreq = Int16(s, kStatus, "RIT FREQUENCY", "0");
    st.m_PbtFreq = Int16(s, kStatus, "PBT FREQUENCY", "0");
    st.m_SqlLevel = Int16(s, kStatus, "SQL SETTING", "0");
    st.m_RitActive = Int16(s, kStatus, "RIT STATUS", "0");
    st.m_PbtActive = Int16(s, kStatus, "PBT STATUS", "0");
    st.m_SqlActive = Int16(s, kStatus, "SQL STATUS", "0");
    st.m_XitActive = 0;  // XIT always starts switched off
    windows.aux = s.Read(kRadioWindow, "AUX", "RIT");

    st.m_SidetoneVolume = Int(s, kStatus, "SIDETONE VOLUME", "40");
    st.m_CWSpotVolume = Int(s, kStatus, "SPOT VOLUME", "20");
    st.m_CWQSKSetting = Int(s, kStatus, "CW QSK DELAY", "0");

    // Read with a capacity of its own so that a hash arrives uncut. Text that is not recognized as
    // a hash is shortened to kValueCapacity - 1 characters.
    const std::string password = s.Read(kSpecial, "PASSWORD", "", SpecialSection::kHashCapacity);
    special.ExitPassword = IsExitPasswordHash(password)
                               ? password
                               : password.substr(0, CProfileStore::kValueCapacity - 1);

    st.m_VoxGain = Int(s, kStatus, "VOX GAIN", "1");
    st.m_AntiVox = Int(s, kStatus, "ANTI VOX", "1");
    st.m_VoxHang = Int(s, kStatus, "VOX HANG", "1");
    st.m_MicGain = Int(s, kStatus, "MIC GAIN", "0");
    st.iAuxTxHang = Int(s, kStatus, "AUX T HANG", "0");
    st.m_MonitorLevel = Int(s, kStatus, "MONITOR", "0");
    st.m_bTxEnable = Int(s, kStatus, "TX ENABLE", "1");
    st.m_bTxLoopEnable = Int(s, kStatus, "TX LOOP", "0");
    st.m_bEnableKeyer = Int(s, kStatus, "KEYER", "0");
    const int speed = Int(s, kStatus, "KEYER SPEED", "25");
    // Speeds below 10 are raised to 10, so a stored 5 gives 10 rather than the default of 25.
    st.KeyerSpeed = ToInt16(speed < 10 ? 10 : speed);
    st.KeyerWeight = Int(s, kStatus, "KEYER WEIGHT", "100");

    // Starts again from the built-in bands on each read. Entries that ReadBandRegisters leaves
    // alone then hold their built-in values, not those of an earlier read.
    HamBands = BuiltInHamBands();
    ReadBandRegisters(s, HamBands);

    for (size_t i = 0; i < preference.tavroFunctionKeys.size(); ++i) {
        const std::string key = "Tavro FUNCTION KEY " + std::to_string(i + 1);
        preference.tavroFunctionKeys[i] = s.Read(kPreference, key, "");
    }
}

// Stores fewer keys than the stages read. The step sizes, filter positions, transfer file names,
// callsign, PC_UTC and exit password are among those left out, so a change to one of these fields
// is not saved by this method. Key names must match the reading side letter for letter, or the
// value falls back to its default at the next start.
void OperatingSettings::Write(CProfileStore& s) const {
    const OperatingStatusSection& st = status;
    auto put = [&s](const char* section, const char* key, const std::string& value) {
        s.Write(section, key, value);
    };
    auto putInt = [&s](const char* section, const char* key, int value) {
        s.Write(section, key, FormatInt(value));
    };

    putInt(kStatus, "ATTN", st.m_Attenuator);
    putInt(kStatus, "STATION SORT", st.g_station_sort);
    putInt(kStatus, "AUTO TUNE", st.g_auto_tune);
    putInt(kStatus, "SWEEP THRESH", st.sweepThresh);
    putInt(kStatus, "SWEEP RANGE", st.sweepRange);
    put(kStatus, "SWEEP FREQ",
        st.sweepFreq.substr(0, OperatingStatusSection::kSweepFreqSavedLength));
    putInt(kStatus, "SWEEP CENTER", st.sweepCenter);
    putInt(kStatus, "SWEEP STYLE", st.sweepStyle);
    putInt(kStatus, "SWEEP FORMAT", st.sweepFormat);
    putInt(kStatus, "TUNE POWER", st.tunepower);
    putInt(kStatus, "METER PREF", st.g_meter);
    put(kStatus, "VFO-A FREQUENCY", FormatFrequency(st.radio_freq));
    put(kStatus, "VFO-B FREQUENCY", FormatFrequency(st.Opp_radio_freq));
    putInt(kStatus, "XIT FREQUENCY", st.m_XitFreq);
    putInt(kStatus, "RIT FREQUENCY", st.m_RitFreq);
    putInt(kStatus, "PBT FREQUENCY", st.m_PbtFreq);
    putInt(kStatus, "SQL SETTING", st.m_SqlLevel);
    putInt(kStatus, "SQL STATUS", st.m_SqlActive);
    putInt(kStatus, "PBT STATUS", st.m_PbtActive);
    // Saved for the record only: ReadStage3 does not read this key and sets the XIT flag to 0.
    putInt(kStatus, "XIT STATUS", st.m_XitActive);
    putInt(kStatus, "RIT STATUS", st.m_RitActive);
    putInt(kStatus, "AUX T HANG", st.iAuxTxHang);
    put(kStatus, "VFO-A MODE", settingsfmt::SettingsNameOfMode(st.Mode));
    put(kStatus, "VFO-B MODE", settingsfmt::SettingsNameOfMode(st.OppMode));
    putInt(kStatus, "BFO", st.Bfo);
    putInt(kStatus, "VOLUME", st.Volume);
    putInt(kStatus, "LINE", st.g_line);
    putInt(kStatus, "POWER", st.m_PowerSetting);
    // Turns the mode character back into one-character text. Formatting it as a number would store
    // 49 for '1', which reading would take for an unknown mode because of its leading 4.
    put(kStatus, "AGC MODE", std::string(1, static_cast<char>(st.AgcMode)));
    for (size_t i = 0; i < preference.filterButtons.size(); ++i) {
        const std::string key = "FILTER " + std::to_string(i + 1);
        putInt(kPreference, key.c_str(), preference.filterButtons[i]);
    }
    put(kPreference, "HAM CALL", preference.hamCallPath);
    putInt(kPreference, "MUTE DURING SWEEP", preference.bMuteDuringSweep);
    putInt(kStatus, "RX FILTER", st.m_FilterNumber);
    putInt(kStatus, "VFO-B RX FILTER", st.OppFilter);
    putInt(kStatus, "TX FILTER", st.m_iTxFilter);
    put(kStatus, "STEP", settingsfmt::FormatStep(st.TuneStep));
    putInt(kStatus, "MUTE ALWAYS", st.m_MuteAlways);
    putInt(kStatus, "TUNING KNOB", st.m_TuningKnob_Status);
    putInt(kStatus, "UTC_HOUR_CORRECTION", st.m_iUtcHours);
    putInt(kStatus, "UTC_MINUTE_CORRECTION", st.m_iUtcMinutes);
    put(kStatus, "MEMORY FILE", st.strFileName);
    put(kInterface, "COMPORT", interfaceSection.CommunicationsPort);
    putInt(kStatus, "FREQUENCY CORRECTION", st.m_FrequencyAdjustment);

    // A frame that was never set is written as an empty string, the same text ReadStage1 sees when
    // the key is missing.
    put(kMainWindow, "LOCATION",
        windows.main.location ? settingsfmt::FormatFrameRect(*windows.main.location)
                              : std::string());
    put(kMainWindow, "MAXIMIZE", settingsfmt::YesNo(windows.main.maximize));
    put(kSweepWindow, "LOCATION", LocationText(windows.sweep.location));
    put(kSweepWindow, "VISIBLE", settingsfmt::YesNo(windows.sweep.visible));
    put(kRadioWindow, "LOCATION", LocationText(windows.radio.location));
    put(kRadioWindow, "VISIBLE", settingsfmt::YesNo(windows.radio.visible));
    put(kMemoryWindow, "LOCATION", LocationText(windows.memory.location));
    put(kTxOptionsWindow, "LOCATION", LocationText(windows.txOptions.location));
    put(kTxOptionsWindow, "VISIBLE", settingsfmt::YesNo(windows.txOptions.visible));
    put(kMemoryWindow, "VISIBLE", settingsfmt::YesNo(windows.memory.visible));
    put(kRadioWindow, "AUX", windows.aux);

    putInt(kStatus, "SIDETONE VOLUME", st.m_SidetoneVolume);
    putInt(kStatus, "SPOT VOLUME", st.m_CWSpotVolume);
    putInt(kStatus, "CW QSK DELAY", st.m_CWQSKSetting);
    putInt(kStatus, "ANTI VOX", st.m_AntiVox);
    putInt(kStatus, "VOX HANG", st.m_VoxHang);
    putInt(kStatus, "VOX GAIN", st.m_VoxGain);
    putInt(kStatus, "MIC GAIN", st.m_MicGain);
    putInt(kStatus, "RTTY MIC GAIN", st.g_RTTY_Gain);
    putInt(kStatus, "MONITOR", st.m_MonitorLevel);
    putInt(kStatus, "TX ENABLE", st.m_bTxEnable);
    putInt(kStatus, "TX LOOP", st.m_bTxLoopEnable);
    putInt(kStatus, "KEYER", st.m_bEnableKeyer);
    putInt(kStatus, "KEYER SPEED", st.KeyerSpeed);
    putInt(kStatus, "KEYER WEIGHT", st.KeyerWeight);

    WriteBandRegisters(s, HamBands);

    for (size_t i = 0; i < preference.tavroFunctionKeys.size(); ++i) {
        const std::string key = "Tavro FUNCTION KEY " + std::to_string(i + 1);
        put(kPreference, key.c_str(), preference.tavroFunctionKeys[i]);
    }
}

// Call it after ReadStage3, which fills nearly all the fields copied here, including the computed
// crystal frequencies. Settings without a counterpart below, such as the VOX, sweep and window
// values, stay in this object. The state's XIT flag is not touched.
void OperatingSettings::ApplyToState(ReceiverState& state) const {
    const OperatingStatusSection& st = status;
    state.CommunicationsPort = interfaceSection.CommunicationsPort;
    state.radio_freq = st.radio_freq;
    state.Opp_radio_freq = st.Opp_radio_freq;
    state.Mode = st.Mode;
    state.OppMode = st.OppMode;
    state.m_FilterNumber = st.m_FilterNumber;
    state.OppFilter = st.OppFilter;
    state.TuneStep = st.TuneStep;
    state.Bfo = st.Bfo;
    state.Volume = st.Volume;
    state.g_line = st.g_line;
    state.AgcMode = st.AgcMode;
    state.m_RitFreq = st.m_RitFreq;
    state.m_XitFreq = st.m_XitFreq;
    state.m_PbtFreq = st.m_PbtFreq;
    state.m_SqlLevel = st.m_SqlLevel;
    state.m_RitActive = st.m_RitActive;
    state.m_PbtActive = st.m_PbtActive;
    state.m_SqlActive = st.m_SqlActive;
    state.m_FrequencyAdjustment = st.m_FrequencyAdjustment;
    // From here on several fields travel one way only: CaptureFromState does not bring back the
    // crystals, step sizes, mode filters, S-meter flag, g_UTC or exit password.
    state.g_6mCrystal = st.g_6mCrystal;
    state.g_2mCrystal = st.g_2mCrystal;
    state.step1 = st.step1;
    state.step2 = st.step2;
    state.step3 = st.step3;
    state.step4 = st.step4;
    state.step5 = st.step5;
    state.step6 = st.step6;
    state.amstep = st.amstep;
    state.ssbstep = st.ssbstep;
    state.cwstep = st.cwstep;
    state.fmstep = st.fmstep;
    state.rttystep = st.rttystep;
    state.samstep = st.samstep;
    state.amfilter = st.amfilter;
    state.ssbfilter = st.ssbfilter;
    state.cwfilter = st.cwfilter;
    state.rttyfilter = st.rttyfilter;
    state.m_SMeterActive = st.m_SMeterActive;
    state.g_meter = st.g_meter;
    state.m_PowerSetting = st.m_PowerSetting;
    state.KeyerSpeed = st.KeyerSpeed;
    state.g_UTC = st.g_UTC;
    state.m_iUtcHours = st.m_iUtcHours;
    state.m_iUtcMinutes = st.m_iUtcMinutes;
    state.m_MuteAlways = st.m_MuteAlways;
    state.ExitPassword = special.ExitPassword;
}

// Run this before Write, or the store receives the values from the last read instead of the
// current ones. Nothing is checked here; limits are applied when ReadStage3 next loads the saved
// values.
void OperatingSettings::CaptureFromState(const ReceiverState& state) {
    OperatingStatusSection& st = status;
    interfaceSection.CommunicationsPort = state.CommunicationsPort;
    st.radio_freq = state.radio_freq;
    st.Opp_radio_freq = state.Opp_radio_freq;
    st.Mode = state.Mode;
    st.OppMode = state.OppMode;
    st.m_FilterNumber = state.m_FilterNumber;
    st.OppFilter = state.OppFilter;
    st.TuneStep = state.TuneStep;
    st.Bfo = state.Bfo;
    st.Volume = state.Volume;
    st.g_line = state.g_line;
    st.AgcMode = state.AgcMode;
    st.m_RitFreq = state.m_RitFreq;
    st.m_XitFreq = state.m_XitFreq;
    st.m_PbtFreq = state.m_PbtFreq;
    st.m_SqlLevel = state.m_SqlLevel;
    st.m_RitActive = state.m_RitActive;
    st.m_PbtActive = state.m_PbtActive;
    st.m_SqlActive = state.m_SqlActive;
    // This flag goes only from the state to the settings; ApplyToState has no matching line.
    st.m_XitActive = state.m_XitActive;
    st.m_FrequencyAdjustment = state.m_FrequencyAdjustment;
    st.g_meter = state.g_meter;
    st.m_PowerSetting = state.m_PowerSetting;
    st.KeyerSpeed = state.KeyerSpeed;
    st.m_iUtcHours = state.m_iUtcHours;
    st.m_iUtcMinutes = state.m_iUtcMinutes;
    st.m_MuteAlways = state.m_MuteAlways;
}
