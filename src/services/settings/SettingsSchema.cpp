#include "services/settings/SettingsSchema.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <type_traits>
#include <utility>

#include "base/text/CNumbers.h"
#include "receiver/model/ReceiverState.h"
#include "receiver/model/TuningRules.h"
#include "receiver/protocol/FilterTable.h"
#include "services/settings/ExitPassword.h"
#include "services/settings/OperatingSettings.h"
#include "services/settings/ProfileStore.h"
#include "services/settings/SettingsFormats.h"

namespace settingsschema {

namespace {

using settingsfmt::FormatInt;

// ---- Forms: how a key's text becomes its member, and how the member is written ----

template <typename T>
struct Form {
    // text: what the file holds (or def); def: the key's default text; soFar: the keys
    // read before this one.
    std::function<T(std::string_view text, std::string_view def, const OperatingSettings& soFar)>
        parse;
    std::function<std::string(const T&)> format;
    bool fromFile = true;
};

// A check of an integer key: the value read and the default's value give the value kept.
using IntCheck = std::function<int(int value, int def)>;

IntCheck DefaultOutside(int low, int high) {
    return [low, high](int v, int def) { return (v >= low && v <= high) ? v : def; };
}
IntCheck ClampedTo(int low, int high) {
    return [low, high](int v, int) { return std::clamp(v, low, high); };
}
// The least value of a 16-bit member: the number is taken as the member holds it (its
// low 16 bits) and then raised to low, so that a number past 32767 cannot wrap round
// to a value below the least.
IntCheck AtLeastAsInt16(int low) {
    return [low](int v, int) { return std::max<int>(settingsfmt::ToInt16(v), low); };
}
// The zooms of the drag controls: 1, 2, 4, 8, 16 or 32.
IntCheck DefaultUnlessZoom() {
    return [](int v, int def) {
        return (v == 1 || v == 2 || v == 4 || v == 8 || v == 16 || v == 32) ? v : def;
    };
}
// Volume and line levels index the volume table.
IntCheck VolumeLevel() {
    return [](int v, int) { return radiolink::ClampVolume(v); };
}
constexpr int kHighestFilter = radiolink::kFilterRows - 1;

// An integer member takes the low bits of the number read, as a C assignment would.
template <typename T>
T Narrow(int v) {
    if constexpr (std::is_same_v<T, int16_t>) {
        return settingsfmt::ToInt16(v);
    } else {
        return static_cast<T>(v);
    }
}

// "%d", with C atoi rules for reading; the check sees the full number.
template <typename T>
Form<T> Integer(IntCheck check = nullptr) {
    return {[check](std::string_view text, std::string_view def, const OperatingSettings&) {
                const int v = text::c_atoi(text);
                return Narrow<T>(check ? check(v, text::c_atoi(def)) : v);
            },
            [](const T& v) { return FormatInt(static_cast<int>(v)); }};
}

// A frequency in MHz, "%09.6f". One the panel cannot reach (or not a number) reads as
// the default.
Form<double> Frequency() {
    return {[](std::string_view text, std::string_view def, const OperatingSettings&) {
                const double v = text::c_atof(text);
                return tuning::WithinPanelReach(v) ? v : text::c_atof(def);
            },
            settingsfmt::FormatFrequency};
}

// The tuning step in Hz, "%06.0f"; not a number reads as the default.
Form<double> StepHz() {
    return {[](std::string_view text, std::string_view def, const OperatingSettings&) {
                const double v = text::c_atof(text);
                return std::isfinite(v) ? v : text::c_atof(def);
            },
            settingsfmt::FormatStep};
}

// A window scale factor: a number in (0, kMaxScale], else the default, so window sizes
// stay within the screen's integers.
Form<double> ScaleFactor() {
    return {[](std::string_view text, std::string_view def, const OperatingSettings&) {
                const double v = text::c_atof(text);
                return (std::isfinite(v) && v > 0.0 && v <= WindowSections::kMaxScale)
                           ? v
                           : text::c_atof(def);
            },
            [](const double& v) { return text::c_format("%g", v); }};
}

// A crystal correction in Hz kept as the crystal's frequency in MHz.
Form<double> CrystalCorrection(double crystalMHz) {
    return {[crystalMHz](std::string_view text, std::string_view, const OperatingSettings&) {
                return crystalMHz + text::c_atoi(text) * 0.000001;
            },
            [crystalMHz](const double& v) {
                return FormatInt(static_cast<int>(std::lround((v - crystalMHz) * 1e6)));
            }};
}

// A mode name, exactly "AM" .. "SAM"; anything else reads as CW.
Form<char> ModeName() {
    return {[](std::string_view text, std::string_view, const OperatingSettings&) {
                return settingsfmt::ModeFromSettingsName(text);
            },
            settingsfmt::SettingsNameOfMode};
}

// A band register's mode: the character's code as a number; any byte is kept.
Form<char> ModeCode() {
    return {[](std::string_view text, std::string_view, const OperatingSettings&) {
                return static_cast<char>(static_cast<unsigned char>(text::c_atoi(text) & 0xFF));
            },
            [](const char& v) {
                return std::to_string(static_cast<int>(static_cast<signed char>(v)));
            }};
}

// The AGC character "%c": a first character outside '1'..'3' gives '2'.
Form<int16_t> AgcCharacter() {
    return {[](std::string_view text, std::string_view, const OperatingSettings&) {
                return static_cast<int16_t>(
                    (!text.empty() && text[0] >= '1' && text[0] <= '3') ? text[0] : '2');
            },
            [](const int16_t& v) { return std::string(1, static_cast<char>(v)); }};
}

// The file never holds a value ending in a blank (reading drops the blanks around a
// value), but a cut at the read buffer or at the written length can leave one. It is
// dropped there as well, so that the text written reads back the same.
std::string WithoutEndBlanks(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return std::string(text);
}

// A text as it stands; written cut to writtenLength characters.
Form<std::string> Text(size_t writtenLength = std::string::npos) {
    return {[](std::string_view text, std::string_view, const OperatingSettings&) {
                return WithoutEndBlanks(text);
            },
            [writtenLength](const std::string& v) {
                return WithoutEndBlanks(std::string_view(v).substr(0, writtenLength));
            }};
}

// The memory file's name, checked against the kind "MEMORY FILE RMF" gave.
Form<std::string> MemoryFileName() {
    Form<std::string> f = Text();
    f.parse = [](std::string_view text, std::string_view, const OperatingSettings& soFar) {
        return CheckMemoryFileName(WithoutEndBlanks(text), soFar.status.g_rmffile);
    };
    return f;
}

// A network address ("tcp://HOST:PORT", "rfc2217://HOST:PORT", any case): host
// names and IPv6 addresses often pass the classic 39 characters.
bool IsNetworkPortText(std::string_view text) {
    const auto startsWith = [text](std::string_view scheme) {
        if (text.size() < scheme.size()) {
            return false;
        }
        for (size_t i = 0; i < scheme.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(text[i])) != scheme[i]) {
                return false;
            }
        }
        return true;
    };
    return startsWith("tcp://") || startsWith("rfc2217://");
}

// The serial port: device paths ("/dev/serial/by-id/...") and network addresses are
// read whole and never cut; other names as the classic 40-byte buffer held them.
Form<std::string> PortName() {
    Form<std::string> f = Text();
    f.parse = [](std::string_view text, std::string_view, const OperatingSettings&) {
        return WithoutEndBlanks(
            text.rfind('/', 0) == 0 || IsNetworkPortText(text)
                ? std::string(text)
                : CProfileStore::CutToCapacity(text, CProfileStore::kValueCapacity));
    };
    return f;
}

// The exit password: a salted hash is taken whole, a plain password as the classic
// 40-byte buffer held it.
Form<std::string> ExitPasswordText() {
    Form<std::string> f = Text();
    f.parse = [](std::string_view text, std::string_view, const OperatingSettings&) {
        return IsExitPasswordHash(text)
                   ? std::string(text)
                   : std::string(text.substr(0, CProfileStore::kValueCapacity - 1));
    };
    return f;
}

// A switch as a number: non-zero is on; written 0 or 1.
Form<bool> NumberSwitch() {
    return {[](std::string_view text, std::string_view, const OperatingSettings&) {
                return text::c_atoi(text) != 0;
            },
            [](const bool& v) { return std::string(v ? "1" : "0"); }};
}

// A text whose empty value reads as the default.
Form<std::string> TextOrDefault() {
    Form<std::string> f = Text();
    f.parse = [](std::string_view text, std::string_view def, const OperatingSettings&) {
        const std::string v = WithoutEndBlanks(text);
        return v.empty() ? std::string(def) : v;
    };
    return f;
}

// "VISIBLE" counts only an exact "TRUE"; "MAXIMIZE" counts anything but "FALSE".
Form<bool> ExactlyTrue() {
    return {[](std::string_view text, std::string_view, const OperatingSettings&) {
                return settingsfmt::IsExactlyTrue(text);
            },
            [](const bool& v) { return std::string(settingsfmt::YesNo(v)); }};
}
Form<bool> UnlessFalse() {
    Form<bool> f = ExactlyTrue();
    f.parse = [](std::string_view text, std::string_view, const OperatingSettings&) {
        return settingsfmt::IsNotFalse(text);
    };
    return f;
}

// Window places; empty: the default placement.
Form<std::optional<settingsfmt::WindowCorner>> Corner() {
    return {[](std::string_view text, std::string_view, const OperatingSettings&) {
                return settingsfmt::ParseWindowCorner(text);
            },
            [](const std::optional<settingsfmt::WindowCorner>& c) {
                return c ? settingsfmt::FormatWindowCorner(*c) : std::string();
            }};
}
Form<std::optional<settingsfmt::FrameRect>> Frame() {
    return {[](std::string_view text, std::string_view, const OperatingSettings&) {
                return settingsfmt::ParseFrameRect(text);
            },
            [](const std::optional<settingsfmt::FrameRect>& r) {
                return r ? settingsfmt::FormatFrameRect(*r) : std::string();
            }};
}

// A key that is written but never read: reading always gives the default.
template <typename T>
Form<T> NeverRead(Form<T> f) {
    f.fromFile = false;
    return f;
}

// ---- Rows ----

// The member a row fills, named by its path in OperatingSettings.
#define MEMBER(path)       \
    [](auto& s) -> auto& { \
        return s.path;     \
    }

constexpr Stage S1 = Stage::Construction;
constexpr Stage S2 = Stage::Creation;
constexpr Stage S3 = Stage::Status;
constexpr int kValue = CProfileStore::kValueCapacity;
constexpr int kNotSaved = 0;

const std::string kInterface = "INTERFACE";
const std::string kStatus = "OPERATING STATUS";
const std::string kPreference = "PREFERENCE";
const std::string kSpecial = "SPECIAL";
const std::string kMainWindow = "MAIN WINDOW";
const std::string kSweepWindow = "SWEEP WINDOW";
const std::string kTxOptionsWindow = "TX OPTIONS WINDOW";
const std::string kMemoryWindow = "MEMORY WINDOW";
const std::string kRadioWindow = "RADIO WINDOW";
const std::string kLookupWindow = "LOOKUP WINDOW";
const std::string kNetworkControl = "NETWORK CONTROL";
const std::string kWebPanel = "WEB PANEL";
const std::string kReceptionLogWindow = "RECEPTION LOG WINDOW";
const std::string kOnAirWindow = "ON THE AIR WINDOW";
const std::string kAudio = "AUDIO";

template <typename T, typename Member>
KeyDescriptor Row(Stage stage, const std::string& section, const std::string& key,
                  const std::string& def, int capacity, Form<T> form, Member member, int writePlace,
                  T ReceiverState::*variable = nullptr) {
    static_assert(
        std::is_same_v<
            std::remove_reference_t<decltype(member(std::declval<OperatingSettings&>()))>, T>,
        "the form must fit the member");
    KeyDescriptor k;
    k.stage = stage;
    k.section = section;
    k.key = key;
    k.def = def;
    k.capacity = capacity;
    k.fromFile = form.fromFile;
    k.writePlace = writePlace;
    k.read = [parse = form.parse, member, def](OperatingSettings& s, std::string_view text) {
        member(s) = parse(text, def, s);
    };
    k.write = [format = form.format, member](const OperatingSettings& s) {
        return format(member(s));
    };
    if (variable && k.fromFile) {
        k.apply = [member, variable](const OperatingSettings& s, ReceiverState& r) {
            r.*variable = member(s);
        };
    }
    if (variable && k.Saved()) {
        k.capture = [member, variable](OperatingSettings& s, const ReceiverState& r) {
            member(s) = r.*variable;
        };
    }
    return k;
}

// Places in the written file of the key families.
constexpr int kFilterButtonPlaces = 3000;  // "FILTER n": 3000 + n
constexpr int kRegisterPlaces = 10000;     // register i, key j: 10000 + 10 i + j
constexpr int kFunctionKeyPlaces = 20000;  // "Tavro FUNCTION KEY n": 20000 + n
constexpr int kNetworkPlaces = 30000;      // [NETWORK CONTROL]: after everything else
constexpr int kWebPanelPlaces = 31000;     // [WEB PANEL]: after network control
constexpr int kLogWindowPlaces = 32000;    // the log's two windows: after the web panel
constexpr int kAudioPlaces = 33000;        // [AUDIO]: after the log's windows

// A recording's format: "FLAC" in any letter case, else the default (Ogg Opus).
Form<std::string> RecordingFormat() {
    Form<std::string> f = Text();
    f.parse = [](std::string_view text, std::string_view def, const OperatingSettings&) {
        std::string v = WithoutEndBlanks(text);
        std::transform(v.begin(), v.end(), v.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return (v == "FLAC" || v == "OPUS") ? v : std::string(def);
    };
    return f;
}

void AddFilterButtons(std::vector<KeyDescriptor>& keys) {
    for (size_t i = 0; i < PreferenceSection::kDefaultFilterButtons.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        keys.push_back(Row(
            S3, kPreference, "FILTER " + std::to_string(n),
            FormatInt(PreferenceSection::kDefaultFilterButtons[i]), kValue,
            Integer<int16_t>(DefaultOutside(1, kHighestFilter)),
            [i](auto& s) -> auto& { return s.preference.filterButtons[i]; },
            kFilterButtonPlaces + n));
    }
}

void AddBandRegisters(std::vector<KeyDescriptor>& keys) {
    for (size_t i = 0; i < BuiltInHamBands().size(); ++i) {
        const Bands& b = BuiltInHamBands()[i];
        const std::string section = b.Name;
        const int place = kRegisterPlaces + 10 * static_cast<int>(i);
        // clang-format off
        keys.push_back(Row(S3, section, "Frequency", settingsfmt::FormatFrequency(b.Frequency), kValue, Frequency(),
                           [i](auto& s) -> auto& { return s.HamBands[i].Frequency; }, place + 1));
        keys.push_back(Row(S3, section, "OppFrequency", settingsfmt::FormatFrequency(b.OppFrequency), kValue, Frequency(),
                           [i](auto& s) -> auto& { return s.HamBands[i].OppFrequency; }, place + 2));
        keys.push_back(Row(S3, section, "Mode", std::to_string(static_cast<int>(b.Mode)), kValue, ModeCode(),
                           [i](auto& s) -> auto& { return s.HamBands[i].Mode; }, place + 3));
        keys.push_back(Row(S3, section, "Filter", FormatInt(b.Filter), kValue, Integer<int16_t>(DefaultOutside(0, kHighestFilter)),
                           [i](auto& s) -> auto& { return s.HamBands[i].Filter; }, place + 4));
        keys.push_back(Row(S3, section, "AlcSetting", FormatInt(b.AlcSetting), kValue, Integer<int16_t>(),
                           [i](auto& s) -> auto& { return s.HamBands[i].AlcSetting; }, place + 5));
        // clang-format on
    }
}

void AddFunctionKeys(std::vector<KeyDescriptor>& keys) {
    for (size_t i = 0; i < 3; ++i) {
        const int n = static_cast<int>(i) + 1;
        keys.push_back(Row(
            S3, kPreference, "Tavro FUNCTION KEY " + std::to_string(n), "", kValue,
            Text(), [i](auto& s) -> auto& { return s.preference.tavroFunctionKeys[i]; },
            kFunctionKeyPlaces + n));
    }
}

using RS = ReceiverState;

std::vector<KeyDescriptor> BuildKeys() {
    std::vector<KeyDescriptor> k;
    const auto add = [&k](KeyDescriptor d) { k.push_back(std::move(d)); };
    // clang-format off
    // Stage     section        key                        default   buffer form                                  member                               written    receiver variable
    // 1: the main window's construction. Effect: the frame is created with the rectangle,
    // then shown maximised or normal.
    add(Row(S1, kMainWindow,      "LOCATION",                   "",       kValue, Frame(),                       MEMBER(windows.main.location),       4400));
    add(Row(S1, kMainWindow,      "MAXIMIZE",                   "TRUE",   kValue, UnlessFalse(),                 MEMBER(windows.main.maximize),       4500));

    // 2: the main window's creation. Effects: COMMLOG 1 opens the communications log;
    // each panel window is placed from its default rectangle moved to its LOCATION, and
    // shown when VISIBLE; the front panel's rectangle comes from SCALEX and SCALEY.
    add(Row(S2, kSpecial,         "COMMLOG",                    "0",      kValue, Integer<int>(),                MEMBER(special.m_bCommLogging),      kNotSaved));
    add(Row(S2, kStatus,          "VARIABLE FREQUENCY SCALE",   "0",      kValue, Integer<int>(),                MEMBER(status.g_frscale),            kNotSaved));
    add(Row(S2, kSweepWindow,     "LOCATION",                   "",       kValue, Corner(),                      MEMBER(windows.sweep.location),      4600));
    add(Row(S2, kSweepWindow,     "VISIBLE",                    "FALSE",  kValue, ExactlyTrue(),                 MEMBER(windows.sweep.visible),       4700));
    add(Row(S2, kStatus,          "STATION SORT",               "1",      kValue, Integer<int>(),                MEMBER(status.g_station_sort),       200));
    add(Row(S2, kStatus,          "AUTO TUNE",                  "0",      kValue, Integer<int>(),                MEMBER(status.g_auto_tune),          300));
    add(Row(S2, kTxOptionsWindow, "LOCATION",                   "",       kValue, Corner(),                      MEMBER(windows.txOptions.location),  5100));
    add(Row(S2, kTxOptionsWindow, "VISIBLE",                    "FALSE",  kValue, ExactlyTrue(),                 MEMBER(windows.txOptions.visible),   5200));
    add(Row(S2, kMemoryWindow,    "LOCATION",                   "",       kValue, Corner(),                      MEMBER(windows.memory.location),     5000));
    add(Row(S2, kMemoryWindow,    "VISIBLE",                    "FALSE",  kValue, ExactlyTrue(),                 MEMBER(windows.memory.visible),      5300));
    add(Row(S2, kRadioWindow,     "SCALEX",                     "1.0",    kValue, ScaleFactor(),                 MEMBER(windows.scx),                 kNotSaved));
    add(Row(S2, kRadioWindow,     "SCALEY",                     "1.0",    kValue, ScaleFactor(),                 MEMBER(windows.scy),                 kNotSaved));
    add(Row(S2, kRadioWindow,     "LOCATION",                   "",       kValue, Corner(),                      MEMBER(windows.radio.location),      4800));
    add(Row(S2, kLookupWindow,    "LOCATION",                   "",       kValue, Corner(),                      MEMBER(windows.lookup.location),     kNotSaved));
    add(Row(S2, kReceptionLogWindow, "LOCATION",                "",       kValue, Corner(),                      MEMBER(windows.receptionLog.location), kLogWindowPlaces + 1));
    add(Row(S2, kOnAirWindow,     "LOCATION",                   "",       kValue, Corner(),                      MEMBER(windows.onAir.location),      kLogWindowPlaces + 2));
    // The log's windows are written once they have a place: a file whose log was never
    // opened does not grow two empty sections.
    k[k.size() - 2].omitWhenEmpty = true;
    k.back().omitWhenEmpty = true;
    add(Row(S2, kRadioWindow,     "VISIBLE",                    "TRUE",   kValue, ExactlyTrue(),                 MEMBER(windows.radio.visible),       4900));
    add(Row(S2, kPreference,      "HAM CALL LIBRARY",           "",       kWholeValue, Text(), MEMBER(preference.hamCallLibrary), kNotSaved));
    // Effect: the call-book library is loaded (CMainWin::LoadHamCallSupport).

    // 3: CMainWin::GetOperatingStatus.
    add(Row(S3, kInterface,       "COMPORT",                    "COM1",   kWholeValue, PortName(), MEMBER(interfaceSection.CommunicationsPort), 4200, &RS::CommunicationsPort));
    // Effect: none on the receiver; a file without network receivers stays as it was.
    add(Row(S3, kInterface,       "NETWORK PORTS",              "",       InterfaceSection::kNetworkPortsCapacity, Text(), MEMBER(interfaceSection.networkPorts), 4210));
    k.back().omitWhenEmpty = true;
    add(Row(S3, kStatus,          "MEMORY FILE RMF",            "1",      kValue, Integer<int>(),                MEMBER(status.g_rmffile),            kNotSaved));
    add(Row(S3, kStatus,          "MEMORY FILE",                "NONAME", kWholeValue, MemoryFileName(),              MEMBER(status.strFileName),          4100));
    add(Row(S3, kStatus,          "VFO-A FREQUENCY",            "15.000", kValue, Frequency(),                   MEMBER(status.radio_freq),           1200, &RS::radio_freq));
    add(Row(S3, kStatus,          "SIX METER CRYSTAL CORRECTION", "0",    kValue, CrystalCorrection(36.0),       MEMBER(status.g_6mCrystal),          kNotSaved, &RS::g_6mCrystal));
    add(Row(S3, kStatus,          "TWO METER CRYSTAL CORRECTION", "0",    kValue, CrystalCorrection(116.0),      MEMBER(status.g_2mCrystal),          kNotSaved, &RS::g_2mCrystal));
    add(Row(S3, kStatus,          "VFO-B FREQUENCY",            "15.000", kValue, Frequency(),                   MEMBER(status.Opp_radio_freq),       1300, &RS::Opp_radio_freq));
    add(Row(S3, kStatus,          "BFO",                        "700",    kValue, Integer<int16_t>(),            MEMBER(status.Bfo),                  2500, &RS::Bfo));
    add(Row(S3, kStatus,          "VOLUME",                     "20",     kValue, Integer<int16_t>(VolumeLevel()), MEMBER(status.Volume),             2600, &RS::Volume));
    add(Row(S3, kStatus,          "LINE",                       "63",     kValue, Integer<int16_t>(VolumeLevel()), MEMBER(status.g_line),             2700, &RS::g_line));
    add(Row(S3, kStatus,          "PBT_SCALE",                  "8",      kValue, Integer<int>(DefaultUnlessZoom()), MEMBER(status.g_pbt_scale),      kNotSaved));
    add(Row(S3, kStatus,          "RIT_SCALE",                  "8",      kValue, Integer<int>(DefaultUnlessZoom()), MEMBER(status.g_rit_scale),      kNotSaved));
    // Effect: the front panel's volume control follows Volume.
    add(Row(S3, kStatus,          "SMETER ACTIVE",              "1",      kValue, Integer<int16_t>(),            MEMBER(status.m_SMeterActive),       kNotSaved, &RS::m_SMeterActive));
    // Effect: 0 hides the signal meter, moves the clock readout into its place and keeps
    // the signal poll (timer 2) stopped.
    add(Row(S3, kStatus,          "MUTE ALWAYS",                "0",      kValue, Integer<int16_t>(),            MEMBER(status.m_MuteAlways),         3700, &RS::m_MuteAlways));
    add(Row(S3, kStatus,          "FREQUENCY CORRECTION",       "0",      kValue, Integer<int16_t>(),            MEMBER(status.m_FrequencyAdjustment), 4300, &RS::m_FrequencyAdjustment));
    add(Row(S3, kStatus,          "VFO-A MODE",                 "AM",     kValue, ModeName(),                    MEMBER(status.Mode),                 2300, &RS::Mode));
    add(Row(S3, kStatus,          "VFO-B MODE",                 "AM",     kValue, ModeName(),                    MEMBER(status.OppMode),              2400, &RS::OppMode));
    // Kept within 0..kMaxPortLimit so that a hand-edited number cannot make the list unbounded.
    add(Row(S3, kInterface,       "MAX PORT",                   "8",      kValue, Integer<int>(ClampedTo(0, InterfaceSection::kMaxPortLimit)), MEMBER(interfaceSection.maxPort), kNotSaved));
    // Effect: the settings panel's port list gets maxPort entries "COM%d".
    add(Row(S3, kStatus,          "TUNING KNOB",                "1",      kValue, Integer<int>(),                MEMBER(status.m_TuningKnob_Status),  3800));
    add(Row(S3, kStatus,          "RX FILTER",                  "1",      kValue, Integer<int16_t>(DefaultOutside(1, kHighestFilter)), MEMBER(status.m_FilterNumber), 3300, &RS::m_FilterNumber));
    add(Row(S3, kStatus,          "VFO-B RX FILTER",            "1",      kValue, Integer<uint8_t>(DefaultOutside(0, kHighestFilter)), MEMBER(status.OppFilter), 3400, &RS::OppFilter));
    add(Row(S3, kStatus,          "TX FILTER",                  "15",     kValue, Integer<int>(DefaultOutside(0, kHighestFilter)), MEMBER(status.m_iTxFilter), 3500));
    // Effect: the filter m_FilterNumber is shown on the front panel and sent
    // (CMainWin::SetFilter), before the offsets below are read.
    add(Row(S3, kStatus,          "STEP",                       "1000",   kValue, StepHz(),                      MEMBER(status.TuneStep),             3600, &RS::TuneStep));
    // Effect: the front panel's step readout shows TuneStep.
    add(Row(S3, kStatus,          "TRANSFER FILE",              exchange::kDefaultTransferFile, kWholeValue, Text(),   MEMBER(status.FtranFileName),        kNotSaved));
    add(Row(S3, kStatus,          "OSTREL TRANSFER FILE",       "",       kWholeValue, Text(),                        MEMBER(status.OstrelFileName),       kNotSaved));
    add(Row(S3, kStatus,          "UTC_HOUR_CORRECTION",        "9",      kValue, Integer<int16_t>(),            MEMBER(status.m_iUtcHours),          3900, &RS::m_iUtcHours));
    add(Row(S3, kStatus,          "UTC_MINUTE_CORRECTION",      "0",      kValue, Integer<int16_t>(),            MEMBER(status.m_iUtcMinutes),        4000, &RS::m_iUtcMinutes));
    // Effect: the one-second clock timer (206) starts.
    add(Row(S3, kStatus,          "POWER",                      "0",      kValue, Integer<int16_t>(),            MEMBER(status.m_PowerSetting),       2800, &RS::m_PowerSetting));
    // Effect: the power slider is set from m_PowerSetting.
    add(Row(S3, kStatus,          "AGC MODE",                   "1",      kValue, AgcCharacter(),                MEMBER(status.AgcMode),              2900, &RS::AgcMode));
    // Effect: the front panel's AGC selection follows AgcMode.
    add(Row(S3, kStatus,          "PC_UTC",                     "0",      kValue, Integer<int16_t>(),            MEMBER(status.g_UTC),                kNotSaved, &RS::g_UTC));
    // Step: a file with neither UTC correction (a new user) gives the computer's own
    // offset from UTC, by PC_UTC (OperatingSettings::ReadStage3).
    add(Row(S3, kStatus,          "RTTY MIC GAIN",              "3",      kValue, Integer<int>(),                MEMBER(status.g_RTTY_Gain),          6200));
    add(Row(S3, kStatus,          "EXPORT TIME",                "1",      kValue, Integer<int>(),                MEMBER(status.g_export_time),        kNotSaved));
    add(Row(S3, kStatus,          "ATTN",                       "0",      kValue, Integer<int>(),                MEMBER(status.m_Attenuator),         100));
    // Effect: non-zero performs the front panel's attenuator toggle once.
    AddFilterButtons(k);
    // Effect: the twelve filter buttons get their numbers; the one equal to
    // m_FilterNumber is shown selected.
    add(Row(S3, kPreference,      "HAM CALL",                   "",       kWholeValue, Text(),                        MEMBER(preference.hamCallPath),      3100));
    add(Row(S3, kPreference,      "MUTE DURING SWEEP",          "1",      kValue, Integer<int>(),                MEMBER(preference.bMuteDuringSweep), 3200));
    // Effect: the settings panel's "HamCall Drive Letter or Path" field and its
    // sweep-mute check box.
    add(Row(S3, kPreference,      "QUOR",                       "0",      kValue, Integer<int>(),                MEMBER(preference.g_QUOR),           kNotSaved));
    // Effect: non-zero gives the cursor "IDC_HAND2" instead of "IDC_HAND".
    add(Row(S3, kStatus,          "XIT FREQUENCY",              "0",      kValue, Integer<int16_t>(),            MEMBER(status.m_XitFreq),            1400, &RS::m_XitFreq));
    // Effect: the front panel's XIT offset.
    add(Row(S3, kStatus,          "AMSTEP",                     "5000",   kValue, Integer<int16_t>(DefaultOutside(1, 10000)), MEMBER(status.amstep), kNotSaved, &RS::amstep));
    add(Row(S3, kStatus,          "REMOVE EXTRA DECIMAL",       "0",      kValue, Integer<int>(),                MEMBER(status.g_noextra_decimal),    kNotSaved));
    add(Row(S3, kStatus,          "CW FILTER POSITION",         "9",      kValue, Integer<int16_t>(DefaultOutside(1, 12)), MEMBER(status.cwfilter),   kNotSaved, &RS::cwfilter));
    add(Row(S3, kStatus,          "AM FILTER POSITION",         "2",      kValue, Integer<int16_t>(DefaultOutside(1, 12)), MEMBER(status.amfilter),   kNotSaved, &RS::amfilter));
    add(Row(S3, kStatus,          "RTTY FILTER POSITION",       "8",      kValue, Integer<int16_t>(DefaultOutside(1, 12)), MEMBER(status.rttyfilter), kNotSaved, &RS::rttyfilter));
    add(Row(S3, kStatus,          "SSB FILTER POSITION",        "6",      kValue, Integer<int16_t>(DefaultOutside(1, 12)), MEMBER(status.ssbfilter),  kNotSaved, &RS::ssbfilter));
    add(Row(S3, kStatus,          "FMSTEP",                     "1000",   kValue, Integer<int16_t>(DefaultOutside(1, 10000)), MEMBER(status.fmstep),   kNotSaved, &RS::fmstep));
    add(Row(S3, kStatus,          "SSBSTEP",                    "6",      kValue, Integer<int16_t>(DefaultOutside(1, 10000)), MEMBER(status.ssbstep),  kNotSaved, &RS::ssbstep));
    add(Row(S3, kStatus,          "CWSTEP",                     "10",     kValue, Integer<int16_t>(DefaultOutside(1, 10000)), MEMBER(status.cwstep),   kNotSaved, &RS::cwstep));
    add(Row(S3, kStatus,          "RTTYSTEP",                   "10",     kValue, Integer<int16_t>(DefaultOutside(1, 10000)), MEMBER(status.rttystep), kNotSaved, &RS::rttystep));
    add(Row(S3, kStatus,          "SAMSTEP",                    "1",      kValue, Integer<int16_t>(DefaultOutside(1, 10000)), MEMBER(status.samstep),  kNotSaved, &RS::samstep));
    add(Row(S3, kStatus,          "SWEEP THRESH",               "0",      kValue, Integer<int>(),                MEMBER(status.sweepThresh),          400));
    add(Row(S3, kStatus,          "SWEEP RANGE",                "2",      kValue, Integer<int>(),                MEMBER(status.sweepRange),           500));
    add(Row(S3, kStatus,          "SWEEP STYLE",                "0",      kValue, Integer<int>(),                MEMBER(status.sweepStyle),           800));
    add(Row(S3, kStatus,          "SWEEP FREQ",                 "14.000000", kValue, Text(OperatingStatusSection::kSweepFreqSavedLength), MEMBER(status.sweepFreq), 600));
    add(Row(S3, kStatus,          "SWEEP CENTER",               "0",      kValue, Integer<int>(),                MEMBER(status.sweepCenter),          700));
    add(Row(S3, kStatus,          "SWEEP FORMAT",               "0",      kValue, Integer<int>(),                MEMBER(status.sweepFormat),          900));
    // Effect: the sweep lists select their entries (an index outside a list is ignored
    // by the panel) and each list's change handler runs; the start-frequency field
    // shows sweepFreq.
    add(Row(S3, kStatus,          "Left-Right Tuning Knob",     "0",      kValue, Integer<int>(),                MEMBER(status.g_leftRightKnob),      kNotSaved));
    add(Row(S3, kStatus,          "CALLSIGN",                   "QUOR",   kValue, Text(),                        MEMBER(status.CallSign),             kNotSaved));
    // Effect: the knob's direction; the call-sign label shows CallSign.
    add(Row(S3, kStatus,          "TUNE POWER",                 "255",    kValue, Integer<int>(DefaultOutside(0, 255)), MEMBER(status.tunepower),     1000));
    add(Row(S3, kStatus,          "METER PREF",                 "1",      kValue, Integer<int16_t>(),            MEMBER(status.g_meter),              1100, &RS::g_meter));
    // Effect: the meter selector follows g_meter (1 SWR, 2 reflected, 3 forward, else none).
    add(Row(S3, kStatus,          "STEP1",                      "1",      kValue, Integer<int16_t>(DefaultOutside(1, 10000)), MEMBER(status.step1),    kNotSaved, &RS::step1));
    add(Row(S3, kStatus,          "STEP2",                      "10",     kValue, Integer<int16_t>(DefaultOutside(1, 10000)), MEMBER(status.step2),    kNotSaved, &RS::step2));
    add(Row(S3, kStatus,          "STEP3",                      "100",    kValue, Integer<int16_t>(DefaultOutside(1, 10000)), MEMBER(status.step3),    kNotSaved, &RS::step3));
    add(Row(S3, kStatus,          "STEP4",                      "1000",   kValue, Integer<int16_t>(DefaultOutside(1, 10000)), MEMBER(status.step4),    kNotSaved, &RS::step4));
    add(Row(S3, kStatus,          "STEP5",                      "5000",   kValue, Integer<int16_t>(DefaultOutside(1, 10000)), MEMBER(status.step5),    kNotSaved, &RS::step5));
    add(Row(S3, kStatus,          "STEP6",                      "10000",  kValue, Integer<int16_t>(DefaultOutside(1, 10000)), MEMBER(status.step6),    kNotSaved, &RS::step6));
    // Effect: the six step buttons are captioned "%d Hz" below 1000, else "%d kHz".
    add(Row(S3, kStatus,          "RIT FREQUENCY",              "0",      kValue, Integer<int16_t>(),            MEMBER(status.m_RitFreq),            1500, &RS::m_RitFreq));
    add(Row(S3, kStatus,          "PBT FREQUENCY",              "0",      kValue, Integer<int16_t>(),            MEMBER(status.m_PbtFreq),            1600, &RS::m_PbtFreq));
    add(Row(S3, kStatus,          "SQL SETTING",                "0",      kValue, Integer<int16_t>(),            MEMBER(status.m_SqlLevel),           1700, &RS::m_SqlLevel));
    add(Row(S3, kStatus,          "RIT STATUS",                 "0",      kValue, Integer<int16_t>(),            MEMBER(status.m_RitActive),          2100, &RS::m_RitActive));
    add(Row(S3, kStatus,          "PBT STATUS",                 "0",      kValue, Integer<int16_t>(),            MEMBER(status.m_PbtActive),          1900, &RS::m_PbtActive));
    add(Row(S3, kStatus,          "SQL STATUS",                 "0",      kValue, Integer<int16_t>(),            MEMBER(status.m_SqlActive),          1800, &RS::m_SqlActive));
    // XIT always starts switched off; its switch is saved all the same.
    add(Row(S3, kStatus,          "XIT STATUS",                 "0",      kValue, NeverRead(Integer<int16_t>()), MEMBER(status.m_XitActive),          2000, &RS::m_XitActive));
    // Effect: the front panel's RIT, PBT offsets, squelch level and switches follow.
    add(Row(S3, kRadioWindow,     "AUX",                        "RIT",    kValue, Text(),                        MEMBER(windows.aux),                 5400));
    // Effect: the auxiliary-offset selection shows aux.
    add(Row(S3, kStatus,          "SIDETONE VOLUME",            "40",     kValue, Integer<int>(),                MEMBER(status.m_SidetoneVolume),     5500));
    add(Row(S3, kStatus,          "SPOT VOLUME",                "20",     kValue, Integer<int>(),                MEMBER(status.m_CWSpotVolume),       5600));
    add(Row(S3, kStatus,          "CW QSK DELAY",               "0",      kValue, Integer<int>(),                MEMBER(status.m_CWQSKSetting),       5700));
    // A plain password as it always was, or a salted hash read whole.
    add(Row(S3, kSpecial,         "PASSWORD",                   "",       SpecialSection::kHashCapacity, ExitPasswordText(), MEMBER(special.ExitPassword), kNotSaved, &RS::ExitPassword));
    add(Row(S3, kStatus,          "VOX GAIN",                   "1",      kValue, Integer<int>(),                MEMBER(status.m_VoxGain),            6000));
    add(Row(S3, kStatus,          "ANTI VOX",                   "1",      kValue, Integer<int>(),                MEMBER(status.m_AntiVox),            5800));
    add(Row(S3, kStatus,          "VOX HANG",                   "1",      kValue, Integer<int>(),                MEMBER(status.m_VoxHang),            5900));
    add(Row(S3, kStatus,          "MIC GAIN",                   "0",      kValue, Integer<int>(),                MEMBER(status.m_MicGain),            6100));
    add(Row(S3, kStatus,          "AUX T HANG",                 "0",      kValue, Integer<int>(),                MEMBER(status.iAuxTxHang),           2200));
    add(Row(S3, kStatus,          "MONITOR",                    "0",      kValue, Integer<int>(),                MEMBER(status.m_MonitorLevel),       6300));
    add(Row(S3, kStatus,          "TX ENABLE",                  "1",      kValue, Integer<int>(),                MEMBER(status.m_bTxEnable),          6400));
    add(Row(S3, kStatus,          "TX LOOP",                    "0",      kValue, Integer<int>(),                MEMBER(status.m_bTxLoopEnable),      6500));
    add(Row(S3, kStatus,          "KEYER",                      "0",      kValue, Integer<int>(),                MEMBER(status.m_bEnableKeyer),       6600));
    add(Row(S3, kStatus,          "KEYER SPEED",                "25",     kValue, Integer<int16_t>(AtLeastAsInt16(10)), MEMBER(status.KeyerSpeed),           6700, &RS::KeyerSpeed));
    add(Row(S3, kStatus,          "KEYER WEIGHT",               "100",    kValue, Integer<int>(),                MEMBER(status.KeyerWeight),          6800));
    // Effect: the QSK slider, the keyer check box, the speed slider (KeyerSpeed - 10)
    // and the weight slider (KeyerWeight - 80); the transmit-hang slider is not moved.
    AddBandRegisters(k);
    // Effect: the main window's register table becomes HamBands.
    AddFunctionKeys(k);
    // Effect: each function-key list selects the first entry whose text begins with
    // the value (the first entry when none does).
    const NetworkControlSettings net;
    add(Row(S3, kNetworkControl,  "ENABLED",                    "0",      kValue, NumberSwitch(),                MEMBER(network.enabled),             kNetworkPlaces + 1));
    add(Row(S3, kNetworkControl,  "ADDRESS",                    net.address, OperatingSettings::kNetworkAddressCapacity, TextOrDefault(), MEMBER(network.address), kNetworkPlaces + 2));
    add(Row(S3, kNetworkControl,  "PORT",                       FormatInt(net.port), kValue, Integer<int>(DefaultOutside(1, 65535)), MEMBER(network.port), kNetworkPlaces + 3));
    add(Row(S3, kNetworkControl,  "ALLOW",                      net.allow, OperatingSettings::kNetworkAllowCapacity, Text(), MEMBER(network.allow), kNetworkPlaces + 4));
    add(Row(S3, kNetworkControl,  "VFO MODE",                   "0",      kValue, NumberSwitch(),                MEMBER(network.vfoMode),             kNetworkPlaces + 5));
    // Effect: the network control server starts when enabled, in VFO mode when asked.
    const WebPanelSettings web;
    add(Row(S3, kWebPanel,        "ENABLED",                    "0",      kValue, NumberSwitch(),                MEMBER(web.enabled),                 kWebPanelPlaces + 1));
    add(Row(S3, kWebPanel,        "ADDRESS",                    web.address, OperatingSettings::kNetworkAddressCapacity, TextOrDefault(), MEMBER(web.address), kWebPanelPlaces + 2));
    add(Row(S3, kWebPanel,        "PORT",                       FormatInt(web.port), kValue, Integer<int>(DefaultOutside(1, 65535)), MEMBER(web.port), kWebPanelPlaces + 3));
    add(Row(S3, kWebPanel,        "PASSWORD",                   "",       kWholeValue, Text(),                        MEMBER(web.password),                kWebPanelPlaces + 4));
    add(Row(S3, kWebPanel,        "CERTIFICATE",                "",       kWholeValue, Text(),                        MEMBER(web.certificate),             kWebPanelPlaces + 5));
    add(Row(S3, kWebPanel,        "KEY",                        "",       kWholeValue, Text(),                        MEMBER(web.key),                     kWebPanelPlaces + 6));
    // Effect: the programs serve the web panel when enabled (services/web).
    const AudioSettings audio;
    add(Row(S3, kAudio,           "DEVICE",                     audio.device, kWholeValue, TextOrDefault(), MEMBER(audio.device),                kAudioPlaces + 1));
    add(Row(S3, kAudio,           "SAMPLE RATE",                FormatInt(audio.sampleRate), kValue, Integer<int>(DefaultOutside(AudioSettings::kLowestRate, AudioSettings::kHighestRate)), MEMBER(audio.sampleRate), kAudioPlaces + 2));
    add(Row(S3, kAudio,           "CHANNELS",                   FormatInt(audio.channels), kValue, Integer<int>(DefaultOutside(1, 2)), MEMBER(audio.channels), kAudioPlaces + 3));
    add(Row(S3, kAudio,           "FORMAT",                     audio.format, kValue, RecordingFormat(),            MEMBER(audio.format),                kAudioPlaces + 4));
    add(Row(S3, kAudio,           "FOLDER",                     "",       kWholeValue, Text(),                        MEMBER(audio.folder),                kAudioPlaces + 5));
    add(Row(S3, kAudio,           "RECORD",                     "0",      kValue, NumberSwitch(),                MEMBER(audio.record),                kAudioPlaces + 6));
    // Effect: the programs take the sound input from these when they start (services/audio).
    // clang-format on
    for (KeyDescriptor& d : k) {
        d.holdsPath = d.capacity == kWholeValue;
    }
    return k;
}

#undef MEMBER

}  // namespace

const std::vector<KeyDescriptor>& Keys() {
    static const std::vector<KeyDescriptor> keys = BuildKeys();
    return keys;
}

const std::vector<const KeyDescriptor*>& KeysInWritingOrder() {
    static const std::vector<const KeyDescriptor*> order = [] {
        std::vector<const KeyDescriptor*> saved;
        for (const KeyDescriptor& k : Keys()) {
            if (k.Saved()) {
                saved.push_back(&k);
            }
        }
        std::stable_sort(saved.begin(), saved.end(),
                         [](const KeyDescriptor* a, const KeyDescriptor* b) {
                             return a->writePlace < b->writePlace;
                         });
        return saved;
    }();
    return order;
}

bool IsBandRegisterSection(std::string_view section) {
    for (const Bands& b : BuiltInHamBands()) {
        if (section == b.Name) {
            return true;
        }
    }
    return false;
}

}  // namespace settingsschema
