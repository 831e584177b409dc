/*
 * Turns the station list into the texts the memory window shows and searches, and finds a station
 * by frequency. BuildDisplayLines sorts the finished texts that FormatDisplayLine gives, so the
 * field put first in a line decides the order. Each line carries its station's list position,
 * because sorting moves lines but not stations. For a search, StationSearchText and SearchWords
 * fold case alike, which lets MatchesSearch compare exactly. Nothing is kept between calls.
 */
#include "services/memory/StationListLogic.h"

#include <algorithm>

#include "base/text/CNumbers.h"
#include "services/memory/StationText.h"

namespace {

// The "%-0.20s" of a station text: at most that many bytes.
QString Field(const std::string& text, std::size_t maxBytes) {
    // The cut is made on bytes, before the conversion; as one byte gives one character, it cannot
    // split a character.
    return StationTextToQString(std::string_view(text).substr(0, maxBytes));
}

}  // namespace

// FormatDisplayLine and DisplayTabStops both pass through here, so an unknown value gives them the
// same order.
int EffectiveStationSort(int stationSort) {
    return (stationSort == kSortByStation || stationSort == kSortByCountry) ? stationSort
                                                                            : kSortByFrequency;
}

QString FormatDisplayLine(const CStation& s, int stationSort) {
    const QChar tab(u'\t');
    switch (EffectiveStationSort(stationSort)) {
        case kSortByStation:
            return Field(s.m_Name, 20) + tab +
                   QString::fromStdString(text::c_format("%.6f", s.m_Frequency)) + tab +
                   StationTextToQString(s.m_Country);
        case kSortByCountry:
            return Field(s.m_Country, 20) + tab + Field(s.m_Name, 18) + tab +
                   QString::fromStdString(text::c_format("%.6f", s.m_Frequency));
        default:
            // The zero padding to nine characters makes text order numeric order below 100: 9.41
            // becomes "09.410000" and sorts before "14.200000".
            return QString::fromStdString(text::c_format("%09.6f", s.m_Frequency)) + tab +
                   Field(s.m_Name, 20) + tab + StationTextToQString(s.m_Country);
    }
}

std::vector<DisplayLine> BuildDisplayLines(const StationList& stations, int stationSort) {
    std::vector<DisplayLine> lines;
    lines.reserve(stations.size());
    for (std::size_t i = 0; i < stations.size(); ++i)
        lines.push_back({FormatDisplayLine(stations[i], stationSort), static_cast<int>(i)});
    std::stable_sort(lines.begin(), lines.end(), [](const DisplayLine& a, const DisplayLine& b) {
        return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
    });
    return lines;
}

QString StationSearchText(const CStation& s) {
    const QChar sep(u'\n');  // never typed into a one-line search
    return (StationTextToQString(s.m_Name) + sep + StationTextToQString(s.m_Country) + sep +
            StationTextToQString(s.m_Language) + sep + StationTextToQString(s.m_Notes) + sep +
            QString::number(s.m_Frequency, 'f', 6) + sep +
            QString::number(s.m_Frequency * 1000.0, 'f', 3))
        .toCaseFolded();
}

QStringList SearchWords(const QString& query) {
    // simplified() turns line feeds into blanks too, so no word can hold the separator of
    // StationSearchText and match across two fields.
    return query.simplified().toCaseFolded().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool MatchesSearch(const QString& searchText, const QStringList& words) {
    // Words may match in different fields and in any order: "bbc 9410" finds a BBC station on 9.41
    // through its name and its kHz text.
    for (const QString& w : words)
        if (!searchText.contains(w))
            return false;
    return true;
}

std::array<int, 3> DisplayTabStops(int stationSort) {
    switch (EffectiveStationSort(stationSort)) {
        case kSortByStation:
            return {80, 120, 160};
        case kSortByCountry:
            return {50, 120, 160};
        default:
            return {40, 120, 160};
    }
}

int FindStationAtFrequency(const StationList& stations, double freq) {
    for (std::size_t i = 0; i < stations.size(); ++i) {
        const double d = freq - stations[i].m_Frequency;
        // The first match wins, not the nearest: for 9.4100, a station at 9.4104 listed earlier is
        // taken before one at exactly 9.4100.
        if (d > -0.0005 && d < 0.0005)
            return static_cast<int>(i);
    }
    return -1;
}

QString StationReadoutText(const StationList& stations, int position) {
    if (position < 0 || position >= static_cast<int>(stations.size()))
        return QString(11, u' ');
    return StationTextToQString(stations[static_cast<std::size_t>(position)].m_Name);
}

const char* StoreModeName(char panelMode) {
    // RecallModeForText compares these names exactly; a spelling it does not know would be
    // recalled as AM with a 10 Hz step.
    switch (panelMode) {
        case '3':
            return "CW";
        case '1':
            return "USB";
        case '2':
            return "LSB";
        case '4':
            return "FM";
        case '5':
            return "RTTY";
        default:
            return "AM";
    }
}
