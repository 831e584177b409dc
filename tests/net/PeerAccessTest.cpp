// Which clients the server serves.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QNetworkInterface>

#include "net/PeerAccess.h"

namespace {

bool Allowed(const net::PeerAccess& access, const char* peer) {
    // QHostAddress parses the text, so the cases can be written as plain literals.
    return access.Allowed(QHostAddress(QString::fromLatin1(peer)));
}

TEST(PeerAccessTest, ByDefaultOnlyThisComputerIsServed) {
    // Documentation addresses, which no computer running the tests has.
    net::PeerAccess access;
    // An empty list is valid and adds no one. The second argument, which receives the name of a
    // bad entry, may be null.
    ASSERT_TRUE(access.Parse(QString(), nullptr));
    // The whole 127.x.x.x range counts as this computer, also when an IPv4 address arrives in its
    // IPv6-mapped form.
    for (const char* peer : {"127.0.0.1", "127.1.2.3", "::1", "::ffff:127.0.0.1"}) {
        EXPECT_TRUE(Allowed(access, peer)) << peer;
    }
    for (const char* peer :
         {"198.51.100.20", "203.0.113.1", "fe80::1", "::ffff:198.51.100.20", "0.0.0.0", "::"}) {
        EXPECT_FALSE(Allowed(access, peer)) << peer;
    }
    EXPECT_FALSE(access.Allowed(QHostAddress()));
}

TEST(PeerAccessTest, ThisComputersOwnAddressesAreServed) {
    net::PeerAccess access;
    ASSERT_TRUE(access.Parse(QString(), nullptr));
    int checked = 0;
    for (const QHostAddress& own : QNetworkInterface::allAddresses()) {
        // Loopback addresses are covered by the test above and would hide a computer that has no
        // others.
        if (!own.isLoopback()) {
            EXPECT_TRUE(access.Allowed(own)) << own.toString().toStdString();
            ++checked;
        }
    }
    if (checked == 0)
        GTEST_SKIP() << "this computer has no address besides the loopback";
}

TEST(PeerAccessTest, ListedAddressesAndSubnetsAreServed) {
    net::PeerAccess access;
    ASSERT_TRUE(access.Parse("192.168.1.20, 10.0.0.0/8  fd00::/8,::ffff:172.16.0.0/108", nullptr));
    const struct {
        const char* peer;
        bool allowed;
    } cases[] = {
        {"192.168.1.20", true}, {"::ffff:192.168.1.20", true}, {"192.168.1.21", false},
        {"10.200.3.4", true},   {"11.0.0.1", false},           {"fd12::5", true},
        {"fe80::1", false},     {"172.31.255.1", true},        {"172.32.0.1", false},
        {"127.0.0.1", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Allowed(access, c.peer), c.allowed) << c.peer;
    }
}

TEST(PeerAccessTest, AMalformedEntryIsNamedAndChangesNothing) {
    net::PeerAccess access;
    ASSERT_TRUE(access.Parse("192.168.1.20", nullptr));
    // An octet above 255, a prefix above 32, a host name, a prefix that is no number, and a good
    // entry followed by a bad one.
    for (const char* list :
         {"192.168.1.300", "10.0.0.0/33", "host.example", "10.0.0.0/x", "192.168.1.20 everyone"}) {
        QString bad;
        EXPECT_FALSE(access.Parse(QString::fromLatin1(list), &bad)) << list;
        EXPECT_FALSE(bad.isEmpty()) << list;
        // The list accepted before the loop stays in force after a refused one.
        EXPECT_TRUE(Allowed(access, "192.168.1.20")) << list;
    }
}

}  // namespace
