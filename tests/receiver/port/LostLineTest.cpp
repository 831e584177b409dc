// The real port and link against the virtual receiver, reached through a symbolic
// link as /dev/serial/by-id/... names an adapter: the line is pulled and comes back on
// another device behind the same name, and the link finds it by itself.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "receiver/port/CQtSerialPort.h"
#include "receiver/port/SerialLink.h"
#include "sim/VirtualReceiverHost.h"

using namespace radiolink;

namespace {

bool WaitFor(QSignalSpy& spy, int ms) {
    return spy.count() > 0 || spy.wait(ms);
}

TEST(LostLine, TheLinkOpensTheSameNameAgainWhenTheDeviceReturns) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    sim::VirtualReceiverHost::Options options;
    options.pacing = false;
    options.linkPath = dir.filePath("by-id").toStdString();
    sim::VirtualReceiverHost host(options);
    ASSERT_TRUE(host.start());

    ReceiverState state;
    CQtSerialPort port;
    SerialLink link(port, state);
    const QString name = QString::fromStdString(options.linkPath);
    ASSERT_TRUE(link.Open(name).ok());
    QSignalSpy lost(&link, &SerialLink::portLost);
    QSignalSpy returned(&link, &SerialLink::portReturned);
    QSignalSpy replies(&link, &SerialLink::replyReceived);

    for (int round = 0; round < 2; ++round) {
        QElapsedTimer clock;
        clock.start();
        host.unplug();
        ASSERT_TRUE(WaitFor(lost, 1000)) << "round " << round;
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(state.idCommDev, -1);
        EXPECT_TRUE(link.watching());
        // Meanwhile a command goes nowhere, and nothing breaks.
        link.Send("X\r", 2);
        QSignalSpy idle(&link, &SerialLink::portReturned);
        EXPECT_FALSE(idle.wait(700));  // the name names nothing: it is not opened

        // A new pseudo-terminal behind the same name (its number may be the old one
        // or another, as with a re-plugged adapter).
        ASSERT_TRUE(host.plug());
        clock.restart();
        ASSERT_TRUE(WaitFor(returned, 2000)) << "round " << round;
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_EQ(state.idCommDev, 0);
        EXPECT_FALSE(link.watching());
        replies.clear();
        link.Send("?\r", 2);
        QDeadlineTimer deadline(2000);
        bool version = false;
        while (!version && !deadline.hasExpired() && replies.wait(200)) {
            for (const QList<QVariant>& r : replies)
                version = version || r.at(0).toByteArray().contains("VER");
        }
        EXPECT_TRUE(version) << "round " << round;
        lost.clear();
        returned.clear();
    }
}

}  // namespace
