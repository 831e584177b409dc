// libFuzzer entry for the station lists of other programs (built only with clang and
// -DVARNEL_FUZZ=ON): any bytes, read as a comma-delimited file and as a broadcast
// schedule, and by the import's reader whole and in pieces. Every station an import
// gives has a finite frequency (a schedule's one the receiver can tune) and texts a
// memory file can hold, its schedule notes are read back without trouble, no reason
// holds a control character, and the pieces give what the whole gives, refusals and
// the count of stations with replaced characters included.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "receiver/model/TuningRules.h"
#include "services/memory/BroadcastSchedule.h"
#include "services/memory/CdfFile.h"
#include "services/memory/StationImport.h"

namespace {

#define Require(condition) \
    ((condition) ? (void)0 : (std::fprintf(stderr, "failed: %s\n", #condition), std::abort()))

void CheckStations(const cdf::ImportResult& result, bool tunable) {
    for (const CStation& s : result.stations) {
        Require(std::isfinite(s.m_Frequency));
        Require(!tunable || tuning::ReceiverCanTune(s.m_Frequency));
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
        for (const char c : p.reason)
            Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
    }
    Require(result.skipped.size() <= result.skippedLines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckStations(cdf::ParseFile(bytes), false);
    const cdf::ImportResult listed = schedule::ParseFile(bytes);
    CheckStations(listed, true);

    const cdf::ImportResult whole = stationimport::ReadStationFile(bytes, 50);
    CheckStations(whole, false);
    Require(whole.stations.size() <= 50);
    Require(whole.refused.empty() || whole.stations.empty());
    Require(whole.refused.find('\0') == std::string::npos);
    stationimport::StationFileReader pieces(50);
    const std::size_t step = 1 + size % 13;
    for (std::size_t at = 0; at < size; at += step)
        pieces.Feed(bytes.substr(at, step));
    const cdf::ImportResult read = pieces.Finish();
    Require(read.stations == whole.stations && read.refused == whole.refused &&
            read.skippedLines == whole.skippedLines && read.leftOut == whole.leftOut &&
            read.replacedStations == whole.replacedStations);
    Require(whole.replacedStations <= whole.stations.size());
    std::tm utc{};
    utc.tm_hour = size % 24;
    utc.tm_min = size % 60;
    utc.tm_wday = static_cast<int>(size % 7);
    const int found = schedule::FindStationAt(listed.stations, 6.07, utc);
    Require(found >= -1 && found < static_cast<int>(listed.stations.size()));
    return 0;
}
