// Start-up and exit costs of the settings file, the band test and the exit password.
#include <benchmark/benchmark.h>

#include <string>

#include "services/settings/BandList.h"
#include "services/settings/ExitPassword.h"
#include "services/settings/HamBands.h"
#include "services/settings/OperatingSettings.h"
#include "services/settings/ProfileStore.h"

namespace {

QByteArray FullFile(int extraKeys) {
    CProfileStore store;
    OperatingSettings defaults;
    defaults.Write(store);
    for (int i = 0; i < extraKeys; ++i)
        store.Write("USER " + std::to_string(i % 50), "KEY " + std::to_string(i), "some value");
    return store.Serialize();
}

// Start-up: parse the file and read every key of the three stages.
void BM_LoadAndReadAll(benchmark::State& state) {
    const QByteArray file = FullFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CProfileStore store;
        store.LoadFromBytes(file);
        OperatingSettings s;
        s.ReadAll(store);
        benchmark::DoNotOptimize(s.status.radio_freq);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.size());
}
BENCHMARK(BM_LoadAndReadAll)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Exit: write every saved key into the loaded file and serialize it.
void BM_WriteAll(benchmark::State& state) {
    const QByteArray file = FullFile(static_cast<int>(state.range(0)));
    OperatingSettings s;
    s.status.radio_freq = 7.05;
    for (auto _ : state) {
        CProfileStore store;
        store.LoadFromBytes(file);
        s.Write(store);
        benchmark::DoNotOptimize(store.Serialize());
    }
}
BENCHMARK(BM_WriteAll)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The in-band test runs on every tuning step.
void BM_FindHamBand(benchmark::State& state) {
    const HamBandTable& t = BuiltInHamBands();
    double f = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindHamBand(t, f));
        f += 0.37;
        if (f > 160.0)
            f = 0.0;
    }
}
BENCHMARK(BM_FindHamBand);

void BM_ScanBandLine(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanBandLine("40 Meters, 7.0 7.3\n"));
}
BENCHMARK(BM_ScanBandLine);

// One exit-password check with the default work factor.
void BM_VerifyExitPassword(benchmark::State& state) {
    const std::string stored = HashExitPassword("correct horse");
    for (auto _ : state)
        benchmark::DoNotOptimize(VerifyExitPassword("wrong horse", stored));
}
BENCHMARK(BM_VerifyExitPassword)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
