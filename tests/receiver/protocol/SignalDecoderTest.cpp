/*
 * Feeds raw reply bytes to a SignalDecoder and checks what it changes in the ReceiverState and
 * which hooks it calls. A signal reply is 'X', a 16-bit reading with the high byte first, and a
 * carriage return; its reading becomes a logarithmic level, which goes into the state, the meter
 * with its held peak and, during a sweep, the sweep hook. Other replies are searched for "DSP" and
 * "VER". The decoder keeps its peak from one reply to the next, so the order of the calls within a
 * test matters.
 */
#include "receiver/protocol/SignalDecoder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace radiolink;

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> b) {
    std::vector<uint8_t> v;
    for (int x : b)
        v.push_back(static_cast<uint8_t>(x));
    return v;
}

std::vector<uint8_t> Text(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Builds a whole signal reply: 100 gives 58 00 64 0D. A reading of 0x8000 is sent as 80 00 and
// comes back as -32768, since the decoder takes the two bytes as a signed number.
std::vector<uint8_t> Signal(int raw) {
    return Bytes({'X', (raw >> 8) & 0xFF, raw & 0xFF, 0x0D});
}

TEST(SignalLogarithm, RawReadingsToLevels) {
    struct Row {
        int raw;
        int level;  // before raising to 1
        int sunit;
    };
    // From 2 upwards each doubling adds 256, with a straight line between powers of two. 64 is 2
    // to the 6th and gives 7 * 256 = 1792; 100 lies 36/64 of the way to 128 and adds 144, which
    // makes 1936. Readings of 0 and 1 both give 0, and negative ones give negative levels with
    // S-unit 0.
    const Row rows[] = {
        {0, 0, 0},      {1, 0, 0},      {2, 512, 1},       {3, 640, 2},   {64, 1792, 6},
        {100, 1936, 7}, {256, 2304, 8}, {32767, 4095, 15}, {-1, -512, 0}, {-32768, -8388864, 0}};
    for (const Row& r : rows) {
        // No row expects -1, so a result that was never written would show up.
        int32_t sunit = -1;
        EXPECT_EQ(SignalLogarithm(r.raw, &sunit), r.level) << r.raw;
        EXPECT_EQ(sunit, r.sunit) << r.raw;
    }
}

struct Decoded {
    int32_t smeterval;
    int32_t sunit;
};

class Decoder : public ::testing::Test {
  protected:
    Decoder() {
        hooks.meterText = [this](const std::string& t) { meterLines.push_back(t); };
        hooks.sweepLevel = [this](double f, int32_t level) {
            // Keeps the hold-off as it is at the moment of the call, so that a test can tell
            // whether the sweep is served before or after the clearing.
            sweep.push_back({f, level, state.m_SMeterHoldOff});
        };
        hooks.showMeter = [this](int32_t s, int32_t p) { shown.push_back({s, p}); };
        hooks.initializeRadio = [this] {
            ++inits;
            state.m_SMeterHoldOff = 1;  // the initialisation may set it; "VER" clears after
        };
    }
    // Passes one read to the decoder. An empty one goes in as a null pointer with count 0, which
    // the decoder has to accept.
    ReplyClass Feed(const std::vector<uint8_t>& bytes) {
        // An exact-size heap copy: the sanitizer build catches any read past the end.
        std::vector<uint8_t> copy(bytes);
        return decoder.HandleReply(state, copy.empty() ? nullptr : copy.data(),
                                   static_cast<int>(copy.size()), hooks);
    }

    struct SweepCall {
        double freq;
        int32_t level;
        int16_t holdOffAtCall;
    };
    ReceiverState state;
    SignalDecoder decoder;
    ReplyHooks hooks;
    std::vector<std::string> meterLines;
    std::vector<SweepCall> sweep;
    std::vector<std::pair<int32_t, int32_t>> shown;
    int inits = 0;
};

TEST_F(Decoder, SignalRepliesUpdateTheState) {
    struct Row {
        int raw;
        int32_t smeterval;
        int32_t sunit;
        const char* meterLine;
    };
    const Row rows[] = {{0, 1, 0, "METER= 0"},
                        {1, 1, 0, "METER= 1"},
                        {64, 1792, 6, "METER= 64"},
                        {100, 1936, 7, "METER= 100"},
                        {0x8000, 1, 0, "METER= -32768"}};
    for (const Row& r : rows) {
        // Both fields start away from 0, so the zeros checked below must come from the reply.
        state.m_SMeterHoldOff = 1;
        state.g_sent_smeter = 4;
        meterLines.clear();
        const ReplyClass c = Feed(Signal(r.raw));
        EXPECT_TRUE(c.isSignal && c.hasSignalValue);
        // Levels below 1 are raised to 1 in the state, while the meter line still shows the raw
        // reading, even a negative one.
        EXPECT_EQ(state.smeterval, r.smeterval) << r.raw;
        EXPECT_EQ(state.g_sunit, r.sunit) << r.raw;
        EXPECT_EQ(state.g_sent_smeter, 0);
        EXPECT_EQ(state.m_SMeterHoldOff, 0);
        EXPECT_EQ(meterLines, std::vector<std::string>{r.meterLine});
    }
    EXPECT_TRUE(sweep.empty());
}

TEST_F(Decoder, PeakHoldsTenRepliesThenFallsByAFifth) {
    Feed(Signal(256));  // 2304 (S9)
    EXPECT_EQ(decoder.peaksmeter, 2304);
    EXPECT_EQ(decoder.PeakHoldCount, 10);
    // These ten weaker replies use up the hold count from 10 to 0 without moving the peak.
    for (int i = 0; i < 10; ++i) {
        Feed(Signal(64));  // 1792
        EXPECT_EQ(decoder.peaksmeter, 2304) << i;
    }
    EXPECT_EQ(decoder.PeakHoldCount, 0);
    // The second fall ends at 1474, already below the 1792 being fed. The peak stays there for one
    // reply, and the signal takes it over only with the next.
    const int32_t falls[] = {1843, 1474};  // trunc(2304*0.8), trunc(1843*0.8)
    for (int32_t want : falls) {
        Feed(Signal(64));
        EXPECT_EQ(decoder.peaksmeter, want);
    }
    Feed(Signal(64));  // 1474*0.8 = 1179 < 1792: the signal takes the peak again
    EXPECT_EQ(decoder.peaksmeter, 1792);
    EXPECT_EQ(decoder.PeakHoldCount, 10);
    EXPECT_EQ(decoder.sigmeterval, 1792);
    EXPECT_EQ(shown.back(), std::make_pair(1792, 1792));
}

TEST_F(Decoder, AMeterDroppedToRestHoldsNoEarlierPeak) {
    Feed(Signal(512));  // S9+6 dB
    Feed(Signal(512));
    decoder.DropMeter();  // the receiver stopped answering
    Feed(Signal(16));     // it answers again, weakly
    // The first number is the signal, the second the peak. Without DropMeter the peak would still
    // be the 2560 of the earlier readings, not the 1280 that a reading of 16 gives.
    EXPECT_EQ(shown.back(), std::make_pair(1280, 1280));
    EXPECT_EQ(decoder.PeakHoldCount, 10);
}

TEST_F(Decoder, PeakDecaysToOneAndTheMeterIgnoresLevelOne) {
    decoder.peaksmeter = 4;
    // Twenty replies leave room for a full hold of ten and the three falls 4, 3, 2, 1. Cutting off
    // 0.8 would give 0, but the peak stays at 1.
    for (int i = 0; i < 20; ++i) {
        Feed(Signal(0));
    }
    EXPECT_EQ(decoder.peaksmeter, 1);
    EXPECT_EQ(decoder.sigmeterval, 1);
    EXPECT_TRUE(shown.empty());  // a level of 1 does not move the meter
}

TEST_F(Decoder, SweepGetsEveryReadingBeforeTheHoldOffIsCleared) {
    state.m_bSweepActive = 1;
    state.radio_freq = 9.5;
    state.m_SMeterHoldOff = 1;
    Feed(Signal(100));
    ASSERT_EQ(sweep.size(), 1u);
    EXPECT_EQ(sweep[0].freq, 9.5);
    EXPECT_EQ(sweep[0].level, 1936);
    // The hook still sees the hold-off set, and it is cleared only afterwards.
    EXPECT_EQ(sweep[0].holdOffAtCall, 1);
    EXPECT_EQ(state.m_SMeterHoldOff, 0);
}

TEST_F(Decoder, ShortSignalRepliesDecodeNothing) {
    for (const auto& bytes : {Bytes({'X'}), Bytes({'X', 0x0D}), Bytes({'X', 0x01})}) {
        // Values that no decoding of these bytes would produce, so any write to the state is
        // noticed.
        state.smeterval = 777;
        state.m_SMeterHoldOff = 1;
        state.g_sent_smeter = 3;
        const ReplyClass c = Feed(bytes);
        EXPECT_TRUE(c.isSignal);
        EXPECT_FALSE(c.hasSignalValue);
        EXPECT_EQ(state.smeterval, 777);
        EXPECT_EQ(state.m_SMeterHoldOff, 1);  // the poll asks again
        EXPECT_EQ(state.g_sent_smeter, 3);
    }
    EXPECT_TRUE(meterLines.empty());
    EXPECT_EQ(inits, 0);
}

TEST_F(Decoder, TwoSignalRepliesInOneReadDecodeTheFirst) {
    std::vector<uint8_t> two = Signal(64);
    const std::vector<uint8_t> second = Signal(256);
    two.insert(two.end(), second.begin(), second.end());
    Feed(two);
    // The level of 64, not the 2304 of the second reply: what follows the first reply in the same
    // read is dropped, so the caller has to cut the bytes into single replies.
    EXPECT_EQ(state.smeterval, 1792);
    EXPECT_EQ(meterLines.size(), 1u);
}

TEST_F(Decoder, TextReplies) {
    struct Row {
        std::vector<uint8_t> bytes;
        int inits;
        int16_t holdOffAfter;
    };
    // Zero bytes before and between the words must not end the search early, as they would with C
    // string functions.
    std::vector<uint8_t> withNuls = Bytes({0, 0, 'D', 'S', 'P', 0, 'V', 'E', 'R', 0x0D});
    const Row rows[] = {
        {Text("DSP START\r"), 1, 1},
        {Text("VARNEL VER 1.2\r"), 0, 0},
        {Text("DSP VER 1.2\r"), 1, 0},  // re-initialise, then release the poll
        {withNuls, 1, 0},
        {Text("HELLO\r"), 0, 1},
        {Text("\r"), 0, 1},
        {Text("DS"), 0, 1},  // a needle cut off at the end of the read
        {Text("VE"), 0, 1},
        {Text("xDSP"), 1, 1},  // only a leading 'X' makes a signal reply
        {{}, 0, 1},
    };
    for (const Row& r : rows) {
        inits = 0;
        // Set again for each row, because "VER" clears it and the next row would otherwise start
        // from 0.
        state.m_SMeterHoldOff = 1;
        Feed(r.bytes);
        EXPECT_EQ(inits, r.inits) << std::string(r.bytes.begin(), r.bytes.end());
        EXPECT_EQ(state.m_SMeterHoldOff, r.holdOffAfter)
            << std::string(r.bytes.begin(), r.bytes.end());
    }
    EXPECT_TRUE(meterLines.empty());
}

}  // namespace
