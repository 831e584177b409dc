/*
 * Tests how a fixed-layout record file carries tune and mute requests from another program to the
 * receiver, and frequency reports back. The record tests call the parsing and formatting functions
 * directly on bytes. The fixture tests write a record into a temporary directory, run a check
 * against a fake receiver, and compare the receiver's values and the file afterwards. The check
 * object remembers things between ticks, such as whether it did the muting and what it last
 * reported, so the order of writes and ticks within a test matters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>
#include <string>
#include <vector>

#include "settings/ExchangeCheck.h"
#include "settings/ExchangeRecord.h"
#include "settings/TransferFile.h"

using namespace exchange;

namespace {

// The receiver side of the check, recording what the check asked of it. Tune requests
// are accepted within the receiver's ranges, like the main window's.
struct FakeReceiver : IExchangeReceiver {
    // The starting values double as the expected results of a refused request: a test that still
    // finds 15.0, '0' and 6 knows that nothing was applied.
    double freq = 15.0;
    char mode = '0';
    bool muted = false;
    bool sweeping = false;
    int period = 1000;
    int filter = 6;
    std::vector<std::string> calls;

    double Frequency() const override { return freq; }
    char Mode() const override { return mode; }
    bool Muted() const override { return muted; }
    bool SweepActive() const override { return sweeping; }
    void ToggleMute() override {
        // This flips the state instead of setting it, so a caller has to look at Muted() first; a
        // second call for a repeated 'M' would turn the sound back on.
        muted = !muted;
        calls.push_back(muted ? "mute" : "unmute");
    }
    void SetCheckPeriod(int ms) override { period = ms; }
    static bool Tunable(double f) {
        // 49 itself is refused while 54 is accepted, and both 143 and 148 are refused. A record
        // can therefore decode to a frequency, such as 148.99999, that this receiver still turns
        // down.
        return (f > 0 && f <= 30) || (f > 49 && f <= 54) || (f > 143 && f < 148);
    }
    bool TuneWithModeAndFilter(double f, std::optional<char> m, std::optional<int> n) override {
        // Logged before the range test, so calls also shows requests that were refused.
        calls.push_back("tune Y");
        // Returning before the first assignment keeps a refusal from changing the mode or filter.
        // An empty optional further down leaves the current value.
        if (!Tunable(f))
            return false;
        freq = f;
        if (m)
            mode = *m;
        if (n)
            filter = *n;
        return true;
    }
    bool TuneByBandPlan(double f) override {
        calls.push_back("tune N");
        if (!Tunable(f))
            return false;
        freq = f;
        return true;
    }
};

QByteArray MakeRecord(char state, const char* digits = "0000000", const char* mode = "    ",
                      int filter = 0) {
    // Byte 0 is the state, 1 to 7 the digits, 8 to 11 the mode and 12 the filter as a raw number;
    // the dots in the rest make a stray write show up. digits and mode must be exactly 7 and 4
    // characters long, because replace() would otherwise change the record's length and shift what
    // follows.
    QByteArray r(kRecordSize, '.');
    r[0] = state;
    r.replace(1, 7, digits);
    r.replace(8, 4, mode);
    r[12] = static_cast<char>(filter);
    return r;
}

class ExchangeTest : public ::testing::Test {
  protected:
    // Must be declared before path, which is built from it. The directory and its files go away
    // with the fixture.
    QTemporaryDir dir;
    std::string path = dir.filePath("ftran.dat").toStdString();
    ExchangeCheck check;
    FakeReceiver rx;

    // Opening with WriteOnly drops the old contents, and f closes at the end of the scope, so the
    // next Tick sees the whole new record.
    void Put(const QByteArray& bytes) {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Get() {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void Tick(int exportTime = 1) { check.Check(path, exportTime, rx); }
};

// The first two digits are whole megahertz and the other five the fraction, so "0710000" is 7.1.
// Values strictly between 43 and 49 get 100 added: 44.2 becomes 144.2, while 43.0 and 49.0 stay. A
// bad character in third place costs "12x4567" its fraction and leaves 12.0.
TEST(ExchangeRecordTest, RequestFrequencyReadsTheTwoMetreWindowOpenAtBothEnds) {
    struct Case {
        const char* digits;
        double mhz;
    } cases[] = {{"0710000", 7.1},       {"4420000", 144.2}, {"4900000", 49.0}, {"4300000", 43.0},
                 {"4899999", 148.99999}, {"12x4567", 12.0},  {"xx00000", 0.0}};
    for (const Case& c : cases) {
        const QByteArray b = MakeRecord('N', c.digits);
        Record r;
        std::copy(b.begin(), b.end(), r.begin());
        EXPECT_NEAR(RequestFrequency(r), c.mhz, 1e-9) << c.digits;
    }
}

TEST(ExchangeRecordTest, ModeAndFilterBytesOutsideTheirRangesAreRefused) {
    Record r{};
    // The mode is a character, '0' to '6' (48 to 54), while the filter is a raw number, so no byte
    // value is good for both fields.
    for (int b = 0; b < 256; ++b) {
        r[kModeOffset] = static_cast<uint8_t>(b);
        r[kFilterOffset] = static_cast<uint8_t>(b);
        const bool modeOk = b >= '0' && b <= '6';
        const bool filterOk = b >= 1 && b <= 34;
        EXPECT_EQ(RequestMode(r).has_value(), modeOk) << b;
        EXPECT_EQ(RequestFilter(r).has_value(), filterOk) << b;
        if (filterOk) {
            EXPECT_EQ(*RequestFilter(r), b);
        }
    }
}

TEST(ExchangeRecordTest, ExportNamesEveryModeAndDigitsFitTheRecord) {
    // Names are padded with spaces to the four bytes of the mode field, and a character that is no
    // mode comes out as AM.
    const std::pair<char, const char*> names[] = {{'0', "AM  "}, {'1', "USB "}, {'2', "LSB "},
                                                  {'3', "CW  "}, {'4', "FM  "}, {'5', "RTTY"},
                                                  {'6', "AM  "}, {'x', "AM  "}};
    for (const auto& [mode, name] : names)
        EXPECT_EQ(std::string(ExportModeName(mode).data(), 4), name) << mode;

    EXPECT_EQ(std::string(ExportFrequencyDigits(7.1)->data(), 7), "0710000");
    EXPECT_EQ(std::string(ExportFrequencyDigits(144.2)->data(), 7), "4420000");
    // The half unit of 2999999.5 is cut off; rounding up would report 30 MHz.
    EXPECT_EQ(std::string(ExportFrequencyDigits(29.999995)->data(), 7), "2999999");
    EXPECT_FALSE(ExportFrequencyDigits(200.0));
    EXPECT_FALSE(ExportFrequencyDigits(-1.0));
    EXPECT_FALSE(ExportFrequencyDigits(std::nan("")));
}

TEST(ExchangeRecordTest, ExportTimeBelowOneActsAsOne) {
    for (int t : {1, 0, -1, -32768}) {
        ExportCounter c;
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(c.Tick(t)) << t;
    }
    ExportCounter every3;
    std::string seen;
    for (int i = 0; i < 9; ++i)
        seen += every3.Tick(3) ? 'x' : '.';
    // The counter fires on the third call, not on the first.
    EXPECT_EQ(seen, "..x..x..x");
}

TEST(ExchangeRecordTest, CompanionTextFileIsChosenByTheTwoExactNames) {
    // The directory in front does not matter, with either kind of separator, but a name in mixed
    // case does not count.
    EXPECT_TRUE(IsCompanionTextFile("C:\\RADIO\\ostrel.in"));
    EXPECT_TRUE(IsCompanionTextFile("/home/op/OSTREL.IN"));
    EXPECT_FALSE(IsCompanionTextFile("C:\\RADIO\\Ostrel.in"));
    EXPECT_EQ(CompanionText(14.25, '1'), "14.250000\r\nUSB\r\n");
    EXPECT_EQ(CompanionText(7.1, '6'), "07.100000\r\nAM\r\n");
    EXPECT_EQ(CompanionText(96.5, '4'), "96.500000\r\nFM\r\n");
}

TEST_F(ExchangeTest, BandPlanRequestTunesAndMarksTheRecordDone) {
    Put(MakeRecord('N', "0710000"));
    Tick();
    EXPECT_EQ(rx.calls, std::vector<std::string>{"tune N"});
    EXPECT_DOUBLE_EQ(rx.freq, 7.1);
    const QByteArray after = Get();
    EXPECT_EQ(after[0], 'D');
    // The mode field was blank, so this also shows that the tick that served the request wrote no
    // report: that would have put "AM  " into bytes 8 to 11.
    EXPECT_EQ(after.mid(1), MakeRecord('N', "0710000").mid(1));  // only byte 0 changed
    EXPECT_EQ(rx.period, 1000);
}

TEST_F(ExchangeTest, TuneRequestWithModeAndFilterSwitchesToTheFastRate) {
    Put(MakeRecord('Y', "4420000", "1   ", 5));
    Tick();
    EXPECT_DOUBLE_EQ(rx.freq, 144.2);
    EXPECT_EQ(rx.mode, '1');
    EXPECT_EQ(rx.filter, 5);
    EXPECT_EQ(rx.period, ExchangeCheck::kFastPeriod);
    EXPECT_TRUE(check.Dual());
    EXPECT_EQ(Get()[0], 'D');

    // An 'M' mutes once, goes back to the slow rate, and a second 'M' leaves it muted.
    Put(MakeRecord('M'));
    Tick();
    Put(MakeRecord('M'));
    Tick();
    EXPECT_TRUE(rx.muted);
    EXPECT_EQ(std::count(rx.calls.begin(), rx.calls.end(), "mute"), 1);
    EXPECT_EQ(rx.period, ExchangeCheck::kSlowPeriod);
    EXPECT_FALSE(check.Dual());
    EXPECT_EQ(Get()[0], 'D');
}

TEST_F(ExchangeTest, RefusedFrequencyAppliesNothingOfTheRequest) {
    rx.muted = true;
    Put(MakeRecord('M'));  // the exchange did not mute: the operator did
    Tick();
    // The first four are 49, 43, 35 and 0 MHz, all outside Tunable(), and the last decodes to 0.
    // Mode '3' and filter 9 are valid, so the frequency alone causes the refusal.
    for (const char* digits : {"4900000", "4300000", "3500000", "0000000", "ab00000"}) {
        Put(MakeRecord('Y', digits, "3   ", 9));
        Tick();
        EXPECT_DOUBLE_EQ(rx.freq, 15.0) << digits;
        EXPECT_EQ(rx.mode, '0');
        EXPECT_EQ(rx.filter, 6);
        EXPECT_EQ(rx.period, 1000);
        EXPECT_EQ(Get()[0], 'D') << "a refused record is still answered";
    }
    EXPECT_TRUE(rx.muted);
}

TEST_F(ExchangeTest, BadModeOrFilterByteKeepsTheCurrentValueButStillTunes) {
    Put(MakeRecord('Y', "1410000", "U   ", '5'));  // a letter and the digit '5' (53)
    Tick();
    EXPECT_DOUBLE_EQ(rx.freq, 14.1);
    EXPECT_EQ(rx.mode, '0');
    EXPECT_EQ(rx.filter, 6);
}

TEST_F(ExchangeTest, TuneRequestUnmutesOnlyWhatTheExchangeMuted) {
    Put(MakeRecord('M'));
    Tick();
    ASSERT_TRUE(rx.muted);
    Put(MakeRecord('N', "0950000"));
    Tick();
    EXPECT_FALSE(rx.muted);

    rx.muted = true;  // the operator mutes by hand
    Put(MakeRecord('N', "0960000"));
    Tick();
    EXPECT_TRUE(rx.muted);

    // Muted by the exchange, un-muted and muted again by the operator: stays muted.
    rx.muted = false;
    Put(MakeRecord('M'));
    Tick();
    rx.muted = false;
    Put(MakeRecord('D'));
    // This tick lets the check see the receiver unmuted and give up its claim on the mute. Without
    // it the check would find the receiver muted both times and could not tell the two mutes
    // apart.
    Tick();
    rx.muted = true;
    Put(MakeRecord('N', "0970000"));
    Tick();
    EXPECT_TRUE(rx.muted);
}

TEST_F(ExchangeTest, ExportWritesOnlyItsOwnBytesAndOnlyOnChange) {
    const QByteArray before = MakeRecord('D', "1234567", "ABCD", 77);
    Put(before);
    rx.freq = 144.2;
    rx.mode = '4';
    Tick();
    QByteArray expected = before;
    // A report fills two copies of the digits and mode, at bytes 1 to 11 and 19 to 29. The state,
    // the filter byte and the dots must survive.
    expected.replace(1, 11, "4420000FM  ");
    expected.replace(19, 11, "4420000FM  ");
    EXPECT_EQ(Get(), expected);

    // Same frequency and mode: nothing, even when the other program changed the digits.
    Put(before);
    Tick();
    EXPECT_EQ(Get(), before);

    // Below 1.8 MHz nothing is written.
    rx.freq = 1.799;
    Tick();
    EXPECT_EQ(Get(), before);
}

TEST_F(ExchangeTest, ExportTimeSpacesTheReports) {
    Put(MakeRecord('D'));
    int reports = 0;
    for (int i = 0; i < 9; ++i) {
        // A new frequency each time keeps the on-change rule from holding back a report, so the
        // spacing alone decides: ticks 3, 6 and 9 write.
        rx.freq = 10.0 + i;
        Tick(3);
        if (Get().mid(1, 7) != QByteArray("0000000")) {
            ++reports;
            Put(MakeRecord('D'));
        }
    }
    EXPECT_EQ(reports, 3);
}

TEST_F(ExchangeTest, SweepHoldsTheRecordUntilItEnds) {
    Put(MakeRecord('N', "0710000"));
    rx.sweeping = true;
    Tick();
    EXPECT_TRUE(rx.calls.empty());
    // The request has to stay pending; marking it done during the sweep would lose it.
    EXPECT_EQ(Get()[0], 'N');
    rx.sweeping = false;
    Tick();
    EXPECT_EQ(Get()[0], 'D');
    EXPECT_DOUBLE_EQ(rx.freq, 7.1);
}

TEST_F(ExchangeTest, OnlyExistingRegularFilesOfAWholeRecordAreUsed) {
    Tick();  // missing: not created
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
    check.Check("NONAME", 1, rx);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("NONAME")));

    // The first 13 bytes still hold a complete request, yet a record cut short is neither acted on
    // nor filled up.
    Put(MakeRecord('N', "0710000").left(36));  // short
    Tick();
    EXPECT_TRUE(rx.calls.empty());
    EXPECT_EQ(Get().size(), 36);

    // A FIFO would block a reader; it is refused at once.
    const std::string fifo = dir.filePath("pipe").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    check.Check(fifo, 1, rx);
    check.Check(dir.path().toStdString(), 1, rx);  // a directory
    EXPECT_TRUE(rx.calls.empty());
    std::string error;
    EXPECT_FALSE(TransferFile::Open(fifo, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(ExchangeTest, SendToCompanionWritesTheTextFileOrTheRecord) {
    const std::string text = dir.filePath("ostrel.in").toStdString();
    std::string error;
    ASSERT_TRUE(ExchangeCheck::SendToCompanion(text, 14.25, '1', &error)) << error;
    QFile t(QString::fromStdString(text));
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), QByteArray("14.250000\r\nUSB\r\n"));

    // A record file gets 'N' and the digits; the rest stays.
    const QByteArray before = MakeRecord('D', "0000000", "LSB ", 3);
    Put(before);
    ASSERT_TRUE(ExchangeCheck::SendToCompanion(path, 144.3, '1', &error)) << error;
    QByteArray expected = before;
    // Bytes 0 to 7 are replaced and the mode passed in is not written, so the record keeps "LSB "
    // although '1' stands for USB.
    expected.replace(0, 8, "N4430000");
    EXPECT_EQ(Get(), expected);

    // Failures say so, and create nothing.
    const std::string missing = dir.filePath("Ostrel.in").toStdString();
    // Cleared so that any text found below comes from this call. The mixed-case name counts as a
    // record file, which must already exist, whereas the text file above was created.
    error.clear();
    EXPECT_FALSE(ExchangeCheck::SendToCompanion(missing, 7.0, '0', &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(missing)));
    Put(before.left(20));
    EXPECT_FALSE(ExchangeCheck::SendToCompanion(path, 7.0, '0', &error));
    EXPECT_EQ(Get(), before.left(20));
    // The text file may be created, but not the directories leading to it.
    const std::string nowhere = dir.filePath("no/such/dir/ostrel.in").toStdString();
    EXPECT_FALSE(ExchangeCheck::SendToCompanion(nowhere, 7.0, '0', &error));
}

}  // namespace
