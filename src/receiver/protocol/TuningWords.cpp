/*
 * Turns the receiver state into the coarse, fine and BFO words. ComputeTuning corrects the
 * frequency for a converter, works out the calibration, then lets the mode choose a tuning offset
 * and a BFO offset that belong together. The sum is counted in steps of 2.5 kHz: whole steps give
 * the coarse word, the remainder the fine word. These conversions wrap to 16 bits through
 * TruncWrap16, while FrequencyCell stands apart and saturates instead.
 */
#include "receiver/protocol/TuningWords.h"

#include <cmath>

#include "receiver/protocol/ExtendedFloat.h"
#include "receiver/protocol/FilterTable.h"

namespace radiolink {

namespace {

constexpr double kHzToMHz = 0.000001;
constexpr double kHalfCoarseStep = 0.00125;  // MHz
constexpr double kCoarseStepsPerMHz = 400.0;
constexpr int kCoarseBase = 18000;
constexpr double kFinePerCoarseStep = 13650.0;
constexpr double kBfoBase = 8000.0;
constexpr double kBfoScale = 2.73;
constexpr int kSidebandMargin = 200;
constexpr int kRttyBfoOffset = 2100;

// trunc(x) reduced modulo 2^16, as the low 16 bits of a two's-complement integer.
// Values far outside any frequency (or NaN) must not be undefined behaviour.
uint16_t TruncWrap16(double x) {
    if (!std::isfinite(x)) {
        return 0;
    }
    double t = std::trunc(x);
    // From 9.0e15 up the value is reduced first, because converting a double outside the int64_t
    // range is undefined; fmod by 65536 leaves the low 16 bits unchanged.
    if (std::fabs(t) >= 9.0e15) {
        t = std::fmod(t, 65536.0);
    }
    return static_cast<uint16_t>(static_cast<int64_t>(t) & 0xFFFF);
}

// Truncates before any rounding to double, which could lift a value just below a whole number onto
// it. Huge and non-finite values go to the double overload.
uint16_t TruncWrap16(const Extended& x) {
    if (boost::multiprecision::isfinite(x) && abs(x) < Extended(9.0e15)) {
        return static_cast<uint16_t>(static_cast<int64_t>(trunc(x)) & 0xFFFF);
    }
    return TruncWrap16(static_cast<double>(x));
}

Extended Ext(double v) {
    return Extended(v);
}
Extended Ext(int v) {
    return Extended(v);
}

}  // namespace

TuningComputation ComputeTuning(const ReceiverState& st) {
    TuningComputation out;
    const Extended u = Ext(kHzToMHz);

    // Converter correction: the 6 m and 2 m converters mix down by their crystals.
    double Fa = st.radio_freq;
    if (st.radio_freq > 49.0 && st.radio_freq < 55.0) {
        Fa = st.radio_freq - st.g_6mCrystal;
    }
    if (st.radio_freq > 143.0 && st.radio_freq < 149.0) {
        Fa = Fa - st.g_2mCrystal;
    }
    out.Fa = Fa;

    // Calibration, with the 16-bit wrap of the product and a truncating division.
    const int truncFa = static_cast<int16_t>(TruncWrap16(Fa));
    // With truncFa 14 and an adjustment of 10, 24 * 10 = 240 gives A = 12 Hz.
    const int16_t product =
        static_cast<int16_t>(static_cast<uint16_t>((truncFa + 10) * st.m_FrequencyAdjustment));
    const int A = product / 20;
    out.A = A;

    const int P = st.m_PbtActive == 1 ? st.m_PbtFreq : 0;
    const int R = st.m_RitActive == 1 ? st.m_RitFreq : 0;

    const int B = FilterBandwidth(st.m_FilterNumber);
    const int H = B / 2 + kSidebandMargin;

    // Every product Z*u is formed on its own; the brackets are summed left to right.
    const Extended Ru = Ext(R) * u;
    const Extended Pu = Ext(P) * u;
    Extended offset;
    int S = 0;
    switch (st.Mode) {
        case '1':  // USB
            offset = (Ext(H) * u + Ru) + Pu;
            S = H + P;
            break;
        case '2':  // LSB
            offset = (Ru - Ext(H) * u) - Pu;
            S = H + P;
            break;
        case '3':  // CW
            if (H > st.Bfo) {
                // The filter edge H lies above Bfo, so the tuning drops by the excess G while S
                // rises to H. With B 2400, Bfo 800 and P 0, H is 1400 and G 600, so S minus G is
                // still 800.
                const int G = B / 2 - st.Bfo + kSidebandMargin;
                offset = (Ru - Ext(G) * u) - Pu;
                S = H + P;
            } else {
                offset = Ru - Pu;
                S = st.Bfo + P;
            }
            break;
        case '4':  // FM
            offset = (Ru - Pu) + Ext(static_cast<int>(st.Bfo)) * u;
            S = 0;
            break;
        case '5':  // RTTY
            offset = Ru - Pu;
            S = P + kRttyBfoOffset;
            break;
        case '6':  // SAM
            offset = Ru - Pu;
            S = P;
            break;
        default:  // AM and anything unknown
            offset = Ru;
            S = 0;
            break;
    }
    const double T = static_cast<double>(Ext(Fa) + offset);
    out.T = T;
    out.S = S;

    const Extended W = ((Ext(A) * u - Ext(kHalfCoarseStep)) + Ext(T)) * Ext(kCoarseStepsPerMHz);
    // For T 14.2 and A 0, W is about 5679.5: C is 5679, coarse 23679 and fine near 6825. C is cut
    // from the unrounded W, but fine starts from Wd.
    const double Wd = static_cast<double>(W);
    const int16_t C = static_cast<int16_t>(TruncWrap16(W));
    out.Wd = Wd;
    out.C = C;

    out.words.coarse = static_cast<uint16_t>(C + kCoarseBase);
    out.words.fine = TruncWrap16((Ext(Wd) - Ext(static_cast<int>(C))) * Ext(kFinePerCoarseStep));
    out.words.bfo = TruncWrap16((Ext(S) + Ext(kBfoBase)) * Ext(kBfoScale));
    return out;
}

int32_t FrequencyCell(double freqMHz) {
    const double cell = std::trunc(2000.0 * freqMHz);
    // Only NaN differs from itself; it would slip past both range checks below and reach an
    // undefined cast.
    if (!(cell == cell)) {
        return 0;
    }
    if (cell >= 2147483647.0) {
        return INT32_MAX;
    }
    if (cell <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(cell);
}

}  // namespace radiolink
