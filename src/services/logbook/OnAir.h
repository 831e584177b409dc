#pragma once
// Which stations of the memory list are on the air now, by the broadcast times that a
// schedule import keeps in each station's notes ("HHMM-HHMM UTC; days; target;
// remarks", one line per time).
#include <QString>
#include <ctime>
#include <optional>
#include <string_view>
#include <vector>

#include "services/memory/CStation.h"

namespace logbook {

struct AirLine {
    int minutesLeft = 0;  // until the broadcast ends
    QString target;
    QString remarks;
};

// The first notes line that has the station on the air at utc; none when no line does.
std::optional<AirLine> OnAirLine(std::string_view notes, const std::tm& utc);
// The target area the notes give: that of the line on the air at utc, else that of the
// first schedule line; empty when the notes have none.
QString TargetFromNotes(std::string_view notes, const std::tm& utc);

struct OnAirStation {
    int position = 0;  // in the memory list
    double frequencyMHz = 0.0;
    QString name, language, country, target, remarks;
    QString mode, filter;  // as the station stores them
    int minutesLeft = 0;
};

// Every station of the list on the air at utc, in list order.
std::vector<OnAirStation> StationsOnAir(const StationList& stations, const std::tm& utc);

// "1:05" for 65 minutes.
QString FormatMinutes(int minutes);

}  // namespace logbook
