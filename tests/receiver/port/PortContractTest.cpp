// What every serial port promises the link, checked against the fake port, the real
// one on a pseudo-terminal and the network ports (raw TCP, and telnet with the
// com-port option) against a local server: a reception is complete at the carriage return, a
// read takes at most what is asked, the receive queue holds 4096 bytes, and a device
// that goes away closes the port and says so.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "receiver/port/CQtSerialPort.h"
#include "receiver/port/CRfc2217SerialPort.h"
#include "receiver/port/CTcpSerialPort.h"
#include "receiver/protocol/TelnetComPort.h"
#include "support/FakeSerialPort.h"

using namespace radiolink;

namespace {

class PortHarness {
  public:
    virtual ~PortHarness() = default;
    virtual bool Open() = 0;
    virtual ISerialPort& Port() = 0;
    // The line delivers bytes; returns once the port has taken them in.
    virtual void Deliver(const QByteArray& bytes) = 0;
    // The device goes away (adapter pulled, other end closed).
    virtual void Lose() = 0;
};

class FakeHarness : public PortHarness {
  public:
    bool Open() override { return port_.open("/dev/ttyUSB0") == ISerialPort::OpenResult::Ok; }
    ISerialPort& Port() override { return port_; }
    void Deliver(const QByteArray& bytes) override { port_.feed(bytes); }
    void Lose() override { port_.setUnplugged(true); }

  private:
    FakeSerialPort port_;
};

class PtyHarness : public PortHarness {
  public:
    ~PtyHarness() override {
        port_.close();
        for (int fd : fds_) {
            ::close(fd);
        }
    }
    bool Open() override {
        // A terminal number whose lock another process still holds is set aside.
        for (int attempt = 0; attempt < 20; ++attempt) {
            const int fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
            if (fd < 0 || grantpt(fd) != 0 || unlockpt(fd) != 0 || ptsname(fd) == nullptr) {
                return false;
            }
            fds_.push_back(fd);
            termios t{};
            tcgetattr(fd, &t);
            cfmakeraw(&t);
            tcsetattr(fd, TCSANOW, &t);
            if (port_.open(QString::fromLocal8Bit(ptsname(fd))) == ISerialPort::OpenResult::Ok) {
                master_ = fd;
                return true;
            }
        }
        return false;
    }
    ISerialPort& Port() override { return port_; }
    void Deliver(const QByteArray& bytes) override {
        // The terminal takes a few kilobytes at a time; the port empties it from the
        // event loop.
        qsizetype done = 0;
        QDeadlineTimer deadline(5000);
        while (done < bytes.size() && !deadline.hasExpired()) {
            const ssize_t n = ::write(master_, bytes.constData() + done,
                                      static_cast<size_t>(bytes.size() - done));
            if (n > 0) {
                done += n;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // Until the terminal is empty and the port has had its turn.
        for (int quiet = 0; quiet < 5 && !deadline.hasExpired();) {
            int pending = 0;
            ::ioctl(master_, TIOCOUTQ, &pending);
            quiet = pending == 0 ? quiet + 1 : 0;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            ::usleep(2000);
        }
    }
    void Lose() override {
        ::close(master_);
        for (int& fd : fds_) {
            if (fd == master_) {
                fd = -1;
            }
        }
        fds_.erase(std::remove(fds_.begin(), fds_.end(), -1), fds_.end());
        master_ = -1;
    }

  private:
    CQtSerialPort port_;
    std::vector<int> fds_;
    int master_ = -1;
};

// A server on the loopback that stands for the terminal server: what it writes is
// what the line delivers. The telnet server says nothing of its own and escapes the
// receiver's bytes; it listens on the IPv6 loopback where the machine has one.
template <typename NetworkPort>
class NetworkHarness : public PortHarness {
  public:
    static constexpr bool kTelnet = std::is_same_v<NetworkPort, CRfc2217SerialPort>;
    ~NetworkHarness() override { port_.close(); }
    bool Open() override {
        QString host = QStringLiteral("127.0.0.1");
        if (kTelnet && server_.listen(QHostAddress::LocalHostIPv6)) {
            host = QStringLiteral("[::1]");
        } else if (!server_.listen(QHostAddress::LocalHost)) {
            return false;
        }
        const QString address = QStringLiteral("%1://%2:%3")
                                    .arg(kTelnet ? "rfc2217" : "tcp", host)
                                    .arg(server_.serverPort());
        QSignalSpy up(&port_, &ISerialPort::portReturned);
        if (port_.open(address) != ISerialPort::OpenResult::Ok) {
            return false;
        }
        if (!server_.waitForNewConnection(3000) || (up.count() == 0 && !up.wait(3000))) {
            return false;
        }
        peer_ = server_.nextPendingConnection();
        return peer_ != nullptr && port_.isOpen();
    }
    ISerialPort& Port() override { return port_; }
    void Deliver(const QByteArray& bytes) override {
        const std::string wire =
            kTelnet ? TelnetComPort::Escape(bytes.constData(), static_cast<size_t>(bytes.size()))
                    : bytes.toStdString();
        peer_->write(wire.data(), static_cast<qint64>(wire.size()));
        QDeadlineTimer deadline(5000);
        while (peer_->bytesToWrite() > 0 && !deadline.hasExpired()) {
            peer_->waitForBytesWritten(100);
        }
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            ::usleep(2000);
        }
    }
    void Lose() override {
        server_.close();
        peer_->abort();
    }

  private:
    NetworkPort port_;
    QTcpServer server_;
    QTcpSocket* peer_ = nullptr;
};

using Factory = std::unique_ptr<PortHarness> (*)();

std::string HarnessName(size_t index) {
    static const char* const names[] = {"FakePort", "PseudoTerminal", "RawTcp", "Rfc2217"};
    return names[index];
}

class PortContract : public ::testing::TestWithParam<Factory> {
  protected:
    void SetUp() override {
        h = GetParam()();
        ASSERT_TRUE(h->Open());
    }
    std::unique_ptr<PortHarness> h;
};

TEST_P(PortContract, AReceptionIsCompleteAtTheCarriageReturn) {
    ISerialPort& port = h->Port();
    QSignalSpy events(&port, &ISerialPort::eventCharacterReceived);
    h->Deliver(QByteArray("X\x01", 2));
    EXPECT_EQ(events.count(), 0);
    EXPECT_FALSE(port.takeEventFlag());
    h->Deliver(QByteArray("\x00\r", 2));
    EXPECT_EQ(events.count(), 1);
    EXPECT_TRUE(port.takeEventFlag());
    EXPECT_FALSE(port.takeEventFlag());  // read and cleared
    EXPECT_EQ(port.read(255), QByteArray("X\x01\x00\r", 4));
    EXPECT_EQ(port.read(255), QByteArray());
}

TEST_P(PortContract, AReadTakesAtMostWhatIsAskedOldestFirst) {
    ISerialPort& port = h->Port();
    h->Deliver(QByteArray(300, 'A') + QByteArray(10, 'B') + '\r');
    EXPECT_EQ(port.read(255), QByteArray(255, 'A'));
    EXPECT_EQ(port.read(255), QByteArray(45, 'A') + QByteArray(10, 'B') + '\r');
}

TEST_P(PortContract, TheReceiveQueueHolds4096BytesAndTellsOfTheRest) {
    ISerialPort& port = h->Port();
    QSignalSpy events(&port, &ISerialPort::eventCharacterReceived);
    h->Deliver(QByteArray(4095, 'A') + "BC\r");  // 'C' and the return do not fit
    EXPECT_EQ(events.count(), 0);
    EXPECT_EQ(port.takeErrorWord() & ISerialPort::ErrorReceiveOverflow,
              ISerialPort::ErrorReceiveOverflow);
    EXPECT_EQ(port.read(5000), QByteArray(4095, 'A') + 'B');
    h->Deliver("\r");  // room again
    EXPECT_EQ(events.count(), 1);
    EXPECT_EQ(port.read(255), "\r");
    EXPECT_EQ(port.takeErrorWord() & ISerialPort::ErrorReceiveOverflow, 0);
}

TEST_P(PortContract, ALostDeviceClosesThePortWithinASecond) {
    ISerialPort& port = h->Port();
    QSignalSpy lost(&port, &ISerialPort::portLost);
    const qint64 start = QDeadlineTimer::current().deadline();
    h->Lose();
    if (lost.count() == 0) {
        lost.wait(1000);
    }
    ASSERT_EQ(lost.count(), 1);
    EXPECT_LT(QDeadlineTimer::current().deadline() - start, 1000);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.takeErrorWord() & ISerialPort::ErrorIo, ISerialPort::ErrorIo);
    EXPECT_EQ(port.read(255), QByteArray());
    EXPECT_LT(port.write("X\r", 2), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(lost.count(), 1);  // once
}

INSTANTIATE_TEST_SUITE_P(
    Ports, PortContract,
    ::testing::Values(
        +[]() -> std::unique_ptr<PortHarness> { return std::make_unique<FakeHarness>(); },
        +[]() -> std::unique_ptr<PortHarness> { return std::make_unique<PtyHarness>(); },
        +[]() -> std::unique_ptr<PortHarness> {
            return std::make_unique<NetworkHarness<CTcpSerialPort>>();
        },
        +[]() -> std::unique_ptr<PortHarness> {
            return std::make_unique<NetworkHarness<CRfc2217SerialPort>>();
        }),
    [](const ::testing::TestParamInfo<Factory>& info) { return HarnessName(info.index); });

}  // namespace
