// A memory list at the file's limit of 16378 stations: loading and saving the file,
// rebuilding the display lines in each order, and finding the station at a frequency.
#include <benchmark/benchmark.h>

#include <string>

#include "services/memory/MemoryFile.h"
#include "services/memory/StationListLogic.h"

namespace {

StationList FullList() {
    StationList list;
    list.reserve(kMaxStationsPerFile);
    for (int i = 0; i < kMaxStationsPerFile; ++i) {
        CStation s;
        // Names in no particular order, so the sort has work to do.
        const unsigned h = static_cast<unsigned>(i) * 2654435761u;
        s.m_Name = (i % 2 ? "Radio " : "station ") + std::to_string(h % 100000);
        s.m_Frequency = 0.1 + (h % 299000) / 10000.0;
        s.m_Country = "Country " + std::to_string(h % 190);
        s.m_Notes = "Heard with a good signal in the evening.";
        s.m_Mode = i % 3 ? "AM" : "USB";
        s.m_Filter = "6.0 kHz";
        list.push_back(std::move(s));
    }
    return list;
}

const StationList& List() {
    static const StationList list = FullList();
    return list;
}

const std::string& File() {
    static const std::string bytes = [] {
        std::string b;
        WriteMemoryFile(List(), MemoryFileKind::Rmf, b);
        return b;
    }();
    return bytes;
}

void BM_Load(benchmark::State& state) {
    for (auto _ : state) {
        StationList list;
        benchmark::DoNotOptimize(ReadMemoryFile(File(), MemoryFileKind::Rmf, list).ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File().size()));
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
    for (auto _ : state) {
        std::string out;
        benchmark::DoNotOptimize(WriteMemoryFile(List(), MemoryFileKind::Rmf, out).ok);
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

void BM_RebuildDisplayLines(benchmark::State& state) {
    const int order = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildDisplayLines(List(), order));
}
BENCHMARK(BM_RebuildDisplayLines)
    ->Arg(kSortByFrequency)
    ->Arg(kSortByStation)
    ->Arg(kSortByCountry)
    ->Unit(benchmark::kMillisecond);

// The worst case: no station near the frequency, so the whole list is scanned.
void BM_FrequencyToIndex(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(FindStationAtFrequency(List(), 99.0));
}
BENCHMARK(BM_FrequencyToIndex)->Unit(benchmark::kMicrosecond);

}  // namespace
