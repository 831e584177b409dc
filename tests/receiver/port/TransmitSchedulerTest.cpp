// The transmit scheduler: one command at a time, paced by the line; a waiting command
// that a later one of the same kind replaces is dropped, and what the receiver ends in
// is what it would have reached had everything been sent.
#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <map>
#include <random>

#include <gtest/gtest.h>

#include "receiver/port/SerialLink.h"
#include "receiver/port/TransmitQueue.h"
#include "support/FakeSerialPort.h"

using namespace radiolink;

namespace {

QByteArray Cmd(char letter, int value) {
    switch (letter) {
        case 'N':
            return QByteArray("N\x00\x00\x00\x00\x00", 6) + char(value) + '\r';
        case 'V':
        case 'A':
            return QByteArray(1, letter) + '\0' + char(value) + '\r';
        default:
            return QByteArray(1, letter) + char(value) + '\r';
    }
}

// The receiver's registers: the last command of each kind wins.
std::map<char, QByteArray> Registers(const QList<QByteArray>& commands) {
    std::map<char, QByteArray> r;
    for (const QByteArray& c : commands) {
        if (c != "X\r" && c != "?\r") {
            r[c.at(0)] = c;
        }
    }
    return r;
}

TEST(TransmitQueue, ReplacesAcrossOperationsKeepsSequencesAndOrder) {
    TransmitQueue q;
    QList<QByteArray> dropped;
    // One operation (the initialisation) sends its mode twice: both stay.
    q.Push("?\r", 1, dropped);
    q.Push(Cmd('M', '0'), 1, dropped);
    q.Push(Cmd('M', '0'), 1, dropped);
    q.Push(Cmd('N', 1), 1, dropped);
    q.Push(Cmd('W', 1), 1, dropped);
    EXPECT_TRUE(dropped.isEmpty());
    // A later tuning word replaces the waiting one and goes after what came before it.
    q.Push(Cmd('N', 2), 2, dropped);
    ASSERT_EQ(dropped, QList<QByteArray>{Cmd('N', 1)});
    // A second signal request while one waits is the redundant one.
    q.Push("X\r", 3, dropped);
    q.Push("X\r", 4, dropped);
    EXPECT_EQ(dropped.size(), 2);
    EXPECT_EQ(dropped.back(), "X\r");
    // A command this link does not know is never dropped.
    q.Push("Z\r", 5, dropped);
    q.Push("Z\r", 6, dropped);
    EXPECT_EQ(q.TakeAll(), (QList<QByteArray>{"?\r", Cmd('M', '0'), Cmd('M', '0'), Cmd('W', 1),
                                              Cmd('N', 2), "X\r", "Z\r", "Z\r"}));

    // The mute behind the initialisation's levels on the line: its volume goes ahead of
    // the waiting request, and its line level stays with it.
    q.SetOnTheLine({Cmd('V', 1), Cmd('A', 1)}, 7);
    q.Push("X\r", 8, dropped);
    q.Push(Cmd('V', 63), 9, dropped);
    q.Push(Cmd('A', 63), 9, dropped);
    EXPECT_EQ(q.TakeAll(), (QList<QByteArray>{Cmd('V', 63), Cmd('A', 63), "X\r"}));
}

// Random operations, random moments at which the line takes the front command: the
// receiver always ends where sending everything would have left it, the kept commands
// are a subsequence of the issued ones, and a sequence built by one operation that
// survives is intact.
TEST(TransmitQueue, EndStateIsThatOfSendingEverything) {
    std::mt19937 rng(7);
    const char kinds[] = {'N', 'W', 'M', 'G', 'V', 'A', 'X'};
    for (int round = 0; round < 200; ++round) {
        TransmitQueue q;
        QList<QByteArray> issued, sent, dropped;
        for (uint64_t turn = 1; turn <= 40; ++turn) {
            const int count = 1 + static_cast<int>(rng() % 3);
            for (int i = 0; i < count; ++i) {
                const char k = kinds[rng() % sizeof kinds];
                const QByteArray c =
                    k == 'X' ? QByteArray("X\r") : Cmd(k, static_cast<int>(rng() % 50) + 1);
                issued.append(c);
                q.Push(c, turn, dropped);
            }
            // The line carries the front command (or falls idle) at random moments.
            if (rng() % 3 == 0) {
                q.SetOnTheLine({}, 0);
            }
            while (!q.empty() && rng() % 3 == 0) {
                const uint64_t onTurn = q.frontTurn();
                sent.append(q.TakeFront());
                q.SetOnTheLine({sent.back()}, onTurn);
            }
        }
        while (!q.empty()) {
            sent.append(q.TakeFront());
        }
        ASSERT_EQ(Registers(sent), Registers(issued)) << "round " << round;
        ASSERT_EQ(sent.size() + dropped.size(), issued.size());
        // Only the requests may be passed (by a newer value of a command that was
        // waiting ahead of them); everything else keeps the order it was issued in.
        const auto withoutRequests = [](QList<QByteArray> commands) {
            commands.removeAll(QByteArray("X\r"));
            return commands;
        };
        const QList<QByteArray> issuedOthers = withoutRequests(issued);
        qsizetype at = 0;
        for (const QByteArray& c : withoutRequests(sent)) {
            while (at < issuedOthers.size() && issuedOthers[at] != c) {
                ++at;
            }
            ASSERT_LT(at, issuedOthers.size()) << "order changed in round " << round;
            ++at;
        }
    }
}

class Scheduler : public ::testing::Test {
  protected:
    Scheduler() : link(port, state) {
        port.setByteTimeNs(ISerialPort::kLineByteTimeNs);
        link.setClock([this] { return now; });
        EXPECT_TRUE(link.Open("/dev/ttyUSB0").ok());
    }
    // Ends the operation in progress, as the return to the event loop does.
    void EndTurn() { QCoreApplication::processEvents(); }
    void Advance(qint64 ms) {
        now += ms * 1'000'000;
        link.Pump();
    }
    void Send(const QByteArray& c) {
        link.Send(c.constData(), static_cast<int>(c.size()));
        EndTurn();
    }

    qint64 now = 1'000'000'000;
    ReceiverState state;
    FakeSerialPort port;
    SerialLink link;
};

TEST_F(Scheduler, PacesByTheLineAndDropsReplacedTuningWordsVisibly) {
    QSignalSpy shown(&link, &SerialLink::sentText);
    QTemporaryDir dir;
    ASSERT_TRUE(link.log().Open(dir.filePath("comms.txt")));
    Send(Cmd('N', 1));  // the line is free: at once
    EXPECT_EQ(port.written(), Cmd('N', 1));
    Send(Cmd('N', 2));
    Send("X\r");
    Send(Cmd('N', 3));
    EXPECT_EQ(port.written(), Cmd('N', 1));  // the line still carries the first
    EXPECT_EQ(link.queuedCommands(), 2);
    Advance(66);  // 8 bytes take 66.7 ms; nothing else goes before the line is free
    EXPECT_EQ(port.written(), Cmd('N', 1));
    Advance(1);  // the newest tuning word first, in the place of the one it replaced
    EXPECT_EQ(port.written(), Cmd('N', 1) + Cmd('N', 3));
    Advance(67);
    EXPECT_EQ(port.written(), Cmd('N', 1) + Cmd('N', 3) + "X\r");
    ASSERT_EQ(shown.count(), 4);
    EXPECT_EQ(shown[1][0].toString(), "4E 00 00 00 00 00 02 0D dropped");
    EXPECT_EQ(shown[2][0].toString(), "4E 00 00 00 00 00 03 0D ");
    EXPECT_EQ(shown[3][0].toString(), "58 0D ");
    // The log tells the same: the dropped word once, with its marker and no status
    // words, as it never went to the port.
    link.log().Close();
    QFile f(dir.filePath("comms.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray log = f.readAll();
    EXPECT_TRUE(
        log.contains("R< 4E 00 00 00 00 00 02 0D dropped\r\r\nR< 4E 00 00 00 00 00 03 0D \r\r\n"))
        << log.toStdString();
    EXPECT_FALSE(log.contains("R< 4E 00 00 00 00 00 02 0D \r"));
    EXPECT_EQ(log.count("Com Stat Before"), 3);
}

// Commands issued at given moments (each its own operation) against what the line
// carries: the newest tuning word is handed over when the line falls idle, and it goes
// before a signal request that was queued behind the tune it replaces.
TEST_F(Scheduler, TheNewestTuneGoesAtTheLastMomentAndBeforeAWaitingRequest) {
    const QByteArray X("X\r");
    const QByteArray N1 = Cmd('N', 1), N2 = Cmd('N', 2), N3 = Cmd('N', 3), N4 = Cmd('N', 4);
    const QByteArray N5 = Cmd('N', 5), N6 = Cmd('N', 6), N7 = Cmd('N', 7), N8 = Cmd('N', 8);
    struct Step {
        int atMs;
        QByteArray command;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
        QByteArray wire;
    } cases[] = {
        {"a pending tune passes the request", {{0, N1}, {10, N2}, {20, X}, {30, N3}}, N1 + N3 + X},
        // The last value of a drag follows the one on the line with nothing between;
        // the request it passed goes next, and is passed no more.
        {"a value of the kind on the line passes the request",
         {{0, N1}, {20, X}, {30, N2}},
         N1 + N2 + X},
        {"a request is passed once", {{0, N1}, {20, X}, {30, N2}, {70, N3}}, N1 + N2 + X + N3},
        {"a request queued behind a waiting value is not passed again",
         {{0, N1}, {10, N2}, {20, X}, {70, N3}},
         N1 + N2 + X + N3},
        {"the value on the line set again is not sent twice", {{0, N1}, {10, N2}, {20, N1}}, N1},
        {"newer value in the first command's last byte", {{0, N1}, {10, N2}, {60, N3}}, N1 + N3},
        {"newer value just before the line is free", {{0, N1}, {10, N2}, {66, N3}}, N1 + N3},
        {"newer value after the line fell idle", {{0, N1}, {10, N2}, {68, N3}}, N1 + N2 + N3},
        // A knob held: the request is passed once, then goes out.
        {"held knob",
         {{0, N1}, {10, N2}, {15, X}, {30, N3}, {50, N4}, {70, N5}, {90, N6}, {110, N7}, {130, N8}},
         N1 + N4 + X + N8},
    };
    for (const auto& c : cases) {
        link.FlushTransmit();
        Advance(1000);
        port.clearWritten();
        size_t next = 0;
        for (int ms = 0; ms < 400; ++ms) {
            while (next < c.steps.size() && c.steps[next].atMs == ms) {
                Send(c.steps[next++].command);
            }
            Advance(1);
        }
        EXPECT_EQ(port.written().toHex(' '), c.wire.toHex(' ')) << c.what;
    }
}

// What a hold kept from the receiver is not forgotten: once the line takes commands
// again, the newest value of each kind goes out before the next command (a request is
// not repeated: the poll asks again), so the receiver is not left behind the program.
TEST_F(Scheduler, ClearToSendHeldOffGivesUpAfter255MsAndSendsWhatTheReceiverLacksLater) {
    port.setWritesStalled(true);  // the receiver holds clear-to-send off
    QSignalSpy shown(&link, &SerialLink::sentText);
    Send(Cmd('N', 1));
    Send(Cmd('M', '1'));
    Advance(67 + 200);
    EXPECT_EQ(link.queuedCommands(), 1);
    Advance(60);
    EXPECT_EQ(link.queuedCommands(), 0);
    port.setWritesStalled(false);
    EXPECT_TRUE(port.written().isEmpty());  // nothing goes out by itself at once
    EXPECT_EQ(port.takeErrorWord(), 0);     // the link reports it, not the port
    ASSERT_EQ(shown.count(), 3);
    EXPECT_EQ(shown[1][0].toString(), "4E 00 00 00 00 00 01 0D dropped");
    EXPECT_EQ(shown[2][0].toString(), "4D 31 0D dropped");
    // The next command brings what the receiver lacks first, and the log's status word
    // tells of the time-out.
    QTemporaryDir dir;
    ASSERT_TRUE(link.log().Open(dir.filePath("comms.txt")));
    Send("X\r");
    for (int i = 0; i < 10; ++i)
        Advance(30);
    EXPECT_EQ(port.written(), Cmd('N', 1) + Cmd('M', '1') + "X\r");
    link.log().Close();
    QFile f(dir.filePath("comms.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        f.readAll().contains("R< 4E 00 00 00 00 00 01 0D \r\r\nR< Com Stat Before: 512\r\r\n"));

    // A newer value of a kind the receiver lacks replaces the one it was owed, and an
    // initialisation (which carries the whole state) settles what was owed.
    struct Case {
        const char* what;
        std::function<void()> after;
        QByteArray wire;
    } cases[] = {
        {"a newer tune replaces the owed one", [&] { Send(Cmd('N', 3)); },
         Cmd('M', '2') + Cmd('N', 3)},
        {"an initialisation settles it",
         [&] {
             SerialLink::Block init(link);
             Send("?\r");
         },
         "?\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        port.clearWritten();
        port.setWritesStalled(true);
        Send(Cmd('N', 2));
        Send(Cmd('M', '2'));
        Advance(67 + 300);
        port.setWritesStalled(false);
        port.clearWritten();
        c.after();
        for (int i = 0; i < 10; ++i)
            Advance(30);
        EXPECT_EQ(port.written().toHex(' '), c.wire.toHex(' '));
    }
}

// The initialisation is one block: it goes to the port whole as soon as the line is
// free, whatever the event loop does meanwhile; waiting, its commands are replaced as
// any other; what comes after it waits until the line has carried all of it.
TEST_F(Scheduler, ABlockGoesToThePortWholeOnceTheLineIsFree) {
    const QByteArray X("X\r"), V("?\r"), M = Cmd('M', '0'), N1 = Cmd('N', 1), N2 = Cmd('N', 2);
    const QByteArray W = Cmd('W', 1), A = Cmd('A', 0), Vol = Cmd('V', 17);
    const auto sendBlock = [&](const QList<QByteArray>& commands) {
        const QByteArray before = port.written();
        {
            SerialLink::Block whole(link);
            for (const QByteArray& c : commands) {
                link.Send(c.constData(), static_cast<int>(c.size()));
            }
            EXPECT_EQ(port.written(), before) << "handed over before the block was complete";
        }
        EndTurn();
    };
    QSignalSpy shown(&link, &SerialLink::sentText);

    // The line is free: the whole block at once, with no pump in between.
    sendBlock({V, M, M, N1, W, A, Vol});
    EXPECT_EQ(port.written(), V + M + M + N1 + W + A + Vol);
    EXPECT_EQ(shown.count(), 7);  // each command shown as it went to the port
    // A later command waits for the line to carry the block's 27 bytes (225 ms).
    Send(X);
    Advance(224);
    EXPECT_EQ(port.written().size(), 27);
    Advance(1);
    EXPECT_EQ(port.written().right(2), X);

    // Behind a command on the line the block waits, a newer tuning word replaces its
    // own (and goes after the block, which stays in one piece), and it is handed over
    // whole when the line falls idle.
    Advance(100);
    port.clearWritten();
    Send(N1);  // on the line for 66.7 ms
    sendBlock({V, M, N1, W});
    Send(N2);
    EXPECT_EQ(port.written(), N1);
    Advance(67);
    EXPECT_EQ(port.written(), N1 + V + M + W);
    Advance(66);
    EXPECT_EQ(port.written(), N1 + V + M + W);
    Advance(1);
    EXPECT_EQ(port.written(), N1 + V + M + W + N2);
}

// Clear-to-send dropped while a block crosses the line: after the wait it is given up,
// and the commands the port still held (wholly or in part) are the ones shown dropped.
TEST_F(Scheduler, ABlockHeldOffShowsDroppedOnlyWhatDidNotGoOut) {
    port.setWritesStalled(true);
    {
        SerialLink::Block whole(link);
        for (const QByteArray& c : {QByteArray("?\r"), Cmd('M', '0'), Cmd('N', 1), Cmd('W', 1)}) {
            link.Send(c.constData(), static_cast<int>(c.size()));
        }
    }
    EndTurn();
    port.passStalled(5 + 3);  // "?\r", the mode and the first three bytes of the tune
    QSignalSpy shown(&link, &SerialLink::sentText);
    Advance(16 * 8 + 300);  // the block's wire time and more than the 255 ms wait
    EXPECT_EQ(link.queuedCommands(), 0);
    ASSERT_EQ(shown.count(), 2);
    EXPECT_EQ(shown[0][0].toString(), "4E 00 00 00 00 00 01 0D dropped");
    EXPECT_EQ(shown[1][0].toString(), "57 01 0D dropped");
    port.setWritesStalled(false);
    EXPECT_EQ(port.written(), QByteArray("?\rM0\rN\0\0", 8));
}

TEST_F(Scheduler, DrainHandsOverEverythingBeforeAClose) {
    link.setClock(nullptr);  // real time: Drain waits for the line
    Send(Cmd('V', 0));
    Send(Cmd('A', 0));
    link.Drain(2000);
    EXPECT_EQ(port.written(), Cmd('V', 0) + Cmd('A', 0));
}

TEST_F(Scheduler, FlushTransmitDropsWaitingCommands) {
    Send(Cmd('N', 1));
    Send(Cmd('W', 1));
    QSignalSpy shown(&link, &SerialLink::sentText);
    link.FlushTransmit();
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown[0][0].toString(), "57 01 0D dropped");
    Advance(200);
    EXPECT_EQ(port.written(), Cmd('N', 1));
}

// A server toggling its options as fast as it can makes a line about the line each
// time: the same line again is left out, at most ten a second are kept, and what was
// left out is counted.
TEST_F(Scheduler, ThePortsOwnLinesAreRateLimited) {
    QStringList shown;
    QObject::connect(&link, &SerialLink::receivedText, [&shown](const QString& t) { shown << t; });
    for (int i = 0; i < 500; ++i) {
        emit port.notice(i % 2 ? QStringLiteral("option on") : QStringLiteral("option off"));
    }
    emit port.notice(QStringLiteral("option off"));  // the same as the last kept: left out
    EXPECT_EQ(shown.size(), SerialLink::kNoticesPerSecond);
    now += 1'100'000'000;
    emit port.notice(QStringLiteral("connected"));
    ASSERT_EQ(shown.size(), SerialLink::kNoticesPerSecond + 2);
    EXPECT_EQ(shown[SerialLink::kNoticesPerSecond],
              QStringLiteral("(491 more lines about the line, the same or too many, left out)"));
    EXPECT_EQ(shown.back(), QStringLiteral("connected"));
}

// Clear-to-send held low for good (the receiver off with its handshake line down, a
// cable half out): after 5 s the link says so in words, and says it is over once a
// command goes through.
TEST_F(Scheduler, ClearToSendLowForFiveSecondsIsToldAndItsEnd) {
    QStringList troubles;
    QObject::connect(&link, &SerialLink::lineTrouble,
                     [&troubles](const QString& t) { troubles << t; });
    port.setWritesStalled(true);
    for (int ms = 0; ms < 4800; ms += 100) {
        Send("X\r");
        Advance(100);
    }
    EXPECT_TRUE(troubles.isEmpty());
    for (int ms = 0; ms < 800; ms += 100) {
        Send("X\r");
        Advance(100);
    }
    EXPECT_EQ(troubles, QStringList{"clear-to-send has been low for 5 s"});
    port.setWritesStalled(false);
    Send("X\r");
    Advance(100);
    EXPECT_EQ(troubles, (QStringList{"clear-to-send has been low for 5 s", QString()}));
}

}  // namespace
