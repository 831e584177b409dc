// The headless program on a distant receiver over a slow, lossy network and against a
// server without its device: varnel-sim behind Debian's ser2net, reached through a
// small proxy on the loopback that delays every piece of data and, now and then, holds
// one back for as long as TCP's retransmission of a lost packet takes (what a lost
// packet looks like above TCP: everything after it waits, in order).
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <deque>
#include <memory>
#include <random>

#include "e2e/ProgramFixture.h"
#include "e2e/Ser2netRig.h"

namespace {

using e2e::Ser2net;
using e2e::SimProcess;

// Connections on a loopback port are passed on to another port, each direction's data
// delivered oneWayMs late, and a share of the pieces held back a retransmission's time
// longer (later data waits behind them).
class DelayProxy : public QObject {
  public:
    DelayProxy(quint16 target, int oneWayMs, double lossShare, int retransmitMs)
        : target_(target), oneWayMs_(oneWayMs), loss_(lossShare), retransmitMs_(retransmitMs) {
        clock_.start();
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] { Accept(); });
        pump_.setInterval(2);
        connect(&pump_, &QTimer::timeout, this, [this] { Deliver(); });
        pump_.start();
    }
    quint16 port() const { return server_.serverPort(); }
    int connections() const { return connections_; }

  private:
    struct Piece {
        qint64 dueMs;
        QByteArray bytes;
    };
    struct Direction {
        QTcpSocket* to = nullptr;
        std::deque<Piece> pieces;
        qint64 lastDueMs = 0;
        bool closing = false;  // the other side closed: close once delivered
    };
    struct Pair {
        std::unique_ptr<QTcpSocket> client;
        std::unique_ptr<QTcpSocket> server = std::make_unique<QTcpSocket>();
        Direction up, down;
    };

    void Accept() {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            ++connections_;
            auto pair = std::make_shared<Pair>();
            pair->client.reset(s);
            s->setParent(nullptr);
            pair->up.to = pair->server.get();
            pair->down.to = pair->client.get();
            pair->server->connectToHost(QHostAddress::LocalHost, target_);
            connect(s, &QTcpSocket::readyRead, this,
                    [this, p = pair.get()] { Take(p->up, p->client->readAll()); });
            connect(pair->server.get(), &QTcpSocket::readyRead, this,
                    [this, p = pair.get()] { Take(p->down, p->server->readAll()); });
            const auto end = [p = pair.get()] {
                p->up.closing = true;
                p->down.closing = true;
            };
            connect(s, &QTcpSocket::disconnected, this, end);
            connect(pair->server.get(), &QTcpSocket::disconnected, this, end);
            pairs_.push_back(pair);
        }
    }
    void Take(Direction& d, const QByteArray& bytes) {
        if (bytes.isEmpty()) {
            return;
        }
        qint64 due = clock_.elapsed() + oneWayMs_;
        if (std::uniform_real_distribution<double>(0, 1)(rng_) < loss_) {
            due += retransmitMs_;
        }
        due = std::max(due, d.lastDueMs);  // in order, as TCP delivers
        d.lastDueMs = due;
        d.pieces.push_back({due, bytes});
    }
    void Deliver() {
        const qint64 now = clock_.elapsed();
        for (const auto& p : pairs_) {
            for (Direction* d : {&p->up, &p->down}) {
                while (!d->pieces.empty() && d->pieces.front().dueMs <= now &&
                       d->to->state() == QAbstractSocket::ConnectedState) {
                    d->to->write(d->pieces.front().bytes);
                    d->pieces.pop_front();
                }
                if (d->closing && d->pieces.empty() &&
                    d->to->state() == QAbstractSocket::ConnectedState) {
                    d->to->disconnectFromHost();
                }
            }
        }
    }

    quint16 target_;
    int oneWayMs_;
    double loss_;
    int retransmitMs_;
    QTcpServer server_;
    QTimer pump_;
    QElapsedTimer clock_;
    std::mt19937 rng_{31};
    std::vector<std::shared_ptr<Pair>> pairs_;
    int connections_ = 0;
};

class SlowLink : public e2e::ProgramTest {
  protected:
    void SetUp() override {
        e2e::ProgramTest::SetUp();
        ASSERT_FALSE(Ser2net::Program().isEmpty()) << "ser2net is not installed";
    }
    void LaunchHeadless() {
        program.setWorkingDirectory(dir.path());
        program.start(e2e::ProgramPath(), {QStringLiteral("--headless")});
        ASSERT_TRUE(program.waitForStarted(10000));
    }
    // Runs this process's event loop (the proxy) for ms, collecting the program's log.
    void Run(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            log += program.readAllStandardError();
        }
    }
    void Stop() {
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        while (program.state() != QProcess::NotRunning) {
            Run(50);
        }
        log += program.readAllStandardError();
    }
    QByteArray log;
};

// A long link losing one piece in ten, and a short one losing three in ten: the
// receiver keeps being polled over the one connection, it is never taken for silent
// and initialised again, and nothing is said of a lost line.
TEST_F(SlowLink, ALossyLinkKeepsItsConnectionAndItsReceiver) {
    const struct {
        const char* what;
        Ser2net::Kind kind;
        int oneWayMs;
        double loss;
        int retransmitMs;
        int requestsAtLeast;
    } cases[] = {
        {"raw TCP, 150 ms each way, 10 % lost", Ser2net::Kind::Raw, 150, 0.10, 400, 10},
        {"RFC 2217, 150 ms each way, 10 % lost", Ser2net::Kind::Telnet, 150, 0.10, 400, 10},
        {"raw TCP, 10 ms each way, 30 % lost", Ser2net::Kind::Raw, 10, 0.30, 250, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimProcess sim;
        ASSERT_TRUE(sim.Start());
        const quint16 port = e2e::FreeLoopbackPort();
        Ser2net server(dir.path());
        ASSERT_TRUE(server.Start(sim.device(), port, c.kind));
        DelayProxy proxy(port, c.oneWayMs, c.loss, c.retransmitMs);
        WriteSettings(QByteArray("[INTERFACE]\nCOMPORT=") +
                      (c.kind == Ser2net::Kind::Raw ? "tcp" : "rfc2217") + "://127.0.0.1:" +
                      QByteArray::number(proxy.port()) + "\n[SPECIAL]\nCOMMLOG=1\n");
        log.clear();
        LaunchHeadless();
        Run(10000);
        sim.Collect();
        int versions = 0, requests = 0;
        for (const SimProcess::Command& cmd : sim.trace()) {
            versions += cmd.bytes == "?\r" ? 1 : 0;
            requests += cmd.bytes == "X\r" ? 1 : 0;
        }
        Stop();
        EXPECT_EQ(proxy.connections(), 1) << ReadFile("comms.txt").left(6000).toStdString();
        EXPECT_EQ(versions, 1) << "initialised again";
        EXPECT_GE(requests, c.requestsAtLeast) << "the meter kept being read";
        EXPECT_FALSE(log.contains(" lost")) << log.toStdString();
    }
}

// ser2net running with its device missing answers every connection with its own line
// and closes it: the headless log gives that line once, the program backs off rather
// than reconnecting four times a second, and it never takes the text for the receiver.
TEST_F(SlowLink, AServerWithoutItsDeviceIsToldOnceAndLeftToRest) {
    const quint16 port = e2e::FreeLoopbackPort();
    Ser2net server(dir.path());
    ASSERT_TRUE(
        server.Start(dir.filePath("no-such-device").toStdString(), port, Ser2net::Kind::Raw));
    DelayProxy counter(port, 0, 0, 0);
    WriteSettings("[INTERFACE]\nCOMPORT=tcp://127.0.0.1:" + QByteArray::number(counter.port()) +
                  "\n");
    LaunchHeadless();
    Run(8000);
    Stop();
    EXPECT_EQ(log.count("Device open failure"), 1) << log.toStdString();
    EXPECT_LE(counter.connections(), 7) << log.toStdString();
    EXPECT_LE(log.count('\n'), 12) << log.toStdString();
    EXPECT_LE(log.count("Initializing"), 1) << "initialised again and again";
}

}  // namespace
