/*
 * Checks how the operating settings are read from a settings file, corrected, handed to the
 * receiver state and written back. Most tests go through ReadFrom and Written, which put a profile
 * store between the file's bytes and an OperatingSettings, so a test can compare values, whole
 * files or the result of reading a saved file again. The schema table of keys gives the expected
 * keys and their order, and two pairs of data files fix the written form. Tests that depend on the
 * clock offset set the time zone of the process for as long as they need it.
 */
#include "services/settings/OperatingSettings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/settings/ExitPassword.h"
#include "services/settings/ProfileStore.h"
#include "services/settings/SettingsSchema.h"

namespace {

// Starts from a fresh store and fresh settings on each call, so a key that is not in the text
// shows the value ReadAll gives for a missing key. An empty array stands for a user without a
// file.
OperatingSettings ReadFrom(const QByteArray& file) {
    CProfileStore store;
    store.LoadFromBytes(file);
    OperatingSettings s;
    s.ReadAll(store);
    return s;
}

// Loads the earlier file into the store first and writes the settings over it. Lines that Write
// does not touch therefore survive in the result; with the default argument the result holds only
// what Write itself puts there.
QByteArray Written(const OperatingSettings& s, const QByteArray& before = QByteArray()) {
    CProfileStore store;
    store.LoadFromBytes(before);
    s.Write(store);
    return store.Serialize();
}

TEST(OperatingSettingsDefaults, NoFileGivesTheDefaults) {
    const OperatingSettings s = ReadFrom(QByteArray());
    const OperatingStatusSection& st = s.status;
    EXPECT_EQ(st.radio_freq, 15.0);
    EXPECT_EQ(st.Opp_radio_freq, 15.0);
    EXPECT_EQ(st.Mode, '0');
    EXPECT_EQ(st.OppMode, '0');
    EXPECT_EQ(st.m_FilterNumber, 1);
    EXPECT_EQ(st.OppFilter, 1);
    EXPECT_EQ(st.TuneStep, 1000.0);
    EXPECT_EQ(st.Bfo, 700);
    EXPECT_EQ(st.Volume, 20);
    EXPECT_EQ(st.g_line, 63);
    EXPECT_EQ(st.AgcMode, '1');
    EXPECT_EQ(s.interfaceSection.CommunicationsPort, "COM1");
    EXPECT_EQ(s.interfaceSection.maxPort, 8);
    EXPECT_EQ(st.strFileName, "NONAME");
    EXPECT_EQ(st.g_rmffile, 1);
    EXPECT_EQ(s.special.ExitPassword, "");
    // A new user's clocks start from the computer's own offset from UTC.
    const ClockCorrection computer = ComputerClockCorrection(0, std::time(nullptr));
    // The expected values are worked out when the test runs, not fixed, so the test holds in
    // whatever time zone the computer uses.
    EXPECT_EQ(st.m_iUtcHours, computer.hours);
    EXPECT_EQ(st.m_iUtcMinutes, computer.minutes);
    EXPECT_EQ(st.FtranFileName, "ftran.dat");
    EXPECT_EQ(st.ssbstep, 6);
    EXPECT_EQ(st.cwfilter, 9);
    EXPECT_EQ(st.rttyfilter, 8);
    EXPECT_EQ(st.ssbfilter, 6);
    EXPECT_EQ(st.KeyerSpeed, 25);
    EXPECT_EQ(s.preference.filterButtons, PreferenceSection::kDefaultFilterButtons);
    EXPECT_TRUE(s.windows.main.maximize);
    // No stored place is told apart from a place at 0 0 by the empty optional.
    EXPECT_FALSE(s.windows.main.location.has_value());
    EXPECT_TRUE(s.windows.radio.visible);
    EXPECT_FALSE(s.windows.sweep.visible);
    EXPECT_FALSE(s.windows.memory.visible);
    EXPECT_FALSE(s.windows.txOptions.visible);
    EXPECT_EQ(s.windows.aux, "RIT");
    // The bands come from the built-in table when the file has no register sections.
    for (int i = 0; i < kHamBandCount; ++i) {
        EXPECT_EQ(s.HamBands[i].Frequency, BuiltInHamBands()[i].Frequency) << i;
        EXPECT_EQ(s.HamBands[i].Mode, BuiltInHamBands()[i].Mode) << i;
        EXPECT_EQ(s.HamBands[i].Filter, BuiltInHamBands()[i].Filter) << i;
    }

    ReceiverState state;
    s.ApplyToState(state);
    EXPECT_EQ(state.radio_freq, 15.0);
    EXPECT_EQ(state.Volume, 20);
    EXPECT_EQ(state.amfilter, 2);
    EXPECT_EQ(state.ssbstep, 6);
    EXPECT_EQ(state.CommunicationsPort, "COM1");
    // With no correction in the file the crystal stays at 36.0; a correction counts in millionths
    // and is added to it.
    EXPECT_EQ(state.g_6mCrystal, 36.0);
}

// One hand-edited input and the condition its reading has to meet. The text what is printed when
// the condition fails, and file may hold several key lines parted by line breaks.
struct CheckCase {
    const char* what;
    const char* file;
    std::function<bool(const OperatingSettings&)> holds;
};

// Put before the lines of each case, so all of them are read as keys of this one section.
const char* kOS = "[OPERATING STATUS]\n";

// Out-of-range values are handled key by key, so look at the case before changing a limit.
// VOLUME=200 goes to the nearest end, 63, while STEP3=20000 falls back to its default of 100 and
// not to 10000. An empty value is not a missing one: VOLUME= gives 0, though a missing VOLUME
// gives 20. The same number can also differ between keys: filter 0 becomes 1 for RX FILTER but
// stays 0 for VFO-B RX FILTER.
const std::vector<CheckCase> kChecks = {
    {"AGC 4 gives 2", "AGC MODE=4", [](auto& s) { return s.status.AgcMode == '2'; }},
    {"AGC empty gives 2", "AGC MODE=", [](auto& s) { return s.status.AgcMode == '2'; }},
    {"AGC 3x takes the first character", "AGC MODE=3x",
     [](auto& s) { return s.status.AgcMode == '3'; }},
    {"STEP3 0", "STEP3=0", [](auto& s) { return s.status.step3 == 100; }},
    {"STEP3 abc", "STEP3=abc", [](auto& s) { return s.status.step3 == 100; }},
    {"STEP3 20000", "STEP3=20000", [](auto& s) { return s.status.step3 == 100; }},
    {"STEP4 1500 kept", "STEP4=1500", [](auto& s) { return s.status.step4 == 1500; }},
    {"SSBSTEP out of range", "SSBSTEP=-4", [](auto& s) { return s.status.ssbstep == 6; }},
    {"empty VOLUME is 0", "VOLUME=", [](auto& s) { return s.status.Volume == 0; }},
    {"VOLUME above the table", "VOLUME=200", [](auto& s) { return s.status.Volume == 63; }},
    {"VOLUME below the table", "VOLUME=-3", [](auto& s) { return s.status.Volume == 0; }},
    {"LINE above the table", "LINE=99999", [](auto& s) { return s.status.g_line == 63; }},
    {"mode in small letters", "VFO-A MODE=usb", [](auto& s) { return s.status.Mode == '3'; }},
    {"mode USB", "VFO-A MODE=USB", [](auto& s) { return s.status.Mode == '1'; }},
    {"mode SAM for VFO B", "VFO-B MODE=SAM", [](auto& s) { return s.status.OppMode == '6'; }},
    {"RIT_SCALE 3", "RIT_SCALE=3", [](auto& s) { return s.status.g_rit_scale == 8; }},
    {"PBT_SCALE 32", "PBT_SCALE=32", [](auto& s) { return s.status.g_pbt_scale == 32; }},
    {"TUNE POWER 300", "TUNE POWER=300", [](auto& s) { return s.status.tunepower == 255; }},
    {"TUNE POWER -1", "TUNE POWER=-1", [](auto& s) { return s.status.tunepower == 255; }},
    {"TUNE POWER 0", "TUNE POWER=0", [](auto& s) { return s.status.tunepower == 0; }},
    {"KEYER SPEED 5", "KEYER SPEED=5", [](auto& s) { return s.status.KeyerSpeed == 10; }},
    // 58254 is -7282 in 16 bits: below the least speed as well.
    {"KEYER SPEED past 16 bits", "KEYER SPEED=58254",
     [](auto& s) { return s.status.KeyerSpeed == 10; }},
    {"KEYER SPEED 32767 kept", "KEYER SPEED=32767",
     [](auto& s) { return s.status.KeyerSpeed == 32767; }},
    {"RX FILTER 0", "RX FILTER=0", [](auto& s) { return s.status.m_FilterNumber == 1; }},
    {"RX FILTER 34", "RX FILTER=34", [](auto& s) { return s.status.m_FilterNumber == 34; }},
    {"RX FILTER past the table", "RX FILTER=35",
     [](auto& s) { return s.status.m_FilterNumber == 1; }},
    {"VFO-B RX FILTER 0 kept", "VFO-B RX FILTER=0",
     [](auto& s) { return s.status.OppFilter == 0; }},
    {"VFO-B RX FILTER past the table", "VFO-B RX FILTER=300",
     [](auto& s) { return s.status.OppFilter == 1; }},
    {"TX FILTER past the table", "TX FILTER=77",
     [](auto& s) { return s.status.m_iTxFilter == 15; }},
    {"filter position 13", "CW FILTER POSITION=13", [](auto& s) { return s.status.cwfilter == 9; }},
    {"filter position 12", "AM FILTER POSITION=12",
     [](auto& s) { return s.status.amfilter == 12; }},
    {"frequency not a number", "VFO-A FREQUENCY=nan",
     [](auto& s) { return s.status.radio_freq == 15.0; }},
    // A frequency the receiver cannot tune reads as the default; 0 to 148 MHz stay.
    {"frequency past every conversion", "VFO-A FREQUENCY=2000000",
     [](auto& s) { return s.status.radio_freq == 15.0; }},
    {"frequency just above 148 MHz", "VFO-A FREQUENCY=148.000001",
     [](auto& s) { return s.status.radio_freq == 15.0; }},
    {"frequency of 148 MHz", "VFO-A FREQUENCY=148",
     [](auto& s) { return s.status.radio_freq == 148.0; }},
    {"frequency in a gap between the bands", "VFO-A FREQUENCY=40.5",
     [](auto& s) { return s.status.radio_freq == 40.5; }},
    {"negative VFO B frequency", "VFO-B FREQUENCY=-7",
     [](auto& s) { return s.status.Opp_radio_freq == 15.0; }},
    {"VFO B frequency of 0", "VFO-B FREQUENCY=0",
     [](auto& s) { return s.status.Opp_radio_freq == 0.0; }},
    {"frequency prefix", "VFO-A FREQUENCY=  7.05abc",
     [](auto& s) { return s.status.radio_freq == 7.05; }},
    {"crystal correction", "SIX METER CRYSTAL CORRECTION=-250",
     [](auto& s) { return s.status.g_6mCrystal == 36.0 + -250 * 0.000001; }},
    {"rmf kind with an rmy name", "MEMORY FILE=/home/op/stations.RMY",
     [](auto& s) { return s.status.strFileName == "NONAME"; }},
    {"rmy kind keeps an rmy name", "MEMORY FILE RMF=0\nMEMORY FILE=/home/op/stations.rmy",
     [](auto& s) { return s.status.strFileName == "/home/op/stations.rmy"; }},
    {"rmy kind with an rmf name", "MEMORY FILE RMF=0\nMEMORY FILE=a.rmf",
     [](auto& s) { return s.status.strFileName == "NONAME"; }},
    {"empty memory file", "MEMORY FILE=", [](auto& s) { return s.status.strFileName.empty(); }},
    {"transfer path read whole, never cut",
     "TRANSFER FILE=/var/tmp/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
     [](auto& s) { return s.status.FtranFileName.size() == 75 && s.problems.empty(); }},
    {"callsign cut at 39", "CALLSIGN=ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ",
     [](auto& s) { return s.status.CallSign == "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHI"; }},
    {"XIT status never read", "XIT STATUS=1", [](auto& s) { return s.status.m_XitActive == 0; }},
    {"RIT status 2 kept as read", "RIT STATUS=2",
     [](auto& s) { return s.status.m_RitActive == 2; }},
};

// The process's time zone for one test.
class TimeZone {
  public:
    // Changes the zone of the whole process until the object goes out of scope, so code that reads
    // the local time in between sees tz.
    explicit TimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) {
            // The text is copied before setenv runs, because the pointer from getenv may no longer
            // be valid once the variable is changed.
            m_old = old;
        }
        setenv("TZ", tz, 1);
        // Makes the C library take up the new value now; without it, later time calls could go on
        // using the zone set before.
        tzset();
    }
    ~TimeZone() {
        // A variable that was not set is removed again and not left empty, since an empty TZ is a
        // setting of its own and would change later tests.
        if (m_old) {
            setenv("TZ", m_old->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The restored value has to be taken up as well, or the library would keep the zone of the
        // test.
        tzset();
    }

  private:
    // The value of TZ before the test; it stays empty when the variable was not set.
    std::optional<std::string> m_old;
};

TEST(OperatingSettingsClock, NewUserGetsTheComputersOffsetAndAFileValueStands) {
    struct Case {
        const char* tz;
        QByteArray file;
        int hours, minutes;
    };
    // In these zone texts the sign is that of UTC minus local time, so JST-9 lies nine hours east
    // and gives -9. Hours and minutes carry the same sign: IST-5:30 gives -5 and -30. The
    // computer's offset is used only when the file has neither correction. With one of them
    // present the other takes a fixed default, 9 hours or 0 minutes, so a minute correction of 15
    // under JST-9 gives 9 and 15, not -9 and 15.
    const Case cases[] = {
        // The computer keeps local time: UTC is local minus the zone's offset.
        {"JST-9", "", -9, 0},
        {"IST-5:30", "", -5, -30},
        {"EST5", "", 5, 0},
        {"UTC0", "", 0, 0},
        // The computer keeps UTC: local time is UTC plus the offset.
        {"EST5", "[OPERATING STATUS]\nPC_UTC=1\n", -5, 0},
        // Values in the file are honoured as they stand.
        {"JST-9", "[OPERATING STATUS]\nUTC_HOUR_CORRECTION=9\nUTC_MINUTE_CORRECTION=0\n", 9, 0},
        {"IST-5:30", "[OPERATING STATUS]\nUTC_HOUR_CORRECTION=-5\n", -5, 0},
        {"JST-9", "[OPERATING STATUS]\nUTC_MINUTE_CORRECTION=15\n", 9, 15},
    };
    for (const Case& c : cases) {
        // Must come before ReadFrom, which takes the offset from the zone of the process. It ends
        // with each pass of the loop, so the next case starts from the original zone.
        TimeZone zone(c.tz);
        const OperatingSettings s = ReadFrom(c.file);
        EXPECT_EQ(s.status.m_iUtcHours, c.hours) << c.tz << " " << c.file.constData();
        EXPECT_EQ(s.status.m_iUtcMinutes, c.minutes) << c.tz << " " << c.file.constData();
    }
}

TEST(OperatingSettingsNetwork, SectionIsReadWithItsDefaultsAndWrittenBack) {
    const struct {
        const char* file;
        bool enabled;
        const char* address;
        int port;
        const char* allow;
    } cases[] = {
        {"", false, "127.0.0.1", 4532, ""},
        {"[NETWORK CONTROL]\nENABLED=1\n", true, "127.0.0.1", 4532, ""},
        {"[network control]\nenabled=0\nADDRESS=\nPORT=0\n", false, "127.0.0.1", 4532, ""},
        {"[NETWORK CONTROL]\nENABLED=1\nADDRESS=0.0.0.0\nPORT=14532\nALLOW=192.168.1.0/24\n", true,
         "0.0.0.0", 14532, "192.168.1.0/24"},
        {"[NETWORK CONTROL]\nADDRESS=fd00:1234:5678:9abc:def0:1234:5678:9abc\nPORT=70000\n", false,
         "fd00:1234:5678:9abc:def0:1234:5678:9abc", 4532, ""},
    };
    for (const auto& c : cases) {
        const NetworkControlSettings s = ReadFrom(QByteArray(c.file)).network;
        EXPECT_EQ(s.enabled, c.enabled) << c.file;
        EXPECT_EQ(s.address, c.address) << c.file;
        EXPECT_EQ(s.port, c.port) << c.file;
        EXPECT_EQ(s.allow, c.allow) << c.file;

        // Only the network part is filled in and the file starts empty, so what comes back can
        // only have passed through the written text.
        OperatingSettings written;
        written.network = s;
        const NetworkControlSettings back = ReadFrom(Written(written)).network;
        EXPECT_EQ(back, s) << c.file;
    }
    // The protocol's VFO mode is off unless it is written.
    EXPECT_FALSE(ReadFrom("[NETWORK CONTROL]\nENABLED=1\n").network.vfoMode);
    OperatingSettings vfoMode = ReadFrom("[NETWORK CONTROL]\nVFO MODE=1\n");
    EXPECT_TRUE(vfoMode.network.vfoMode);
    // Reading alone would not show that the switch is saved, so the written text is searched for
    // it.
    EXPECT_TRUE(Written(vfoMode).contains("VFO MODE=1\n"));
}

// The call-book library's path is read whole, and never written.
TEST(OperatingSettingsPreference, CallBookLibraryPathIsReadWholeAndKept) {
    // The path has 5 + 200 + 11 = 216 characters, far more than the 39 kept of a short text value.
    const std::string path = "/opt/" + std::string(200, 'h') + "/hamcall.so";
    const QByteArray file = QByteArray("[PREFERENCE]\nHAM CALL LIBRARY=") + path.c_str() + "\n";
    OperatingSettings s = ReadFrom(file);
    EXPECT_EQ(s.preference.hamCallLibrary, path);
    // This value must not reach the file: the save below has to leave the path that the file
    // already holds.
    s.preference.hamCallLibrary = "/elsewhere";
    CProfileStore store;
    store.LoadFromBytes(Written(s, file));
    // Read straight from the store with a length limit of PATH_MAX, so the check sees the line in
    // the file and not the settings.
    EXPECT_EQ(store.Read("PREFERENCE", "HAM CALL LIBRARY", "", PATH_MAX), path);
    // Saved into an empty file, the changed path leaves no trace either, so the next reading finds
    // none.
    EXPECT_EQ(ReadFrom(Written(s)).preference.hamCallLibrary, "");
}

TEST(OperatingSettingsPort, DevicePathIsReadAndWrittenWhole) {
    const std::string stable =
        "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";  // 63 characters
    // The slash and the filler make PATH_MAX - 1 characters, the longest path that leaves room for
    // the terminating null.
    const std::string deep = "/" + std::string(PATH_MAX - 2, 'd');
    // The form of the value decides its length limit. Device paths and network addresses stay
    // whole, even past PATH_MAX, while a COM name is cut at 39 characters: 4 of COM1 and 35 of the
    // 50 sevens. Blanks around a path are dropped.
    const struct {
        std::string file;
        std::string port;
    } cases[] = {
        {stable, stable},
        {"  " + stable + "  ", stable},
        {deep, deep},
        // Past the system's path limit a path is kept as written (and reported), never
        // cut to name another device.
        {deep + "xyz", deep + "xyz"},
        // Network addresses pass 39 characters as often as not.
        {"rfc2217://receiver.antenna-shed.example.org:3000",
         "rfc2217://receiver.antenna-shed.example.org:3000"},
        {"TCP://[fd12:3456:789a:0001:0002:0003:0004:0005]:3000",
         "TCP://[fd12:3456:789a:0001:0002:0003:0004:0005]:3000"},
        // Other names keep the classic 39 characters.
        {"COM1" + std::string(50, '7'), "COM1" + std::string(35, '7')},
    };
    for (const auto& c : cases) {
        OperatingSettings s = ReadFrom(QByteArray("[INTERFACE]\nCOMPORT=") + c.file.c_str() + "\n");
        EXPECT_EQ(s.interfaceSection.CommunicationsPort, c.port) << c.file.size();
        // Saving and reading again must give the same port, for the whole values as well as the
        // one that was cut.
        const OperatingSettings again = ReadFrom(Written(s));
        EXPECT_EQ(again.interfaceSection.CommunicationsPort, c.port) << c.file.size();
    }
}

// Every key that holds a path reads it whole: one longer than the old read buffers is
// the file it names, and one longer than the system takes is never cut to name another
// file (a decoy at its first 4,095 characters) but kept as written and reported once.
TEST(OperatingSettingsPaths, PathsAreNeverCutAndTooLongOnesAreReported) {
    // The section and key build the file text, and value fetches the field that this key is read
    // into, so one loop can serve all the path keys.
    struct Case {
        const char* section;
        const char* key;
        std::function<std::string(const OperatingSettings&)> value;
    };
    const Case cases[] = {
        {"PREFERENCE", "HAM CALL LIBRARY", [](auto& s) { return s.preference.hamCallLibrary; }},
        {"PREFERENCE", "HAM CALL", [](auto& s) { return s.preference.hamCallPath; }},
        {"INTERFACE", "COMPORT", [](auto& s) { return s.interfaceSection.CommunicationsPort; }},
        {"OPERATING STATUS", "MEMORY FILE", [](auto& s) { return s.status.strFileName; }},
        {"OPERATING STATUS", "TRANSFER FILE", [](auto& s) { return s.status.FtranFileName; }},
        {"OPERATING STATUS", "OSTREL TRANSFER FILE",
         [](auto& s) { return s.status.OstrelFileName; }},
    };
    // Both paths end in .rmf because MEMORY FILE, with its default kind, replaces a name with
    // another ending by NONAME. This one has 9 + 280 + 10 = 299 characters.
    const std::string fits = "/home/op/" + std::string(280, 'f') + "/radio.rmf";
    const std::string tooLong = "/home/op/" + std::string(4085, 'l') + "/radio.rmf";  // 4,104
    ASSERT_EQ(tooLong.size(), 4104u);
    for (const Case& c : cases) {
        for (const std::string& path : {fits, tooLong}) {
            const QByteArray file =
                QByteArray("[") + c.section + "]\n" + c.key + "=" + path.c_str() + "\n";
            const OperatingSettings s = ReadFrom(file);
            // Comparing inside EXPECT_TRUE makes a failure print the key and the length instead of
            // two paths of up to 4,104 characters.
            EXPECT_TRUE(c.value(s) == path) << c.key << " " << path.size();
            // A path of 4,095 characters is the longest that is not reported. Past that the value
            // is still kept whole, and the single problem has to name the key and the length.
            if (path.size() > 4095) {
                // Stops the test here when the count is wrong, since the next lines read the first
                // entry.
                ASSERT_EQ(s.problems.size(), 1u) << c.key;
                EXPECT_NE(s.problems[0].find(c.key), std::string::npos) << s.problems[0];
                EXPECT_NE(s.problems[0].find("4104"), std::string::npos) << s.problems[0];
            } else {
                EXPECT_TRUE(s.problems.empty()) << c.key;
            }
        }
    }
    // A saved path reads back the same.
    const OperatingSettings s =
        ReadFrom(QByteArray("[OPERATING STATUS]\nMEMORY FILE=") + fits.c_str() + "\n");
    EXPECT_TRUE(ReadFrom(Written(s)).status.strFileName == fits);
}

TEST(OperatingSettingsRead, NetworkPortsUsedBeforeAreKeptAndWrittenOnlyOnceThereAreAny) {
    const std::string ports = "rfc2217://receiver-pi:3000 tcp://[fd00::7]:2001";
    const OperatingSettings s =
        ReadFrom(QByteArray("[INTERFACE]\nNETWORK PORTS=") + ports.c_str() + "\n");
    EXPECT_EQ(s.interfaceSection.networkPorts, ports);
    EXPECT_TRUE(Written(s).contains(QByteArray("NETWORK PORTS=") + ports.c_str()));
    // None: a file without the key stays without it; one that had it keeps it, empty.
    EXPECT_FALSE(Written(ReadFrom("[INTERFACE]\nCOMPORT=COM2\n")).contains("NETWORK PORTS"));
    // An emptied list has to be written over the one in the file. If the key were left out
    // whenever it is empty, the old ports would stay in the file and come back at the next start.
    OperatingSettings cleared = s;
    cleared.interfaceSection.networkPorts.clear();
    EXPECT_TRUE(Written(cleared, QByteArray("[INTERFACE]\nNETWORK PORTS=") + ports.c_str() + "\n")
                    .contains("NETWORK PORTS=\n"));
}

TEST(OperatingSettingsChecks, HandEditedValues) {
    for (const CheckCase& c : kChecks) {
        // The added line break closes the last key line of the case; cases with two keys bring
        // their own break between them.
        const OperatingSettings s = ReadFrom(QByteArray(kOS) + c.file + "\n");
        EXPECT_TRUE(c.holds(s)) << c.what;
    }
}

TEST(OperatingSettingsChecks, OtherSections) {
    const OperatingSettings s = ReadFrom(
        "[PREFERENCE]\nFILTER 1=0\nFILTER 2=35\nFILTER 3=7\n"
        "[INTERFACE]\nMAX PORT=2000000000\nCOMPORT=/dev/ttyUSB0\n"
        "[MAIN WINDOW]\nMAXIMIZE=false\nLOCATION=0012 0034 0812 0634\n"
        "[SWEEP WINDOW]\nLOCATION=-005 0010\nVISIBLE=TRUE\n"
        "[MEMORY WINDOW]\nVISIBLE=true\n"
        "[RADIO WINDOW]\nVISIBLE=FALSE\nSCALEX=1.5\nSCALEY=1e300\n");
    // Filter buttons outside 1 to 34 do not go to the nearest end: 0 gives 1 here, but 35 gives 4
    // and not 34.
    EXPECT_EQ(s.preference.filterButtons[0], 1);
    EXPECT_EQ(s.preference.filterButtons[1], 4);
    EXPECT_EQ(s.preference.filterButtons[2], 7);
    // A number above the limit is lowered to it and not replaced by the default of 8.
    EXPECT_EQ(s.interfaceSection.maxPort, InterfaceSection::kMaxPortLimit);
    EXPECT_EQ(s.interfaceSection.CommunicationsPort, "/dev/ttyUSB0");
    EXPECT_TRUE(s.windows.main.maximize);  // only "FALSE" opens the window normal
    // The blanks part four numbers, and leading zeros do not change them: 0012 is 12.
    EXPECT_EQ(s.windows.main.location, (settingsfmt::FrameRect{12, 34, 812, 634}));
    EXPECT_EQ(s.windows.sweep.location, (settingsfmt::WindowCorner{-5, 10}));
    EXPECT_TRUE(s.windows.sweep.visible);
    // Small letters do not switch a window on; the sweep window above opened because its value was
    // TRUE in capitals.
    EXPECT_FALSE(s.windows.memory.visible);
    EXPECT_FALSE(s.windows.radio.visible);
    EXPECT_EQ(s.windows.scx, 1.5);
    // A scale of 1e300 is refused and reads as 1.0, while the 1.5 beside it is kept.
    EXPECT_EQ(s.windows.scy, 1.0);
    // The file has no section for this window, so its place stays unset.
    EXPECT_FALSE(s.windows.txOptions.location.has_value());
}

TEST(OperatingSettingsFormats, Locations) {
    using settingsfmt::ParseWindowCorner;
    EXPECT_EQ(ParseWindowCorner("0100 0100"), (settingsfmt::WindowCorner{100, 100}));
    EXPECT_EQ(ParseWindowCorner("9999 -999"), (settingsfmt::WindowCorner{9999, -999}));
    // A missing second number reads as 0, but an empty text gives no place at all.
    EXPECT_EQ(ParseWindowCorner("12"), (settingsfmt::WindowCorner{12, 0}));
    // The first number is read to its end and limited, but the second always starts at the sixth
    // character. In 123456 0010 that character is the 6, so the result is 9999 and 6, not 9999 and
    // 10.
    EXPECT_EQ(ParseWindowCorner("123456 0010"), (settingsfmt::WindowCorner{9999, 6}));
    EXPECT_FALSE(ParseWindowCorner("").has_value());
    // The sign counts as one of the four characters, which is why the lowest place is -999 while
    // the highest is 9999.
    EXPECT_EQ(settingsfmt::FormatWindowCorner({-5, 10}), "-005 0010");
    EXPECT_EQ(settingsfmt::FormatFrameRect({12, 34, 812, 634}), "0012 0034 0812 0634");
    // Frequencies have six decimals and at least two digits before the point, filled with zeros;
    // larger ones simply grow longer.
    EXPECT_EQ(settingsfmt::FormatFrequency(7.0), "07.000000");
    EXPECT_EQ(settingsfmt::FormatFrequency(144.11), "144.110000");
    EXPECT_EQ(settingsfmt::FormatStep(1000.0), "001000");
    EXPECT_EQ(settingsfmt::SettingsNameOfMode('7'), "CW");
    EXPECT_EQ(settingsfmt::SettingsNameOfMode('5'), "RTTY");
}

// A place outside the numbers four characters hold would run into the next field: it
// is kept at the nearest one, so that what is written reads back the same.
TEST(OperatingSettingsFormats, PlacesReadBackAsWritten) {
    using settingsfmt::FrameRect;
    using settingsfmt::WindowCorner;
    // The list holds both limits, the first value past each and some far outside. For instance
    // 10000 has to be kept as 9999 and -1000 as -999.
    const int places[] = {0, -999, 9999, -1000, 10000, 123456, -32768, INT_MIN, INT_MAX};
    for (const int v : places) {
        // The place that should come back; a value within the limits is its own nearest one.
        const int kept = std::clamp(v, settingsfmt::kLowestPlace, settingsfmt::kHighestPlace);
        const std::string corner = settingsfmt::FormatWindowCorner({v, 10});
        EXPECT_EQ(settingsfmt::ParseWindowCorner(corner), (WindowCorner{kept, 10})) << corner;
        const std::string rect = settingsfmt::FormatFrameRect({v, -v / 2, v, 7});
        EXPECT_EQ(
            settingsfmt::ParseFrameRect(rect),
            (FrameRect{kept,
                       std::clamp(-v / 2, settingsfmt::kLowestPlace, settingsfmt::kHighestPlace),
                       kept, 7}))
            << rect;
        // Read from a hand-edited file, saved and read again: the same place.
        const std::optional<WindowCorner> read =
            settingsfmt::ParseWindowCorner(std::to_string(v) + " 0010");
        ASSERT_TRUE(read.has_value());
        // The test asks only for the same place after a save, not for a second number of 10,
        // because a wide first number runs into the second: 123456 0010 reads as 9999 and 6, is
        // written as 9999 0006 and then stays so.
        EXPECT_EQ(settingsfmt::ParseWindowCorner(settingsfmt::FormatWindowCorner(*read)), read)
            << v;
    }
}

// The key lines of one section of a serialized file, in file order.
std::vector<std::string> KeysOf(const QByteArray& file, const std::string& section) {
    std::vector<std::string> keys;
    bool inside = false;
    for (const QByteArray& line : file.split('\n')) {
        const std::string l = line.toStdString();
        if (!l.empty() && l[0] == '[') {
            // Each header line switches the section on or off, so keys are gathered only between
            // the wanted header and the next one. Names are compared exactly, including case, and
            // the lines must end in a plain line feed.
            inside = l == "[" + section + "]";
            continue;
        }
        if (inside && l.find('=') != std::string::npos)
            keys.push_back(l.substr(0, l.find('=')));
    }
    return keys;
}

// The data files that hold what this program has always written.
QByteArray TestData(const char* name) {
    // The folder comes from the build as a string literal, which is joined with the slash at
    // compile time.
    QFile f(QStringLiteral(VARNEL_SETTINGS_TEST_DATA "/") + QLatin1String(name));
    // A file that cannot be opened fails the test but does not stop it, and the caller then gets
    // an empty array. Without text mode the bytes come back unchanged, as the exact comparisons
    // need.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

TEST(OperatingSettingsWrite, EverySavedKeyInOrderAndNothingElse) {
    // Nine hours west of Greenwich a new user's clock correction is 9 hours, the
    // default of a file that has only one of the two corrections.
    TimeZone zone("XST9");
    const QByteArray file = Written(ReadFrom(QByteArray()));
    // The file as the program has always written it, byte for byte ...
    EXPECT_EQ(file.toStdString(), TestData("defaults-written.ini").toStdString());
    // ... and, section by section, exactly the saved keys of the table in writing order
    // (those saved only once they hold something are not there yet).
    std::map<std::string, std::vector<std::string>> saved;
    // Walking the table in writing order leaves each section's list in that order as well, so the
    // comparison below checks the order as well as the names.
    for (const settingsschema::KeyDescriptor* k : settingsschema::KeysInWritingOrder())
        if (!k->omitWhenEmpty)
            saved[k->section].push_back(k->key);
    // Sections without an always-written key are not in the map, so this loop does not reach them;
    // SPECIAL and LOOKUP WINDOW are checked on their own further down.
    for (const auto& [section, keys] : saved)
        EXPECT_EQ(KeysOf(file, section), keys) << section;
    CProfileStore store;
    store.LoadFromBytes(file);
    // Checks both directions: a saved key must be there, and a key that is only read, or is left
    // out while empty, must not be.
    for (const settingsschema::KeyDescriptor& k : settingsschema::Keys())
        EXPECT_EQ(store.Contains(k.section, k.key), k.Saved() && !k.omitWhenEmpty)
            << k.section << " " << k.key;
    EXPECT_EQ(KeysOf(file, "OPERATING STATUS").front(), "ATTN");
    EXPECT_EQ(KeysOf(file, "OPERATING STATUS").back(), "KEYER WEIGHT");
    // MAX PORT is read but not saved, and the list of network ports is left out while it is empty,
    // so one key remains.
    EXPECT_EQ(KeysOf(file, "INTERFACE"), std::vector<std::string>{"COMPORT"});
    EXPECT_EQ(KeysOf(file, "SPECIAL"), std::vector<std::string>{});
    EXPECT_EQ(KeysOf(file, "LOOKUP WINDOW"), std::vector<std::string>{});
    // The scales SCALEX and SCALEY are read from this section but not written.
    EXPECT_EQ(KeysOf(file, "RADIO WINDOW"),
              (std::vector<std::string>{"LOCATION", "VISIBLE", "AUX"}));
    EXPECT_EQ(KeysOf(file, "MEMORY WINDOW"), (std::vector<std::string>{"LOCATION", "VISIBLE"}));
    std::vector<std::string> preference;
    for (int i = 1; i <= 12; ++i)
        preference.push_back("FILTER " + std::to_string(i));
    preference.insert(preference.end(), {"HAM CALL", "MUTE DURING SWEEP", "Tavro FUNCTION KEY 1",
                                         "Tavro FUNCTION KEY 2", "Tavro FUNCTION KEY 3"});
    EXPECT_EQ(KeysOf(file, "PREFERENCE"), preference);
    EXPECT_EQ(
        KeysOf(file, "20 Meters SSB"),
        (std::vector<std::string>{"Frequency", "OppFrequency", "Mode", "Filter", "AlcSetting"}));
    // Sections appear in the order of their first write; the registers in table order.
    const std::string text = file.toStdString();
    EXPECT_LT(text.find("[OPERATING STATUS]"), text.find("[PREFERENCE]"));
    EXPECT_LT(text.find("[INTERFACE]"), text.find("[MAIN WINDOW]"));
    EXPECT_LT(text.find("[TX OPTIONS WINDOW]"), text.find("[160 Meters CW]"));
    EXPECT_LT(text.find("[160 Meters CW]"), text.find("[GEN BAND]"));
    // Sample values in their forms.
    for (const char* line : {"VFO-A FREQUENCY=15.000000\n", "STEP=001000\n", "AGC MODE=1\n",
                             "VFO-A MODE=AM\n", "MAXIMIZE=TRUE\n",
                             "[20 Meters SSB]\nFrequency=14.195000\nOppFrequency=00.000000\n"
                             "Mode=49\nFilter=17\nAlcSetting=255\n"}) {
        // The two kinds of mode have different forms: a VFO's mode is written by name, such as AM,
        // but a band register's as its character code, so 49 stands for '1'.
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

// Each key has one row, and each saved key a place of its own in the written file.
TEST(OperatingSettingsSchema, OneRowPerKeyAndOnePlacePerSavedKey) {
    // Counts the rows for each pair of section and key, both in capitals, so two rows that differ
    // only in case count as the same key.
    std::map<std::pair<std::string, std::string>, int> rows;
    // Maps each writing place to its key, so that a clash can name both keys.
    std::map<int, std::string> places;
    for (const settingsschema::KeyDescriptor& k : settingsschema::Keys()) {
        // The file matches names without regard to ASCII case.
        const auto name = std::make_pair(QString::fromStdString(k.section).toUpper().toStdString(),
                                         QString::fromStdString(k.key).toUpper().toStdString());
        // The count is raised before it is compared, so the first row gives 1 and a second row for
        // the same name fails with 2.
        EXPECT_EQ(++rows[name], 1) << k.section << " " << k.key;
        EXPECT_TRUE(k.read) << k.key;
        if (k.Saved()) {
            EXPECT_TRUE(k.write) << k.key;
            const auto [it, inserted] = places.emplace(k.writePlace, k.key);
            EXPECT_TRUE(inserted) << k.key << " and " << it->second;
        }
    }
    // The places are all different, so equal sizes mean that the ordered list neither drops nor
    // repeats a saved key.
    EXPECT_EQ(settingsschema::KeysInWritingOrder().size(), places.size());
}

// A file with every key edited by hand, some outside their limits, comes back as the
// program has always written it: checked values, saved keys in their forms, unsaved
// and unknown keys as they were.
TEST(OperatingSettingsWrite, HandEditedFileIsWrittenBackAsBefore) {
    const QByteArray before = TestData("edited-input.ini");
    // TestData returns an empty array when it cannot open the file; going on would then test an
    // empty file instead of the edited one.
    ASSERT_FALSE(before.isEmpty());
    // The input serves twice, as the source of the settings and as the file they are saved into;
    // that is how unsaved and unknown lines can come back.
    EXPECT_EQ(Written(ReadFrom(before), before).toStdString(),
              TestData("edited-written.ini").toStdString());
}

// What a save writes, the next start reads back and saves the same, also where a value
// is cut at the read buffer or at its written length just after a blank, and where a
// window place is wider than its field.
TEST(OperatingSettingsWrite, ASavedFileSavesAgainTheSame) {
    // A cut at 39 characters ends just behind the blank. If that blank were kept, the next reading
    // would drop it and the value would change from one save to the next.
    const std::string cutAfterBlank = std::string(38, 'k') + " tail";  // 39th byte a blank
    // The sweep frequency meets the same trap at its own length of 15, where the fifteenth
    // character is the blank before the x. The window place has both numbers outside the limits.
    const QByteArray input = QByteArray("[PREFERENCE]\nTavro FUNCTION KEY 3=") +
                             cutAfterBlank.c_str() + "\nHAM CALL=" + cutAfterBlank.c_str() +
                             "\n[OPERATING STATUS]\nSWEEP FREQ=12345678901234 x\n"
                             "VFO-A FREQUENCY=1e300\n"
                             "[SWEEP WINDOW]\nLOCATION=-5000 99999\n";
    // Plays one whole run of the program on the settings: read, hand to the receiver state, take
    // back and save. A value that changed on its way through the state would show up in the second
    // save.
    const auto saved = [](const QByteArray& before) {
        OperatingSettings s = ReadFrom(before);
        ReceiverState state;
        s.ApplyToState(state);
        s.CaptureFromState(state);
        return Written(s, before);
    };
    const QByteArray once = saved(input);
    // Only the first save may correct values; from then on the file must stay the same byte for
    // byte.
    EXPECT_EQ(saved(once).toStdString(), once.toStdString());
    const OperatingSettings s = ReadFrom(once);
    EXPECT_EQ(s.preference.tavroFunctionKeys[2], std::string(38, 'k'));
    EXPECT_EQ(s.preference.hamCallPath, cutAfterBlank);  // a path: read whole, never cut
    EXPECT_EQ(s.status.sweepFreq, "12345678901234");
    EXPECT_EQ(s.status.radio_freq, 15.0);
    // Both numbers were moved to the nearest limit, -5000 to -999 and 99999 to 9999.
    EXPECT_EQ(s.windows.sweep.location, (settingsfmt::WindowCorner{-999, 9999}));
}

// Every key's value as read, in the form the file holds it.
std::string EveryValue(const OperatingSettings& s) {
    std::string out;
    // Asks every row for its text, including keys that are read but not saved, so each row needs a
    // write function even though the schema test requires one of saved keys only.
    for (const settingsschema::KeyDescriptor& k : settingsschema::Keys())
        out += "[" + k.section + "] " + k.key + "=" + k.write(s) + "\n";
    return out;
}

// Read, save, read: the second reading finds every value the first found, whatever
// ends the lines, and a second save writes the same again.
TEST(OperatingSettingsWrite, ReadSaveReadIsAFixedPoint) {
    const auto saved = [](const QByteArray& before) {
        OperatingSettings s = ReadFrom(before);
        ReceiverState state;
        s.ApplyToState(state);
        s.CaptureFromState(state);
        return Written(s, before);
    };
    // The inputs mix the three kinds of line end and put blanks, tabs or extra carriage returns
    // before them. The checks after the loop pick some by index, so new inputs belong at the end.
    const QByteArray inputs[] = {
        "[PREFERENCE]\nTavro FUNCTION KEY 1=n \r",
        "[INTERFACE]\nCOMPORT=/dev/ttyUSB0 \r",
        "[INTERFACE]\r\nCOMPORT=/dev/ttyUSB0 \r\r\n[OPERATING STATUS]\r\nVOLUME=30\r\n",
        "[OPERATING STATUS]\rVOLUME=30\rVFO-A MODE=USB\r[INTERFACE]\rCOMPORT=SIM\r",
        "[OPERATING STATUS]\nCALLSIGN=AB1CD \t\r\nMEMORY FILE=/m/list.rmf\t\r",
        "[operating status]\r\n VOLUME = 12 \r\r[Interface]\rCOMPORT=COM3\n",
    };
    for (const QByteArray& input : inputs) {
        // Adds the input to the message of a failure inside this pass, since the checks themselves
        // do not tell which one it was.
        SCOPED_TRACE(input.toStdString());
        const QByteArray once = saved(input);
        // Compares the unsaved keys too: their lines have to survive the save for the second
        // reading to find them.
        EXPECT_EQ(EveryValue(ReadFrom(once)), EveryValue(ReadFrom(input)));
        EXPECT_EQ(saved(once).toStdString(), once.toStdString());
    }
    // Old Macintosh line ends are lines like any other.
    const OperatingSettings mac = ReadFrom(inputs[3]);
    EXPECT_EQ(mac.status.Volume, 30);
    EXPECT_EQ(mac.status.Mode, '1');
    EXPECT_EQ(mac.interfaceSection.CommunicationsPort, "SIM");
    // The blank and the carriage return at the end do not become part of the port name, with which
    // the device could not be opened.
    EXPECT_EQ(ReadFrom(inputs[1]).interfaceSection.CommunicationsPort, "/dev/ttyUSB0");
    EXPECT_EQ(ReadFrom(inputs[0]).preference.tavroFunctionKeys[0], "n");
}

TEST(OperatingSettingsWrite, RoundTripOfChangedValues) {
    OperatingSettings s = ReadFrom(QByteArray());
    s.status.radio_freq = 7.05;
    s.status.Opp_radio_freq = 144.11;
    s.status.Mode = '5';
    s.status.OppMode = '2';
    s.status.m_FilterNumber = 12;
    // Filter 0 is allowed for VFO B, unlike for the receiving filter, so it must come back as 0.
    s.status.OppFilter = 0;
    s.status.TuneStep = 100.0;
    s.status.Volume = 42;
    s.status.g_line = 5;
    s.status.AgcMode = '3';
    s.status.m_Attenuator = 1;
    s.status.m_RitFreq = -120;
    s.status.m_PbtActive = 1;
    s.status.sweepFreq = "07.100000123456789";
    s.status.KeyerSpeed = 33;
    s.status.tunepower = 17;
    s.status.strFileName = "/home/op/my stations.rmf";
    s.interfaceSection.CommunicationsPort = "/dev/ttyUSB0";
    s.preference.filterButtons[5] = 30;
    s.preference.tavroFunctionKeys[1] = "A/B Toggle";
    s.windows.main.location = settingsfmt::FrameRect{-4, 20, 1200, 900};
    s.windows.main.maximize = false;
    s.windows.sweep.location = settingsfmt::WindowCorner{-5, 10};
    s.windows.sweep.visible = true;
    s.windows.aux = "XIT";
    s.HamBands[4].Frequency = 14.06;
    s.HamBands[4].Mode = '1';
    s.HamBands[4].Filter = 0;
    // The register stores the number 3, not 51, so the character '3' and the byte 3 stay apart in
    // the file.
    s.HamBands[7].Mode = 3;  // a raw byte survives as a byte

    const QByteArray first = Written(s);
    const OperatingSettings r = ReadFrom(first);
    // Equal bytes show that no saved value changed on the way, including those that are not
    // checked one by one below.
    EXPECT_EQ(Written(r), first);
    EXPECT_EQ(r.status.radio_freq, 7.05);
    EXPECT_EQ(r.status.Opp_radio_freq, 144.11);
    EXPECT_EQ(r.status.Mode, '5');
    EXPECT_EQ(r.status.OppFilter, 0);
    EXPECT_EQ(r.status.Volume, 42);
    EXPECT_EQ(r.status.m_RitFreq, -120);

    // XIT's switch is written but never read: XIT always starts off.
    s.status.m_XitActive = 1;
    // A test of the reading alone could not tell a switch that is ignored from one that was not
    // written, so the written line is checked first.
    EXPECT_NE(Written(s).indexOf("XIT STATUS=1\n"), -1);
    EXPECT_EQ(ReadFrom(Written(s)).status.m_XitActive, 0);
    // The text was set with 18 characters and is written with 15, so the last three digits, 789,
    // are gone.
    EXPECT_EQ(r.status.sweepFreq, "07.100000123456");
    EXPECT_EQ(r.status.strFileName, "/home/op/my stations.rmf");
    EXPECT_EQ(r.interfaceSection.CommunicationsPort, "/dev/ttyUSB0");
    EXPECT_EQ(r.preference.filterButtons[5], 30);
    EXPECT_EQ(r.windows.main.location, (settingsfmt::FrameRect{-4, 20, 1200, 900}));
    EXPECT_FALSE(r.windows.main.maximize);
    EXPECT_EQ(r.windows.sweep.location, (settingsfmt::WindowCorner{-5, 10}));
    EXPECT_EQ(r.HamBands[4].Frequency, 14.06);
    EXPECT_EQ(r.HamBands[4].Mode, '1');
    EXPECT_EQ(r.HamBands[4].Filter, 0);
    EXPECT_EQ(r.HamBands[7].Mode, 3);
}

TEST(OperatingSettingsWrite, UnsavedKeysKeepWhatTheFileHolds) {
    // Holds a remark, keys that are read but not saved, an unknown key and one saved key. Only the
    // saved one is written anew, and its value of 3 is the same afterwards.
    const QByteArray before =
        "; hand-made\n[OPERATING STATUS]\nSTEP1=5\nRIT_SCALE=16\nMYKEY=1\nVOLUME=3\n"
        "[SPECIAL]\nPASSWORD=secret\nCOMMLOG=1\n";
    // The password line must come through as it is, because saving the settings does not write the
    // section SPECIAL.
    const QByteArray after = Written(ReadFrom(before), before);
    for (const char* kept : {"; hand-made\n", "STEP1=5\n", "RIT_SCALE=16\n", "MYKEY=1\n",
                             "[SPECIAL]\nPASSWORD=secret\nCOMMLOG=1\n", "VOLUME=3\n"})
        EXPECT_NE(after.indexOf(kept), -1) << kept;
}

TEST(OperatingSettingsPassword, PlainIsCutHashIsReadWhole) {
    const std::string plain(50, 'p');
    OperatingSettings s = ReadFrom(QByteArray("[SPECIAL]\nPASSWORD=") + plain.c_str() + "\n");
    // A plain value follows the usual limit, so 39 of the 50 characters remain.
    EXPECT_EQ(s.special.ExitPassword, plain.substr(0, 39));

    const std::string hash = HashExitPassword("open sesame", 10);
    // The hash has to be longer than the plain limit, or the test could not tell a value read
    // whole from one that was cut.
    ASSERT_GT(hash.size(), 39u);
    // The small letters and the blanks around the equals sign are part of the test; the hash must
    // still be found and come back without them.
    s = ReadFrom(QByteArray("[special]\npassword = ") + hash.c_str() + "\n");
    EXPECT_EQ(s.special.ExitPassword, hash);
    // A hash that had lost its end would match no password, so this shows that the value is still
    // usable.
    EXPECT_TRUE(VerifyExitPassword("open sesame", s.special.ExitPassword));
}

TEST(OperatingSettingsFile, FirstExitCreatesTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("varnel.ini");
    CProfileStore store;
    // A missing file is a result of its own and not a failure, and the store can be used from here
    // on as an empty one.
    ASSERT_EQ(store.Load(path), CProfileStore::LoadResult::Missing);
    OperatingSettings s;
    s.ReadAll(store);
    s.Write(store);
    // Flush takes no path: it writes to the one given to Load, which is why Load must be called
    // first even though there is nothing to read.
    ASSERT_TRUE(store.Flush());
    // A second store reads the file from disk, so the checks do not merely see what the first one
    // holds in memory.
    CProfileStore again;
    ASSERT_EQ(again.Load(path), CProfileStore::LoadResult::Loaded);
    EXPECT_EQ(again.Read("OPERATING STATUS", "VFO-A FREQUENCY", ""), "15.000000");
    EXPECT_EQ(again.Read("GEN BAND", "Frequency", ""), "08.010000");
}

}  // namespace

namespace {

// Whatever a hand-edited file holds, values that index tables stay inside them.
TEST(OperatingSettingsChecks, TableIndexesStayInsideTheTables) {
    // Covers empty text, both sides of the limits, a number below zero in 16 bits, numbers too
    // large for 32 bits, forms with an exponent, leading blanks or trailing letters, and one
    // control character.
    const char* values[] = {"",    "-1",  "0",   "35",          "255",          "256", "-32768",
                            "1e9", "abc", "  7", "99999999999", "-99999999999", "12x", "\x01"};
    const char* keys[] = {"RX FILTER", "VFO-B RX FILTER", "TX FILTER",          "VOLUME",
                          "LINE",      "AGC MODE",        "CW FILTER POSITION", "STEP1",
                          "AMSTEP",    "TUNE POWER",      "RIT_SCALE"};
    // Each pass gives the same value to all the keys and bands at once, so one file per value is
    // enough.
    for (const char* v : values) {
        QByteArray file = "[OPERATING STATUS]\n";
        for (const char* k : keys)
            file += QByteArray(k) + "=" + v + "\n";
        file += QByteArray("[PREFERENCE]\nFILTER 5=") + v + "\n";
        for (const Bands& b : BuiltInHamBands())
            file += QByteArray("[") + b.Name + "]\nFilter=" + v + "\nMode=" + v + "\n";
        const OperatingSettings s = ReadFrom(file);
        const OperatingStatusSection& st = s.status;
        // The filter table ends at 34 and the receiving filter starts at 1, while the transmit
        // filter and the band registers may also be 0.
        EXPECT_TRUE(st.m_FilterNumber >= 1 && st.m_FilterNumber <= 34) << v;
        EXPECT_LE(st.OppFilter, 34) << v;
        EXPECT_TRUE(st.m_iTxFilter >= 0 && st.m_iTxFilter <= 34) << v;
        EXPECT_TRUE(st.Volume >= 0 && st.Volume <= 63) << v;
        EXPECT_TRUE(st.g_line >= 0 && st.g_line <= 63) << v;
        // The mode is a character, so its range is '1' to '3' and not 1 to 3.
        EXPECT_TRUE(st.AgcMode >= '1' && st.AgcMode <= '3') << v;
        EXPECT_TRUE(st.cwfilter >= 1 && st.cwfilter <= 12) << v;
        EXPECT_TRUE(st.step1 >= 1 && st.step1 <= 10000) << v;
        EXPECT_TRUE(st.tunepower >= 0 && st.tunepower <= 255) << v;
        EXPECT_TRUE(s.preference.filterButtons[4] >= 1 && s.preference.filterButtons[4] <= 34) << v;
        // The registers are read apart from the status section, so their filters need a check of
        // their own, one for each band.
        for (const Bands& b : s.HamBands)
            EXPECT_TRUE(b.Filter >= 0 && b.Filter <= 34) << v << " " << b.Name;
    }
}

}  // namespace
