#pragma once
// The memory list as the operator sees it: one display line per station in one of
// three orders, and the station at a tuned frequency.
#include <QString>
#include <QStringList>
#include <array>
#include <string>
#include <vector>

#include "services/memory/CStation.h"

// g_station_sort
enum StationSort : int {
    kSortByFrequency = 0,
    kSortByStation = 1,
    kSortByCountry = 2,
};

// Any value other than 1 or 2 shows the list by frequency.
int EffectiveStationSort(int stationSort);

struct DisplayLine {
    QString text;  // fields separated by tabs
    int position;  // the station's position in the list
};

// One station's line in the given order:
//   by station   "%-0.20s\t%.6f\t%s"    name, frequency, country
//   by frequency "%09.6f\t%-0.20s\t%s"  frequency, name, country
//   by country   "%-0.20s\t%-0.18s\t%.6f" country, name, frequency
QString FormatDisplayLine(const CStation& station, int stationSort);

// Every station's line, sorted as text without regard to letter case; lines that
// compare equal keep list order.
std::vector<DisplayLine> BuildDisplayLines(const StationList& stations, int stationSort);

// The text the memory window's search looks in: name, country, language, notes and
// the frequency in MHz and in kHz ("9.410000", "9410.000"), folded to lower case.
QString StationSearchText(const CStation& station);
// The words of a search, folded to lower case; blanks separate them.
QStringList SearchWords(const QString& query);
// True when searchText contains every word (no words: every station matches).
bool MatchesSearch(const QString& searchText, const QStringList& words);

// Tab stops of the order, in dialog units.
std::array<int, 3> DisplayTabStops(int stationSort);

// The first station in list order within 500 Hz of freq (bounds excluded), or -1.
int FindStationAtFrequency(const StationList& stations, double freq);

// What the front panel's station readout shows for a FindStationAtFrequency result:
// the station's name, or 11 blanks.
QString StationReadoutText(const StationList& stations, int position);

// The mode name a station stored from the front panel gets: '3' "CW", '1' "USB",
// '2' "LSB", '4' "FM", '5' "RTTY", anything else "AM".
const char* StoreModeName(char panelMode);
