#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "services/exchange/ExchangeCheck.h"
#include "services/exchange/ExchangeRecord.h"
#include "services/exchange/TransferFile.h"

using namespace exchange;

namespace {

// The receiver side of the check, recording what the check asked of it. Tune requests
// are accepted within the receiver's ranges, like the main window's.
// The receiver as the check meets it: its state and what its requests do.
struct FakeReceiver {
    double freq = 15.0;
    char mode = '0';
    bool muted = false;
    bool sweeping = false;
    int period = 1000;
    int filter = 6;
    std::vector<std::string> calls;
    std::vector<std::string> problems;
    std::vector<double> tunedTo;
    // Runs when the check looks at the receiver for its report, between its reading and
    // its writing of the record: the other program's writes land there. (The check looks
    // once before it reads the record.)
    std::function<void()> whileChecking;
    int looks = 0;
    ReceiverState state;

    static bool Tunable(double f) {
        return (f > 0 && f <= 30) || (f > 49 && f <= 54) || (f > 143 && f < 148);
    }
    const ReceiverState& Now() {
        if (++looks > 1 && whileChecking)
            whileChecking();
        state.radio_freq = freq;
        state.Mode = mode;
        state.MuteStatus = muted ? 1 : 0;
        state.m_bSweepActive = sweeping ? 1 : 0;
        return state;
    }
    bool Submit(const receiver::Request& r) {
        EXPECT_EQ(r.origin, receiver::Origin::Exchange);
        if (r.toggleMute) {
            muted = !muted;
            calls.push_back(muted ? "mute" : "unmute");
            return true;
        }
        calls.push_back(r.modeByBandPlan ? "tune N" : "tune Y");
        if (!r.vfoAFreq || !Tunable(*r.vfoAFreq))
            return false;
        freq = *r.vfoAFreq;
        if (r.modeByBandPlan) {
            tunedTo.push_back(freq);
        } else {
            if (r.vfoAMode)
                mode = *r.vfoAMode;
            if (r.filter)
                filter = *r.filter;
        }
        return true;
    }
    exchange::ExchangeSide Side() {
        looks = 0;
        return {[this]() -> const ReceiverState& { return Now(); },
                [this](const receiver::Request& r) { return Submit(r); },
                [this](int ms) { period = ms; },
                [this](const std::string& text) { problems.push_back(text); }};
    }
};

QByteArray MakeRecord(char state, const char* digits = "0000000", const char* mode = "    ",
                      int filter = 0) {
    QByteArray r(kRecordSize, '.');
    r[0] = state;
    r.replace(1, 7, digits);
    r.replace(8, 4, mode);
    r[12] = static_cast<char>(filter);
    return r;
}

class ExchangeTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    std::string path = dir.filePath("ftran.dat").toStdString();
    ExchangeCheck check;
    FakeReceiver rx;

    void Put(const QByteArray& bytes) {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Get() {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void Tick(int exportTime = 1) { check.Check(path, exportTime, rx.Side()); }
    // The other program's write of a few bytes in place, the way it does it.
    void Patch(int offset, const QByteArray& bytes) {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(offset));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static QByteArray Digits(double mhz) {
        const auto d = ExportFrequencyDigits(mhz);
        return d ? QByteArray(d->data(), kFrequencyLength) : QByteArray();
    }
};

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
    const std::pair<char, const char*> names[] = {{'0', "AM  "}, {'1', "USB "}, {'2', "LSB "},
                                                  {'3', "CW  "}, {'4', "FM  "}, {'5', "RTTY"},
                                                  {'6', "AM  "}, {'x', "AM  "}};
    for (const auto& [mode, name] : names)
        EXPECT_EQ(std::string(ExportModeName(mode).data(), 4), name) << mode;

    EXPECT_EQ(std::string(ExportFrequencyDigits(7.1)->data(), 7), "0710000");
    EXPECT_EQ(std::string(ExportFrequencyDigits(144.2)->data(), 7), "4420000");
    EXPECT_EQ(std::string(ExportFrequencyDigits(29.999995)->data(), 7), "2999999");
    EXPECT_FALSE(ExportFrequencyDigits(200.0));
    EXPECT_FALSE(ExportFrequencyDigits(-1.0));
    EXPECT_FALSE(ExportFrequencyDigits(std::nan("")));
}

TEST(ExchangeRecordTest, ExportTimeOfZeroOrBelowMeansNoReports) {
    for (int t : {0, -1, -32768}) {
        ExportCounter c;
        for (int i = 0; i < 70000; ++i)
            ASSERT_FALSE(c.Tick(t)) << t << " at check " << i;
    }
    ExportCounter every;
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(every.Tick(1));
    ExportCounter every3;
    std::string seen;
    for (int i = 0; i < 9; ++i)
        seen += every3.Tick(3) ? 'x' : '.';
    EXPECT_EQ(seen, "..x..x..x");
}

TEST(ExchangeRecordTest, CompanionTextFileIsChosenByTheTwoExactNames) {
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
    EXPECT_EQ(Get()[0], 'N');
    rx.sweeping = false;
    Tick();
    EXPECT_EQ(Get()[0], 'D');
    EXPECT_DOUBLE_EQ(rx.freq, 7.1);
}

TEST_F(ExchangeTest, OnlyExistingRegularFilesOfAWholeRecordAreUsed) {
    Tick();  // missing: not created
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
    check.Check("NONAME", 1, rx.Side());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("NONAME")));

    Put(MakeRecord('N', "0710000").left(36));  // short
    Tick();
    EXPECT_TRUE(rx.calls.empty());
    EXPECT_EQ(Get().size(), 36);

    // A FIFO would block a reader; it is refused at once.
    const std::string fifo = dir.filePath("pipe").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    check.Check(fifo, 1, rx.Side());
    check.Check(dir.path().toStdString(), 1, rx.Side());  // a directory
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
    expected.replace(0, 8, "N4430000");
    EXPECT_EQ(Get(), expected);

    // Failures say so, and create nothing.
    const std::string missing = dir.filePath("Ostrel.in").toStdString();
    error.clear();
    EXPECT_FALSE(ExchangeCheck::SendToCompanion(missing, 7.0, '0', &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(missing)));
    Put(before.left(20));
    EXPECT_FALSE(ExchangeCheck::SendToCompanion(path, 7.0, '0', &error));
    EXPECT_EQ(Get(), before.left(20));
    const std::string nowhere = dir.filePath("no/such/dir/ostrel.in").toStdString();
    EXPECT_FALSE(ExchangeCheck::SendToCompanion(nowhere, 7.0, '0', &error));
}

// A companion writes the digits of its request first and the state letter last. A check
// that falls between the two writes, inside the check or between two checks, leaves the
// new digits alone; the request is carried out once its letter is there, and the report
// follows.
TEST_F(ExchangeTest, ReportNeverOverwritesARequestBeingWritten) {
    for (const bool insideACheck : {true, false}) {
        SCOPED_TRACE(insideACheck ? "inside a check" : "between two checks");
        check = ExchangeCheck();
        rx = FakeReceiver();
        Put(MakeRecord('D', "1500000", "AM  "));
        Tick();
        rx.freq = 7.2;  // the operator tunes: a report is due
        if (insideACheck) {
            rx.whileChecking = [this] {
                rx.whileChecking = nullptr;
                Patch(1, "0950000");
            };
        } else {
            Patch(1, "0950000");
        }
        Tick();
        EXPECT_EQ(Get().mid(1, 7), QByteArray("0950000"));
        Patch(0, "N");
        Tick();
        EXPECT_EQ(rx.tunedTo, std::vector<double>{9.5});
        EXPECT_EQ(Get()[0], 'D');
        Tick();
        EXPECT_EQ(Get().mid(19, 7), QByteArray("0950000")) << "the report of the new frequency";
    }
}

// The same with a real writer in another thread: it starts each request a few
// milliseconds after the record became 'D' and writes its letter half a check period
// after its digits, so about every other request has a check falling in between.
TEST_F(ExchangeTest, ACompanionRacingTheChecksLosesNoRequest) {
    using namespace std::chrono;
    constexpr int kRequests = 30;
    constexpr auto kPeriod = milliseconds(20);
    Put(MakeRecord('D', "1500000", "AM  "));
    const QString file = QString::fromStdString(path);
    const auto state = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.read(1) : QByteArray();
    };
    const auto deadline = steady_clock::now() + seconds(60);
    std::vector<double> asked;
    std::atomic<bool> finished{false};
    std::thread companion([&] {
        std::mt19937 random(2417);
        std::uniform_int_distribution<int> start(4, 16);
        for (int k = 0; k < kRequests && steady_clock::now() < deadline; ++k) {
            while (state() != "D" && steady_clock::now() < deadline)
                std::this_thread::sleep_for(microseconds(200));
            std::this_thread::sleep_for(milliseconds(start(random)));
            const double mhz = 5.0 + 0.1 * k;
            asked.push_back(mhz);
            QFile f(file);
            if (!f.open(QIODevice::ReadWrite))
                break;
            f.seek(1);
            f.write(Digits(mhz));
            f.flush();
            std::this_thread::sleep_for(kPeriod / 2);
            f.seek(0);
            f.write("N");
        }
        finished = true;
    });
    while (steady_clock::now() < deadline && !(finished && state() == "D")) {
        Tick();
        std::this_thread::sleep_for(kPeriod);
    }
    companion.join();
    ASSERT_EQ(asked.size(), static_cast<std::size_t>(kRequests));
    ASSERT_EQ(rx.tunedTo.size(), asked.size()) << "requests were lost or tuned twice";
    for (std::size_t i = 0; i < asked.size(); ++i)
        EXPECT_NEAR(rx.tunedTo[i], asked[i], 1e-9) << "request " << i;
}

// A transfer file the program may not write leaves the other program waiting for its
// 'D': the operator is told once, and every later check tries again.
TEST_F(ExchangeTest, WriteProtectedFileIsToldOnceAndTriedAgain) {
    Put(MakeRecord('N', "0710000"));
    // The superuser may write any file, so the checks run as an ordinary user there.
    const bool superuser = ::geteuid() == 0;
    EXPECT_EXIT(
        {
            ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
            ::chmod(path.c_str(), 0444);
            if (superuser && ::seteuid(65534) != 0)
                std::_Exit(2);
            for (int i = 0; i < 4; ++i)
                Tick();
            const bool toldOnce = rx.problems.size() == 1 && rx.calls.empty() &&
                                  rx.problems[0].find(path) != std::string::npos &&
                                  rx.problems[0].find("cannot be written") != std::string::npos;
            if (superuser && ::seteuid(0) != 0)
                std::_Exit(2);
            ::chmod(path.c_str(), 0644);
            Tick();
            const bool answered = rx.tunedTo == std::vector<double>{7.1} && Get()[0] == 'D';
            std::fprintf(stderr, "told %zu times, answered %d\n", rx.problems.size(), answered);
            std::_Exit(toldOnce && answered && rx.problems.size() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
