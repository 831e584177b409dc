// libFuzzer entry for the station lists of other programs (built only with clang and
// -DVARNEL_FUZZ=ON): any bytes, read as a comma-delimited file and as a broadcast
// schedule. Every station an import gives has a frequency the receiver can tune and
// texts a memory file can hold, and its schedule notes are read back without trouble.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "memory/BroadcastSchedule.h"
#include "memory/CdfFile.h"
#include "model/TuningRules.h"

namespace {

#define Require(condition) \
    ((condition) ? (void)0 : (std::fprintf(stderr, "failed: %s\n", #condition), std::abort()))

void CheckStations(const cdf::ImportResult& result) {
    for (const CStation& s : result.stations) {
        Require(std::isfinite(s.m_Frequency) && tuning::ReceiverCanTune(s.m_Frequency));
        for (const std::string* text :
             {&s.m_Name, &s.m_Notes, &s.m_Country, &s.m_Language, &s.m_Mode, &s.m_Filter}) {
            Require(text->size() <= 65535);
        }
        for (const schedule::AirTime& t : schedule::ReadAirTimes(s.m_Notes)) {
            Require(t.start >= 0 && t.start < 1440 && t.end >= 0 && t.end <= 1440);
        }
    }
    for (const cdf::LineProblem& p : result.skipped) {
        Require(p.line >= 1 && !p.reason.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckStations(cdf::ParseFile(bytes));
    const cdf::ImportResult listed = schedule::ParseFile(bytes);
    CheckStations(listed);
    std::tm utc{};
    utc.tm_hour = size % 24;
    utc.tm_min = size % 60;
    utc.tm_wday = static_cast<int>(size % 7);
    const int found = schedule::FindStationAt(listed.stations, 6.07, utc);
    Require(found >= -1 && found < static_cast<int>(listed.stations.size()));
    return 0;
}
