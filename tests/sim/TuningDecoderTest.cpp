/*
 * Checks that the three 16-bit words of a tuning command decode back to the centre frequency and
 * BFO offset they were made from. The words come from three sources: fixed command bytes, a small
 * encoder in this test, and the control panel's own ComputeTuning. The random tests use fixed
 * seeds, so a failure can be repeated.
 */
#include "sim/TuningDecoder.h"

#include "receiver/protocol/TuningWords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

struct TuneCase {
    const char* name;
    std::vector<uint8_t> bytes;  // the whole 'N' command
    double centreMHz;            // tuned frequency plus calibration
    int bfoOffsetHz;
};

sim::DecodedTuning decode(const std::vector<uint8_t>& b) {
    // Each word is sent high byte first, after the 'N' in b[0]; the closing 0x0D is not looked at.
    return sim::decodeTuningWords(static_cast<uint16_t>(b[1] << 8 | b[2]),
                                  static_cast<uint16_t>(b[3] << 8 | b[4]),
                                  static_cast<uint16_t>(b[5] << 8 | b[6]));
}

TEST(TuningDecoder, RecoversTheFrequencyAndOffsetOfKnownCommands) {
    // The first row by hand: 0x5DBF is 23999, less 18000 gives 5999 steps of 1/400 MHz, or
    // 14.9975. 0x1AA9 is 6825, half of 13650, so half a step or 0.00125 more, and the fixed
    // 0.00125 makes 15.0. In the last row 0xE557 has to be read as signed, -6825, to cancel that
    // 0.00125 and reach 0.
    const TuneCase cases[] = {
        {"15 MHz AM", {0x4E, 0x5D, 0xBF, 0x1A, 0xA9, 0x55, 0x4F, 0x0D}, 15.0, 0},
        {"7.1 MHz LSB 2.4k", {0x4E, 0x51, 0x66, 0x32, 0x1E, 0x64, 0x3D, 0x0D}, 7.0986, 1400},
        {"14.2 USB RIT +100", {0x4E, 0x5C, 0x80, 0x05, 0x54, 0x64, 0x3D, 0x0D}, 14.2015, 1400},
        {"14.2 USB PBT +300", {0x4E, 0x5C, 0x80, 0x09, 0x98, 0x67, 0x70, 0x0D}, 14.2017, 1700},
        {"10 MHz CW narrow", {0x4E, 0x55, 0xEF, 0x1A, 0xA9, 0x5C, 0xC6, 0x0D}, 10.0, 700},
        {"10 MHz CW wide", {0x4E, 0x55, 0xEE, 0x1A, 0xA9, 0x77, 0x6F, 0x0D}, 9.9975, 3200},
        {"14.08 RTTY", {0x4E, 0x5C, 0x4F, 0x1A, 0xA9, 0x6B, 0xB4, 0x0D}, 14.08, 2100},
        {"9.58 SAM", {0x4E, 0x55, 0x47, 0x1A, 0xA9, 0x55, 0x4F, 0x0D}, 9.58, 0},
        {"6 m converter USB", {0x4E, 0x5C, 0x58, 0x03, 0x33, 0x64, 0x3D, 0x0D}, 14.1014, 1400},
        {"2 m converter FM", {0x4E, 0x72, 0x5F, 0x29, 0x96, 0x55, 0x4F, 0x0D}, 28.2007, 0},
        {"calibration +20", {0x4E, 0x5D, 0xBF, 0x1B, 0x31, 0x55, 0x4F, 0x0D}, 15.000025, 0},
        {"calibration -7", {0x4E, 0x5D, 0xBF, 0x1A, 0x7D, 0x55, 0x4F, 0x0D}, 14.999992, 0},
        {"0 MHz (negative words)", {0x4E, 0x46, 0x50, 0xE5, 0x57, 0x55, 0x4F, 0x0D}, 0.0, 0},
    };
    for (const TuneCase& c : cases) {
        const sim::DecodedTuning t = decode(c.bytes);
        EXPECT_NEAR(t.centreMHz, c.centreMHz, 0.5e-6) << c.name;  // half a hertz
        EXPECT_EQ(t.bfoOffsetHz, c.bfoOffsetHz) << c.name;
    }
}

// The sender's arithmetic in plain double precision: close enough to produce words
// within one unit, which is all the receiver can tell apart.
void encode(double tunedMHz, int offsetHz, uint16_t& coarse, uint16_t& fine, uint16_t& bfo) {
    // For 15 MHz w is 5999.5, which gives c = 5999, coarse = 23999 and fine = 6825.
    const double w = (tunedMHz - 0.00125) * 400.0;
    const auto c = static_cast<int16_t>(std::trunc(w));
    coarse = static_cast<uint16_t>(c + 18000);
    // Below 0.00125 MHz w is negative and so is this product. Going through int makes it wrap to
    // 16 bits; converting a negative double straight to an unsigned type is undefined.
    fine = static_cast<uint16_t>(static_cast<int>(std::trunc((w - c) * 13650.0)));
    bfo = static_cast<uint16_t>(static_cast<int>(std::trunc((offsetHz + 8000.0) * 2.73)));
}

TEST(TuningDecoder, RoundTripsAcrossTheTuningRange) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> freq(0.0, 32.0);
    // These limits fill the BFO word: -8000 gives 0 and 16000 gives 24000 * 2.73 = 65520, just
    // under 65535.
    std::uniform_int_distribution<int> offset(-8000, 16000);
    double worstHz = 0.0;
    for (int i = 0; i < 20000; ++i) {
        const double f = std::round(freq(rng) * 1e6) / 1e6;  // whole hertz, as tuned
        const int s = offset(rng);
        uint16_t coarse, fine, bfo;
        encode(f, s, coarse, fine, bfo);
        const sim::DecodedTuning t = sim::decodeTuningWords(coarse, fine, bfo);
        worstHz = std::max(worstHz, std::fabs(t.centreMHz - f) * 1e6);
        // The offset can be compared exactly: cutting off less than one count loses under 1 / 2.73
        // = 0.37 Hz, so rounding to the nearest hertz restores it.
        ASSERT_EQ(t.bfoOffsetHz, s) << "offset " << s;
    }
    EXPECT_LT(worstHz, 0.2);  // a fine unit is 0.18 Hz
}

// Against the control panel's own arithmetic, in every mode, across the filters
// and with offsets and calibration.
TEST(TuningDecoder, InvertsTheControlPanelsTuningWords) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> freq(0.1, 30.0);
    std::uniform_int_distribution<int> filter(0, 34), offset(-2000, 2000), calibration(-30, 30);
    const char modes[] = "0123456";
    for (int i = 0; i < 5000; ++i) {
        ReceiverState st;
        st.radio_freq = std::round(freq(rng) * 1e6) / 1e6;
        // The cycles of 7, 3 and 5 share no factor, so every mode meets every on/off pairing of
        // RIT and PBT within 105 rounds.
        st.Mode = modes[i % 7];
        st.m_FilterNumber = static_cast<int16_t>(filter(rng));
        st.Bfo = 700;
        st.m_RitActive = i % 3 == 0;
        st.m_RitFreq = static_cast<int16_t>(offset(rng));
        st.m_PbtActive = i % 5 == 0;
        st.m_PbtFreq = static_cast<int16_t>(offset(rng));
        st.m_FrequencyAdjustment = static_cast<int16_t>(calibration(rng));
        const radiolink::TuningComputation c = radiolink::ComputeTuning(st);
        const sim::DecodedTuning t =
            sim::decodeTuningWords(c.words.coarse, c.words.fine, c.words.bfo);
        // ASSERT ends the test at the first mismatch, and the message names the frequency and mode
        // that caused it.
        ASSERT_NEAR(t.centreMHz, c.T + c.A * 1e-6, 0.5e-6) << st.radio_freq << " " << st.Mode;
        ASSERT_EQ(t.bfoOffsetHz, c.S) << st.radio_freq << " " << st.Mode;
    }
}

}  // namespace
