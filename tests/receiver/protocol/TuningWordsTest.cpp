/*
 * Checks how a ReceiverState becomes the three 16-bit words of the tune command. ComputeTuning
 * gives the intermediate values, ComputeTuningWords the words and TuneCommand the finished bytes.
 * Worked examples cover the modes, offsets, converters and calibration, and further tests cover
 * the limits of each rule. Where long double is the x87 type, a second computation is compared
 * with the first on random states. Much depends on rounding, because results are cut off rather
 * than rounded and a product just below an integer loses a whole step.
 */
#include "receiver/protocol/TuningWords.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "receiver/protocol/FilterTable.h"
#include "receiver/protocol/HexText.h"
#include "receiver/protocol/RadioCommands.h"

using namespace radiolink;

namespace {

// The receiver state of the worked examples: no calibration, offsets off, Bfo 700 Hz,
// converter crystals 36 and 116 MHz.
ReceiverState ExampleState(double freq, char mode, int filterNumber) {
    ReceiverState s;
    s.radio_freq = freq;
    s.Mode = mode;
    s.m_FilterNumber = static_cast<int16_t>(filterNumber);
    s.Bfo = 700;
    s.m_FrequencyAdjustment = 0;
    s.g_6mCrystal = 36.0;
    s.g_2mCrystal = 116.0;
    return s;
}

// One worked example: the settings, the expected intermediate values and the final bytes. A is the
// calibration term in Hz, T the tuned frequency in MHz, and W the value that is split into the
// coarse and fine words.
struct Example {
    const char* name;
    double freq;
    char mode;
    int filter;
    int rit;  // 0: off
    int pbt;  // 0: off
    int calibration;
    int A;
    double T;
    double W;
    double wTolerance;
    const char* bytes;
};

// Traced for am_15MHz: A is 0 and T is 15.0, so W is (15.0 - 0.00125) * 400 = 5999.5. The coarse
// word is 5999 + 18000 = 23999 (5D BF), the fine word 0.5 * 13650 = 6825 (1A A9), and the last
// word 8000 * 2.73 cut to 21839 (55 4F). For calibration_minus7, A is (15 + 10) * -7 / 20 = -8.75,
// cut towards zero to -8.
const Example kExamples[] = {
    {"am_15MHz", 15.0, '0', 2, 0, 0, 0, 0, 15.0, 5999.5, 1e-9, "4E 5D BF 1A A9 55 4F 0D "},
    {"lsb_7100", 7.1, '2', 16, 0, 0, 0, 0, 7.0986, 2838.94, 1e-6, "4E 51 66 32 1E 64 3D 0D "},
    {"usb_rit", 14.2, '1', 16, 100, 0, 0, 0, 14.2015, 5680.1, 1e-6, "4E 5C 80 05 54 64 3D 0D "},
    {"usb_pbt", 14.2, '1', 16, 0, 300, 0, 0, 14.2017, 5680.18, 1e-6, "4E 5C 80 09 98 67 70 0D "},
    {"cw_narrow", 10.0, '3', 30, 0, 0, 0, 0, 10.0, 3999.5, 1e-9, "4E 55 EF 1A A9 5C C6 0D "},
    {"cw_wide", 10.0, '3', 2, 0, 0, 0, 0, 9.9975, 3998.5, 1e-6, "4E 55 EE 1A A9 77 6F 0D "},
    {"rtty", 14.08, '5', 16, 0, 0, 0, 0, 14.08, 5631.5, 1e-6, "4E 5C 4F 1A A9 6B B4 0D "},
    {"sam", 9.58, '6', 2, 0, 0, 0, 0, 9.58, 3831.5, 1e-6, "4E 55 47 1A A9 55 4F 0D "},
    {"six_metres", 50.1, '1', 16, 0, 0, 0, 0, 14.1014, 5640.06, 1e-6, "4E 5C 58 03 33 64 3D 0D "},
    {"two_metres", 144.2, '4', 1, 0, 0, 0, 0, 28.2007, 11279.78, 1e-6, "4E 72 5F 29 96 55 4F 0D "},
    {"calibration_plus20", 15.0, '0', 2, 0, 0, 20, 25, 15.0, 5999.51, 1e-6,
     "4E 5D BF 1B 31 55 4F 0D "},
    {"calibration_minus7", 15.0, '0', 2, 0, 0, -7, -8, 15.0, 5999.4968, 1e-6,
     "4E 5D BF 1A 7D 55 4F 0D "},
    {"zero", 0.0, '0', 2, 0, 0, 0, 0, 0.0, -0.5, 1e-9, "4E 46 50 E5 57 55 4F 0D "},
};

class WorkedExample : public ::testing::TestWithParam<Example> {};

TEST_P(WorkedExample, GivesTheReceiversBytes) {
    const Example& e = GetParam();
    ReceiverState s = ExampleState(e.freq, e.mode, e.filter);
    if (e.rit != 0) {
        s.m_RitActive = 1;
        s.m_RitFreq = static_cast<int16_t>(e.rit);
    }
    if (e.pbt != 0) {
        s.m_PbtActive = 1;
        s.m_PbtFreq = static_cast<int16_t>(e.pbt);
    }
    s.m_FrequencyAdjustment = static_cast<int16_t>(e.calibration);

    const TuningComputation c = ComputeTuning(s);
    EXPECT_EQ(c.A, e.A);
    EXPECT_NEAR(c.T, e.T, 1e-9);
    EXPECT_NEAR(c.Wd, e.W, e.wTolerance);

    const RadioCommand cmd = TuneCommand(s);
    // 'N', three words of two bytes and the carriage return; the test stops here if the length is
    // wrong.
    ASSERT_EQ(cmd.size(), 8);
    EXPECT_EQ(HexText(cmd.data(), cmd.size()), e.bytes);
}

INSTANTIATE_TEST_SUITE_P(Tuning, WorkedExample, ::testing::ValuesIn(kExamples),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TuningWords, ExtendedPrecisionKeepsTheWordsBelowTheDecimalValue) {
    // 8000 * 2.73 is 21840 in decimal, but the double nearest 2.73 lies below it.
    EXPECT_EQ(ComputeTuningWords(ExampleState(15.0, '0', 2)).bfo, 21839);
    const TuningWords lsb = ComputeTuningWords(ExampleState(7.1, '2', 16));
    // In decimal these would be 0.94 * 13650 = 12831, 9400 * 2.73 = 25662 and 8700 * 2.73 = 23751.
    // Each one comes out one lower, for the same reason as above.
    EXPECT_EQ(lsb.fine, 12830);
    EXPECT_EQ(lsb.bfo, 25661);
    EXPECT_EQ(ComputeTuningWords(ExampleState(10.0, '3', 30)).bfo, 23750);
}

TEST(TuningWords, ConverterBoundsAreExclusive) {
    // 49 and 55 MHz exactly are tuned directly; 49.000001 goes through the converter.
    for (double f : {49.0, 55.0, 143.0, 149.0}) {
        EXPECT_DOUBLE_EQ(ComputeTuning(ExampleState(f, '0', 2)).Fa, f) << f;
    }
    const TuningComputation c = ComputeTuning(ExampleState(49.000001, '0', 2));
    EXPECT_DOUBLE_EQ(c.Fa, 49.000001 - 36.0);
    EXPECT_EQ(ComputeTuningWords(ExampleState(49.000001, '0', 2)).coarse,
              ComputeTuningWords(ExampleState(49.000001 - 36.0, '0', 2)).coarse);
}

TEST(TuningWords, OnlyTheValueOneSwitchesAnOffsetOn) {
    ReceiverState s = ExampleState(14.2, '1', 16);
    const RadioCommand off = TuneCommand(s);
    s.m_RitFreq = 100;
    s.m_PbtFreq = 300;
    s.m_RitActive = 2;
    s.m_PbtActive = -1;
    s.m_XitActive = 1;
    s.m_XitFreq = 500;
    // Neither 2 nor -1 counts as on, and the XIT fields do not change the command even with their
    // flag at 1.
    EXPECT_EQ(TuneCommand(s), off);
    s.m_RitActive = 1;
    EXPECT_NE(TuneCommand(s), off);
}

TEST(TuningWords, FilterZeroAndFilterNumbersOutsideTheTableMeanNoBandwidth) {
    // H = 0/2 + 200: the sideband offset of USB is 200 Hz.
    ReceiverState s = ExampleState(14.2, '1', 0);
    const TuningComputation none = ComputeTuning(s);
    EXPECT_EQ(none.S, 200);
    EXPECT_NEAR(none.T, 14.2002, 1e-9);
    for (int bad : {35, -1, 1000, -32768, 32767}) {
        s.m_FilterNumber = static_cast<int16_t>(bad);
        EXPECT_EQ(TuneCommand(s), TuneCommand(ExampleState(14.2, '1', 0))) << bad;
    }
}

TEST(TuningWords, CwNarrowFiltersUseTheBfo) {
    // With Bfo 700 every filter up to 1.0 kHz (rows 26..34) sends S = Bfo + P.
    for (int f = 1; f <= 34; ++f) {
        const TuningComputation c = ComputeTuning(ExampleState(10.0, '3', f));
        // The choice compares half the bandwidth plus 200 with the Bfo. Row 25 gives 1050 / 2 +
        // 200 = 725, above 700, and is wide; 1000 / 2 + 200 is exactly 700 and still counts as
        // narrow.
        if (f >= 26) {
            EXPECT_EQ(c.S, 700) << f;
            EXPECT_DOUBLE_EQ(c.T, 10.0) << f;
        } else {
            EXPECT_EQ(c.S, FilterBandwidth(f) / 2 + 200) << f;
            EXPECT_LT(c.T, 10.0) << f;
        }
    }
}

TEST(TuningWords, AbsurdFrequenciesStillGiveWords) {
    // A hand-edited settings file can hold anything; the words just wrap.
    for (double f : {-1.0e300, 1.0e300, double(NAN), double(INFINITY), -0.0005, 1.0e6}) {
        const RadioCommand cmd = TuneCommand(ExampleState(f, '1', 16));
        EXPECT_EQ(cmd.size(), 8);
        EXPECT_EQ(cmd[0], 'N');
    }
    // A cell is 500 Hz wide: 7.1 MHz * 2000 = 14200. Values too large stop at the limit of the
    // type, and NaN gives 0.
    EXPECT_EQ(FrequencyCell(7.1), 14200);
    EXPECT_EQ(FrequencyCell(1.0e300), INT32_MAX);
    EXPECT_EQ(FrequencyCell(NAN), 0);
}

#if defined(__x86_64__) || defined(__i386__)
// The same computation in the x87 extended type, written independently of the
// product's code, for the cross-check.
TuningWords ReferenceWords(const ReceiverState& st) {
    using LD = long double;
    // The constants are double literals widened afterwards, not long double literals. With 2.73L
    // the products would land elsewhere and the words could differ by one.
    const LD u = 0.000001;
    double Fa = st.radio_freq;
    if (st.radio_freq > 49.0 && st.radio_freq < 55.0)
        Fa = st.radio_freq - st.g_6mCrystal;
    if (st.radio_freq > 143.0 && st.radio_freq < 149.0)
        Fa = Fa - st.g_2mCrystal;
    // The product is cut to 16 signed bits before the division. At 149.5 MHz with calibration 400
    // it is 159 * 400 = 63600, which wraps to -1936, so A is -96 and not 3180.
    const int16_t prod = static_cast<int16_t>(
        static_cast<uint16_t>((static_cast<int>(Fa) + 10) * st.m_FrequencyAdjustment));
    const int A = prod / 20;
    const int P = st.m_PbtActive == 1 ? st.m_PbtFreq : 0;
    const int R = st.m_RitActive == 1 ? st.m_RitFreq : 0;
    // Indexes the table without a check, so the filter number must be 0 to 34; the random states
    // below keep to that.
    const int B = MasterFilterList_TXOstrel[st.m_FilterNumber].bandwidth;
    const int H = B / 2 + 200;
    LD off;
    int S;
    switch (st.Mode) {
        case '1':
            // The brackets fix the order of the additions, and with it the rounding; regrouping
            // the terms can change the last bit.
            off = (H * u + R * u) + P * u;
            S = H + P;
            break;
        case '2':
            off = (R * u - H * u) - P * u;
            S = H + P;
            break;
        case '3':
            // Wide CW filters are placed like a sideband. If the Bfo reaches H, it sets the pitch
            // itself and the bandwidth drops out.
            if (H > st.Bfo) {
                off = (R * u - (B / 2 - st.Bfo + 200) * u) - P * u;
                S = H + P;
            } else {
                off = R * u - P * u;
                S = st.Bfo + P;
            }
            break;
        case '4':
            off = (R * u - P * u) + st.Bfo * u;
            S = 0;
            break;
        case '5':
            off = R * u - P * u;
            S = P + 2100;
            break;
        case '6':
            off = R * u - P * u;
            S = P;
            break;
        // AM and unknown modes follow the RIT only; the passband offset P is ignored.
        default:
            off = R * u;
            S = 0;
            break;
    }
    // T is rounded to double here and widened again on the next line. Keeping it extended would
    // leave out a rounding step that the words depend on.
    const double T = static_cast<double>(static_cast<LD>(Fa) + off);
    const LD W = ((A * u - static_cast<LD>(0.00125)) + static_cast<LD>(T)) * static_cast<LD>(400.0);
    const double Wd = static_cast<double>(W);
    // Taken from the extended W, whereas the fine word below starts from the rounded Wd.
    const int16_t C = static_cast<int16_t>(static_cast<long long>(W));
    TuningWords w;
    w.coarse = static_cast<uint16_t>(C + 18000);
    // Below zero the fraction is negative and wraps: W = -0.5 gives -6825, sent as 0xE557.
    w.fine = static_cast<uint16_t>(
        static_cast<long long>((static_cast<LD>(Wd) - C) * static_cast<LD>(13650.0)));
    w.bfo = static_cast<uint16_t>(
        static_cast<long long>((S + static_cast<LD>(8000.0)) * static_cast<LD>(2.73)));
    return w;
}

TEST(TuningWords, AgreesWithTheX87ExtendedTypeOnRandomStates) {
    // The fixed seed gives the same states on every run, so a mismatch can be repeated.
    std::mt19937_64 rng(20261222);
    std::uniform_real_distribution<double> freq(0.0, 150.0);
    std::uniform_int_distribution<int> mode(0, 7);  // '7' is an unknown mode
    std::uniform_int_distribution<int> filt(0, 34);
    std::uniform_int_distribution<int> offset(-5000, 5000);
    // Includes 2, which must count as off just like 0.
    std::uniform_int_distribution<int> flag(0, 2);
    std::uniform_int_distribution<int> cal(-400, 400);
    std::uniform_int_distribution<int> bfo(0, 4000);
    std::uniform_int_distribution<int> khz(0, 150000);
    int mismatches = 0;
    for (int i = 0; i < 200000; ++i) {
        ReceiverState s;
        // Half the frequencies on a round kHz grid: those are the ones the products
        // with 2.73 and 13650 land just below an integer.
        s.radio_freq = (i % 2) ? freq(rng) : khz(rng) * 0.001;
        s.Mode = static_cast<char>('0' + mode(rng));
        s.m_FilterNumber = static_cast<int16_t>(filt(rng));
        s.m_RitActive = static_cast<int16_t>(flag(rng));
        s.m_RitFreq = static_cast<int16_t>(offset(rng));
        s.m_PbtActive = static_cast<int16_t>(flag(rng));
        s.m_PbtFreq = static_cast<int16_t>(offset(rng));
        s.m_FrequencyAdjustment = static_cast<int16_t>(cal(rng));
        s.Bfo = static_cast<int16_t>(bfo(rng));
        // Moves each crystal by up to 5 kHz either way, so that the converter subtraction is not
        // always a round number.
        s.g_6mCrystal = 36.0 + offset(rng) * 0.000001;
        s.g_2mCrystal = 116.0 + offset(rng) * 0.000001;
        const TuningWords got = ComputeTuningWords(s);
        const TuningWords want = ReferenceWords(s);
        if (got.coarse != want.coarse || got.fine != want.fine || got.bfo != want.bfo) {
            // Counts every mismatch but prints only the first five, so a general error does not
            // flood the log.
            if (++mismatches <= 5) {
                ADD_FAILURE() << "freq " << s.radio_freq << " mode " << s.Mode << " filter "
                              << s.m_FilterNumber << ": " << got.coarse << "/" << got.fine << "/"
                              << got.bfo << " vs " << want.coarse << "/" << want.fine << "/"
                              << want.bfo;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}
#endif

}  // namespace
