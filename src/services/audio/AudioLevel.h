#pragma once
// The input level: the highest sample of a stretch of audio, in dB below full scale.
#include <cstddef>
#include <cstdint>

namespace audio {

// The level shown for silence (and for no input at all).
constexpr double kSilenceDb = -90.0;

// The peak magnitude of interleaved 16-bit samples (any channel), 0 .. 32768.
int PeakOf(const int16_t* samples, std::size_t count);

// A peak as dBFS: 0 for full scale, kSilenceDb or above.
double PeakToDb(int peak);

}  // namespace audio
