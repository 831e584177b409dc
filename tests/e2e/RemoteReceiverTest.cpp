// The real program driving a distant receiver: varnel-sim behind Debian's ser2net on
// the loopback, as raw TCP and as telnet with the com-port option. The start-up
// reaches the receiver intact (a tuning word with a 0xFF byte among it), replies come
// back, the server dies and returns and the program finds it again by itself; an
// address that leads nowhere, and a server that takes the connection and passes
// nothing on, leave the program responsive and say so.
#include <QTcpServer>
#include <QTcpSocket>

#include <string>
#include <vector>

#include "e2e/ProgramFixture.h"
#include "e2e/Ser2netRig.h"
#include "support/StartupBytes.h"

namespace {

using e2e::Clock;
using e2e::Ms;
using e2e::Ser2net;
using e2e::SimProcess;

// 15.000344 MHz tunes with the words 5DBF 21FF: the 0xFF must travel escaped on a
// telnet connection and arrive as one byte.
const char kFrequencySetting[] = "VFO-A FREQUENCY=15.000344\n";
const QByteArray kTuneWithFF = e2e::Bytes({'N', 0x5D, 0xBF, 0x21, 0xFF, 0x55, 0x4F, 0x0D});

std::vector<QByteArray> StartupCommands() {
    std::vector<QByteArray> commands;
    for (const std::string& hex : testsupport::DefaultStartupCommands()) {
        commands.push_back(QByteArray::fromStdString(testsupport::BytesOfHex(hex)));
    }
    commands[3] = kTuneWithFF;
    return commands;
}

class RemoteReceiver : public e2e::ProgramTest,
                       public ::testing::WithParamInterface<Ser2net::Kind> {
  protected:
    void SetUp() override {
        e2e::ProgramTest::SetUp();
        ASSERT_FALSE(Ser2net::Program().isEmpty()) << "ser2net is not installed";
    }
    QByteArray Address(quint16 port) const {
        return (GetParam() == Ser2net::Kind::Telnet ? "rfc2217://127.0.0.1:" : "tcp://127.0.0.1:") +
               QByteArray::number(port);
    }
    bool LogHas(const std::function<bool(const QByteArray&)>& done, int timeoutMs) {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done(ReadFile("comms.txt"))) {
            if (Clock::now() > end) {
                return false;
            }
            ::usleep(50 * 1000);
        }
        return true;
    }
};

TEST_P(RemoteReceiver, StartsAnswersSurvivesTheServersDeathAndMutesAtExit) {
    SimProcess sim;
    ASSERT_TRUE(sim.Start());
    const quint16 port = e2e::FreeLoopbackPort();
    Ser2net server(dir.path());
    ASSERT_TRUE(server.Start(sim.device(), port, GetParam()));
    WriteSettings("[INTERFACE]\nCOMPORT=" + Address(port) + "\n[OPERATING STATUS]\n" +
                  kFrequencySetting + "[SPECIAL]\nCOMMLOG=1\n");
    Launch();

    // The whole start-up, exactly, at the receiver.
    const std::vector<QByteArray> startup = StartupCommands();
    ASSERT_TRUE(sim.WaitFor([&] { return sim.Find(startup) >= 0; }, 20000)) << sim.Dump();

    // Replies come back: the version text ("VER" is 56 45 52) and signal readings.
    EXPECT_TRUE(LogHas(
        [](const QByteArray& log) { return log.contains("56 45 52") && log.count("R> 58 ") >= 3; },
        10000))
        << ReadFile("comms.txt").right(1500).toStdString();
    // Over telnet the server confirmed the receiver's line as asked.
    if (GetParam() == Ser2net::Kind::Telnet) {
        EXPECT_TRUE(ReadFile("comms.txt")
                        .contains(Address(port) + ": line set to 1200 baud, 8N1, RTS/CTS"));
    }

    // The server dies; while it is away the program keeps trying, and once it is back
    // the receiver is initialised again within 3 s.
    server.Stop(SIGKILL);
    sim.Collect();
    const size_t beforeReturn = sim.trace().size();
    ::usleep(700 * 1000);
    ASSERT_TRUE(server.Start(sim.device(), port, GetParam()));
    const double back = e2e::SteadySeconds(std::chrono::steady_clock::now());
    int again = -1;
    ASSERT_TRUE(sim.WaitFor([&] { return (again = sim.Find(startup, beforeReturn)) >= 0; }, 6000))
        << sim.Dump(beforeReturn);
    const double last = sim.trace()[static_cast<size_t>(again) + startup.size() - 1].at;
    EXPECT_LT(last - back, 3.0) << "initialised " << last - back << " s after the server's return";
    EXPECT_TRUE(ReadFile("comms.txt").contains(": closed by the server"));

    // The accepted exit: the mute reaches the receiver before the connection closes.
    sim.Collect();
    const size_t beforeExit = sim.trace().size();
    Terminate();
    EXPECT_TRUE(sim.WaitFor(
        [&] {
            return sim.Find(
                       {e2e::Bytes({'V', 0x00, 0x3F, 0x0D}), e2e::Bytes({'A', 0x00, 0x3F, 0x0D})},
                       beforeExit) >= 0;
        },
        3000))
        << sim.Dump(beforeExit);
}

INSTANTIATE_TEST_SUITE_P(Ser2net, RemoteReceiver,
                         ::testing::Values(Ser2net::Kind::Raw, Ser2net::Kind::Telnet),
                         [](const ::testing::TestParamInfo<Ser2net::Kind>& info) {
                             return std::string(info.param == Ser2net::Kind::Raw ? "RawTcp"
                                                                                 : "Rfc2217");
                         });

using RemoteAddress = e2e::ProgramTest;

TEST_F(RemoteAddress, NowhereToConnectIsToldAndTheProgramStaysResponsive) {
    struct Row {
        QByteArray address;
        const char* told;  // what the log says after the address; empty: any reason
    };
    const QByteArray refused = "rfc2217://127.0.0.1:" + QByteArray::number(e2e::FreeLoopbackPort());
    const Row rows[] = {
        {refused, ": Connection refused"},
        {"tcp://192.0.2.1:3000", ": "},  // a documentation address: unreachable
        {"tcp://no-such-receiver.invalid:3000", ": "},
    };
    for (const Row& r : rows) {
        WriteSettings("[INTERFACE]\nCOMPORT=" + r.address + "\n[SPECIAL]\nCOMMLOG=1\n");
        const auto start = Clock::now();
        Launch();
        const QByteArray told = "R> " + r.address + r.told;
        QByteArray log;
        while (!(log = ReadFile("comms.txt")).contains(told) &&
               Clock::now() - start < std::chrono::seconds(8)) {
            ::usleep(50 * 1000);
        }
        EXPECT_TRUE(log.contains(told)) << r.address.toStdString() << "\n"
                                        << log.right(800).toStdString();
        // Nothing waits on the network: the program ends at once when asked.
        const auto exitAsked = Clock::now();
        Terminate();
        EXPECT_LT(Ms(Clock::now() - exitAsked), 3000) << r.address.toStdString();
        // The address stays as the operator gave it.
        EXPECT_TRUE(ReadFile("varnel.ini").contains("COMPORT=" + r.address))
            << r.address.toStdString();
        QFile::remove(dir.filePath("comms.txt"));
    }
}

TEST_F(RemoteAddress, AServerThatPassesNothingOnIsLeftAndTriedAgain) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    WriteSettings("[INTERFACE]\nCOMPORT=tcp://127.0.0.1:" +
                  QByteArray::number(server.serverPort()) + "\n[SPECIAL]\nCOMMLOG=1\n");
    Launch();
    ASSERT_TRUE(server.waitForNewConnection(10000));
    QTcpSocket* first = server.nextPendingConnection();
    // The start-up arrives, then only signal requests, never answered.
    QByteArray in;
    while (in.size() < 27 && first->waitForReadyRead(5000)) {
        in += first->readAll();
    }
    EXPECT_EQ(in.left(27), QByteArray::fromStdString(testsupport::DefaultStartupBytes()));
    // The silence rule gives the connection up and the program connects again.
    const auto start = Clock::now();
    EXPECT_TRUE(first->state() == QAbstractSocket::UnconnectedState ||
                first->waitForDisconnected(5000));
    ASSERT_TRUE(server.waitForNewConnection(5000));
    EXPECT_LT(Ms(Clock::now() - start), 4000);
    QTcpSocket* second = server.nextPendingConnection();
    in.clear();
    while (in.size() < 27 && second->waitForReadyRead(5000)) {
        in += second->readAll();
    }
    EXPECT_TRUE(in.startsWith("?\r")) << in.toHex(' ').toStdString();
    Terminate();
    EXPECT_TRUE(ReadFile("comms.txt").contains(": the receiver does not answer"));
}

}  // namespace
