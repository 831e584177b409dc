/*
 * Finds which stations are broadcasting at a given UTC time from the schedule lines in their
 * notes. StationsOnAir calls OnAirLine for each station; that goes through the notes line by line,
 * lets the schedule functions judge time and days, and takes the first line that fits.
 * TargetFromNotes starts the same way but falls back on the first line that has a time. Nothing is
 * kept between calls.
 */
#include "services/logbook/OnAir.h"

#include <QStringList>

#include "services/memory/BroadcastSchedule.h"
#include "services/memory/StationText.h"

namespace logbook {

namespace {

// A "\r\n" pair leaves an empty piece between its two characters, which is skipped like a blank
// line. A last line without a line break is still handed to f.
template <typename F>
void ForEachLine(std::string_view notes, F&& f) {
    size_t start = 0;
    while (start <= notes.size()) {
        size_t end = notes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = notes.size();
        }
        if (end > start) {
            f(notes.substr(start, end - start));
        }
        start = end + 1;
    }
}

// The fields after the time and the days: target and remarks.
void ReadFields(std::string_view line, AirLine& out) {
    // "0100-0200 UTC; daily; Europe; a; b" gives the target "Europe" and the remarks "a; b".
    const QStringList fields = StationTextToQString(line).split(QStringLiteral("; "));
    out.target = fields.size() > 2 ? fields[2].trimmed() : QString();
    out.remarks =
        fields.size() > 3 ? fields.mid(3).join(QStringLiteral("; ")).trimmed() : QString();
}

// Holds only for a minute within the broadcast. For 2300-0100 (1380 to 60), 23:30 gives 1440 -
// 1410 + 60 = 90 and 00:30 gives 60 - 30 = 30.
int MinutesLeft(const schedule::AirTime& a, int minute) {
    if (a.start < a.end) {
        return a.end - minute;
    }
    // Over midnight.
    return minute >= a.start ? 1440 - minute + a.end : a.end - minute;
}

}  // namespace

std::optional<AirLine> OnAirLine(std::string_view notes, const std::tm& utc) {
    std::optional<AirLine> found;
    const int minute = utc.tm_hour * 60 + utc.tm_min;
    ForEachLine(notes, [&](std::string_view line) {
        if (found) {
            return;
        }
        const std::vector<schedule::AirTime> times = schedule::ReadAirTimes(line);
        if (times.empty() || !schedule::OnAirAt(line, utc)) {
            return;
        }
        AirLine a;
        a.minutesLeft = MinutesLeft(times.front(), minute);
        ReadFields(line, a);
        found = a;
    });
    return found;
}

QString TargetFromNotes(std::string_view notes, const std::tm& utc) {
    // A line on the air without a target gives an empty text, not the fallback.
    if (const std::optional<AirLine> now = OnAirLine(notes, utc)) {
        return now->target;
    }
    QString target;
    bool done = false;
    ForEachLine(notes, [&](std::string_view line) {
        if (!done && !schedule::ReadAirTimes(line).empty()) {
            AirLine a;
            ReadFields(line, a);
            target = a.target;
            done = true;
        }
    });
    return target;
}

std::vector<OnAirStation> StationsOnAir(const StationList& stations, const std::tm& utc) {
    std::vector<OnAirStation> list;
    for (size_t i = 0; i < stations.size(); ++i) {
        const CStation& s = stations[i];
        const std::optional<AirLine> line = OnAirLine(s.m_Notes, utc);
        if (!line) {
            continue;
        }
        OnAirStation o;
        // Counts the stations off the air too, so it indexes the whole list.
        o.position = static_cast<int>(i);
        o.frequencyMHz = s.m_Frequency;
        o.name = StationTextToQString(s.m_Name);
        o.language = StationTextToQString(s.m_Language);
        o.country = StationTextToQString(s.m_Country);
        o.mode = StationTextToQString(s.m_Mode);
        o.filter = StationTextToQString(s.m_Filter);
        o.target = line->target;
        o.remarks = line->remarks;
        o.minutesLeft = line->minutesLeft;
        list.push_back(o);
    }
    return list;
}

QString FormatMinutes(int minutes) {
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace logbook
