#pragma once
// The receiver's side of the tuning command: from the coarse, fine and BFO words of
// an 'N' command back to the frequency it tunes and the BFO offset it applies.
#include <cstdint>

namespace sim {

struct DecodedTuning {
    // Frequency at the centre of the receiver's passband, in MHz. The control panel
    // folds its calibration into the words, so a panel calibration shows up here as
    // a shift of a few hertz: this receiver's reference oscillator is exact.
    double centreMHz = 0.0;
    // BFO offset in Hz, the whole number the control panel started from.
    int bfoOffsetHz = 0;
};

// One fine-word unit is 2.5 kHz / 13650, about 0.18 Hz; the frequency is returned at
// the middle of the interval the truncated words leave open.
DecodedTuning decodeTuningWords(uint16_t coarse, uint16_t fine, uint16_t bfo);

}  // namespace sim
