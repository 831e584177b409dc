// Which clients the server serves.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QNetworkInterface>

#include <vector>

#include "services/network/PeerAccess.h"

namespace {

// Each test fills a net::PeerAccess from a text list with Parse and then puts single client
// addresses to Allowed. The expected answers are the union of two sources: the computer's own
// addresses, served even with an empty list, and the entries of the list. IPv4 and IPv6 are kept
// apart throughout, except that an IPv4-mapped peer or entry counts as the IPv4 address inside it.
// Parse is all or nothing, so the last test keeps one object over many failing lists, while the
// table of address families starts each case with a new one.
bool Allowed(const net::PeerAccess& access, const char* peer) {
    return access.Allowed(QHostAddress(QString::fromLatin1(peer)));
}

TEST(PeerAccessTest, ByDefaultOnlyThisComputerIsServed) {
    // Documentation addresses, which no computer running the tests has.
    net::PeerAccess access;
    ASSERT_TRUE(access.Parse(QString(), nullptr));
    for (const char* peer : {"127.0.0.1", "127.1.2.3", "::1", "::ffff:127.0.0.1"}) {
        EXPECT_TRUE(Allowed(access, peer)) << peer;
    }
    for (const char* peer :
         {"198.51.100.20", "203.0.113.1", "fe80::1", "::ffff:198.51.100.20", "0.0.0.0", "::"}) {
        EXPECT_FALSE(Allowed(access, peer)) << peer;
    }
    // A default-constructed QHostAddress is null and has no protocol, so it must be refused before
    // any comparison could take it for a match.
    EXPECT_FALSE(access.Allowed(QHostAddress()));
}

TEST(PeerAccessTest, ThisComputersOwnAddressesAreServed) {
    net::PeerAccess access;
    ASSERT_TRUE(access.Parse(QString(), nullptr));
    // The addresses depend on the machine, so the loop may find nothing to check; the count turns
    // that into a skip instead of a pass that proves nothing.
    int checked = 0;
    for (const QHostAddress& own : QNetworkInterface::allAddresses()) {
        if (!own.isLoopback()) {
            EXPECT_TRUE(access.Allowed(own)) << own.toString().toStdString();
            ++checked;
        }
    }
    if (checked == 0)
        GTEST_SKIP() << "this computer has no address besides the loopback";
}

TEST(PeerAccessTest, AnIPv4CompatibleAddressIsIPv6AndNotThisComputer) {
    // ::ffff:a.b.c.d is how an IPv4 client shows on a dual-stack socket: it is a.b.c.d.
    // The old ::a.b.c.d is an IPv6 address that anybody may send from; it is served only
    // where an IPv6 subnet admits it.
    net::PeerAccess access;
    ASSERT_TRUE(access.Parse(QString(), nullptr));
    std::vector<QHostAddress> ownV4 = {QHostAddress(QHostAddress::LocalHost)};
    for (const QHostAddress& own : QNetworkInterface::allAddresses()) {
        if (own.protocol() == QAbstractSocket::IPv4Protocol)
            ownV4.push_back(own);
    }
    for (const QHostAddress& v4 : ownV4) {
        const quint32 n = v4.toIPv4Address();
        Q_IPV6ADDR mapped{};
        Q_IPV6ADDR compatible{};
        for (int i = 0; i < 4; ++i) {
            mapped[12 + i] = compatible[12 + i] = static_cast<quint8>(n >> (24 - 8 * i));
        }
        // These two bytes are the whole difference between the address that must be served and the
        // one that must not.
        mapped[10] = mapped[11] = 0xff;
        EXPECT_TRUE(access.Allowed(QHostAddress(mapped))) << v4.toString().toStdString();
        EXPECT_FALSE(access.Allowed(QHostAddress(compatible))) << v4.toString().toStdString();
    }
    EXPECT_FALSE(Allowed(access, "::127.0.0.1"));
    // The same address as the line before, with its low 32 bits written as hexadecimal groups.
    EXPECT_FALSE(Allowed(access, "::7f00:1"));
    ASSERT_TRUE(access.Parse("::/96", nullptr));
    EXPECT_TRUE(Allowed(access, "::127.0.0.1"));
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

TEST(PeerAccessTest, AnIPv4ClientMatchesOnlyIPv4AndMappedEntries) {
    const struct {
        const char* list;
        const char* peer;
        bool allowed;
    } cases[] = {
        // IPv6 subnets, however short their prefix, are for IPv6 clients.
        {"::/96", "0.0.0.1", false},
        {"::/96", "8.8.8.8", false},
        {"::/96", "::ffff:8.8.8.8", false},
        {"::/96", "::808:808", true},
        {"::/100", "8.8.8.8", false},
        {"::/0", "198.51.100.7", false},
        {"::/0", "2001:db8::7", true},
        {"::ffff:0.0.0.0/95", "198.51.100.7", false},
        // An IPv4-mapped subnet of a prefix of 96 or more is that IPv4 subnet.
        {"::ffff:10.0.0.0/104", "10.1.2.3", true},
        {"::ffff:10.0.0.0/104", "::ffff:10.1.2.3", true},
        {"::ffff:10.0.0.0/104", "11.0.0.1", false},
        {"::ffff:198.51.100.7", "198.51.100.7", true},
        {"::ffff:198.51.100.7", "198.51.100.8", false},
        {"::ffff:0.0.0.0/96", "203.0.113.9", true},
        // IPv4 subnets, also for clients that reach a dual-stack socket.
        {"198.51.100.0/255.255.255.0", "::ffff:198.51.100.200", true},
        {"198.51.100.0/255.255.255.0", "198.51.101.1", false},
        {"0.0.0.0/0", "2001:db8::7", false},
    };
    for (const auto& c : cases) {
        net::PeerAccess access;
        // Lists that admit no IPv4 client, such as ::/0, are still valid and must parse; only the
        // answer to the peer differs.
        ASSERT_TRUE(access.Parse(QString::fromLatin1(c.list), nullptr)) << c.list;
        EXPECT_EQ(Allowed(access, c.peer), c.allowed) << c.list << " " << c.peer;
    }
}

TEST(PeerAccessTest, AMalformedEntryIsNamedAndChangesNothing) {
    net::PeerAccess access;
    // This entry is the state that each failing Parse below must leave alone, which is why the
    // object is made outside the loop.
    ASSERT_TRUE(access.Parse("192.168.1.20", nullptr));
    for (const char* list :
         {"192.168.1.300", "10.0.0.0/33", "host.example", "10.0.0.0/x", "192.168.1.20 everyone",
          // Nothing is guessed: short and octal-looking forms, stray parts, scopes.
          "10.1", "10.0.0", "010.0.0.1", "10.0.0.0/", "/8", "10.0.0.0/8/8", "10.0.0.0/+8",
          "10.0.0.0/255.0.255.0", "::/129", "fe80::1%eth0", "::ffff:10.0.0.0/-1", ":::"}) {
        // A new string for each list, so that a name left by the one before cannot pass for this
        // one's.
        QString bad;
        EXPECT_FALSE(access.Parse(QString::fromLatin1(list), &bad)) << list;
        EXPECT_FALSE(bad.isEmpty()) << list;
        EXPECT_TRUE(Allowed(access, "192.168.1.20")) << list;
    }
}

}  // namespace
