// One connection's side of the protocol: lines in, answers out, against a fake receiver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "receiver/model/TunableBoundaries.h"
#include "receiver/model/TuningRules.h"
#include "services/network/FakeRigHost.h"
#include "services/network/RigctlSession.h"

namespace {

// The tests hand protocol lines to a net::RigctlSession and compare its answers with exact text,
// then look at the fake host for what reached the receiver. The session turns a line into calls on
// the host: gets read the host's state, sets change it and are recorded in host.changes in the
// order they came. Session and host keep their state from line to line, so the rows of many tables
// depend on the rows above them. Refused lines are checked twice, by their error number and by the
// absence of a recorded change.
class RigctlSessionTest : public ::testing::Test {
  protected:
    // Keeps only the text of the reply; tests of the close and changed flags call Handle
    // themselves.
    std::string Ask(const std::string& line) { return session.Handle(line).text; }

    // Must stay above the session: members are built in the order of their declaration, and the
    // session is built on this host.
    FakeRigHost host;
    net::RigctlSession session{host};
};

// A line sent and the complete answer expected, line ends included, so an extra or missing line
// fails the comparison.
struct Exchange {
    const char* line;
    const char* answer;
};

TEST_F(RigctlSessionTest, GetsAnswerFromTheStateInShortAndLongNames) {
    // This level, 2816, is the one that must read as STRENGTH 12 below; volume 63 must read as AF
    // 1.000000.
    host.signal = 2304 + 512;
    host.volume = 63;
    host.muted = true;
    const Exchange table[] = {
        {"f", "15000000\n"},
        {"\\get_freq", "15000000\n"},
        {"m", "AM\n2250\n"},
        {"\\get_mode", "AM\n2250\n"},
        {"v", "VFOA\n"},
        {"s", "0\nVFOA\n"},
        {"\\get_split_vfo", "0\nVFOA\n"},
        {"t", "0\n"},
        {"l STRENGTH", "12\n"},
        {"\\get_level STRENGTH", "12\n"},
        {"l AF", "1.000000\n"},
        {"u MUTE", "1\n"},
        {"\\chk_vfo", "0\n"},
        {"\\get_powerstat", "1\n"},
        {"_", "Test receiver\n"},
        {"\\get_info", "Test receiver\n"},
        {"M ?", "AM USB LSB CW FM RTTY AMS\n"},
        {"l ?", "AF STRENGTH\n"},
        {"L ?", "AF\n"},
        {"f\r", "15000000\n"},
        {"   f  ", "15000000\n"},
    };
    for (const Exchange& e : table) {
        EXPECT_EQ(Ask(e.line), e.answer) << e.line;
    }
    // Asking, the "?" forms included, must not leave a trace at the receiver.
    EXPECT_TRUE(host.changes.empty());
}

TEST_F(RigctlSessionTest, SetsGoToTheReceiverAndAnswerReportZero) {
    // The protocol counts in hertz and the host in megahertz: 7100000 becomes 7.1.
    EXPECT_EQ(Ask("F 7100000"), "RPRT 0\n");
    EXPECT_DOUBLE_EQ(host.a.freq, 7.1);
    EXPECT_EQ(Ask("\\set_freq 14195000.000000"), "RPRT 0\n");
    EXPECT_DOUBLE_EQ(host.a.freq, 14.195);
    EXPECT_EQ(Ask("f"), "14195000\n");

    // A passband chooses the nearest filter; 0 the mode's normal one, -1 keeps it.
    EXPECT_EQ(Ask("M USB 2400"), "RPRT 0\n");
    EXPECT_EQ(Ask("m"), "USB\n2400\n");
    EXPECT_EQ(Ask("M LSB 0"), "RPRT 0\n");
    // With -1 the host is given filter number 0, which keeps the filter in use; the 2400 read back
    // next is still the one that LSB chose.
    EXPECT_EQ(Ask("\\set_mode AMS -1"), "RPRT 0\n");
    EXPECT_EQ(Ask("m"), "AMS\n2400\n");
    // 500 is not a width on offer: the nearest is 525, filter number 30 in the record below.
    EXPECT_EQ(Ask("M CW 500"), "RPRT 0\n");
    EXPECT_EQ(Ask("m"), "CW\n525\n");

    // The volume scale is not linear: half of AF is level 8, although 1.0 answers to level 63.
    EXPECT_EQ(Ask("L AF 0.5"), "RPRT 0\n");
    EXPECT_EQ(host.volume, 8);
    EXPECT_EQ(Ask("U MUTE 1"), "RPRT 0\n");
    EXPECT_TRUE(host.muted);
    EXPECT_EQ(Ask("\\set_func MUTE 0"), "RPRT 0\n");
    EXPECT_FALSE(host.muted);
    EXPECT_EQ(Ask("S 0 VFOA"), "RPRT 0\n");

    // Modes are recorded as the receiver's mode character and a filter number: "mode 1 16" is USB
    // with the 2400 Hz filter. "S 0 VFOA" succeeds without an entry, since turning off a split
    // that does not exist changes nothing.
    const std::vector<std::string> expected = {
        "tune 7.100000", "tune 14.195000", "mode 1 16", "mode 2 16", "mode 6 0",
        "mode 3 30",     "volume 8",       "mute 1",    "mute 0",
    };
    EXPECT_EQ(host.changes, expected);
}

TEST_F(RigctlSessionTest, VfoBIsThePanelsSecondVfo) {
    // The choice of VFO lives in the session; the lines that follow address VFO B without naming
    // it.
    EXPECT_EQ(Ask("V VFOB"), "RPRT 0\n");
    EXPECT_EQ(Ask("v"), "VFOB\n");
    EXPECT_EQ(Ask("f"), "9580000\n");
    EXPECT_EQ(Ask("m"), "USB\n2850\n");
    EXPECT_EQ(Ask("F 6000000"), "RPRT 0\n");
    EXPECT_DOUBLE_EQ(host.b.freq, 6.0);
    // Tuning B must leave A where it was.
    EXPECT_DOUBLE_EQ(host.a.freq, 15.0);
    EXPECT_EQ(Ask("\\set_vfo VFOA"), "RPRT 0\n");
    EXPECT_EQ(Ask("f"), "15000000\n");
    // Each connection addresses its own VFO.
    net::RigctlSession other(host);
    EXPECT_EQ(other.CurrentVfo(), net::Vfo::A);
}

TEST_F(RigctlSessionTest, RefusalsCarryTheProtocolsErrorNumbers) {
    // Numbers must be whole and finite: "7.1MHz" has trailing text, "1e999" overflows a double and
    // "nan" would slip through a plain range comparison. Three kinds of refusal are told apart: -1
    // for a bad argument, -4 for an unknown command and -11 for something this receiver does not
    // offer, even when PTT is only set to 0.
    const Exchange table[] = {
        // Frequencies the receiver cannot tune: invalid argument.
        {"F 0", "RPRT -1\n"},
        {"F 40000000", "RPRT -1\n"},
        {"F 148000001", "RPRT -1\n"},
        {"F -7100000", "RPRT -1\n"},
        {"F nan", "RPRT -1\n"},
        {"F 1e999", "RPRT -1\n"},
        {"F 7.1MHz", "RPRT -1\n"},
        {"F", "RPRT -1\n"},
        {"F 7100000 7200000", "RPRT -1\n"},
        {"M PKTUSB 2400", "RPRT -1\n"},
        {"M USB -2", "RPRT -1\n"},
        {"M USB wide", "RPRT -1\n"},
        {"V VFOC", "RPRT -1\n"},
        {"l SWR", "RPRT -1\n"},
        {"L AF 1.5", "RPRT -1\n"},
        {"L AF -0.1", "RPRT -1\n"},
        {"L AF nan", "RPRT -1\n"},
        {"L RF 0.5", "RPRT -1\n"},
        {"U MUTE 2", "RPRT -1\n"},
        {"u NB", "RPRT -1\n"},
        // It never transmits, and has no split.
        {"T 1", "RPRT -11\n"},
        {"\\set_ptt 0", "RPRT -11\n"},
        {"S 1 VFOB", "RPRT -11\n"},
        // Unknown commands and garbage.
        {"x", "RPRT -4\n"},
        {"\\get_rig_info_extended", "RPRT -4\n"},
        {"\\", "RPRT -4\n"},
        {"ff", "RPRT -4\n"},
        {"\x01\xff\x80", "RPRT -4\n"},
        {"+", "RPRT -4\n"},
    };
    for (const Exchange& e : table) {
        EXPECT_EQ(Ask(e.line), e.answer) << e.line;
    }
    // The fake's starting values, still in place after every refusal above.
    EXPECT_DOUBLE_EQ(host.a.freq, 15.0);
    EXPECT_EQ(host.volume, 32);
    EXPECT_TRUE(host.changes.empty());
    // An empty line, or a lone carriage return, is not an unknown command: it gets no answer at
    // all.
    EXPECT_EQ(Ask(""), "");
    EXPECT_EQ(Ask("\r"), "");
}

TEST_F(RigctlSessionTest, AFrequencyIsTakenWhenTheReceiverCanTuneIt) {
    for (const tunable::Case& c : tunable::kBoundaries) {
        // Cleared for each case, so that the count below belongs to this one request.
        host.changes.clear();
        const std::string hz = tunable::Hz(c.mhz);
        EXPECT_EQ(Ask("F " + hz), c.tunable ? "RPRT 0\n" : "RPRT -1\n") << hz;
        EXPECT_EQ(host.changes.size(), c.tunable ? 1u : 0u) << hz;
        if (c.tunable) {
            // The frequency must survive the way from hertz to megahertz and back without losing a
            // single hertz.
            EXPECT_EQ(Ask("f"), hz + "\n");
        }
    }
}

// Clients that name a VFO ask for the protocol's VFO mode.
class RigctlVfoModeTest : public RigctlSessionTest {
  protected:
    // A second session on the same host, with VFO mode on. The inherited one stays in plain mode,
    // so a test can compare both; what one of them sets, the other reads.
    net::RigctlSession vfoSession{host, true};
    std::string AskVfo(const std::string& line) { return vfoSession.Handle(line).text; }
};

TEST_F(RigctlVfoModeTest, EveryCommandOnAVfoNamesItFirst) {
    // A client finds out with this command whether it has to name a VFO, so the two sessions must
    // answer differently.
    EXPECT_EQ(Ask("\\chk_vfo"), "0\n");
    EXPECT_EQ(AskVfo("\\chk_vfo"), "1\n");
    EXPECT_EQ(AskVfo("+\\chk_vfo"), "chk_vfo:\nChkVFO: 1\nRPRT 0\n");
    // The rows run in order on one session. "F VFOB 6000000" supplies the value that "+f VFOB"
    // reads later, and currVFO is A until "V Sub" makes it B, after which "f currVFO" gives
    // 6000000.
    const Exchange table[] = {
        {"f VFOA", "15000000\n"},
        {"f Main", "15000000\n"},
        {"f VFOB", "9580000\n"},
        {"\\get_freq Sub", "9580000\n"},
        {"f currVFO", "15000000\n"},
        {"m VFOB", "USB\n2850\n"},
        {"F VFOB 6000000", "RPRT 0\n"},
        {"\\set_freq VFOA 7100000", "RPRT 0\n"},
        {"M VFOB LSB 2400", "RPRT 0\n"},
        {"s VFOA", "0\nVFOA\n"},
        {"S VFOA 0 VFOA", "RPRT 0\n"},
        {"t VFOA", "0\n"},
        {"T VFOA 1", "RPRT -11\n"},
        {"l VFOA STRENGTH", "0\n"},
        {"L currVFO AF 0.5", "RPRT 0\n"},
        {"u VFOA MUTE", "0\n"},
        {"U VFOA MUTE 1", "RPRT 0\n"},
        {"+f VFOB", "get_freq: VFOB\nFrequency: 6000000\nRPRT 0\n"},
        {"M ?", "AM USB LSB CW FM RTTY AMS\n"},
        {"l VFOA ?", "AF STRENGTH\n"},
        // The VFO commands themselves, and those on no VFO, take no VFO.
        {"v", "VFOA\n"},
        {"V Sub", "RPRT 0\n"},
        {"v", "VFOB\n"},
        {"f currVFO", "6000000\n"},
        {"_", "Test receiver\n"},
        {"\\get_powerstat", "1\n"},
        // Without its VFO, or with one it does not know, a command is refused whole.
        {"f", "RPRT -1\n"},
        {"F 7100000", "RPRT -1\n"},
        {"F VFOC 7100000", "RPRT -1\n"},
        {"M VFOA", "RPRT -1\n"},
        {"l STRENGTH", "RPRT -1\n"},
        {"F VFOA 148000000", "RPRT -1\n"},
    };
    for (const Exchange& e : table) {
        EXPECT_EQ(AskVfo(e.line), e.answer) << e.line;
    }
    // A still has 7.1 from the row that named it; the later refusals, 148000000 among them, did
    // not move it.
    EXPECT_DOUBLE_EQ(host.a.freq, 7.1);
    EXPECT_DOUBLE_EQ(host.b.freq, 6.0);
    EXPECT_EQ(host.b.mode, '2');
    EXPECT_EQ(host.a.mode, '0');
    // Neither "S VFOA 0 VFOA" nor "V Sub" appears: the first changes nothing and the second
    // concerns the session alone.
    const std::vector<std::string> expected = {"tune 6.000000", "tune 7.100000", "mode 2 16",
                                               "volume 8", "mute 1"};
    EXPECT_EQ(host.changes, expected);
    // Outside VFO mode a VFO is no argument.
    EXPECT_EQ(Ask("f VFOA"), "RPRT -1\n");
    EXPECT_EQ(Ask("F VFOA 7100000"), "RPRT -1\n");
}

TEST_F(RigctlSessionTest, PassbandZeroIsTheModesNormalFilter) {
    // After a narrow CW filter, each mode's normal passband, then "no change".
    const struct {
        const char* set;
        const char* readBack;
    } cases[] = {
        {"M USB 0", "USB\n2400\n"},   {"M LSB 0", "LSB\n2400\n"}, {"M AM 0", "AM\n6000\n"},
        {"M AMS 0", "AMS\n6000\n"},   {"M CW 0", "CW\n525\n"},    {"M FM 0", "FM\n8000\n"},
        {"M RTTY 0", "RTTY\n2400\n"}, {"M USB -1", "USB\n300\n"}, {"M USB", "USB\n300\n"},
        {"+M AM 0", "AM\n6000\n"},
    };
    for (const auto& c : cases) {
        // Every case starts again from the 300 Hz filter. That makes "keep the filter" visible as
        // 300 and any normal filter visible as something else.
        ASSERT_EQ(Ask("M CW 300"), "RPRT 0\n");
        // Searched for, not compared whole, because the "+" form puts its echo before the report.
        EXPECT_NE(Ask(c.set).find("RPRT 0\n"), std::string::npos) << c.set;
        // "M USB" without a passband must behave like -1: both read back 300.
        EXPECT_EQ(Ask("m"), c.readBack) << c.set;
    }
}

TEST_F(RigctlSessionTest, AReceiverNotYetInitialisedIsNotAvailable) {
    // The fake now turns sets down. A set must pass that on as -11, while a get still answers from
    // the state.
    host.ready = false;
    EXPECT_EQ(Ask("F 7100000"), "RPRT -11\n");
    EXPECT_EQ(Ask("M USB 0"), "RPRT -11\n");
    EXPECT_EQ(Ask("f"), "15000000\n");
}

TEST_F(RigctlSessionTest, AReceiverThatIsNotThereIsOffAndHasNoCurrentStrength) {
    // The line lost or the receiver silent: powered off. A reading older than two
    // seconds (or none yet) is not a current strength, whatever the state still holds.
    const struct {
        // Two separate conditions: answering alone decides the power status, and the age of the
        // reading alone decides the strength. The limit itself is already too old: 1999 ms still
        // counts, 2000 ms does not.
        bool answering;
        std::optional<int64_t> ageMs;
        const char* powerstat;
        const char* strength;
        const char* extended;
    } cases[] = {
        {true, 0, "1\n", "12\n", "get_level: STRENGTH\nSTRENGTH: 12\nRPRT 0\n"},
        {true, 1999, "1\n", "12\n", "get_level: STRENGTH\nSTRENGTH: 12\nRPRT 0\n"},
        {true, 2000, "1\n", "RPRT -11\n", "get_level: STRENGTH\nRPRT -11\n"},
        {true, std::nullopt, "1\n", "RPRT -11\n", "get_level: STRENGTH\nRPRT -11\n"},
        // Declared silent after about a second: off, while the last reading still counts.
        {false, 1100, "0\n", "12\n", "get_level: STRENGTH\nSTRENGTH: 12\nRPRT 0\n"},
        {false, 2500, "0\n", "RPRT -11\n", "get_level: STRENGTH\nRPRT -11\n"},
        {false, std::nullopt, "0\n", "RPRT -11\n", "get_level: STRENGTH\nRPRT -11\n"},
    };
    host.signal = 2304 + 512;
    for (const auto& c : cases) {
        host.answering = c.answering;
        host.signalAgeMs = c.ageMs;
        // Names the case in failure messages; the age is read only when there is one.
        const std::string what = std::string(c.answering ? "answering, " : "silent, ") +
                                 (c.ageMs ? std::to_string(*c.ageMs) + " ms" : "no reading");
        EXPECT_EQ(Ask("\\get_powerstat"), c.powerstat) << what;
        // The expected power status already ends in a new line, so the report follows it directly.
        EXPECT_EQ(Ask("+\\get_powerstat"),
                  std::string("get_powerstat:\nPower Status: ") + c.powerstat + "RPRT 0\n")
            << what;
        EXPECT_EQ(Ask("l STRENGTH"), c.strength) << what;
        EXPECT_EQ(Ask("\\get_level STRENGTH"), c.strength) << what;
        // A refused get in the extended form keeps its echo but has no value line before the
        // report.
        EXPECT_EQ(Ask("+l STRENGTH"), c.extended) << what;
        // The rest is answered from the state as before.
        EXPECT_EQ(Ask("f"), "15000000\n") << what;
        EXPECT_EQ(Ask("u MUTE"), "0\n") << what;
    }
    EXPECT_TRUE(host.changes.empty());
}

TEST_F(RigctlSessionTest, ExtendedFormEchoesTheCommandAndNamesEachValue) {
    // The first character chooses the form: "+" puts each part on its own line, while ";", "|" and
    // "," are themselves the separator and only the end is a new line. Rows share the state: ";f"
    // reads the 7100000 set two rows before, since the 40000000 between them was refused. An
    // unknown command has no name to echo.
    const Exchange table[] = {
        {"+f", "get_freq:\nFrequency: 15000000\nRPRT 0\n"},
        {"+\\get_mode", "get_mode:\nMode: AM\nPassband: 2250\nRPRT 0\n"},
        {"+F 7100000", "set_freq: 7100000\nRPRT 0\n"},
        {"+F 40000000", "set_freq: 40000000\nRPRT -1\n"},
        {";f", "get_freq:;Frequency: 7100000;RPRT 0\n"},
        {"|s", "get_split_vfo:|Split: 0|TX VFO: VFOA|RPRT 0\n"},
        {",t", "get_ptt:,PTT: 0,RPRT 0\n"},
        {"+l STRENGTH", "get_level: STRENGTH\nSTRENGTH: 0\nRPRT 0\n"},
        {"+x", "RPRT -4\n"},
    };
    for (const Exchange& e : table) {
        EXPECT_EQ(Ask(e.line), e.answer) << e.line;
    }
}

TEST_F(RigctlSessionTest, OnlyATakenSetIsAnOperatorChange) {
    const struct {
        const char* line;
        bool changed;
    } cases[] = {
        {"F 7100000", true}, {"+M USB 2400", true}, {"L AF 0.5", true}, {"U MUTE 1", true},
        {"f", false},        {"F 40000000", false}, {"M ?", false},     {"l STRENGTH", false},
        {"T 1", false},      {"x", false},
    };
    for (const auto& c : cases) {
        // Calls Handle directly, since Ask drops this flag.
        EXPECT_EQ(session.Handle(c.line).changed, c.changed) << c.line;
    }
    host.ready = false;
    // A valid frequency is not enough: the flag depends on the host having taken it.
    EXPECT_FALSE(session.Handle("F 7200000").changed);
}

TEST_F(RigctlSessionTest, QuitClosesWithoutAnAnswer) {
    // Both letters and the long name must ask for the close in the reply itself, with no report
    // text.
    for (const char* line : {"q", "Q", "\\quit"}) {
        const net::RigReply r = session.Handle(line);
        EXPECT_TRUE(r.close) << line;
        EXPECT_EQ(r.text, "") << line;
    }
    // The flag belongs to one reply: the same session, asked again, does not repeat it.
    EXPECT_FALSE(session.Handle("f").close);
}

// The state description, parsed the way a client does at connection.
TEST_F(RigctlSessionTest, DumpStateDescribesAReceiverWithItsRealFilters) {
    const std::string text = Ask("\\dump_state");
    std::vector<std::string> lines;
    // Cutting at new lines also proves that the last line is finished; text without a final new
    // line stops the test here.
    for (size_t i = 0; i < text.size();) {
        const size_t end = text.find('\n', i);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(text.substr(i, end - i));
        i = end + 1;
    }
    size_t at = 0;
    // The lines carry no names, only their position gives them meaning, so they are read strictly
    // in order. Past the end it gives "<end>", which the loops below also stop at; a missing
    // terminator then fails a comparison instead of looping for ever.
    const auto next = [&]() -> std::string { return at < lines.size() ? lines[at++] : "<end>"; };
    EXPECT_EQ(next(), "0");  // protocol version
    EXPECT_EQ(next(), "2");  // model
    next();                  // ITU region
    // Receive ranges up to seven zeros; every one covers all seven modes, no power.
    std::vector<std::string> ranges;
    // The loop condition consumes the line of zeros, so the next read is already the first line
    // after this list.
    for (std::string l = next(); l != "0 0 0 0 0 0 0" && l != "<end>"; l = next()) {
        ranges.push_back(l);
    }
    ASSERT_EQ(ranges.size(), 3u);
    // Only the two limits and the mode mask are compared, up to the first -1. The mask 0x23f has
    // seven bits set, 0x200 and the six of 0x3f, one for each mode.
    EXPECT_EQ(ranges[0].substr(0, ranges[0].find(" -1")), "1 30000000 0x23f");
    EXPECT_EQ(ranges[1].substr(0, ranges[1].find(" -1")), "49000001 54000000 0x23f");
    EXPECT_EQ(ranges[2].substr(0, ranges[2].find(" -1")), "143000001 147999999 0x23f");
    // A client keeps to them: what they hold is what the receiver tunes.
    for (const tunable::Case& c : tunable::kBoundaries) {
        // Rounded because the product may fall a hair beside the whole hertz, which at a limit
        // such as 49000001 would put it on the wrong side.
        const double hz = std::round(c.mhz * 1e6);
        bool listed = false;
        for (const std::string& r : ranges) {
            double low = 0.0;
            double high = 0.0;
            ASSERT_EQ(std::sscanf(r.c_str(), "%lf %lf", &low, &high), 2) << r;
            // Both limits belong to the range, so they are themselves frequencies a client may ask
            // for.
            listed = listed || (hz >= low && hz <= high);
        }
        // The same boundary cases decide what "F" accepts, so the ranges told to clients and the
        // frequencies taken from them cannot drift apart unnoticed.
        EXPECT_EQ(listed, c.tunable) << c.mhz;
    }
    // The transmit list uses the same terminator as the receive list; finding it at once means the
    // list is empty.
    EXPECT_EQ(next(), "0 0 0 0 0 0 0");  // no transmit range
    int steps = 0;
    for (std::string l = next(); l != "0 0" && l != "<end>"; l = next()) {
        ++steps;
    }
    // Only the number of tuning steps is fixed here, not their values.
    EXPECT_EQ(steps, 12);
    std::vector<std::string> filters;
    for (std::string l = next(); l != "0 0" && l != "<end>"; l = next()) {
        filters.push_back(l);
    }
    // Checked before front and back are used, which need a list that is not empty.
    ASSERT_EQ(filters.size(), 34u);
    EXPECT_EQ(filters.front(), "0x23f 8000");
    EXPECT_EQ(filters.back(), "0x23f 300");
    // No RIT, XIT or IF shift is announced, since their commands answer "not implemented".
    EXPECT_EQ(next(), "0");
    EXPECT_EQ(next(), "0");
    EXPECT_EQ(next(), "0");
    // Read without a check, only to step over it; leaving the call out would shift every
    // comparison below by one line.
    next();                  // announces
    EXPECT_EQ(next(), "0");  // preamps
    EXPECT_EQ(next(), "0");  // attenuators
    EXPECT_EQ(next(), "0x20000");
    EXPECT_EQ(next(), "0x20000");
    EXPECT_EQ(next(), "0x40000008");
    EXPECT_EQ(next(), "0x8");
    EXPECT_EQ(next(), "0x0");
    EXPECT_EQ(next(), "0x0");
    // Nothing may follow the last field: a client reading by position would take a surplus line
    // for the start of its next answer.
    EXPECT_EQ(at, lines.size());
}

}  // namespace
