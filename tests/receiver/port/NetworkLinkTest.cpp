// The link on a network port against a scripted server: the connection is made in the
// background and made again after a loss, and the clear-to-send state a telnet server
// reports holds the output as a local port's handshake does.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include "receiver/port/CRfc2217SerialPort.h"
#include "receiver/port/CTcpSerialPort.h"
#include "receiver/port/SerialLink.h"

using namespace radiolink;

namespace {

void Spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// What the server has received so far, read within ms.
QByteArray Collect(QTcpSocket* peer, QByteArray& in, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        in += peer->readAll();
    }
    return in;
}

TEST(NetworkLink, ConnectsInTheBackgroundAndAgainAfterALossQuietly) {
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    ReceiverState state;
    CTcpSerialPort tcp;
    SerialLink link(tcp, state);
    QSignalSpy lost(&link, &SerialLink::portLost);
    QSignalSpy returned(&link, &SerialLink::portReturned);
    QSignalSpy notices(&tcp, &ISerialPort::notice);

    // Nobody listens yet: the open returns at once, the loss is told once.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(link.Open(QStringLiteral("tcp://localhost:%1").arg(port)).ok());
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_EQ(state.idCommDev, -1);
    EXPECT_FALSE(link.isOpen());
    link.Send("?\r", 2);  // shown and logged, not written: nothing breaks
    ASSERT_TRUE(lost.count() > 0 || lost.wait(3500));
    EXPECT_TRUE(link.watching());
    Spin(2500);
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(notices.count(), 1);  // the same refusal is told once
    EXPECT_EQ(tcp.retryIntervalMs(), CNetworkSerialPort::kLongestRetryMs);

    // The server appears: within the longest interval the line is back.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, port));
    clock.restart();
    ASSERT_TRUE(returned.count() > 0 || returned.wait(CNetworkSerialPort::kLongestRetryMs + 1000));
    EXPECT_LT(clock.elapsed(), CNetworkSerialPort::kLongestRetryMs + 500);
    EXPECT_EQ(state.idCommDev, 0);
    EXPECT_FALSE(link.watching());
    ASSERT_TRUE(server.hasPendingConnections() || server.waitForNewConnection(1000));
    QTcpSocket* peer = server.nextPendingConnection();
    link.Send("?\r", 2);
    QByteArray in;
    EXPECT_EQ(Collect(peer, in, 100), "?\r");

    // It answers, then goes away: lost once more, and the first retry comes quickly.
    peer->write("VER\r");
    Spin(50);
    peer->abort();
    ASSERT_TRUE(lost.count() > 1 || lost.wait(1000));
    EXPECT_EQ(state.idCommDev, -1);
    clock.restart();
    ASSERT_TRUE(returned.count() > 1 || returned.wait(2000));
    EXPECT_LT(clock.elapsed(), CNetworkSerialPort::kFirstRetryMs + 300);

    // Closing ends the attempts.
    link.Close();
    server.close();
    Spin(600);
    EXPECT_EQ(lost.count(), 2);
    EXPECT_FALSE(link.watching());
}

TEST(NetworkLink, ATelnetServersClearToSendHoldsTheOutput) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    ReceiverState state;
    CRfc2217SerialPort telnet;
    SerialLink link(telnet, state);
    QSignalSpy returned(&link, &SerialLink::portReturned);
    QStringList shown;
    QObject::connect(&link, &SerialLink::sentText, [&shown](const QString& t) { shown << t; });
    ASSERT_TRUE(link.Open(QStringLiteral("rfc2217://127.0.0.1:%1").arg(server.serverPort())).ok());
    ASSERT_TRUE(server.waitForNewConnection(3000));
    QTcpSocket* peer = server.nextPendingConnection();
    ASSERT_TRUE(returned.count() > 0 || returned.wait(1000));
    QByteArray in;
    Collect(peer, in, 50);
    EXPECT_TRUE(in.startsWith(QByteArray::fromHex("fffb00fffd00"))) << in.toHex(' ').toStdString();

    // The server takes the option and reports clear-to-send raised.
    peer->write(
        QByteArray::fromHex("fffd2c"
                            "fffa2c6b10fff0"));
    Collect(peer, in, 50);
    EXPECT_TRUE(in.contains(QByteArray::fromHex("fffa2c01000004b0fff0")));  // 1200 baud asked
    in.clear();
    link.Send(
        "N]\xbf!\xff"
        "UO\r",
        8);
    EXPECT_EQ(Collect(peer, in, 150), QByteArray("N]\xbf!\xff\xffUO\r"));

    // Held off: the command waits in the port, then is given up after 255 ms.
    peer->write(QByteArray::fromHex("fffa2c6b01fff0"));
    Spin(50);
    in.clear();
    link.Send("X\r", 2);
    Spin(100);
    EXPECT_EQ(telnet.bytesToWrite(), 2);
    Collect(peer, in, SerialLink::kCtsTimeoutMs + 100);
    EXPECT_FALSE(in.contains("X\r"));
    EXPECT_EQ(telnet.bytesToWrite(), 0);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.back(), QStringLiteral("58 0D dropped"));

    // Raised again: what comes next goes out, the stale command never does.
    peer->write(QByteArray::fromHex("fffa2c6b11fff0"));
    Spin(50);
    link.Send("?\r", 2);
    Collect(peer, in, 150);
    EXPECT_TRUE(in.contains("?\r"));
    EXPECT_FALSE(in.contains("X\r"));
    link.Close();
}

}  // namespace

namespace {

// The server's word that clear-to-send dropped comes a round trip late, and what it
// held by then is thrown away by the purge after the wait: those commands are shown as
// never sent, and the receiver is given them again once the line clears.
TEST(NetworkLink, CommandsTheServerHeldAndPurgedAreShownDroppedAndSentAgain) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    ReceiverState state;
    CRfc2217SerialPort telnet;
    SerialLink link(telnet, state);
    QSignalSpy returned(&link, &SerialLink::portReturned);
    QStringList shown;
    QObject::connect(&link, &SerialLink::sentText, [&shown](const QString& t) { shown << t; });
    ASSERT_TRUE(link.Open(QStringLiteral("rfc2217://127.0.0.1:%1").arg(server.serverPort())).ok());
    ASSERT_TRUE(server.waitForNewConnection(3000));
    QTcpSocket* peer = server.nextPendingConnection();
    ASSERT_TRUE(returned.count() > 0 || returned.wait(1000));
    QByteArray in;
    peer->write(
        QByteArray::fromHex("fffd2c"
                            "fffa2c6b10fff0"));
    Collect(peer, in, 50);
    in.clear();

    const QByteArray tune("N\x01\x02\x03\x04\x05\x06\r", 8);
    link.Send(tune.constData(), 8);
    // The server's line is still carrying it when clear-to-send drops.
    QElapsedTimer t;
    t.start();
    while (!in.contains(tune) && t.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        in += peer->readAll();
    }
    peer->write(QByteArray::fromHex("fffa2c6b01fff0"));
    Spin(20);
    link.Send("M1\r", 3);
    Spin(SerialLink::kCtsTimeoutMs + 150);
    EXPECT_TRUE(shown.contains(QStringLiteral("4E 01 02 03 04 05 06 0D dropped")))
        << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("4D 31 0D dropped")));

    // Raised again: the receiver gets what it lacks.
    in.clear();
    peer->write(QByteArray::fromHex("fffa2c6b11fff0"));
    Collect(peer, in, SerialLink::kResendMs + 300);
    EXPECT_TRUE(in.contains(tune)) << in.toHex(' ').toStdString();
    EXPECT_TRUE(in.contains("M1\r"));
    link.Close();
}

}  // namespace

namespace {

// ser2net with its device missing answers every connection with a line of its own and
// closes it. That line is the server's, not the receiver's: it is told once, in its own
// words, the retries back off, and the line is not reported lost and back each time.
TEST(NetworkLink, AServersOwnMessageIsToldOnceAndNotTakenForTheReceiver) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = server.nextPendingConnection()) {
            ++connections;
            s->write("Device open failure: Value or file not found\r\n");
            s->flush();
            s->disconnectFromHost();
        }
    });
    ReceiverState state;
    CTcpSerialPort tcp;
    SerialLink link(tcp, state);
    QSignalSpy lost(&link, &SerialLink::portLost);
    QSignalSpy returned(&link, &SerialLink::portReturned);
    QSignalSpy replies(&link, &SerialLink::replyReceived);
    QStringList troubles;
    QObject::connect(&link, &SerialLink::lineTrouble,
                     [&troubles](const QString& t) { troubles << t; });
    QStringList notices;
    QObject::connect(&tcp, &ISerialPort::notice, [&notices](const QString& t) { notices << t; });
    ASSERT_TRUE(link.Open(QStringLiteral("tcp://127.0.0.1:%1").arg(server.serverPort())).ok());
    Spin(5000);

    EXPECT_GE(connections, 3);
    EXPECT_LE(connections, 6) << "the retries back off";
    EXPECT_GT(tcp.retryIntervalMs(), CNetworkSerialPort::kLongestRetryMs);
    EXPECT_EQ(troubles,
              QStringList{"the server says \"Device open failure: Value or file not found\""});
    EXPECT_EQ(notices.filter("Device open failure").size(), 1) << notices.join('|').toStdString();
    EXPECT_EQ(replies.count(), 0);
    EXPECT_LE(lost.count(), 1);
    EXPECT_LE(returned.count(), 1);
    link.Close();
}

}  // namespace
