#pragma once
// The arithmetic of the main window's own tuning operations: keyboard tuning with
// its limits, the step ladder, the volume keys, the one rule for the frequencies the
// receiver can be tuned to from outside, and the band plan of the external tuning
// request.

#include "receiver/model/ReceiverState.h"

namespace tuning {

// Tuning by steps (the keys one at a time, the knob 1, 10 or 100): base (MHz) plus
// count steps of stepHz, down for a negative count. Tuning up never lands above
// 148 MHz or in the gaps between the bands the receiver covers (30..49 and 54..143 MHz,
// bounds exclusive): such a result becomes 30.0. Tuning down stops at 0.0.
double TunedBySteps(double baseMHz, double stepHz, int count);
// The upward limit on its own: above 148 MHz or inside a gap becomes 30.0.
double LimitUpwardTuning(double freqMHz);

// The receiver's tuning steps (Hz), smallest first.
inline constexpr int kStepLadder[] = {1,    5,    10,   50,    100,   500,
                                      1000, 2500, 5000, 10000, 50000, 100000};
// The next value above / below the ladder interval the step lies in (the step keys).
double NextLargerStep(double stepHz);
double NextSmallerStep(double stepHz);
// The step one rung down the ladder, from its foot back to the top (the remote step
// key), compared on the whole Hz, the two largest exactly; a step that is not on the
// ladder stays as it is.
double NextStepInCycle(double stepHz);

// Volume keys: three steps up or down, kept within 0..63.
int VolumeUp(int volume);
int VolumeDown(int volume);

// Whether the receiver can be tuned to a frequency that comes from outside the panel
// (another program over the network or the exchange file, a memory recalled or
// imported, a reception log read back): 0 < f <= 30, 49 < f <= 54 and 143 < f < 148
// MHz, its own range and the parts of its 6 m and 2 m converters' windows (49..55 and
// 143..149 MHz, open at both ends) it is driven in. The panel's own controls have
// limits of their own. False for NaN and the infinities.
bool ReceiverCanTune(double freqMHz);

// The tunable ranges as ReceiverCanTune has them, low to high: each excludes its low
// end; highIncluded says whether it includes its high end.
struct TunableRange {
    double low;
    double high;
    bool highIncluded;
};
constexpr int kTunableRangeCount = 3;
extern const TunableRange kTunableRanges[kTunableRangeCount];

// The frequencies the panel's own controls reach (the knob, the keys and the dial:
// 0 to 148 MHz, the gaps included, since tuning down may enter them): what a saved VFO
// frequency may be. This is not whether an outside value may be tuned.
bool WithinPanelReach(double freqMHz);

// The mode codes of the external tuning request.
enum RequestMode : int {
    kRequestByBandPlan = 0,
    kRequestCW = 1,
    kRequestUSB = 2,
    kRequestLSB = 3,
    kRequestFM = 4,
    kRequestAM = 5,
    kRequestCallerTunes = 10,
};

// The mode the band plan gives a frequency (one of kRequestCW .. kRequestAM).
int BandPlanMode(double freqMHz);

// What a mode brings along when the operator chooses it (a recalled memory brings its
// own): the tuning step in Hz and the filter button position (1 .. 12; 0 for none: FM
// keeps its filter, SAM takes AM's). False for a code that is no mode.
struct ModePreset {
    int stepHz = 0;
    int filterPosition = 0;
};
bool ModePresetOf(const ReceiverState& state, char code, ModePreset* preset);

// The mode's code for an external request's mode (kRequestCW .. kRequestAM), or 0.
char RequestedModeCode(int requestMode);

// freqMHz on a whole number of steps of stepHz (below 1 taken as 1), the nearest one
// with half a step going up.
double RoundToStep(double freqMHz, int stepHz);

}  // namespace tuning
