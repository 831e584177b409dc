#pragma once
// The radio spectrum the virtual receiver listens to: a list of signals at fixed
// frequencies over a noise floor. Plain data, so a sweep test or an imported
// schedule can build its own band.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace sim {

struct Carrier {
    double frequencyMHz = 0.0;
    // The raw reading the signal gives when it lies wholly inside the filter:
    // the reading is proportional to the signal's voltage, 512 is about S9 and each
    // doubling is one S unit.
    double strength = 0.0;
    std::string label;
    // 0 for a carrier or a CW signal; otherwise the signal's energy is spread evenly
    // over this many hertz centred on frequencyMHz (an SSB voice channel, say).
    double widthHz = 0.0;
};

struct SimulatedBand {
    std::vector<Carrier> carriers;
    // Mean raw reading with no signal in the passband.
    double noiseFloor = 4.0;
    // Random variation of each reading, as fractions (0.25 is +-25 %).
    double noiseVariation = 0.25;
    double fading = 0.04;

    // Amplitude gain of a filter of the given bandwidth for a signal the given
    // distance from the centre: 1 inside the passband, then skirts falling 60 dB
    // over 40 % of the bandwidth (plus 100 Hz), as a crystal filter of shape factor
    // about 1.8 does; 0 beyond that.
    static double filterGain(double offsetHz, double bandwidthHz);

    // Signal amplitude seen through the filter, noise and variation left out.
    double signalAmplitude(double centreMHz, double bandwidthHz) const;

    // One reading as the receiver reports it: signal and noise added by power, with
    // a little random variation, clamped to the positive 16-bit range.
    int16_t reading(double centreMHz, double bandwidthHz, std::mt19937& rng) const;

    // The band a newcomer hears: the time stations WWV/WWVH and CHU, broadcast
    // stations in the 49, 41, 31, 25 and 19 m bands, and amateur CW and SSB signals.
    static SimulatedBand standard();
};

}  // namespace sim
