// A broadcast schedule of the size published each season (10,000 lines, Latin-1 names,
// several lines per station and frequency): parsing it into memories, and naming the
// station on the air among the resulting list.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "services/memory/BroadcastSchedule.h"

namespace {

// Built once at the first call and kept, so every benchmark here parses the same bytes.
const std::string& Schedule() {
    static const std::string bytes = [] {
        std::string b =
            "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;Remarks:135;P:35;"
            "Start:60;Stop:60;\r\n";
        static const char* const kDays[] = {"", "Mo-Fr", "Sa,Su", "1245", "irr", "Su"};
        for (int i = 0; i < 10000; ++i) {
            // The unsigned product wraps, scattering station numbers over 0 to 2499 the same way
            // in each run.
            const unsigned h = static_cast<unsigned>(i) * 2654435761u;
            const int station = static_cast<int>(h % 2500);
            // Derived from the station number alone, so repeated lines of a station share its
            // frequency: i = 1 gives station 761 and 2300 + 28157 % 24000 = 6457 kHz.
            const int khz = 2300 + (station * 37) % 24000;
            const int start = (i % 24) * 100;
            // The hour wraps at midnight, so 2300 ends at 0000.
            const int end = ((i % 24 + 1) % 24) * 100;
            // Adding 10000 and dropping the first digit keeps leading zeros: 100 becomes "0100".
            // The literal is split after \xf1 because the following "a" would otherwise be read as
            // another hex digit.
            b += std::to_string(khz) + ";" + std::to_string(10000 + start).substr(1) + "-" +
                 std::to_string(10000 + end).substr(1) + ";" + kDays[i % 6] +
                 ";ESP;Radio Espa\xf1" + "a " + std::to_string(station) + ";S;Eu;/Noblejas;1;;\r\n";
        }
        return b;
    }();
    return bytes;
}

void BM_ParseSchedule(benchmark::State& state) {
    std::size_t stations = 0;
    for (auto _ : state) {
        const cdf::ImportResult r = schedule::ParseFile(Schedule());
        stations = r.stations.size();
        benchmark::DoNotOptimize(stations);
    }
    state.counters["stations"] = static_cast<double>(stations);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Schedule().size()));
}
BENCHMARK(BM_ParseSchedule)->Unit(benchmark::kMillisecond);

void BM_StationOnTheAir(benchmark::State& state) {
    const StationList list = schedule::ParseFile(Schedule()).stations;
    // A fixed Wednesday, 14:00, so results don't depend on when the benchmark runs.
    std::tm utc{};
    utc.tm_wday = 3;
    utc.tm_hour = 14;
    int i = 0;
    for (auto _ : state) {
        // Cycles through the list's own frequencies, so each lookup has at least one entry on its
        // frequency.
        const double freq = list[static_cast<std::size_t>(i++) % list.size()].m_Frequency;
        benchmark::DoNotOptimize(schedule::FindStationAt(list, freq, utc));
    }
}
BENCHMARK(BM_StationOnTheAir)->Unit(benchmark::kMicrosecond);

}  // namespace
