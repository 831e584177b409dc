#pragma once
// Everything "varnel.ini" holds, as data: one member per key, grouped by section, with
// the receiver's variable names where the value feeds one. Each member's key, default,
// form, check, place in the written file and receiver variable are one row of the
// table in services/settings/SettingsSchema.cpp, which also lists, between its rows, what the
// main window and the panels do with the values after each stage (a panel control
// set, a timer started). Reading has no side effects of its own.
//
// Stage 1 is read by CMainWin's construction, stage 2 by its creation, stage 3 by
// CMainWin::GetOperatingStatus, which then applies the values to the receiver state
// (ApplyToState) and to the panels. Saving (CMainWin::SaveOperatingStatus) takes the
// values back from the state (CaptureFromState) and from the live controls (the front
// panel's offsets, switches and filter buttons, the window places, the memory panel's
// choices), then writes every saved key into the file as it stands and flushes it.
#include <array>
#include <climits>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "receiver/model/NetworkControlSettings.h"
#include "receiver/model/ReceiverState.h"
#include "services/exchange/ExchangeRecord.h"
#include "services/settings/AudioSettings.h"
#include "services/settings/HamBands.h"
#include "services/settings/SettingsFormats.h"
#include "services/settings/WebPanelSettings.h"

class CProfileStore;

// [INTERFACE]
struct InterfaceSection {
    // "COMPORT"; saved. A device path (starting with '/') and a network address
    // ("tcp://...", "rfc2217://...") are read whole and never cut;
    // other names up to 39 characters.
    std::string CommunicationsPort = "COM1";
    static constexpr int kDevicePathCapacity = PATH_MAX;
    // "NETWORK PORTS"; saved. The network receivers used before, latest first,
    // separated by blanks: the settings panel offers them again.
    std::string networkPorts;
    static constexpr int kNetworkPortsCapacity = 1024;
    // "MAX PORT": entries of the settings panel's port list; not saved. Kept within
    // 0..kMaxPortLimit so a hand-edited number cannot make the list unbounded.
    int maxPort = 8;
    static constexpr int kMaxPortLimit = 256;
};

// [OPERATING STATUS]
struct OperatingStatusSection {
    // Receiver state
    double radio_freq = 15.0;      // "VFO-A FREQUENCY" "%09.6f"; saved
    double Opp_radio_freq = 15.0;  // "VFO-B FREQUENCY"; also the panel's VFO B; saved
    char Mode = '0';               // "VFO-A MODE" name; unknown names give CW; saved
    char OppMode = '0';            // "VFO-B MODE"; saved
    // "RX FILTER": below 1 becomes 1; a number past the filter table (above 34) also
    // becomes 1. Saved.
    int16_t m_FilterNumber = 1;
    // "VFO-B RX FILTER": one byte; a number outside 0..34 becomes 1. Saved.
    uint8_t OppFilter = 1;
    double TuneStep = 1000.0;  // "STEP" (atof) written "%06.0f"; saved
    int16_t Bfo = 700;         // "BFO"; saved
    int16_t Volume = 20;       // "VOLUME", kept within 0..63; saved
    int16_t g_line = 63;       // "LINE", kept within 0..63; saved
    int16_t AgcMode = '1';     // "AGC MODE" "%c": first character outside '1'..'3' gives '2'
    int m_Attenuator = 0;      // "ATTN": non-zero switches the attenuator on; saved 0/1
    int16_t m_RitFreq = 0;     // "RIT FREQUENCY"; saved from the panel
    int16_t m_XitFreq = 0;     // "XIT FREQUENCY"
    int16_t m_PbtFreq = 0;     // "PBT FREQUENCY"
    int16_t m_SqlLevel = 0;    // "SQL SETTING"
    int16_t m_RitActive = 0;   // "RIT STATUS"
    int16_t m_PbtActive = 0;   // "PBT STATUS"
    int16_t m_SqlActive = 0;   // "SQL STATUS"
    int16_t m_XitActive = 0;   // "XIT STATUS": written only; XIT always starts off
    int g_rit_scale = 8;       // "RIT_SCALE": not 1,2,4,8,16,32 gives 8; not saved
    int g_pbt_scale = 8;       // "PBT_SCALE"; not saved
    int16_t m_FrequencyAdjustment = 0;  // "FREQUENCY CORRECTION"; saved
    double g_6mCrystal = 36.0;          // 36.0 + "SIX METER CRYSTAL CORRECTION" (Hz) * 0.000001
    double g_2mCrystal = 116.0;         // 116.0 + "TWO METER CRYSTAL CORRECTION" (Hz) * 0.000001

    // Steps and per-mode presets (not saved). Steps outside 1..10000 and filter
    // positions outside 1..12 give their defaults.
    int16_t step1 = 1, step2 = 10, step3 = 100, step4 = 1000, step5 = 5000, step6 = 10000;
    int16_t amstep = 5000, fmstep = 1000, ssbstep = 6, cwstep = 10, rttystep = 10, samstep = 1;
    int16_t cwfilter = 9, amfilter = 2, rttyfilter = 8, ssbfilter = 6;

    // Display, clock and behaviour
    int16_t m_SMeterActive = 1;     // "SMETER ACTIVE"; not saved
    int16_t g_meter = 1;            // "METER PREF"; saved
    int g_frscale = 0;              // "VARIABLE FREQUENCY SCALE" (stage 2); not saved
    int g_noextra_decimal = 0;      // "REMOVE EXTRA DECIMAL"; not saved
    int g_leftRightKnob = 0;        // "Left-Right Tuning Knob"; not saved
    std::string CallSign = "QUOR";  // "CALLSIGN": m_CallsignLabel caption; not saved
    int16_t m_MuteAlways = 0;       // "MUTE ALWAYS"; saved
    int m_TuningKnob_Status = 1;    // "TUNING KNOB"; saved
    int16_t g_UTC = 0;              // "PC_UTC"; not saved
    // "UTC_HOUR_CORRECTION", "UTC_MINUTE_CORRECTION"; saved. A value in the file is
    // taken as it stands (a missing one of the two gives 9 hours or 0 minutes); a file
    // with neither gives the computer's own offset (ComputerClockCorrection).
    int16_t m_iUtcHours = 9;
    int16_t m_iUtcMinutes = 0;

    // Memories, exchange files and sweep
    int g_rmffile = 1;                   // "MEMORY FILE RMF"; not saved
    std::string strFileName = "NONAME";  // "MEMORY FILE" (name check); saved
    int g_station_sort = 1;              // "STATION SORT" (stage 2); saved
    int g_auto_tune = 0;                 // "AUTO TUNE" (stage 2); saved
    std::string FtranFileName = exchange::kDefaultTransferFile;  // "TRANSFER FILE" (63); not saved
    std::string OstrelFileName;           // "OSTREL TRANSFER FILE" (63); not saved
    int g_export_time = 1;                // "EXPORT TIME"; not saved
    int sweepThresh = 0;                  // "SWEEP THRESH" list index; saved
    int sweepRange = 2;                   // "SWEEP RANGE"
    int sweepStyle = 0;                   // "SWEEP STYLE"
    std::string sweepFreq = "14.000000";  // "SWEEP FREQ" text; saved (15 max)
    int sweepCenter = 0;                  // "SWEEP CENTER"
    int sweepFormat = 0;                  // "SWEEP FORMAT"
    static constexpr size_t kSweepFreqSavedLength = 15;

    // Companion transceiver options (all saved)
    int m_iTxFilter = 15;        // "TX FILTER": a number outside 0..34 gives 15
    int16_t m_PowerSetting = 0;  // "POWER"
    int tunepower = 255;         // "TUNE POWER": outside 0..255 gives 255
    int m_SidetoneVolume = 40;   // "SIDETONE VOLUME"
    int m_CWSpotVolume = 20;     // "SPOT VOLUME"
    int m_CWQSKSetting = 0;      // "CW QSK DELAY"
    int m_AntiVox = 1;           // "ANTI VOX"
    int m_VoxHang = 1;           // "VOX HANG"
    int m_VoxGain = 1;           // "VOX GAIN"
    int m_MicGain = 0;           // "MIC GAIN"
    int g_RTTY_Gain = 3;         // "RTTY MIC GAIN"
    int m_MonitorLevel = 0;      // "MONITOR"
    int m_bTxEnable = 1;         // "TX ENABLE"
    int m_bTxLoopEnable = 0;     // "TX LOOP"
    int m_bEnableKeyer = 0;      // "KEYER"
    int16_t KeyerSpeed = 25;     // "KEYER SPEED": below 10 is applied as 10
    int KeyerWeight = 100;       // "KEYER WEIGHT"
    int iAuxTxHang = 0;          // "AUX T HANG"
};

// [PREFERENCE]
struct PreferenceSection {
    // "FILTER 1".."FILTER 12": filter numbers of the twelve filter buttons; a number
    // outside 1..34 gives that button's default. Saved.
    std::array<int16_t, 12> filterButtons = {1, 4, 11, 15, 19, 24, 26, 28, 33, 33, 33, 33};
    std::string hamCallPath;   // "HAM CALL" (a path: read whole, never cut); saved
    int bMuteDuringSweep = 1;  // "MUTE DURING SWEEP"; saved
    int g_QUOR = 0;            // "QUOR"; not saved
    std::array<std::string, 3> tavroFunctionKeys;  // "Tavro FUNCTION KEY 1".."3"; saved
    // "HAM CALL LIBRARY" (stage 2, read whole, never cut): the call-book library
    // when it is not "hamcall.so" next to the program or in the system's library
    // directories: a file name looked for there, or an absolute path to the file or to
    // its directory. Set by hand; not saved, so whatever the file holds stays.
    std::string hamCallLibrary;
    static constexpr int kLibraryPathCapacity = PATH_MAX;
    static const std::array<int16_t, 12> kDefaultFilterButtons;
};

// [SPECIAL] (not saved)
struct SpecialSection {
    int m_bCommLogging = 0;  // "COMMLOG" (stage 2): exactly 1 opens the log
    // "PASSWORD": a plain password (cut at 39 characters, as it always was) or a salted
    // hash made by HashExitPassword, which is read whole (up to kHashCapacity - 1).
    std::string ExitPassword;
    static constexpr int kHashCapacity = 256;
};

// Window sections
struct ChildWindowSection {
    std::optional<settingsfmt::WindowCorner> location;  // "LOCATION"; nullopt: default
    bool visible = false;                               // "VISIBLE": exactly "TRUE"
};
struct WindowSections {
    struct {
        std::optional<settingsfmt::FrameRect> location;  // "LOCATION"; nullopt: default
        bool maximize = true;                            // "MAXIMIZE": not "FALSE"
    } main;
    ChildWindowSection sweep;                      // [SWEEP WINDOW]
    ChildWindowSection txOptions;                  // [TX OPTIONS WINDOW]
    ChildWindowSection memory;                     // [MEMORY WINDOW]
    ChildWindowSection radio{std::nullopt, true};  // [RADIO WINDOW], shown by default
    ChildWindowSection lookup;                     // [LOOKUP WINDOW]: location only, never saved
    ChildWindowSection receptionLog;               // [RECEPTION LOG WINDOW]: location only
    ChildWindowSection onAir;                      // [ON THE AIR WINDOW]: location only
    // [RADIO WINDOW] "SCALEX", "SCALEY" (atof, not saved). A scale that is not a number
    // in (0, kMaxScale] gives 1.0, so window sizes stay within the screen's integers.
    double scx = 1.0;
    double scy = 1.0;
    static constexpr double kMaxScale = 16.0;
    std::string aux = "RIT";  // [RADIO WINDOW] "AUX"; saved
};

struct OperatingSettings {
    InterfaceSection interfaceSection;
    OperatingStatusSection status;
    PreferenceSection preference;
    SpecialSection special;
    WindowSections windows;
    HamBandTable HamBands = BuiltInHamBands();
    // [NETWORK CONTROL], read after everything else and written last: "ENABLED" (a
    // number, non-zero is on; written 0/1), "ADDRESS" (63 characters; empty stays the
    // loopback), "PORT" (1..65535, else 4532), "ALLOW" (511 characters). All saved.
    NetworkControlSettings network;
    // [WEB PANEL], written after network control: "ENABLED" (0/1), "ADDRESS" (as network
    // control's), "PORT" (1..65535, else 8532), "PASSWORD" (a salted hash, read whole),
    // "CERTIFICATE" and "KEY" (file paths, read whole). All saved.
    WebPanelSettings web;
    // [AUDIO], written after the web panel: "DEVICE" (an ALSA name, read whole; empty
    // reads as "default"), "SAMPLE RATE" (8000..48000, else 48000), "CHANNELS" (1 or 2,
    // else 1), "FORMAT" ("OPUS" or "FLAC"), "FOLDER" (a path, read whole), "RECORD" (0/1: the
    // program without a window records from start to end). All saved.
    AudioSettings audio;
    // What reading found worth telling the operator (a path longer than the system
    // takes), in reading order; not saved.
    std::vector<std::string> problems;
    static constexpr int kNetworkAddressCapacity = 64;  // a whole IPv6 address with its scope
    static constexpr int kNetworkAllowCapacity = 512;   // a list of several subnets

    void ReadStage1(const CProfileStore& store);
    void ReadStage2(const CProfileStore& store);
    void ReadStage3(const CProfileStore& store);
    void ReadAll(const CProfileStore& store) {
        ReadStage1(store);
        ReadStage2(store);
        ReadStage3(store);
    }
    // Every saved key, in the order the program has always written them.
    void Write(CProfileStore& store) const;

    // Copies the values that feed receiver variables into state (XIT stays off,
    // m_XitActive is not touched).
    void ApplyToState(ReceiverState& state) const;
    // Takes the saved values that live in receiver variables from state.
    void CaptureFromState(const ReceiverState& state);
};

// The correction that turns the computer's clock into the other time at now: with
// g_UTC 0 (the computer keeps local time) minus the local offset from UTC, with g_UTC 1
// plus it. Hours and minutes carry the same sign (UTC+5:30 gives -5 h -30 min).
struct ClockCorrection {
    int16_t hours = 0;
    int16_t minutes = 0;
};
ClockCorrection ComputerClockCorrection(int g_UTC, std::time_t now);

// "MEMORY FILE" name check: a name of the other memory-file kind than g_rmffile says
// ("...y" with rmf set, "...f" with rmf clear, either letter case) becomes "NONAME".
std::string CheckMemoryFileName(const std::string& name, int g_rmffile);
