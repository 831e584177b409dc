// The real program with network control on, on a pseudo-terminal with a silent
// scripted receiver on the other end: a client tunes it and the tuning command appears
// on the line; clients polling it put nothing on the line.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "services/network/TcpTestClient.h"
#include "sim/PseudoTerminal.h"
#include "sim/TuningDecoder.h"

namespace {

using nettest::Client;
using nettest::Clock;
using nettest::RunUntil;

QString ProgramPath() {
    const QByteArray dir = qgetenv("VARNEL_BUILD_DIR");
    return QDir(dir.isEmpty() ? QStringLiteral(".") : QString::fromLocal8Bit(dir))
        .filePath(QStringLiteral("varnel"));
}

// The receiver's end of the line: everything the program wrote.
class Line {
  public:
    bool Open(std::string& error) { return m_pty.open(error); }
    std::string Path() const { return m_pty.slavePath(); }
    // Takes what has arrived without waiting.
    void Drain() {
        char buf[256];
        for (;;) {
            const ssize_t n = ::read(m_pty.masterFd(), buf, sizeof buf);
            if (n <= 0)
                return;
            m_in.append(buf, static_cast<int>(n));
        }
    }
    template <typename Pred>
    bool WaitFor(Pred pred, std::chrono::milliseconds timeout) {
        return RunUntil(
            [&] {
                Drain();
                return pred(m_in);
            },
            timeout);
    }
    const QByteArray& In() const { return m_in; }

  private:
    sim::PseudoTerminal m_pty;
    QByteArray m_in;
};

// The frequency (MHz) of every tuning command in bytes.
std::vector<double> TunedFrequencies(const QByteArray& bytes) {
    std::vector<double> out;
    for (int i = bytes.indexOf('N'); i >= 0 && i + 8 <= bytes.size();
         i = bytes.indexOf('N', i + 1)) {
        if (bytes[i + 7] != '\r')
            continue;
        const auto word = [&](int at) {
            return static_cast<uint16_t>((static_cast<uint8_t>(bytes[at]) << 8) |
                                         static_cast<uint8_t>(bytes[at + 1]));
        };
        out.push_back(sim::decodeTuningWords(word(i + 1), word(i + 3), word(i + 5)).centreMHz);
    }
    return out;
}

quint16 FreePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

// A client that may have to wait for the program to start listening.
std::unique_ptr<Client> Connect(quint16 port) {
    std::unique_ptr<Client> c;
    RunUntil(
        [&] {
            c = std::make_unique<Client>(port);
            return c->Connected();
        },
        std::chrono::seconds(20));
    return c;
}

class NetworkControlProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(QCoreApplication::instance(), nullptr);  // made by the test main
        ASSERT_TRUE(QFile::exists(ProgramPath())) << ProgramPath().toStdString();
        ASSERT_TRUE(dir.isValid());
        std::string error;
        ASSERT_TRUE(line.Open(error)) << error;
        netPort = FreePort();
        ASSERT_NE(netPort, 0);
        QFile f(dir.filePath("varnel.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[INTERFACE]\nCOMPORT=") + line.Path().c_str() +
                "\n[NETWORK CONTROL]\nENABLED=1\nPORT=" + QByteArray::number(netPort) + "\n");
        f.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(dir.path());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(ProgramPath(), {});
        ASSERT_TRUE(program.waitForStarted(10000));
        // The start-up sequence (27 bytes) has gone out: the receiver is initialised.
        ASSERT_TRUE(line.WaitFor([](const QByteArray& in) { return in.size() >= 27; },
                                 std::chrono::seconds(20)));
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    QTemporaryDir dir;
    Line line;
    QProcess program;
    quint16 netPort = 0;
};

TEST_F(NetworkControlProgramTest, AClientTunesTheReceiverOverTheLine) {
    const std::vector<double> startup = TunedFrequencies(line.In());
    ASSERT_EQ(startup.size(), 1u);
    EXPECT_NEAR(startup[0], 15.0, 20e-6);

    std::unique_ptr<Client> client = Connect(netPort);
    ASSERT_TRUE(client && client->Connected());
    const int before = line.In().size();
    client->Send("F 7100000\nf\n+\\get_mode\n");
    ASSERT_TRUE(client->WaitFor("RPRT 0\n", 2)) << client->In();
    EXPECT_EQ(client->In(), "RPRT 0\n7100000\nget_mode:\nMode: AM\nPassband: 8000\nRPRT 0\n");
    ASSERT_TRUE(line.WaitFor(
        [before](const QByteArray& in) { return !TunedFrequencies(in.mid(before)).empty(); },
        std::chrono::seconds(5)));
    const std::vector<double> tuned = TunedFrequencies(line.In().mid(before));
    ASSERT_EQ(tuned.size(), 1u);
    EXPECT_NEAR(tuned[0], 7.1, 20e-6);

    // The settings are saved at exit with the others.
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(15000));
    QFile f(dir.filePath("varnel.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray ini = f.readAll();
    EXPECT_TRUE(ini.contains("VFO-A FREQUENCY=07.100000")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("[NETWORK CONTROL]")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("ADDRESS=127.0.0.1")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("PORT=" + QByteArray::number(netPort))) << ini.toStdString();
}

TEST_F(NetworkControlProgramTest, ClientsPollingTenTimesASecondAddNothingToTheLine) {
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(Connect(netPort));
        ASSERT_TRUE(clients.back() && clients.back()->Connected());
    }
    line.Drain();
    const int before = line.In().size();
    // Each client asks f, m and l STRENGTH every 100 ms for three seconds.
    const auto start = Clock::now();
    for (int tick = 0; tick < 30; ++tick) {
        for (auto& c : clients) {
            c->Send("f\nm\nl STRENGTH\n");
        }
        RunUntil(
            [&] { return Clock::now() >= start + std::chrono::milliseconds(100 * (tick + 1)); },
            std::chrono::seconds(1));
        for (auto& c : clients) {
            c->Pull();
        }
        line.Drain();
    }
    for (auto& c : clients) {
        ASSERT_TRUE(c->WaitFor("15000000\nAM\n", 30)) << c->In();
    }
    // The silent receiver is only asked for its signal, as it would be without clients.
    QByteArray during = line.In().mid(before);
    const int requests = during.count("X\r");
    EXPECT_EQ(during.replace("X\r", ""), QByteArray())
        << line.In().mid(before).toHex(' ').toStdString();
    EXPECT_LE(requests, 5);
}

}  // namespace
