// How much headroom the virtual receiver has: a 1200 baud line brings 120 bytes a
// second and the control panel asks for ten readings a second.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "sim/ReceiverModel.h"
#include "sim/SimulatedBand.h"
#include "sim/TuningDecoder.h"

namespace {

// A second or so of control-panel traffic: tuning, filter, volume and signal requests.
std::string trafficMix() {
    std::string s;
    const unsigned char tune[] = {'N', 0x5D, 0xBF, 0x1A, 0xA9, 0x55, 0x4F, 0x0D};
    const unsigned char filter[] = {'W', 14, 0x0D};
    const unsigned char volume[] = {'V', 0, 17, 0x0D};
    for (int i = 0; i < 10; ++i) {
        s.append(reinterpret_cast<const char*>(tune), sizeof tune);
        s.append(reinterpret_cast<const char*>(filter), sizeof filter);
        s.append(reinterpret_cast<const char*>(volume), sizeof volume);
        s += "X\r";
    }
    return s;
}

void BM_ConsumeTraffic(benchmark::State& state) {
    sim::ReceiverModel rx;
    const std::string in = trafficMix();
    std::string out;
    for (auto _ : state) {
        out.clear();
        for (char c : in)
            rx.consume(static_cast<uint8_t>(c), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_ConsumeTraffic);

void BM_DecodeTuningWords(benchmark::State& state) {
    uint16_t fine = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sim::decodeTuningWords(0x5DBF, fine, 0x554F));
        fine = static_cast<uint16_t>((fine + 7) % 13650);
    }
}
BENCHMARK(BM_DecodeTuningWords);

// A reading over the standard band, and over a band of range(0) signals spread over
// 0 to 30 MHz (an imported schedule), half of them SSB-wide.
void BM_Reading(benchmark::State& state) {
    sim::SimulatedBand band = sim::SimulatedBand::standard();
    if (state.range(0) > 0) {
        std::mt19937 rng(1);
        std::uniform_real_distribution<double> f(0.1, 30.0);
        band.carriers.clear();
        for (int i = 0; i < state.range(0); ++i)
            band.carriers.push_back({f(rng), 500, "signal", i % 2 ? 2400.0 : 0.0});
    }
    std::mt19937 rng(2);
    double mhz = 0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(band.reading(mhz, 6000, rng));
        mhz += 0.0013;
        if (mhz > 30.0)
            mhz = 0.1;
    }
}
BENCHMARK(BM_Reading)->Arg(0)->Arg(1000)->Arg(100000);

}  // namespace
