/*
 * Computes the reading a receiver gets from a list of signals at a given centre frequency and
 * bandwidth. reading asks signalAmplitude for the combined signal, which weights each carrier with
 * filterGain and adds the powers, then applies random variation and adds the noise. The band
 * itself is not changed by this; only the caller's random generator advances, so the same seed and
 * the same calls repeat the same readings.
 */
#include "sim/SimulatedBand.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {
constexpr double kSkirtDepthDb = 60.0;
constexpr double kHzPerMHz = 1e6;
// A wide signal is heard as this many equal slices across its width.
constexpr int kSlices = 9;
}  // namespace

double SimulatedBand::filterGain(double offsetHz, double bandwidthHz) {
    const double half = std::max(bandwidthHz, 0.0) / 2.0;
    const double outside = std::fabs(offsetHz) - half;
    if (outside <= 0.0)
        return 1.0;
    // For 6000 Hz the passband ends 3000 Hz from the centre and the skirt is 0.4 * 6000 + 100 =
    // 2500 Hz wide. Half way down it, at 4250 Hz, the gain is -30 dB, about 0.032.
    const double skirt = 0.4 * std::max(bandwidthHz, 0.0) + 100.0;
    if (outside >= skirt)
        return 0.0;
    return std::pow(10.0, -kSkirtDepthDb * (outside / skirt) / 20.0);
}

double SimulatedBand::signalAmplitude(double centreMHz, double bandwidthHz) const {
    // Beyond this distance no part of any signal passes the filter.
    const double reachHz = bandwidthHz * 0.9 + 100.0;
    double power = 0.0;
    for (const Carrier& c : carriers) {
        const double offsetHz = (c.frequencyMHz - centreMHz) * kHzPerMHz;
        // reachHz is half the bandwidth plus the skirt of filterGain (0.5 + 0.4 = 0.9, plus 100
        // Hz), so a change to the skirt must be made in both places. Half the signal's width is
        // added so that a wide signal is kept while its near edge can still pass.
        if (std::fabs(offsetHz) > reachHz + c.widthHz / 2.0 || c.strength <= 0.0)
            continue;
        if (c.widthHz <= 0.0) {
            const double a = c.strength * filterGain(offsetHz, bandwidthHz);
            power += a * a;
            continue;
        }
        // Dividing the power, not the amplitude, makes nine slices at gain 1 add up to strength
        // squared again.
        const double slicePower = c.strength * c.strength / kSlices;
        for (int i = 0; i < kSlices; ++i) {
            // The slices are taken at their middles: for a width of 2400 Hz the first lies about
            // 1067 Hz below offsetHz and the fifth exactly on it.
            const double at = offsetHz + c.widthHz * ((i + 0.5) / kSlices - 0.5);
            const double g = filterGain(at, bandwidthHz);
            power += slicePower * g * g;
        }
    }
    return std::sqrt(power);
}

int16_t SimulatedBand::reading(double centreMHz, double bandwidthHz, std::mt19937& rng) const {
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double signal = signalAmplitude(centreMHz, bandwidthHz) * (1.0 + fading * unit(rng));
    const double noise = std::max(noiseFloor, 0.0) * (1.0 + noiseVariation * unit(rng));
    // Added by power, a weak part hardly counts: signal 30 and noise 4 give 30.27, read as 30.
    const double raw = std::sqrt(signal * signal + noise * noise);
    // The clamp comes before the cast, so a very strong signal reads 32767 and does not wrap to a
    // negative number.
    return static_cast<int16_t>(std::clamp(std::lround(raw), 0L, 32767L));
}

SimulatedBand SimulatedBand::standard() {
    SimulatedBand band;
    // Entries without a fourth value keep a width of 0. The SSB entries sit 1500 Hz from the dial
    // frequency, the middle of 300 to 2700 Hz.
    band.carriers = {
        // Time stations
        {2.5, 150, "WWV/WWVH 2.5 MHz"},
        {5.0, 600, "WWV/WWVH 5 MHz"},
        {10.0, 900, "WWV/WWVH 10 MHz"},
        {15.0, 700, "WWV/WWVH 15 MHz"},
        {20.0, 120, "WWV/WWVH 20 MHz"},
        {3.33, 200, "CHU 3.33 MHz"},
        {7.335, 450, "CHU 7.335 MHz"},
        {14.67, 260, "CHU 14.670 MHz"},
        // Broadcast
        {5.985, 1100, "49 m broadcast"},
        {6.070, 800, "49 m broadcast"},
        {6.155, 1500, "49 m broadcast"},
        {7.245, 700, "41 m broadcast"},
        {7.390, 1200, "41 m broadcast"},
        {9.580, 2000, "31 m broadcast"},
        {9.650, 900, "31 m broadcast"},
        {9.870, 600, "31 m broadcast"},
        {11.780, 1000, "25 m broadcast"},
        {11.955, 1400, "25 m broadcast"},
        {15.140, 800, "19 m broadcast"},
        {15.400, 1600, "19 m broadcast"},
        {15.770, 500, "19 m broadcast"},
        // Amateur CW
        {3.560, 60, "80 m CW"},
        {7.030, 300, "40 m CW"},
        {10.118, 150, "30 m CW"},
        {14.045, 400, "20 m CW"},
        // Amateur SSB: the voice channel lies below the dial frequency in LSB and
        // above it in USB, 300 to 2700 Hz away.
        {3.775 - 0.0015, 250, "80 m SSB (LSB 3.775)", 2400},
        {7.175 - 0.0015, 500, "40 m SSB (LSB 7.175)", 2400},
        {14.230 + 0.0015, 700, "20 m SSB (USB 14.230)", 2400},
        {21.300 + 0.0015, 350, "15 m SSB (USB 21.300)", 2400},
    };
    return band;
}

}  // namespace sim
