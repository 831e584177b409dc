// The real program and another program sharing the transfer record (ftran.dat in the
// working directory), with the virtual receiver on a pseudo-terminal at the line's own
// 1200 baud: tune requests reach the receiver byte for byte, the receiver's frequency
// and mode are written back, and a request it cannot tune sends nothing.
#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <cstdint>
#include <string>
#include <thread>

#include "e2e/ProgramFixture.h"
#include "sim/VirtualReceiverHost.h"

namespace {

using e2e::Clock;
using e2e::ProgramTest;

constexpr int kRecordSize = 37;

// The other program's side of the transfer file: reads the record and writes single
// fields in place, as a script would.
class Companion {
  public:
    explicit Companion(QString path) : m_path(std::move(path)) {}

    bool Create(const QByteArray& record) {
        QFile f(m_path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               f.write(record) == record.size();
    }
    QByteArray Record() const {
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? f.read(kRecordSize) : QByteArray();
    }
    // The fields first, the state letter last: the program never sees the new letter
    // with the old digits.
    void Request(char state, const QByteArray& digits, char mode, int filter) {
        const int fd = ::open(m_path.toLocal8Bit().constData(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, digits.constData(), 7, 1), 7);
        ASSERT_EQ(::pwrite(fd, &mode, 1, 8), 1);
        const char filterByte = static_cast<char>(filter);
        ASSERT_EQ(::pwrite(fd, &filterByte, 1, 12), 1);
        ASSERT_EQ(::pwrite(fd, &state, 1, 0), 1);
        ::close(fd);
    }

  private:
    QString m_path;
};

// Commands other than the meter's signal and version requests.
uint64_t ControlCommands(const sim::ReceiverSettings& s) {
    return s.commands - s.signalRequests - s.versionRequests;
}

std::string Hex(const QByteArray& bytes) {
    return bytes.toHex(' ').toStdString();
}

// Bytes 13..18 and 30..36 belong to the other program and must never change.
const QByteArray kOwnLow = "own-13";
const QByteArray kOwnHigh = "own-30.";

QByteArray FreshRecord() {
    QByteArray r(kRecordSize, ' ');
    r[0] = 'D';
    r.replace(13, kOwnLow.size(), kOwnLow);
    r.replace(30, kOwnHigh.size(), kOwnHigh);
    return r;
}

class ExchangeProgramTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        std::string error;
        ASSERT_TRUE(receiver.start(&error)) << error;
        // No TRANSFER FILE key: the program watches ftran.dat in its working directory.
        ASSERT_TRUE(companion.Create(FreshRecord()));
        WriteSettings(QByteArray("[INTERFACE]\nCOMPORT=") + receiver.devicePath().c_str() + "\n");
        Launch();
    }

    // Polls the record until pred holds or the time runs out.
    template <typename Pred>
    bool RecordBecomes(Pred pred, std::chrono::milliseconds timeout) {
        const auto end = Clock::now() + timeout;
        for (;;) {
            const QByteArray r = companion.Record();
            if (r.size() == kRecordSize && pred(r)) {
                return true;
            }
            if (Clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    template <typename Pred>
    bool ReceiverBecomes(Pred pred, std::chrono::milliseconds timeout) {
        const auto end = Clock::now() + timeout;
        while (!pred(receiver.settings())) {
            if (Clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // Writes a request and returns the milliseconds until it is marked done (-1: never).
    long Latency(char state, const QByteArray& digits, char mode, int filter) {
        companion.Request(state, digits, mode, filter);
        const auto start = Clock::now();
        if (!RecordBecomes([](const QByteArray& r) { return r.at(0) == 'D'; },
                           std::chrono::seconds(5))) {
            ADD_FAILURE() << "request '" << state
                          << "' never marked done: " << Hex(companion.Record());
            return -1;
        }
        return e2e::Ms(Clock::now() - start);
    }
    // A request written just after the one before was marked done waits one whole period
    // of the check.
    long CheckPeriod() {
        Latency('N', "4000000", ' ', 0);
        return Latency('N', "4000000", ' ', 0);
    }
    // Lets everything the program may still send cross the 1200-baud line.
    static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); }

    static void ExpectReport(const QByteArray& r, const QByteArray& digits,
                             const QByteArray& mode) {
        EXPECT_EQ(r.at(0), 'D') << Hex(r);
        EXPECT_EQ(r.mid(1, 7), digits) << Hex(r);
        EXPECT_EQ(r.mid(8, 4), mode) << Hex(r);
        EXPECT_EQ(r.mid(19, 7), digits) << Hex(r);
        EXPECT_EQ(r.mid(26, 4), mode) << Hex(r);
        EXPECT_EQ(r.mid(13, 6), kOwnLow) << Hex(r);
        EXPECT_EQ(r.mid(30, 7), kOwnHigh) << Hex(r);
    }

    sim::VirtualReceiverHost receiver;
    Companion companion{dir.filePath("ftran.dat")};
};

struct TuneRequest {
    const char* what;
    char state;
    const char* digits;
    char mode;
    int filter;
    // A request the receiver can tune: what it must have been sent, and the report
    // that follows. Otherwise nothing is sent and nothing but the state letter changes.
    bool tunes;
    char receiverMode;
    int filterCode;
    uint16_t coarse, fine, bfo;
    const char* reportDigits;
    const char* reportMode;
};

// In order: each request starts from the receiver the one before left. The tuning
// words are worked out with the receiver's extended-precision arithmetic (BFO 700 Hz,
// 2 m crystal 116 MHz, no calibration).
const TuneRequest kRequests[] = {
    {"7.1 MHz USB with the 5.1 kHz filter", 'Y', "0710000", '1', 5, true, '1', 3, 0x5168, 0x1FFD,
     0x72A3, "0710000", "USB "},
    {"144.2 MHz FM with the 8 kHz filter, written 100 MHz less", 'Y', "4420000", '4', 1, true, '4',
     33, 0x725F, 0x2996, 0x554F, "4420000", "FM  "},
    {"9.58 MHz with mode and filter bytes out of range keeps FM and the 8 kHz filter", 'Y',
     "0958000", '9', 99, true, '4', 33, 0x5547, 0x2997, 0x554F, "0958000", "FM  "},
    {"40 MHz lies in no band the receiver tunes", 'Y', "4000000", '2', 16, false, 0, 0, 0, 0, 0, "",
     ""},
    {"148 MHz by the band plan", 'N', "4800000", ' ', 0, false, 0, 0, 0, 0, 0, "", ""},
    {"digits that form no number", 'Y', "ABCDEFG", '3', 30, false, 0, 0, 0, 0, 0, "", ""},
};

TEST_F(ExchangeProgramTest, CompanionTunesTheReceiverAndReadsItBack) {
    // Once the receiver is initialised its frequency and mode are reported into the
    // record marked done.
    ASSERT_TRUE(RecordBecomes([](const QByteArray& r) { return r.mid(1, 7) == "1500000"; },
                              std::chrono::seconds(20)))
        << Hex(companion.Record());
    ExpectReport(companion.Record(), "1500000", "AM  ");

    for (const TuneRequest& request : kRequests) {
        SCOPED_TRACE(request.what);
        Settle();
        const sim::ReceiverSettings before = receiver.settings();
        companion.Request(request.state, request.digits, request.mode, request.filter);
        ASSERT_TRUE(RecordBecomes([](const QByteArray& r) { return r.at(0) == 'D'; },
                                  std::chrono::seconds(5)))
            << Hex(companion.Record());

        if (request.tunes) {
            const QByteArray digits = request.reportDigits;
            ASSERT_TRUE(RecordBecomes(
                [&](const QByteArray& r) {
                    return r.mid(1, 7) == digits && r.mid(19, 7) == digits;
                },
                std::chrono::seconds(5)))
                << Hex(companion.Record());
            ExpectReport(companion.Record(), digits, request.reportMode);
            EXPECT_EQ(static_cast<uint8_t>(companion.Record().at(12)), request.filter);
            const bool arrived = ReceiverBecomes(
                [&](const sim::ReceiverSettings& s) {
                    return s.coarseWord == request.coarse && s.fineWord == request.fine &&
                           s.bfoWord == request.bfo && s.mode == request.receiverMode &&
                           s.filterCode == request.filterCode;
                },
                std::chrono::seconds(3));
            const sim::ReceiverSettings s = receiver.settings();
            EXPECT_TRUE(arrived) << "M " << s.mode << ", W " << s.filterCode << std::hex << ", N "
                                 << s.coarseWord << ' ' << s.fineWord << ' ' << s.bfoWord;
            EXPECT_GT(s.tuneCommands, before.tuneCommands);
        } else {
            Settle();
            const sim::ReceiverSettings s = receiver.settings();
            EXPECT_EQ(ControlCommands(s), ControlCommands(before));
            EXPECT_EQ(s.coarseWord, before.coarseWord);
            EXPECT_EQ(s.fineWord, before.fineWord);
            EXPECT_EQ(s.bfoWord, before.bfoWord);
            EXPECT_EQ(s.mode, before.mode);
            EXPECT_EQ(s.filterCode, before.filterCode);
            EXPECT_EQ(s.volumeAttenuation, before.volumeAttenuation);
            // Only the state letter was written: the request's own bytes are still there.
            const QByteArray r = companion.Record();
            EXPECT_EQ(r.mid(1, 7), QByteArray(request.digits)) << Hex(r);
            EXPECT_EQ(r.at(8), request.mode) << Hex(r);
            EXPECT_EQ(r.mid(13, 6), kOwnLow) << Hex(r);
            EXPECT_EQ(r.mid(30, 7), kOwnHigh) << Hex(r);
        }
        EXPECT_EQ(receiver.settings().discardedBytes, 0u);
        EXPECT_EQ(receiver.settings().rejectedValues, 0u);
    }

    Terminate();
    // The settings file keeps the receiver where the companion left it.
    EXPECT_TRUE(ReadFile("varnel.ini").contains("VFO-A FREQUENCY=09.580000"))
        << ReadFile("varnel.ini").toStdString();
}

TEST_F(ExchangeProgramTest, MutingAndTheCheckRateFollowTheRecords) {
    ASSERT_TRUE(RecordBecomes([](const QByteArray& r) { return r.mid(1, 7) == "1500000"; },
                              std::chrono::seconds(20)))
        << Hex(companion.Record());
    Settle();
    const sim::ReceiverSettings loud = receiver.settings();
    ASSERT_LT(loud.volumeAttenuation, 63);

    // Once a second until a request with mode and filter has been carried out, then four
    // times a second.
    EXPECT_GE(CheckPeriod(), 700);
    ASSERT_GE(Latency('Y', "0710000", '1', 5), 0);
    EXPECT_LE(CheckPeriod(), 600);

    // 'M' silences the speaker and the line output and slows the check again.
    ASSERT_GE(Latency('M', "0710000", '1', 5), 0);
    EXPECT_TRUE(ReceiverBecomes(
        [](const sim::ReceiverSettings& s) {
            return s.volumeAttenuation == 63 && s.lineAttenuation == 63;
        },
        std::chrono::seconds(3)));
    EXPECT_GE(CheckPeriod(), 700);

    // The refused requests of CheckPeriod left the muting alone; a request that tunes ends
    // it, with the levels the operator had.
    Settle();
    EXPECT_EQ(receiver.settings().volumeAttenuation, 63);
    ASSERT_GE(Latency('Y', "0710000", '2', 16), 0);
    const bool arrived = ReceiverBecomes(
        [&](const sim::ReceiverSettings& s) {
            return s.volumeAttenuation == loud.volumeAttenuation &&
                   s.lineAttenuation == loud.lineAttenuation && s.mode == '2' &&
                   s.filterCode == 14 && s.coarseWord == 0x5166 && s.fineWord == 0x321E &&
                   s.bfoWord == 0x643D;
        },
        std::chrono::seconds(3));
    const sim::ReceiverSettings s = receiver.settings();
    EXPECT_TRUE(arrived) << "V " << s.volumeAttenuation << ", A " << s.lineAttenuation << ", M "
                         << s.mode << ", W " << s.filterCode << std::hex << ", N " << s.coarseWord
                         << ' ' << s.fineWord << ' ' << s.bfoWord;
    Terminate();
}

}  // namespace
