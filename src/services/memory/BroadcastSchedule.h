#pragma once
// Broadcast schedules: the public semicolon-separated station lists that shortwave
// listeners keep, one transmission per line after the header
//   kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;Remarks:135;P:35;Start:60;Stop:60;
// for example
//   6000;0000-0100;;CUB;R Habana Cuba;S;NAm;;1;;
// An import makes one memory per station and frequency. Its notes keep every time the
// station is on the air there, one line each (lines ended CR LF, as the notes editor
// writes them):
//   HHMM-HHMM UTC; days; target; remarks
// "daily" stands for an empty days field; empty trailing fields are left out
// ("0000-0100 UTC; daily; NAm"). The same text is read back to tell whether the
// station is on the air at a given time.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "services/memory/CStation.h"
#include "services/memory/CdfFile.h"

namespace schedule {

// True when the bytes start (after an optional UTF-8 byte-order mark) with the
// schedule header.
bool IsSchedule(std::string_view bytes);

// True for a schedule's first line (with or without a UTF-8 byte-order mark).
bool IsScheduleHeader(std::string_view firstLine);

// One line of a schedule as published in the station texts' own character set: a line
// that is valid UTF-8 is read as UTF-8, any other as Latin-1. replaced, when given, says
// whether a character the station texts cannot hold became '?'.
std::string LineToStationText(std::string_view line, bool* replaced = nullptr);

// The lines of a schedule, one at a time in the station texts' character set (the first
// is its header), as ParseFile describes them. Stations beyond maxStations are left
// out; their lines are counted.
class ScheduleBuilder : public cdf::ImportBuilder {
  public:
    explicit ScheduleBuilder(std::size_t maxStations);
    ~ScheduleBuilder() override;
    void Line(int number, std::string_view line) override;
    cdf::ImportResult Finish() override;

  private:
    struct Entry;
    std::vector<Entry> m_Entries;
    std::unordered_map<std::string, std::size_t> m_ByStation;
};

// Reads a whole schedule. The file is Latin-1 as published; a line that is valid UTF-8
// is read as UTF-8. Every line gives name = station, frequency = kHz / 1000, mode AM
// (for a utility station, language code "-..", or one in an amateur band: the one
// mode name its remarks give, USB, LSB, CW, RTTY, FM or SAM), filter "6.0 kHz",
// country = the ITU code, language = the language code, and one notes line.
// Lines without a station, with a frequency the receiver cannot tune or with a time
// that is not HHMM-HHMM are listed in skipped with their line numbers.
cdf::ImportResult ParseFile(std::string_view bytes);

// The days a days field names: bit 0 Monday ... bit 6 Sunday. Empty and "daily" are
// every day; "Mo-Fr", "Sa,Su", "Tu/Th", "Fr-Mo" (over the weekend), "1245" and "1-5"
// (1 is Monday) are understood; anything else ("irr", "Ram", dates) gives nothing.
std::optional<uint8_t> ParseDays(std::string_view field);

// One time on the air as a notes line holds it.
struct AirTime {
    int start = 0;        // minutes after 00:00 UTC
    int end = 0;          // 0..1440; not after start: the broadcast runs over midnight
    uint8_t days = 0x7f;  // the days it starts on, as ParseDays gives them
    bool daysKnown = true;
};

// The times of the notes lines written by an import; other lines are ignored.
std::vector<AirTime> ReadAirTimes(std::string_view notes);

// Whether the station is on the air at the given UTC time by its notes. A time whose
// days could not be read counts on every day.
bool OnAirAt(std::string_view notes, const std::tm& utc);

// The station the front panel's readout names for freq: of the stations within 500 Hz,
// the first that is on the air at utc by its notes, otherwise the first of them; -1
// when there is none.
int FindStationAt(const StationList& stations, double freq, const std::tm& utc);

}  // namespace schedule
