#pragma once
// Helpers shared by the virtual receiver's tests.
#include <cmath>
#include <cstdint>
#include <string>

#include "sim/SimulatedBand.h"

namespace simtest {

// A band without randomness: one carrier at 15 MHz reading 700 through any filter
// that takes it in, and no noise.
inline sim::SimulatedBand quietBand() {
    sim::SimulatedBand band;
    band.carriers = {{15.0, 700, "test carrier"}};
    band.noiseFloor = 0.0;
    band.noiseVariation = 0.0;
    band.fading = 0.0;
    return band;
}

inline std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

// An 'N' command that centres the passband on centreMHz, built the way the control
// panel builds it (in double precision, which is within a fine unit).
inline std::string tuneCommand(double centreMHz, int bfoOffsetHz = 0) {
    const double w = (centreMHz - 0.00125) * 400.0;
    const auto c = static_cast<int16_t>(std::trunc(w));
    const auto coarse = static_cast<uint16_t>(c + 18000);
    const auto fine = static_cast<uint16_t>(static_cast<int>(std::trunc((w - c) * 13650.0)));
    const auto bfo =
        static_cast<uint16_t>(static_cast<int>(std::trunc((bfoOffsetHz + 8000.0) * 2.73)));
    return bytes(
        {'N', coarse >> 8, coarse & 0xFF, fine >> 8, fine & 0xFF, bfo >> 8, bfo & 0xFF, 0x0D});
}

}  // namespace simtest
