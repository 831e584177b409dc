#include "sim/VirtualReceiverHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "sim/PtyClient.h"
#include "sim/SimTestSupport.h"

namespace {

using namespace std::chrono_literals;
using simtest::bytes;
using simtest::PtyClient;

sim::VirtualReceiverHost::Options options(bool pacing) {
    sim::VirtualReceiverHost::Options o;
    o.pacing = pacing;
    o.band = simtest::quietBand();
    return o;
}

const std::string kSignalReply = bytes({'X', 0x02, 0xBC, 0x0D});

TEST(VirtualReceiverHost, AnswersOnItsPseudoTerminal) {
    sim::VirtualReceiverHost host(options(false));
    std::string error;
    ASSERT_TRUE(host.start(&error)) << error;
    ASSERT_EQ(host.devicePath().rfind("/dev/", 0), 0u) << host.devicePath();

    PtyClient port;
    ASSERT_TRUE(port.open(host.devicePath()));
    ASSERT_TRUE(port.write("X\r"));
    EXPECT_EQ(port.read(4, 5s), kSignalReply);
    ASSERT_TRUE(port.write("?\r"));
    EXPECT_EQ(port.readLine(5s), sim::ReceiverModel::kVersion);

    // A tuning command reaches the model; its bytes include carriage returns.
    ASSERT_TRUE(port.write(bytes({'W', 13, 13}) + simtest::tuneCommand(9.58) + "X\r"));
    ASSERT_EQ(port.read(4, 5s).size(), 4u);
    const sim::ReceiverSettings s = host.settings();
    EXPECT_NEAR(s.centreMHz, 9.58, 1e-6);
    EXPECT_EQ(s.bandwidthHz, 2550);
}

TEST(VirtualReceiverHost, KeepsServingWhenThePortIsClosedAndReopened) {
    sim::VirtualReceiverHost host(options(true));
    ASSERT_TRUE(host.start());
    uint64_t requests = 0;
    for (int round = 0; round < 3; ++round) {
        PtyClient port;
        ASSERT_TRUE(port.open(host.devicePath())) << round;
        // The first thing read is the answer to this round's request: no reply to
        // what the last round left on the wire turns up after the reopen.
        ASSERT_TRUE(port.write("?\r"));
        EXPECT_EQ(port.readLine(5s), sim::ReceiverModel::kVersion) << round;
        // Closed in the middle of a burst of requests.
        ASSERT_TRUE(port.write("X\rX\rX\rX\rX\rX\rX\rX\r"));
        EXPECT_EQ(port.read(4, 5s), kSignalReply) << round;
        port.close();
        // What was sent before the close still reaches the receiver, at once.
        requests += 8;
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (host.settings().signalRequests < requests &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_EQ(host.settings().signalRequests, requests) << round;
    }
}

TEST(VirtualReceiverHost, SwitchedOffItIsSilentAndOnItAnnouncesItself) {
    sim::VirtualReceiverHost host(options(false));
    ASSERT_TRUE(host.start());
    PtyClient port;
    ASSERT_TRUE(port.open(host.devicePath()));

    host.setPowered(false);
    EXPECT_FALSE(host.powered());
    ASSERT_TRUE(port.write("X\r?\r"));
    EXPECT_EQ(port.read(1, 300ms), "");

    host.setPowered(true);
    EXPECT_EQ(port.readLine(5s), sim::ReceiverModel::kBanner);
    ASSERT_TRUE(port.write("X\r"));
    EXPECT_EQ(port.read(4, 5s), kSignalReply);
}

// At 1200 baud a byte takes 1/120 s. Timing is only ever late on a loaded machine,
// never early, so the lower bound is tight and the upper one generous.
TEST(VirtualReceiverHost, PacesBothDirectionsAt1200Baud) {
    sim::VirtualReceiverHost host(options(true));
    ASSERT_TRUE(host.start());
    PtyClient port;
    ASSERT_TRUE(port.open(host.devicePath()));
    const double byteMs = 1000.0 / 120.0;

    // Replies: 30 requests at once. The first reply starts when the first request is
    // in (2 bytes); from then on the 120 reply bytes are the bottleneck.
    std::string burst;
    for (int i = 0; i < 30; ++i)
        burst += "X\r";
    auto t0 = PtyClient::Clock::now();
    ASSERT_TRUE(port.write(burst));
    PtyClient::Clock::time_point last;
    ASSERT_EQ(port.read(120, 10s, &last).size(), 120u);
    double ms = std::chrono::duration<double, std::milli>(last - t0).count();
    EXPECT_GE(ms, 122 * byteMs * 0.97);
    EXPECT_LE(ms, 122 * byteMs * 1.15);

    // Requests: 15 volume commands (60 bytes) with no reply, then "X\r"; the reply
    // cannot start before all 62 bytes are in.
    std::string commands;
    for (int i = 0; i < 15; ++i)
        commands += bytes({'V', 0, 20, 0x0D});
    t0 = PtyClient::Clock::now();
    ASSERT_TRUE(port.write(commands + "X\r"));
    ASSERT_EQ(port.read(4, 10s, &last), kSignalReply);
    ms = std::chrono::duration<double, std::milli>(last - t0).count();
    EXPECT_GE(ms, 66 * byteMs * 0.97);
    EXPECT_LE(ms, 66 * byteMs * 1.25);
}

TEST(VirtualReceiverHost, StartsAndStopsCleanly) {
    for (int i = 0; i < 5; ++i) {
        sim::VirtualReceiverHost host(options(i % 2 == 0));
        ASSERT_TRUE(host.start());
        EXPECT_TRUE(host.running());
        if (i == 3) {
            host.stop();
            EXPECT_FALSE(host.running());
        }
    }
    sim::VirtualReceiverHost never;  // destroyed without being started
}

}  // namespace
