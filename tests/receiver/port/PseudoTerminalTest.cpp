// The real serial code path over a pseudo-terminal: what CQtSerialPort writes arrives
// at the master side, and what the master writes arrives as a reception.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "receiver/port/CQtSerialPort.h"
#include "receiver/port/SerialLink.h"
#include "receiver/protocol/RadioCommands.h"

using namespace radiolink;

namespace {

class PseudoTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        // Serial ports are locked by device name. Another process on this machine
        // (a parallel test) may still hold the lock of a terminal number whose master
        // has just gone; such a terminal is set aside and another one taken.
        for (int attempt = 0; attempt < 20 && master < 0; ++attempt) {
            const int fd = OpenMaster();
            ASSERT_GE(fd, 0);
            const QString path = QString::fromLocal8Bit(ptsname(fd));
            CQtSerialPort probe;
            if (probe.open(path) == ISerialPort::OpenResult::Ok) {
                probe.close();
                master = fd;
                slavePath = path;
            } else {
                spares.push_back(fd);
            }
        }
        ASSERT_GE(master, 0);
    }
    void TearDown() override {
        if (master >= 0) {
            ::close(master);
        }
        for (int fd : spares) {
            ::close(fd);
        }
    }

    static int OpenMaster() {
        const int fd = posix_openpt(O_RDWR | O_NOCTTY);
        if (fd < 0 || grantpt(fd) != 0 || unlockpt(fd) != 0 || ptsname(fd) == nullptr) {
            return -1;
        }
        termios t{};
        if (tcgetattr(fd, &t) != 0) {
            return -1;
        }
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        return fd;
    }

    // Reads from the master until count bytes arrived or the deadline passed, running
    // the event loop so that QSerialPort can write.
    QByteArray ReadMaster(int count, int timeoutMs = 10000) {
        QByteArray got;
        QDeadlineTimer deadline(timeoutMs);
        while (got.size() < count && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 10) > 0 && (p.revents & POLLIN)) {
                char buf[64];
                const ssize_t n = ::read(master, buf, sizeof buf);
                if (n > 0) {
                    got.append(buf, static_cast<int>(n));
                }
            }
        }
        return got;
    }

    int master = -1;
    QString slavePath;
    std::vector<int> spares;
};

TEST_F(PseudoTerminal, CommandsAndRepliesTravelOverTheLine) {
    ReceiverState state;
    state.radio_freq = 15.0;
    state.Mode = '0';
    state.m_FilterNumber = 2;
    CQtSerialPort port;
    SerialLink link(port, state);
    const SerialLink::OpenOutcome o = link.Open(slavePath);
    ASSERT_TRUE(o.ok()) << o.message.toStdString();
    EXPECT_EQ(state.idCommDev, 0);

    const RadioCommand tune = TuneCommand(state);
    link.Send(tune.data(), tune.size());
    EXPECT_EQ(ReadMaster(8), QByteArray("\x4E\x5D\xBF\x1A\xA9\x55\x4F\x0D", 8));

    QSignalSpy replies(&link, &SerialLink::replyReceived);
    ASSERT_EQ(::write(master, "X\x01", 2), 2);
    ASSERT_EQ(::write(master, "\x00\r", 2), 2);
    QDeadlineTimer deadline(10000);
    QByteArray all;
    while (!all.endsWith('\r') && !deadline.hasExpired()) {
        if (replies.wait(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())))) {
            for (const auto& args : replies) {
                all += args[0].toByteArray();
            }
            replies.clear();
        }
    }
    EXPECT_EQ(all, QByteArray("X\x01\x00\r", 4));
}

TEST_F(PseudoTerminal, TheTransmitQueueIsBounded) {
    CQtSerialPort port;
    ASSERT_EQ(port.open(slavePath), ISerialPort::OpenResult::Ok);
    // Without the event loop nothing drains: after 4096 bytes further commands are
    // refused and reported in the error word.
    const QByteArray cmd("N\x5D\xBF\x1A\xA9\x55\x4F\r", 8);
    int accepted = 0;
    for (int i = 0; i < 600; ++i) {
        accepted += port.write(cmd.constData(), cmd.size()) == cmd.size() ? 1 : 0;
    }
    EXPECT_EQ(accepted, ISerialPort::kQueueSize / 8);
    EXPECT_EQ(port.takeErrorWord() & ISerialPort::ErrorTransmitFull,
              ISerialPort::ErrorTransmitFull);
    port.flushTransmit();
    EXPECT_EQ(port.write(cmd.constData(), cmd.size()), cmd.size());
}

TEST_F(PseudoTerminal, ADeviceInUseIsAlreadyOpen) {
    ReceiverState first;
    CQtSerialPort port1;
    SerialLink link1(port1, first);
    ASSERT_TRUE(link1.Open(slavePath).ok());
    ReceiverState second;
    CQtSerialPort port2;
    SerialLink link2(port2, second);
    const SerialLink::OpenOutcome o = link2.Open(slavePath);
    EXPECT_EQ(o.result, ISerialPort::OpenResult::AlreadyOpen);
    EXPECT_EQ(o.message,
              "Communications port " + slavePath +
                  " already open.\r\n\r\nThe port may be locked by another application.\r\n\r\n" +
                  slavePath + ": in use by another program.");
    EXPECT_EQ(second.idCommDev, -1);
    EXPECT_TRUE(link1.isOpen());
}

TEST_F(PseudoTerminal, ADeviceInUseUnderAnotherNameIsAlreadyOpen) {
    // The names a device goes by: its own, a stable link to it (as /dev/serial/by-id
    // has) and a link to that link. Exclusive use does not stop root, so only the lock
    // keeps a second program off the line, and it is the device's, whatever the name.
    QTemporaryDir dir;
    const QString byId = dir.filePath(QStringLiteral("usb-Corvane_Varnel-if00"));
    const QString chained = dir.filePath(QStringLiteral("receiver"));
    ASSERT_TRUE(QFile::link(slavePath, byId));
    ASSERT_TRUE(QFile::link(byId, chained));
    const QString names[] = {slavePath, byId, chained};
    for (const QString& first : names) {
        for (const QString& second : names) {
            CQtSerialPort holder;
            ASSERT_EQ(holder.open(first), ISerialPort::OpenResult::Ok) << first.toStdString();
            CQtSerialPort other;
            EXPECT_EQ(other.open(second), ISerialPort::OpenResult::AlreadyOpen)
                << first.toStdString() << " then " << second.toStdString();
            EXPECT_FALSE(other.isOpen());
            EXPECT_TRUE(holder.isOpen());
            // Closed, the device is free under every name.
            holder.close();
            EXPECT_EQ(other.open(second), ISerialPort::OpenResult::Ok) << second.toStdString();
        }
    }
}

TEST_F(PseudoTerminal, AVanishingDeviceClosesThePortWithoutHarm) {
    ReceiverState state;
    CQtSerialPort port;
    SerialLink link(port, state);
    ASSERT_TRUE(link.Open(slavePath).ok());
    QSignalSpy lost(&link, &SerialLink::portLost);
    ::close(master);  // the other end hangs up, as a pulled USB adapter does
    master = -1;
    // Nudge the port: a write or read on a hung-up line fails.
    for (int i = 0; i < 100 && lost.count() == 0; ++i) {
        link.Send("X\r", 2);
        lost.wait(50);
    }
    ASSERT_EQ(lost.count(), 1);
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(state.idCommDev, -1);
    link.Send("X\r", 2);  // still fine: nothing is written
}

// A pseudo-terminal named by its number is not looked for once it is gone: the next
// program to open one (a terminal window) gets the number, and the receiver's bytes
// would land in its terminal.
TEST_F(PseudoTerminal, ALostTerminalNamedByItsNumberIsNotOpenedAgain) {
    ReceiverState state;
    CQtSerialPort port;
    SerialLink link(port, state);
    ASSERT_TRUE(link.Open(slavePath).ok());
    QSignalSpy lost(&link, &SerialLink::portLost);
    QSignalSpy returned(&link, &SerialLink::portReturned);
    ::close(master);
    master = -1;
    for (int i = 0; i < 100 && lost.count() == 0; ++i) {
        link.Send("X\r", 2);
        lost.wait(50);
    }
    ASSERT_EQ(lost.count(), 1);
    EXPECT_FALSE(link.watching());
    // A stranger's terminal, most likely under the same number.
    const int stranger = OpenMaster();
    ASSERT_GE(stranger, 0);
    returned.wait(3 * SerialLink::kReturnCheckMs);
    EXPECT_EQ(returned.count(), 0);
    EXPECT_FALSE(link.isOpen());
    pollfd p{stranger, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 0) << "something was written into " << ptsname(stranger);
    ::close(stranger);
}

}  // namespace
