// What the server writes about its clients, and how a client connecting in a loop is
// kept from filling the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/network/ConnectionLog.h"

namespace {

using net::ConnectionLog;
using Lines = std::vector<std::string>;

constexpr int64_t kWindow = ConnectionLog::kWindowMs;

class ConnectionLogTest : public ::testing::Test {
  protected:
    // A connection taken on and its leaving, as the server tells them.
    Lines Visit(const std::string& peer, int64_t now) {
        bool told = false;
        Lines lines = log.Connected(peer, now, &told);
        if (told) {
            lines.push_back(ConnectionLog::Disconnected(peer, ""));
        }
        return lines;
    }
    Lines Refuse(const std::string& peer, int64_t now) {
        return log.Refused(peer, ConnectionLog::Refusal::NotAllowed, 16, now);
    }

    ConnectionLog log;
};

TEST_F(ConnectionLogTest, EachLineNamesTheClientAndTheReason) {
    bool told = false;
    EXPECT_EQ(log.Connected("192.0.2.7", 0, &told), Lines{"network client 192.0.2.7 connected"});
    EXPECT_TRUE(told);
    EXPECT_EQ(ConnectionLog::Disconnected("192.0.2.7", ""),
              "network client 192.0.2.7 disconnected");
    EXPECT_EQ(ConnectionLog::Disconnected("::1", "it sent a line of more than 1024 bytes"),
              "network client ::1 disconnected: it sent a line of more than 1024 bytes");
    EXPECT_EQ(Refuse("203.0.113.9", 0),
              Lines{"network client 203.0.113.9 refused: its address is not among those allowed"});
    EXPECT_EQ(log.Refused("::1", ConnectionLog::Refusal::NoPlace, 16, 0),
              Lines{"network client ::1 refused: all 16 places are taken and none is idle"});
    EXPECT_FALSE(log.NextSummaryMs());  // nothing held back
}

TEST_F(ConnectionLogTest, AClientInALoopIsToldInFullAtFirstThenSummedUpPerWindow) {
    // 312 connections in a minute, half of them refused, then one more in the next minute.
    Lines lines;
    for (int i = 0; i < 312; ++i) {
        const Lines more = i % 2 ? Refuse("192.0.2.7", i * 100) : Visit("192.0.2.7", i * 100);
        lines.insert(lines.end(), more.begin(), more.end());
    }
    // The first five: three visits (two lines each) and two refusals.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "network client 192.0.2.7 connected");
    EXPECT_EQ(lines[1], "network client 192.0.2.7 disconnected");
    EXPECT_EQ(lines[2], "network client 192.0.2.7 refused: its address is not among those allowed");
    ASSERT_TRUE(log.NextSummaryMs());
    EXPECT_EQ(*log.NextSummaryMs(), kWindow);
    EXPECT_TRUE(log.Expire(kWindow - 1).empty());
    EXPECT_EQ(log.Expire(kWindow),
              Lines{"... and 307 more connections from 192.0.2.7 in the last 60 s (154 refused)"});
    EXPECT_FALSE(log.NextSummaryMs());
    // A new window: told in full again.
    EXPECT_EQ(Visit("192.0.2.7", kWindow + 5).size(), 2u);

    // A summary due when the next connection comes is told before it.
    for (int i = 0; i < ConnectionLog::kToldPerWindow; ++i) {
        Visit("198.51.100.1", 10 * kWindow);
    }
    EXPECT_TRUE(Visit("198.51.100.1", 10 * kWindow).empty());
    EXPECT_EQ(Visit("198.51.100.1", 11 * kWindow),
              (Lines{"... and 1 more connection from 198.51.100.1 in the last 60 s",
                     "network client 198.51.100.1 connected",
                     "network client 198.51.100.1 disconnected"}));
}

TEST_F(ConnectionLogTest, AddressesAreCountedApartAndAFloodOfThemCostsLittle) {
    for (int i = 0; i < ConnectionLog::kToldPerWindow; ++i) {
        Visit("192.0.2.7", 0);
    }
    EXPECT_TRUE(Visit("192.0.2.7", 1).empty());
    EXPECT_EQ(Visit("192.0.2.8", 2).size(), 2u);  // another address is told

    // Beyond kMaxAddresses, the addresses share one window, "other addresses".
    ConnectionLog flood;
    int toldLines = 0;
    for (int i = 0; i < 10000; ++i) {
        toldLines += static_cast<int>(flood
                                          .Refused("2001:db8::" + std::to_string(i),
                                                   ConnectionLog::Refusal::NotAllowed, 16, 0)
                                          .size());
    }
    EXPECT_EQ(toldLines,
              static_cast<int>(ConnectionLog::kMaxAddresses) + ConnectionLog::kToldPerWindow);
    const Lines summaries = flood.Expire(kWindow);
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(
        summaries[0],
        "... and " +
            std::to_string(10000 - ConnectionLog::kMaxAddresses - ConnectionLog::kToldPerWindow) +
            " more connections from other addresses in the last 60 s (" +
            std::to_string(10000 - ConnectionLog::kMaxAddresses - ConnectionLog::kToldPerWindow) +
            " refused)");
}

}  // namespace
