#pragma once
// The sweep's fixed choices: the widths of the range list (point spacing, filter,
// plot columns per point), the pass modes of the threshold list, the filter list,
// and the frequency ranges the receiver covers, into which every sweep window and
// every tune from the plot is kept.
#include <cstdint>

#include "receiver/model/TuningRules.h"

namespace sweep {

// One entry of the range list.
struct WidthEntry {
    const char* label;
    double stepHz;  // distance between points
    int filter;     // receiver filter number used while sweeping
    int pix;        // plot columns per point
};
constexpr int kWidthCount = 7;
extern const WidthEntry kWidths[kWidthCount];
constexpr int kDefaultWidth = 2;  // "300 kHz"

// One entry of the threshold list: the pass mode and the S-unit count (doublings of
// the raw reading) that ends the sweep. kNoThreshold never does.
struct ThresholdEntry {
    const char* label;
    int32_t threshold;
};
constexpr int32_t kNoThreshold = 10000;
constexpr int kThresholdCount = 8;
extern const ThresholdEntry kThresholds[kThresholdCount];
// The entry of a selection; anything outside the list counts as "One Pass".
const ThresholdEntry& ThresholdOf(int selection);

// The filter list: "Auto" keeps the width's filter, entry k (1..5) uses filter k + 1.
constexpr int kFilterChoiceCount = 6;
extern const char* const kFilterChoices[kFilterChoiceCount];
int SweepFilterFor(int widthSelection, int filterSelection);

extern const char* const kFormatChoices[2];
extern const char* const kStyleChoices[2];
extern const char* const kCenterChoices[2];

// The plot's width in columns, and the points of one pass for pix columns a point.
constexpr int kColumns = 300;
inline int PointsPerPass(int pix) {
    return pix > 0 ? kColumns / pix : 0;
}

// The sweep covers the ranges the receiver tunes (tuning::kTunableRanges: 0 < f <= 30,
// 49 < f <= 54, 143 < f < 148 MHz), so no point it measures is one the receiver refuses.
// The range that holds freq, or the nearest one.
const tuning::TunableRange& CoverageOf(double freq);
// freq kept inside the range that holds it (or the nearest): an end the range leaves
// out gives the frequency one hertz inside it.
double ClampToCoverage(double freq);
// The first point of a window of `span` MHz starting at `start`, with points `step` MHz
// apart up to but not including start + span, moved so that every point lies in one
// covered range: a window at or below a range's low end (which is left out) starts one
// step above it, as does a window wider than the range.
double ClampWindowStart(double start, double span, double step);
// The start-frequency field's accepted values: 0 < v <= 30, 49 < v <= 54, 143 < v < 149.
bool ManualCentreAccepted(double v);

}  // namespace sweep
