/*
 * Holds the sweep's choice lists and the arithmetic that keeps frequencies inside the receiver's
 * tunable ranges. Selections outside a list fall back to a default instead of being used as an
 * index. Both clamps ask CoverageOf for a range first and then move the value within it.
 */
#include "receiver/sweep/SweepTables.h"

#include <cmath>

namespace sweep {

// In each row 300 / pix points times stepHz gives the labelled width: 150 kHz is 300 / 5 = 60
// points of 2500 Hz. Changing stepHz or pix alone breaks that.
const WidthEntry kWidths[kWidthCount] = {
    {"1.5 MHz", 10000.0, 1, 2}, {"750 kHz", 5000.0, 2, 2}, {"300 kHz", 5000.0, 5, 5},
    {"150 kHz", 2500.0, 15, 5}, {"75 kHz", 1000.0, 25, 4}, {"30 KHz", 500.0, 30, 5},
    {"3 kHz", 100.0, 34, 10},
};

const ThresholdEntry kThresholds[kThresholdCount] = {
    {"One Pass", kNoThreshold}, {"Continuous", kNoThreshold}, {"Treshhold S3", 4},
    {"Treshhold S5", 6},        {"Treshhold S7", 8},          {"Treshhold S9", 10},
    {"Treshhold S9+10", 12},    {"Treshhold S9+20", 14},
};

const ThresholdEntry& ThresholdOf(int selection) {
    return selection >= 0 && selection < kThresholdCount ? kThresholds[selection] : kThresholds[0];
}

const char* const kFilterChoices[kFilterChoiceCount] = {"Auto", "8.0", "6.0", "4.8", "3.0", "2.5"};

int SweepFilterFor(int widthSelection, int filterSelection) {
    if (filterSelection >= 1 && filterSelection < kFilterChoiceCount) {
        return filterSelection + 1;
    }
    const int w =
        widthSelection >= 0 && widthSelection < kWidthCount ? widthSelection : kDefaultWidth;
    return kWidths[w].filter;
}

const char* const kFormatChoices[2] = {"Log", "Linear"};
const char* const kStyleChoices[2] = {"Solid", "Line"};
const char* const kCenterChoices[2] = {"Track Receiver", "Manual Setting"};

namespace {

constexpr double kOneHz = 0.000001;  // MHz

}  // namespace

const tuning::TunableRange& CoverageOf(double freq) {
    int best = 0;
    double bestDistance = INFINITY;
    for (int i = 0; i < tuning::kTunableRangeCount; ++i) {
        const tuning::TunableRange& c = tuning::kTunableRanges[i];
        // The distance is zero inside a range and on its ends; the strict comparison below lets
        // the earlier range win a tie.
        const double d = freq < c.low ? c.low - freq : freq > c.high ? freq - c.high : 0.0;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return tuning::kTunableRanges[best];
}

double ClampToCoverage(double freq) {
    if (!std::isfinite(freq)) {
        return tuning::kTunableRanges[0].low + kOneHz;
    }
    const tuning::TunableRange& c = CoverageOf(freq);
    if (freq <= c.low) {
        return c.low + kOneHz;
    }
    // With 148 left out of its range, 148 or 150 becomes 147.999999, while 35 becomes exactly 30,
    // which is included.
    if (freq > c.high || (freq == c.high && !c.highIncluded)) {
        return c.highIncluded ? c.high : c.high - kOneHz;
    }
    return freq;
}

double ClampWindowStart(double start, double span, double step) {
    if (!std::isfinite(start)) {
        start = tuning::kTunableRanges[0].low;
    }
    // The window's middle picks the range: start 29.9 with span 0.3 has its middle at 30.05,
    // nearest to the range ending at 30, so start becomes 29.7.
    const tuning::TunableRange& c = CoverageOf(start + span / 2.0);
    // The window's end is no point of it, so it may reach the range's high end.
    if (start + span > c.high) {
        start = c.high - span;
    }
    // Checked after the high end, because a window wider than the range has just been pushed below
    // the low end.
    if (start <= c.low) {
        start = c.low + (step > 0.0 ? step : kOneHz);
    }
    return start;
}

bool ManualCentreAccepted(double v) {
    return (v > 0.0 && v <= 30.0) || (v > 49.0 && v <= 54.0) || (v > 143.0 && v < 149.0);
}

}  // namespace sweep
