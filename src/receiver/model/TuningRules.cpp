/*
 * Works out steps, limits, volume, modes and rounding without sending anything or keeping state
 * between calls. The step keys find their place on kStepLadder through LadderInterval,
 * TunedBySteps passes upward results through LimitUpwardTuning, and BandPlanMode looks a frequency
 * up in the range tables, giving a request mode that RequestedModeCode turns into a mode
 * character. Frequencies are in MHz and steps in Hz, hence the factors of a million.
 */
#include "receiver/model/TuningRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace tuning {

namespace {

constexpr int kLadderSize = static_cast<int>(std::size(kStepLadder));

// The index of the ladder interval [kStepLadder[i], kStepLadder[i + 1]) holding step; steps
// below the first rung count as the first interval.
int LadderInterval(double step) {
    int i = 0;
    // Testing i + 1 first keeps the read inside the ladder; a step of 100000 or more ends on the
    // last rung.
    while (i + 1 < kLadderSize && step >= kStepLadder[i + 1]) {
        ++i;
    }
    return i;
}

struct Range {
    double low;
    double high;
    bool lowInclusive;
};

// The upper edge is excluded so that adjoining ranges never share a frequency: 1.84 is LSB, not
// CW.
bool InRange(const Range& r, double f) {
    return (r.lowInclusive ? f >= r.low : f > r.low) && f < r.high;
}

// CW ranges are open at both ends, the others include their lower edge.
constexpr Range kCw[] = {{1.8, 1.84, false},   {3.5, 3.75, false},    {7.0, 7.15, false},
                         {10.1, 10.15, false}, {14.0, 14.15, false},  {18.068, 18.11, false},
                         {21.0, 21.2, false},  {24.89, 24.93, false}, {28.0, 28.3, false},
                         {50.0, 50.1, false},  {144.0, 144.1, false}};
constexpr Range kLsb[] = {{1.84, 2.0, true}, {3.75, 4.0, true}, {7.15, 7.3, true}};
constexpr Range kUsb[] = {{14.15, 14.35, true}, {18.11, 18.168, true}, {21.2, 21.45, true},
                          {24.93, 24.99, true}, {28.3, 29.7, true},    {50.1, 52.0, true},
                          {144.1, 144.5, true}};
constexpr Range kFm[] = {{29.0, 29.7, true}, {52.0, 54.0, true}};

template <size_t N>
bool InAny(const Range (&ranges)[N], double f) {
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [f](const Range& r) { return InRange(r, f); });
}

}  // namespace

double LimitUpwardTuning(double f) {
    if (f > 148.0 || (f > 30.0 && f < 49.0) || (f > 54.0 && f < 143.0)) {
        return 30.0;
    }
    return f;
}

// Only upward steps meet the gap rule: 29.95 plus 100000 Hz gives 30.05 and becomes 30.0, while
// 49.0 less 100000 Hz stays at 48.9. A count of zero takes the downward branch.
double TunedBySteps(double baseMHz, double stepHz, int count) {
    const double f = baseMHz + stepHz * 0.000001 * count;
    if (count > 0) {
        return LimitUpwardTuning(f);
    }
    return f < 0.0 ? 0.0 : f;
}

double NextLargerStep(double stepHz) {
    return kStepLadder[std::min(LadderInterval(stepHz) + 1, kLadderSize - 1)];
}

// A step between rungs goes below the start of its interval: 2000 lies in 1000..2500 and gives
// 500.
double NextSmallerStep(double stepHz) {
    return kStepLadder[std::max(LadderInterval(stepHz) - 1, 0)];
}

double NextStepInCycle(double stepHz) {
    const double whole = std::trunc(stepHz);
    for (int i = 0; i < kLadderSize; ++i) {
        // A step of 5.7 matches rung 5 and gives 1, but 50000.5 matches nothing and is returned
        // unchanged.
        const double compared = i >= kLadderSize - 2 ? stepHz : whole;
        if (compared == kStepLadder[i]) {
            return kStepLadder[i == 0 ? kLadderSize - 1 : i - 1];
        }
    }
    return stepHz;
}

// The cap makes up and down unequal near the top: 62 goes up to 63, then down to 60.
int VolumeUp(int volume) {
    return std::min(volume + 3, 63);
}

int VolumeDown(int volume) {
    return std::max(volume - 3, 0);
}

const TunableRange kTunableRanges[kTunableRangeCount] = {
    {0.0, 30.0, true}, {49.0, 54.0, true}, {143.0, 148.0, false}};

// Stricter at the edges than LimitUpwardTuning, which lets 49.0, 143.0 and 148.0 through; here
// they are refused.
bool ReceiverCanTune(double f) {
    // Every comparison is false for NaN.
    return std::any_of(std::begin(kTunableRanges), std::end(kTunableRanges),
                       [f](const TunableRange& r) {
                           return f > r.low && (r.highIncluded ? f <= r.high : f < r.high);
                       });
}

bool WithinPanelReach(double f) {
    return f >= 0.0 && f <= 148.0;  // false for NaN as well
}

int BandPlanMode(double f) {
    // Later rows win where the ranges overlap.
    int mode = kRequestAM;
    if (InAny(kCw, f)) {
        mode = kRequestCW;
    }
    if (InAny(kLsb, f)) {
        mode = kRequestLSB;
    }
    if (InAny(kUsb, f)) {
        mode = kRequestUSB;
    }
    // FM must be tested after USB: 29.3 lies in both tables and ends as FM. A frequency in no
    // table stays AM.
    if (InAny(kFm, f)) {
        mode = kRequestFM;
    }
    return mode;
}

// The preset must point to a valid object; it is written only when the code is found, so on false
// it keeps its old values.
bool ModePresetOf(const ReceiverState& state, char code, ModePreset* preset) {
    struct Row {
        char code;
        int16_t ReceiverState::*step;
        int16_t ReceiverState::*filterPosition;
    };
    static const Row kRows[] = {
        {'0', &ReceiverState::amstep, &ReceiverState::amfilter},
        {'1', &ReceiverState::ssbstep, &ReceiverState::ssbfilter},
        {'2', &ReceiverState::ssbstep, &ReceiverState::ssbfilter},
        {'3', &ReceiverState::cwstep, &ReceiverState::cwfilter},
        {'4', &ReceiverState::fmstep, nullptr},
        {'5', &ReceiverState::rttystep, &ReceiverState::rttyfilter},
        {'6', &ReceiverState::samstep, &ReceiverState::amfilter},
    };
    for (const Row& row : kRows) {
        if (row.code == code) {
            preset->stepHz = state.*row.step;
            preset->filterPosition = row.filterPosition ? state.*row.filterPosition : 0;
            return true;
        }
    }
    return false;
}

// The failure value is the number 0, not the character '0', which is AM. A band-plan request also
// gets 0 unless BandPlanMode has resolved it first.
char RequestedModeCode(int requestMode) {
    switch (requestMode) {
        case kRequestCW:
            return '3';
        case kRequestUSB:
            return '1';
        case kRequestLSB:
            return '2';
        case kRequestFM:
            return '4';
        case kRequestAM:
            return '0';
        default:
            return 0;
    }
}

// For 7.0126 MHz and 5000 Hz, k is 200; adding half a step gives 7.0151, times 200 is 1403.02, cut
// to 1403, and the result is 7.015.
double RoundToStep(double freqMHz, int stepHz) {
    const int s = stepHz < 1 ? 1 : stepHz;
    const double k = 1000000.0 / s;  // steps per MHz
    // Toward zero into 32 bits, saturating instead of undefined beyond them.
    const double v = (freqMHz + s * 0.0000005) * k;
    int32_t whole = 0;
    // Only NaN differs from itself; it skips the conversion and the result is 0.0.
    if (v == v) {
        whole = v >= 2147483647.0    ? INT32_MAX
                : v <= -2147483648.0 ? INT32_MIN
                                     : static_cast<int32_t>(v);
    }
    return whole / k;
}

}  // namespace tuning
