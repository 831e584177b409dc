#include "sim/TuningDecoder.h"

#include <cmath>

namespace sim {

namespace {
constexpr int kCoarseBias = 18000;
constexpr double kCoarseStepsPerMHz = 400.0;
constexpr double kHalfCoarseStepMHz = 0.00125;
constexpr double kFineUnitsPerCoarseStep = 13650.0;
constexpr double kBfoUnitsPerHz = 2.73;
constexpr double kBfoBiasHz = 8000.0;
}  // namespace

DecodedTuning decodeTuningWords(uint16_t coarse, uint16_t fine, uint16_t bfo) {
    // The sender truncates toward zero, so both words are signed 16-bit numbers: a
    // frequency below half a coarse step gives a coarse count of 0 and a negative fine
    // word. The fine word's sign tells on which side of the count the true value lies.
    const auto coarseCount = static_cast<int16_t>(static_cast<uint16_t>(coarse - kCoarseBias));
    const auto fineUnits = static_cast<int16_t>(fine);
    const double fraction =
        (fineUnits >= 0 ? fineUnits + 0.5 : fineUnits - 0.5) / kFineUnitsPerCoarseStep;
    const double steps = coarseCount + fraction;

    DecodedTuning out;
    out.centreMHz = steps / kCoarseStepsPerMHz + kHalfCoarseStepMHz;
    // (offset + 8000) * 2.73 was truncated, and 2.73 < 3 keeps every whole offset on a
    // word of its own: the offset is the smallest whole number that reaches the word.
    out.bfoOffsetHz = static_cast<int>(std::ceil(bfo / kBfoUnitsPerHz - kBfoBiasHz - 1e-9));
    return out;
}

}  // namespace sim
