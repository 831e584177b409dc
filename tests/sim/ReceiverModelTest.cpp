/*
 * Drives the receiver model in process, without a serial line: bytes go in one at a time, reply
 * bytes come back in a string, and settings() shows what the commands did. Most tests use the band
 * without noise, so readings are exact numbers; the random test uses the standard band instead.
 * The model keeps settings, counters and half received commands between calls, so the order of the
 * feeds within a test matters. Each test, seed or table case therefore starts with a fresh model.
 */
#include "sim/ReceiverModel.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "sim/SimTestSupport.h"
#include "support/StartupBytes.h"

namespace {

using simtest::bytes;
using simtest::quietBand;
using simtest::tuneCommand;

// The model remembers an unfinished command between calls, so a command may be split over several
// feeds. The string returned holds only the replies to this call's bytes.
std::string feed(sim::ReceiverModel& rx, const std::string& in) {
    std::string out;
    for (char c : in)
        rx.consume(static_cast<uint8_t>(c), out);
    return out;
}

// Splits a reply stream into replies; fails on anything the receiver never sends.
testing::AssertionResult wellFormedReplies(const std::string& out, size_t& signalReplies) {
    const std::string version = sim::ReceiverModel::kVersion;
    // Reset here, so the caller gets the count for this stream alone; on failure it is the count
    // up to the stray byte.
    signalReplies = 0;
    size_t i = 0;
    while (i < out.size()) {
        // Only the letter and the return are checked, because the two value bytes between them may
        // hold anything, even 'X' or 0x0D. A reply cut short fails the length test and ends up as
        // a stray byte.
        if (out[i] == 'X' && i + 3 < out.size() && out[i + 3] == '\r') {
            ++signalReplies;
            i += 4;
        } else if (out.compare(i, version.size(), version) == 0) {
            i += version.size();
        } else {
            return testing::AssertionFailure() << "stray reply byte at " << i;
        }
    }
    return testing::AssertionSuccess();
}

TEST(ReceiverModel, RepliesHaveTheReceiversFraming) {
    sim::ReceiverModel rx(quietBand());
    // 700 = 0x02BC, high byte first.
    EXPECT_EQ(feed(rx, "X\r"), bytes({'X', 0x02, 0xBC, 0x0D}));

    const std::string version = feed(rx, "?\r");
    EXPECT_EQ(version, sim::ReceiverModel::kVersion);
    EXPECT_NE(version.find("VER"), std::string::npos);
    // A "DSP" here would make the control panel re-initialise, ask again, and so on.
    EXPECT_EQ(version.find("DSP"), std::string::npos);
    EXPECT_EQ(version.back(), '\r');

    rx.powerOff();
    const std::string banner = rx.powerOn();
    EXPECT_NE(banner.find("DSP"), std::string::npos);
    EXPECT_EQ(banner.find("VER"), std::string::npos);
    EXPECT_EQ(banner.back(), '\r');
    // The first return is also the last byte, so the banner is a single line.
    EXPECT_EQ(banner.find('\r'), banner.size() - 1);
}

TEST(ReceiverModel, CarriesOutEveryCommand) {
    sim::ReceiverModel rx(quietBand());
    // The control panel's start-up sequence: version, mode twice, tune to 15 MHz,
    // 8 kHz filter, line level, speaker volume.
    const std::string startUp = testsupport::DefaultStartupBytes();
    // Seven commands go in and only the version comes back: mode, tuning, filter and level
    // commands are not acknowledged.
    EXPECT_EQ(feed(rx, startUp), sim::ReceiverModel::kVersion);
    sim::ReceiverSettings s = rx.settings();
    // The version request counts as a command, and so does the repeated mode: 1 + 2 + 1 + 1 + 1 +
    // 1 = 7.
    EXPECT_EQ(s.commands, 7u);
    EXPECT_NEAR(s.centreMHz, 15.0, 1e-6);
    EXPECT_EQ(s.bandwidthHz, 8000);
    EXPECT_EQ(s.filterCode, 33);
    EXPECT_EQ(s.mode, '0');
    EXPECT_EQ(s.lineAttenuation, 0);
    EXPECT_EQ(s.volumeAttenuation, 17);
    EXPECT_EQ(s.discardedBytes, 0u);

    // The coarse word 0x5166 is 20838, less 18000 gives 2838; the fine word 0x321E is 12830, and
    // 12830 / 13650 adds 0.93993. Divided by 400, plus 0.00125, that is 7.0986 MHz.
    feed(rx, bytes({'N', 0x51, 0x66, 0x32, 0x1E, 0x64, 0x3D, 0x0D, 'W', 14, 0x0D, 'M', '2', 0x0D,
                    'G', '3', 0x0D}));
    // s is a snapshot and does not follow the model, so it has to be fetched again after each
    // feed.
    s = rx.settings();
    EXPECT_NEAR(s.centreMHz, 7.0986, 1e-6);
    EXPECT_EQ(s.bfoOffsetHz, 1400);
    EXPECT_EQ(s.bandwidthHz, 2400);
    EXPECT_EQ(s.mode, '2');
    EXPECT_EQ(s.agc, '3');

    // Well-formed commands with values the receiver does not know change nothing.
    feed(rx, bytes({'W', 0x99, 0x0D, 'M', '6', 0x0D, 'G', '0', 0x0D}));
    s = rx.settings();
    EXPECT_EQ(s.bandwidthHz, 2400);
    EXPECT_EQ(s.mode, '2');
    EXPECT_EQ(s.agc, '3');
    // One for each of the three commands; they are counted here and leave the earlier settings
    // standing.
    EXPECT_EQ(s.rejectedValues, 3u);
}

TEST(ReceiverModel, ParameterBytesMayBeCarriageReturns) {
    sim::ReceiverModel rx(quietBand());
    // Filter code 13 is 0x0D, the 2.55 kHz filter.
    EXPECT_EQ(feed(rx, bytes({'W', 0x0D, 0x0D, 'X', 0x0D})).size(), 4u);
    // The first 0x0D was taken as the parameter and the second as the end of the command. Ending
    // at the first would have left the filter unchanged.
    EXPECT_EQ(rx.settings().bandwidthHz, 2550);
    // Every word of this tuning command is 0x0D0D.
    EXPECT_EQ(feed(rx, bytes({'N', 13, 13, 13, 13, 13, 13, 13, 'V', 0, 13, 13})), "");
    const sim::ReceiverSettings s = rx.settings();
    EXPECT_EQ(s.coarseWord, 0x0D0D);
    EXPECT_EQ(s.fineWord, 0x0D0D);
    EXPECT_EQ(s.bfoWord, 0x0D0D);
    EXPECT_EQ(s.volumeAttenuation, 13);
    // No return inside a parameter was taken for the end of a command, which would have left the
    // following bytes as garbage.
    EXPECT_EQ(s.discardedBytes, 0u);
}

TEST(ReceiverModel, SkipsBrokenInputUpToTheNextCarriageReturn) {
    struct Case {
        const char* name;
        std::string in;
        size_t replies;
        // Bytes thrown away, without the return that ends the skipping: "Z123\r" counts 4.
        uint64_t discarded;
    };
    // In "too few parameters" the 0x0D is taken as the second parameter of 'V', so the 'X' stands
    // where the return should be. V, 0, 0x0D and X are dropped, 4 bytes, and only the second "X\r"
    // is answered.
    const Case cases[] = {
        {"unknown letter", "Z123\rX\r", 1, 4},
        {"too many parameters", "M12\rX\r", 1, 3},
        {"too few parameters", bytes({'V', 0, 0x0D}) + "X\rX\r", 1, 4},
        {"request without its return", "XX\rX\r", 1, 2},
        {"blank lines", "\r\r\rX\r", 1, 0},
        {"binary noise", bytes({0xFF, 0x00, 0x80, 0x0D}) + "?\r", 1, 3},
    };
    for (const Case& c : cases) {
        sim::ReceiverModel rx(quietBand());
        const std::string out = feed(rx, c.in);
        size_t signalReplies = 0;
        EXPECT_TRUE(wellFormedReplies(out, signalReplies)) << c.name;
        // wellFormedReplies counts signal replies only, so version replies are added from the
        // model's own counter; the noise case has 0 + 1.
        EXPECT_EQ(signalReplies + rx.settings().versionRequests, c.replies) << c.name;
        EXPECT_EQ(rx.settings().discardedBytes, c.discarded) << c.name;
        // "M12\r" begins like a valid mode command, yet must not set mode '1': a command takes
        // effect only when its return is in the right place.
        EXPECT_EQ(rx.settings().mode, '0') << c.name;
    }
}

TEST(ReceiverModel, RandomBytesNeverBreakIt) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        // The same seed drives the band's variation and the noise bytes, so the seed in a failure
        // message is enough to repeat the run.
        sim::ReceiverModel rx(sim::SimulatedBand::standard(), seed);
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> byte(0, 255);
        std::uniform_int_distribution<int> pick(0, 15);
        std::string noise;
        for (int i = 0; i < 20000; ++i) {
            // Lean towards the bytes that matter to the framing.
            const int p = pick(rng);
            noise.push_back(static_cast<char>(p == 0   ? 0x0D
                                              : p == 1 ? 'X'
                                              : p == 2 ? 'N'
                                                       : byte(rng)));
        }
        size_t signalReplies = 0;
        ASSERT_TRUE(wellFormedReplies(feed(rx, noise), signalReplies)) << "seed " << seed;
        // Eight returns end whatever command is half received; then it answers again.
        feed(rx, std::string(8, '\r'));
        // 'N' waits for the most bytes here, six parameters and a return, so eight returns
        // complete it with one to spare. Replies they set off were dropped with that feed, leaving
        // exactly four bytes here.
        const std::string reply = feed(rx, "X\r");
        // Must stop the test on failure, since front() and back() are undefined on an empty
        // string.
        ASSERT_EQ(reply.size(), 4u) << "seed " << seed;
        EXPECT_EQ(reply.front(), 'X');
        EXPECT_EQ(reply.back(), '\r');
    }
}

TEST(ReceiverModel, WithoutPowerItIsSilentAndPowerOnResets) {
    sim::ReceiverModel rx(quietBand());
    feed(rx, bytes({'W', 14, 0x0D}));
    rx.powerOff();
    EXPECT_FALSE(rx.powered());
    EXPECT_EQ(feed(rx, "X\r?\r"), "");
    // A command half received when the power went is gone too.
    feed(rx, "M");
    rx.powerOn();
    // Back from the 2400 Hz chosen above to the power-on filter.
    EXPECT_EQ(rx.settings().bandwidthHz, 6000);
    EXPECT_EQ(rx.settings().commands, 0u);
    // Had the 'M' survived, it would have taken this 'X' as its parameter and there would be no
    // reply.
    EXPECT_EQ(feed(rx, "X\r").size(), 4u);
}

TEST(ReceiverModel, ReadingFollowsTuningAndFilterButNotAudio) {
    sim::ReceiverModel rx(quietBand());
    const auto reading = [&rx] {
        const std::string r = feed(rx, "X\r");
        // Without the casts a signed char would spoil the low byte: 0xBC would become -68 and fill
        // the upper bits, instead of giving 0x02BC = 700.
        return (static_cast<uint8_t>(r[1]) << 8) | static_cast<uint8_t>(r[2]);
    };
    EXPECT_EQ(reading(), 700);
    feed(rx, bytes({'V', 0, 63, 0x0D, 'A', 0, 63, 0x0D}));  // muted
    EXPECT_EQ(reading(), 700);
    feed(rx, tuneCommand(15.002));  // 2 kHz off, inside the 6 kHz filter
    EXPECT_EQ(reading(), 700);
    feed(rx, bytes({'W', 32, 0x0D}));  // 300 Hz: the carrier is far outside
    EXPECT_EQ(reading(), 0);
    // Still through the 300 Hz filter, so the zero before came from the distance to the carrier
    // and not from the filter itself.
    feed(rx, tuneCommand(15.0));
    EXPECT_EQ(reading(), 700);
}

}  // namespace
