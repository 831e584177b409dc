// The server over a real TCP connection on the loopback: clients are plain sockets, so
// a client that does not read really leaves its answers with the server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "services/network/FakeRigHost.h"
#include "services/network/RigctlServer.h"
#include "services/network/RigctlSession.h"
#include "services/network/TcpTestClient.h"

namespace {

using nettest::Client;
using nettest::RunUntil;

class RigctlServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(QCoreApplication::instance(), nullptr);  // made by the test main
        NetworkControlSettings settings;
        settings.enabled = true;
        settings.port = 0;  // any free port
        QString error;
        ASSERT_TRUE(server.Start(settings, &error)) << error.toStdString();
        port = server.Port();
    }

    FakeRigHost host;
    net::RigctlServer server{host};
    quint16 port = 0;
};

TEST_F(RigctlServerTest, PipelinedCommandsAreAnsweredInOrder) {
    Client c(port);
    ASSERT_TRUE(c.Connected());
    // Several commands in one write, one split over two writes, CR LF endings.
    c.Send("f\nm\r\nF 7100000\nf\n+\\get_freq\nzz\nl STRENGTH\n\\chk_vfo\nM U");
    RunUntil([] { return false; }, std::chrono::milliseconds(20));
    c.Send("SB 2400\nm\n");
    ASSERT_TRUE(c.WaitFor("USB\n2400\n"));
    EXPECT_EQ(c.In(),
              "15000000\nAM\n2250\nRPRT 0\n7100000\n"
              "get_freq:\nFrequency: 7100000\nRPRT 0\n"
              "RPRT -4\n0\n0\nRPRT 0\nUSB\n2400\n");
    EXPECT_DOUBLE_EQ(host.a.freq, 7.1);
}

TEST_F(RigctlServerTest, QuitEndsTheConnectionAfterEarlierAnswers) {
    Client c(port);
    c.Send("f\nq\nf\n");
    ASSERT_TRUE(c.WaitClosed());
    EXPECT_EQ(c.In(), "15000000\n");
    ASSERT_TRUE(RunUntil([&] { return server.ClientCount() == 0; }));
}

TEST_F(RigctlServerTest, ALineOverOneKibibyteClosesOnlyThatConnection) {
    Client bystander(port);
    Client longest(port);
    Client tooLong(port);
    Client endless(port);
    ASSERT_TRUE(RunUntil([&] { return server.ClientCount() == 4; }));
    // 1024 characters before the new line is still a line (an unknown command).
    longest.Send(std::string(1024, 'x') + "\nf\n");
    ASSERT_TRUE(longest.WaitFor("15000000\n"));
    EXPECT_EQ(longest.In(), "RPRT -4\n15000000\n");
    tooLong.Send(std::string(1025, 'x') + "\nf\n");
    EXPECT_TRUE(tooLong.WaitClosed());
    EXPECT_EQ(tooLong.In(), "");
    // A line that never ends is cut off too, however it arrives.
    for (int i = 0; i < 40; ++i)
        endless.Send(std::string(100, 'f'));
    EXPECT_TRUE(endless.WaitClosed());
    bystander.Send("f\n");
    EXPECT_TRUE(bystander.WaitFor("15000000\n"));
    EXPECT_EQ(server.ClientCount(), 2);
}

TEST_F(RigctlServerTest, GarbageIsAnsweredAndHarmsNothing) {
    Client c(port);
    std::string garbage;
    uint32_t x = 12345;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245u + 12345u;
        const char ch = static_cast<char>(x >> 24);
        garbage += ch == 'q' || ch == 'Q' ? 'z' : ch;  // no quitting
        if (i % 50 == 49)
            garbage += '\n';
    }
    c.Send(garbage + "\nf\n");
    ASSERT_TRUE(c.WaitFor("15000000\n"));
    EXPECT_EQ(c.In().find("RPRT 0"), std::string::npos);
    EXPECT_DOUBLE_EQ(host.a.freq, 15.0);
}

TEST_F(RigctlServerTest, SixteenClientsAreServedAndMoreAreRefused) {
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < net::RigctlServer::kMaxClients; ++i) {
        clients.push_back(std::make_unique<Client>(port));
    }
    ASSERT_TRUE(RunUntil([&] { return server.ClientCount() == net::RigctlServer::kMaxClients; }));
    Client refused(port);
    EXPECT_TRUE(refused.WaitClosed());
    for (auto& c : clients) {
        c->Send("f\n");
    }
    for (auto& c : clients) {
        EXPECT_TRUE(c->WaitFor("15000000\n"));
    }
    // A place that comes free is taken again.
    clients.pop_back();
    ASSERT_TRUE(RunUntil([&] { return server.ClientCount() < net::RigctlServer::kMaxClients; }));
    Client next(port);
    next.Send("m\n");
    EXPECT_TRUE(next.WaitFor("AM\n2250\n"));
}

TEST_F(RigctlServerTest, AClientThatStopsReadingDoesNotGrowTheServer) {
    Client idle(port);
    Client other(port);
    std::string requests;
    for (int i = 0; i < 20000; ++i)
        requests += "\\dump_state\n";
    idle.Send(requests.substr(0, 60000));  // more answers than the system buffers
    RunUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_LE(server.PendingOutputBytes(), net::RigctlServer::kMaxPendingOutput + 4096);
    // Others are still served at once.
    other.Send("f\n");
    EXPECT_TRUE(other.WaitFor("15000000\n"));
    // Once it reads again, every answer arrives, whole and in order.
    const size_t asked = 60000 / 12;
    EXPECT_TRUE(idle.WaitFor(net::DumpState(), asked));
    EXPECT_EQ(idle.In().size(), asked * net::DumpState().size());
}

TEST_F(RigctlServerTest, AClientThatEndsItsInputGetsEveryAnswer) {
    const struct {
        std::string input;
        std::string answers;
        double freq;
    } cases[] = {
        {"f\n", "15000000\n", 15.0},
        {"\\get_freq\n", "15000000\n", 15.0},
        {"F 7050000\n", "RPRT 0\n", 7.05},
        {"F 7200000\nF 7300000\nF 7400000\n", "RPRT 0\nRPRT 0\nRPRT 0\n", 7.4},
        // An unfinished last line is no command.
        {"f\nF 7100000", "15000000\n", 15.0},
    };
    for (const auto& c : cases) {
        host.a.freq = 15.0;
        Client client(port);
        client.Send(c.input);
        client.EndInput();
        EXPECT_TRUE(client.WaitClosed()) << c.input;
        EXPECT_EQ(client.In(), c.answers) << c.input;
        EXPECT_DOUBLE_EQ(host.a.freq, c.freq) << c.input;
    }
    // Far more answers than any buffer holds.
    Client many(port);
    std::string requests;
    for (int i = 0; i < 10000; ++i)
        requests += "f\n";
    many.Send(requests);
    many.EndInput();
    EXPECT_TRUE(many.WaitClosed());
    EXPECT_EQ(many.Count("15000000\n"), 10000u);
    EXPECT_TRUE(RunUntil([&] { return server.ClientCount() == 0; }));
}

TEST_F(RigctlServerTest, WithEveryPlaceTakenANewcomerGetsTheIdlestPlace) {
    qint64 now = 0;
    server.SetClock([&now] { return now; });
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < net::RigctlServer::kMaxClients; ++i)
        clients.push_back(std::make_unique<Client>(port));
    ASSERT_TRUE(RunUntil([&] { return server.ClientCount() == net::RigctlServer::kMaxClients; }));
    Client& silent = *clients.front();     // never says anything
    Client& unfinished = *clients.back();  // leaves a line unfinished
    unfinished.Send("f\nF 71");
    ASSERT_TRUE(unfinished.WaitFor("15000000\n"));
    const auto talk = [&] {
        for (size_t i = 1; i + 1 < clients.size(); ++i) {
            clients[i]->Send("f\n");
            ASSERT_TRUE(clients[i]->WaitFor("15000000\n", clients[i]->Count("15000000\n") + 1));
        }
    };
    const auto refused = [&] {
        Client newcomer(port);
        return newcomer.WaitClosed();
    };

    // Nobody idle yet: the newcomer is turned away.
    now = net::RigctlServer::kUnfinishedLineMs;
    talk();
    EXPECT_TRUE(refused());

    // A line unfinished for more than ten seconds gives its place up.
    now = net::RigctlServer::kUnfinishedLineMs + 1;
    talk();
    Client second(port);
    EXPECT_TRUE(unfinished.WaitClosed());
    second.Send("f\n");
    EXPECT_TRUE(second.WaitFor("15000000\n"));

    // No complete line for more than a minute: the silent one's place.
    now = net::RigctlServer::kIdleLineMs + 1;
    talk();
    second.Send("f\n");
    ASSERT_TRUE(second.WaitFor("15000000\n", 2));
    Client third(port);
    EXPECT_TRUE(silent.WaitClosed());
    third.Send("m\n");
    EXPECT_TRUE(third.WaitFor("AM\n2250\n"));

    // Everyone keeps talking: every place is kept.
    EXPECT_TRUE(refused());
    EXPECT_EQ(server.ClientCount(), net::RigctlServer::kMaxClients);
    for (size_t i = 1; i + 1 < clients.size(); ++i) {
        clients[i]->Send("f\n");
        EXPECT_TRUE(clients[i]->WaitFor("15000000\n", 4));
    }
}

TEST_F(RigctlServerTest, ClientsAreLoggedComingLeavingAndTurnedAwayAtABoundedRate) {
    qint64 now = 0;
    server.SetClock([&now] { return now; });
    std::vector<std::string> lines;
    QObject::connect(&server, &net::RigctlServer::clientLog,
                     [&lines](const QString& line) { lines.push_back(line.toStdString()); });
    const std::string peer = "network client 127.0.0.1";
    {
        Client quits(port);
        quits.Send("q\n");
        ASSERT_TRUE(quits.WaitClosed());
        Client tooLong(port);
        tooLong.Send(std::string(1025, 'x') + "\n");
        ASSERT_TRUE(tooLong.WaitClosed());
    }
    ASSERT_TRUE(RunUntil([&] { return lines.size() == 4; }));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         peer + " connected", peer + " disconnected", peer + " connected",
                         peer + " disconnected: it sent a line of more than 1024 bytes"}));

    // Sixteen more within the minute: three more are told, the others counted.
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < net::RigctlServer::kMaxClients; ++i)
        clients.push_back(std::make_unique<Client>(port));
    ASSERT_TRUE(RunUntil([&] { return server.ClientCount() == net::RigctlServer::kMaxClients; }));
    EXPECT_EQ(lines.size(), 7u);

    // A minute on, with every place taken and in use, a newcomer is turned away: the
    // summary of the minute before, then the refusal.
    now = net::ConnectionLog::kWindowMs + 1;
    for (auto& c : clients) {
        c->Send("f\n");
        ASSERT_TRUE(c->WaitFor("15000000\n"));
    }
    {
        Client refused(port);
        ASSERT_TRUE(refused.WaitClosed());
    }
    ASSERT_TRUE(RunUntil([&] { return lines.size() == 9; }));
    EXPECT_EQ(lines[7], "... and 13 more connections from 127.0.0.1 in the last 60 s");
    EXPECT_EQ(lines[8], peer + " refused: all 16 places are taken and none is idle");

    // Of the sixteen leaving, the three told are told leaving.
    clients.clear();
    ASSERT_TRUE(RunUntil([&] { return server.ClientCount() == 0; }));
    EXPECT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines.back(), peer + " disconnected");
}

TEST(RigctlServerStartTest, FailuresGiveOneClearMessage) {
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    FakeRigHost host;
    QTcpServer occupied;
    ASSERT_TRUE(occupied.listen(QHostAddress::LocalHost));
    const struct {
        const char* address;
        int port;
        const char* allow;
        const char* message;
    } cases[] = {
        {"127.0.0.1", occupied.serverPort(), "", "cannot listen on 127.0.0.1 port"},
        {"radio.example", 4532, "", "\"radio.example\" is not an IP address"},
        {"127.0.0.1", 70000, "", "70000 is not a TCP port"},
        {"127.0.0.1", 0, "10.0.0.0/40", "\"10.0.0.0/40\" is neither an IP address nor a subnet"},
        {"127.0.0.1", 0, "::/96, 10.1", "\"10.1\" is neither an IP address nor a subnet"},
    };
    for (const auto& c : cases) {
        net::RigctlServer server(host);
        NetworkControlSettings s;
        s.address = c.address;
        s.port = c.port;
        s.allow = c.allow;
        QString error;
        EXPECT_FALSE(server.Start(s, &error)) << c.address;
        EXPECT_FALSE(server.Listening());
        EXPECT_TRUE(error.startsWith("Network control is off: ")) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.message))) << error.toStdString();
    }
    net::RigctlServer server(host);
    NetworkControlSettings s;
    s.address = "localhost";
    s.port = 0;
    EXPECT_TRUE(server.Start(s, nullptr));
    EXPECT_TRUE(server.Listening());
}

}  // namespace
