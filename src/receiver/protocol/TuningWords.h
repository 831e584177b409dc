#pragma once
// The three 16-bit words of the tuning command (coarse, fine, BFO), computed from
// the receiver state. The receiver's firmware was matched to an x87 computation, so
// the arithmetic is done in extended precision and only rounded to double where the
// receiver's reference computation does so.
#include <cstdint>

#include "receiver/model/ReceiverState.h"

namespace radiolink {

struct TuningWords {
    uint16_t coarse = 0;
    uint16_t fine = 0;
    uint16_t bfo = 0;
};

// The words together with the intermediate values they were computed from.
struct TuningComputation {
    double Fa = 0.0;  // frequency after the converter correction, MHz
    int A = 0;        // calibration, Hz
    int S = 0;        // BFO offset, Hz
    double T = 0.0;   // tuned frequency, MHz (rounded to double)
    double Wd = 0.0;  // coarse-step count W rounded to double
    int16_t C = 0;    // trunc(W) as a signed 16-bit number
    TuningWords words;
};

TuningComputation ComputeTuning(const ReceiverState& state);
inline TuningWords ComputeTuningWords(const ReceiverState& state) {
    return ComputeTuning(state).words;
}

// The 500 Hz cell of a frequency used to notice a move to another station memory:
// trunc(2000.0 * freq) as a 32-bit integer (saturated for absurd frequencies).
int32_t FrequencyCell(double freqMHz);

}  // namespace radiolink
