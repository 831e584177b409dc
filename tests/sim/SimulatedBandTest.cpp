#include "sim/SimulatedBand.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

int meanReading(const sim::SimulatedBand& band, double mhz, double bandwidthHz) {
    std::mt19937 rng(3);
    long sum = 0;
    for (int i = 0; i < 50; ++i)
        sum += band.reading(mhz, bandwidthHz, rng);
    return static_cast<int>(sum / 50);
}

TEST(SimulatedBand, FilterPassesItsBandwidthAndFallsOffOutside) {
    EXPECT_EQ(sim::SimulatedBand::filterGain(0, 2400), 1.0);
    EXPECT_EQ(sim::SimulatedBand::filterGain(-1200, 2400), 1.0);
    double last = 1.0;
    for (double off = 1250; off < 2260; off += 50) {  // skirt: 40 % + 100 Hz
        const double g = sim::SimulatedBand::filterGain(off, 2400);
        EXPECT_LT(g, last) << off;
        last = g;
    }
    EXPECT_EQ(sim::SimulatedBand::filterGain(2260, 2400), 0.0);
    EXPECT_EQ(sim::SimulatedBand::filterGain(-2500, 2400), 0.0);
}

TEST(SimulatedBand, StandardBandHasStrongStationsOverAQuietFloor) {
    const sim::SimulatedBand band = sim::SimulatedBand::standard();
    // The time stations, as the time-station dialog tunes them (AM, 8 kHz).
    for (double mhz : {2.5, 5.0, 10.0, 15.0, 20.0, 3.33, 7.335, 14.67})
        EXPECT_GT(meanReading(band, mhz, 8000), 100) << mhz;
    // Each broadcast band has a station at about S9 or more.
    const struct {
        double from, to;
    } broadcast[] = {{5.9, 6.2}, {7.2, 7.45}, {9.4, 9.9}, {11.6, 12.1}, {15.1, 15.8}};
    for (const auto& b : broadcast) {
        int best = 0;
        for (double mhz = b.from; mhz < b.to; mhz += 0.005)
            best = std::max(best, meanReading(band, mhz, 6000));
        EXPECT_GE(best, 480) << b.from;
    }
    // Between stations: a few units.
    for (double mhz : {4.0, 8.0, 12.5, 17.0}) {
        const int r = meanReading(band, mhz, 6000);
        EXPECT_GE(r, 1) << mhz;
        EXPECT_LE(r, 8) << mhz;
    }
}

TEST(SimulatedBand, NarrowFilterSeparatesWhatAWideOneMerges) {
    const sim::SimulatedBand band = sim::SimulatedBand::standard();
    // The 20 m CW signal at 14.045, listened to 1 kHz away.
    EXPECT_GT(meanReading(band, 14.046, 6000), 300);
    EXPECT_LE(meanReading(band, 14.046, 300), 8);
    // The 20 m SSB signal fills a 2.4 kHz filter above its dial frequency only.
    EXPECT_GT(meanReading(band, 14.2315, 2400), 600);
    EXPECT_LE(meanReading(band, 14.2285, 2400), 8);
}

TEST(SimulatedBand, SameSeedSameReadings) {
    const sim::SimulatedBand band = sim::SimulatedBand::standard();
    const auto series = [&band](uint32_t seed) {
        std::mt19937 rng(seed);
        std::vector<int16_t> out;
        for (int i = 0; i < 20; ++i)
            out.push_back(band.reading(15.0, 6000, rng));
        return out;
    };
    EXPECT_EQ(series(11), series(11));
    EXPECT_NE(series(11), series(12));
    // The variation is small: a steady carrier stays within a few percent.
    for (int16_t r : series(5)) {
        EXPECT_GE(r, 700 * 0.95);
        EXPECT_LE(r, 700 * 1.05);
    }
}

TEST(SimulatedBand, ReadingStaysInTheReceiversRange) {
    sim::SimulatedBand band;
    band.carriers = {{10.0, 1e9, "overload"}, {10.001, -5, "nonsense"}};
    std::mt19937 rng(1);
    EXPECT_EQ(band.reading(10.0, 6000, rng), 32767);
    band.carriers.clear();
    band.noiseFloor = -3;
    EXPECT_EQ(band.reading(10.0, 6000, rng), 0);
}

}  // namespace
