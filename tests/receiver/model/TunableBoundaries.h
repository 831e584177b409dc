#pragma once
// The edges of the frequencies the receiver can be tuned to from outside, 10 Hz on each
// side (the finest step the exchange file can express), for the tests of every way in:
// network control, the exchange file, the memory recall, the imports, the sweep.
#include <cmath>
#include <string>

#include "base/text/CNumbers.h"

namespace tunable {

struct Case {
    double mhz;
    bool tunable;
};

inline constexpr Case kBoundaries[] = {
    {-1.0, false},      {0.0, false},      {0.00001, true},   {15.0, true},      {30.0, true},
    {30.00001, false},  {40.0, false},     {48.99999, false}, {49.0, false},     {49.00001, true},
    {49.5, true},       {54.0, true},      {54.00001, false}, {100.0, false},    {142.99999, false},
    {143.0, false},     {143.00001, true}, {145.0, true},     {147.99999, true}, {148.0, false},
    {148.00001, false}, {200.0, false},
};

// The frequency in whole hertz, as a network client writes it ("148000000").
inline std::string Hz(double mhz) {
    return text::c_format("%.0f", std::round(mhz * 1e6));
}

// The frequency in kHz with the given decimals ("147999.990"), as logs and schedules have it.
inline std::string KHz(double mhz, int decimals) {
    return text::c_format("%.*f", decimals, mhz * 1000.0);
}

}  // namespace tunable
