// The conversions between the protocol's values and the receiver's.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "receiver/protocol/FilterTable.h"
#include "services/network/RigctlValues.h"

namespace {

// Each text goes through the parser on its own, and both the verdict and the stored number are
// checked, since a refusal has two effects to get right.
TEST(RigctlValuesTest, NumbersAreParsedStrictly) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"14200000", true, 14200000.0},
        {"14200000.000000", true, 14200000.0},
        {"+7.1e6", true, 7100000.0},
        {"-3", true, -3.0},
        {".5", true, 0.5},
        {"5.", true, 5.0},
        {"", false, 0},
        {"nan", false, 0},
        {"inf", false, 0},
        {"0x10", false, 0},
        {"1e999", false, 0},
        {"-1e999", false, 0},
        {"14 200", false, 0},
        {"14200000Hz", false, 0},
        {"1e", false, 0},
        {".", false, 0},
        {"1,5", false, 0},
        {"--1", false, 0},
    };
    for (const Case& c : cases) {
        // v starts at 42, a value no case expects, so a refused text must both return false and
        // leave the caller's variable alone. Writing 0 on failure would be caught here.
        double v = 42.0;
        EXPECT_EQ(net::ParseStrictDouble(c.text, v), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(v, c.ok ? c.value : 42.0) << c.text;
    }
    // The integer cases sit on the limits: 2147483647 is accepted and one more is refused instead
    // of wrapping. The lowest value is spelled -2147483647 - 1 because 2147483648 does not fit an
    // int before the minus is applied.
    struct IntCase {
        const char* text;
        bool ok;
        int value;
    } ints[] = {
        {"2400", true, 2400},
        {"-1", true, -1},
        {"+0", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"99999999999999999999", false, 0},
        {"2.4", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"24k", false, 0},
    };
    for (const IntCase& c : ints) {
        int v = 42;
        EXPECT_EQ(net::ParseStrictInt(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 42) << c.text;
    }
}

TEST(RigctlValuesTest, ModesRoundTripWithTheirBits) {
    // The bits do not follow the order of the mode digits ('1' is 0x4 but '3' is 0x2), so they
    // cannot be worked out by shifting.
    const struct {
        char mode;
        const char* name;
        unsigned bit;
    } modes[] = {{'0', "AM", 0x1},  {'1', "USB", 0x4},   {'2', "LSB", 0x8},  {'3', "CW", 0x2},
                 {'4', "FM", 0x20}, {'5', "RTTY", 0x10}, {'6', "AMS", 0x200}};
    for (const auto& m : modes) {
        EXPECT_STREQ(net::ProtocolModeName(m.mode), m.name);
        EXPECT_EQ(net::ModeFromProtocolName(m.name), m.mode);
        EXPECT_EQ(net::ModeBit(m.mode), m.bit);
    }
    // A character past the last mode gives an empty string and not a null pointer, which
    // EXPECT_STREQ would tell apart.
    EXPECT_STREQ(net::ProtocolModeName('7'), "");
    // Names must match exactly: case, a trailing blank and a longer name all count as unknown.
    for (const char* name : {"SAM", "usb", "", "PKTUSB", "AM "}) {
        EXPECT_EQ(net::ModeFromProtocolName(name), '\0') << name;
    }
}

TEST(RigctlValuesTest, PassbandChoosesTheNearestFilter) {
    // Filter numbers are rows of the table: 16 is 2.4 kHz, 17 is 2.25 kHz.
    EXPECT_EQ(net::NearestFilter(2400), 16);  // exact
    // 2325 lies 75 Hz from both rows, so this pins down the tie.
    EXPECT_EQ(net::NearestFilter(2325), 16);  // between 2.4 and 2.25 kHz: the wider
    EXPECT_EQ(net::NearestFilter(2330), 16);
    EXPECT_EQ(net::NearestFilter(2320), 17);
    EXPECT_EQ(net::NearestFilter(1), 34);          // narrower than any: the narrowest
    EXPECT_EQ(net::NearestFilter(2000000000), 1);  // wider than any: the widest
    // Row 0 is left out. The round trip also requires that no two of the other rows share a
    // bandwidth.
    for (int n = 1; n < radiolink::kFilterRows; ++n) {
        EXPECT_EQ(net::NearestFilter(radiolink::FilterBandwidth(n)), n);
    }
}

TEST(RigctlValuesTest, VolumeLevelFollowsTheVolumeTable) {
    EXPECT_DOUBLE_EQ(net::VolumeLevel(0), 0.0);
    EXPECT_DOUBLE_EQ(net::VolumeLevel(63), 1.0);
    // A level is the table's value over 63, not the volume over 63: volume 32 has 53 in the table.
    EXPECT_DOUBLE_EQ(net::VolumeLevel(32), 53.0 / 63.0);
    EXPECT_DOUBLE_EQ(net::VolumeLevel(500), 1.0);  // out of range is clamped
    // Every volume read back as a level sets that volume again (or one that sounds
    // the same, since the table repeats values).
    for (int v = 0; v < radiolink::kVolumeLevels; ++v) {
        // The second argument is the volume to prefer among equals. Given 0, a volume with the
        // same table value will do; given v, the answer must be v itself.
        const int back = net::VolumeForLevel(net::VolumeLevel(v), 0);
        EXPECT_EQ(radiolink::VolumeTable[back], radiolink::VolumeTable[v]) << v;
        EXPECT_EQ(net::VolumeForLevel(net::VolumeLevel(v), v), v) << v;
    }
    EXPECT_EQ(net::VolumeForLevel(0.5, 0), 8);  // 31.5 of 63 is nearest to the 31 of 8
    // The preferred volume does not override the level: 40 still gives way to 0.
    EXPECT_EQ(net::VolumeForLevel(0.0, 40), 0);
}

TEST(RigctlValuesTest, SignalIsInDecibelsOverS9) {
    EXPECT_EQ(net::SignalDbOverS9(2304), 0);
    // 256 raw units make 6 dB, so 2304 is nine such steps and 128 units are 3 dB.
    EXPECT_EQ(net::SignalDbOverS9(2304 - 256), -6);  // S8
    EXPECT_EQ(net::SignalDbOverS9(2304 + 512), 12);  // S9 + 12 dB
    EXPECT_EQ(net::SignalDbOverS9(2304 + 128), 3);
    // (1 - 2304) * 6 / 256 is -53.98, which must round to -54 and not be cut to -53.
    EXPECT_EQ(net::SignalDbOverS9(1), -54);
    EXPECT_EQ(net::SignalDbOverS9(0), -54);
}

}  // namespace
