#include "services/audio/AudioLevel.h"

#include <algorithm>
#include <cmath>

namespace audio {

int PeakOf(const int16_t* samples, std::size_t count) {
    int peak = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // -32768 has no positive twin in 16 bits: taken as an int it is full scale.
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    return peak;
}

double PeakToDb(int peak) {
    if (peak <= 0)
        return kSilenceDb;
    return std::max(kSilenceDb, 20.0 * std::log10(peak / 32768.0));
}

}  // namespace audio
