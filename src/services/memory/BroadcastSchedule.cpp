/*
 * Turns schedule lines into memories and later reads the times back out of their notes. On import,
 * ParseFile decodes each line and hands it to ScheduleBuilder, which gathers lines by station and
 * frequency and joins their notes in Finish. Afterwards only the notes text carries the times:
 * ReadAirTimes parses it, OnAirAt compares it with a clock time, and FindStationAt uses that to
 * choose between stations on one frequency. NotesLine and ReadAirTimes therefore have to agree on
 * the layout to the character.
 */
#include "services/memory/BroadcastSchedule.h"

#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "base/text/CNumbers.h"
#include "receiver/model/TuningRules.h"
#include "services/memory/CMemoryArchive.h"
#include "services/memory/StationListLogic.h"
#include "services/memory/StationText.h"

namespace schedule {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr const char* kDefaultFilter = "6.0 kHz";
// Seven bits, one per day, with Monday in bit 0.
constexpr uint8_t kEveryDay = 0x7f;

std::string_view WithoutBom(std::string_view bytes) {
    if (bytes.substr(0, kBom.size()) == kBom) {
        bytes.remove_prefix(kBom.size());
    }
    return bytes;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

// Calls f(lineNumber, line) for every line; a line ends at CR, LF or CR LF.
template <typename F>
void ForEachLine(std::string_view bytes, F&& f) {
    int number = 0;
    std::size_t pos = 0;
    // A line break at the very end of the text does not produce an empty last line.
    while (pos < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        ++number;
        f(number, bytes.substr(pos, end - pos));
        pos = end;
        if (pos < bytes.size()) {
            // CR LF is stepped over as one line end; taken singly it would add an empty line and
            // put the numbers out.
            if (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') {
                ++pos;
            }
            ++pos;
        }
    }
}

// Empty fields are kept so that columns hold their positions: "a;;b" gives "a", "" and "b". The
// results are views into line and must not outlive it.
std::vector<std::string_view> Split(std::string_view line, char separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = line.find(separator, start);
        if (at == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, at - start));
        start = at + 1;
    }
}

// The file's text in the station texts' own character set; replaced, when given, says
// whether a character had to become '?'.
std::string StationBytes(std::string_view bytes, bool* replaced) {
    // Pure ASCII reads the same in either character set, so it is copied without decoding.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        if (replaced) {
            *replaced = false;
        }
        return std::string(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // Latin-1 has a character for every byte, so this second reading cannot fail.
    if (utf8.hasError()) {
        text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    return QStringToStationText(text, replaced);
}

// True for an empty text as well, so the caller has to check the length.
bool Digits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "HHMM" as minutes after midnight; 2400 only when allowed (the end of a day).
std::optional<int> ClockMinutes(std::string_view hhmm, bool endOfDay) {
    if (hhmm.size() != 4 || !Digits(hhmm)) {
        return std::nullopt;
    }
    const int hours = (hhmm[0] - '0') * 10 + (hhmm[1] - '0');
    const int minutes = (hhmm[2] - '0') * 10 + (hhmm[3] - '0');
    // Hour 24 passes only as 2400 and only for an end: "0130" gives 90, "2400" gives 1440 as an
    // end and nothing as a start.
    if (minutes > 59 || hours > 24 || (hours == 24 && (minutes != 0 || !endOfDay))) {
        return std::nullopt;
    }
    return hours * 60 + minutes;
}

// "HHMM-HHMM": start and end in minutes.
std::optional<std::pair<int, int>> ParseTimes(std::string_view field) {
    if (field.size() != 9 || field[4] != '-') {
        return std::nullopt;
    }
    const auto start = ClockMinutes(field.substr(0, 4), false);
    const auto end = ClockMinutes(field.substr(5, 4), true);
    if (!start || !end) {
        return std::nullopt;
    }
    return std::make_pair(*start, *end);
}

std::optional<int> DayIndex(std::string_view name) {
    static const char* const kNames[] = {"mo", "tu", "we", "th", "fr", "sa", "su"};
    // This also refuses a name cut short by the end of the field, which lets ParseDays pass substr
    // results without checking their length.
    if (name.size() != 2) {
        return std::nullopt;
    }
    const char a = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    const char b = static_cast<char>(std::tolower(static_cast<unsigned char>(name[1])));
    for (int i = 0; i < 7; ++i) {
        if (kNames[i][0] == a && kNames[i][1] == b) {
            return i;
        }
    }
    return std::nullopt;
}

uint8_t DayRange(int from, int to) {
    uint8_t bits = 0;
    // Walks forward from one day to the other and wraps after Sunday: Friday to Monday (4 to 0)
    // sets bits 4, 5, 6 and 0, which is 0x71. Both days must be 0 to 6, since the loop ends only
    // on reaching the last one.
    for (int d = from;; d = (d + 1) % 7) {
        bits = static_cast<uint8_t>(bits | (1u << d));
        if (d == to) {
            return bits;
        }
    }
}

// The one mode name the remarks give, as a whole word; AM when none or several.
std::string RemarksMode(std::string_view remarks) {
    static const char* const kModes[] = {"USB", "LSB", "CW", "RTTY", "FM", "SAM", "AM"};
    std::string found;
    std::size_t pos = 0;
    while (pos < remarks.size()) {
        while (pos < remarks.size() && !std::isalnum(static_cast<unsigned char>(remarks[pos]))) {
            ++pos;
        }
        std::size_t end = pos;
        while (end < remarks.size() && std::isalnum(static_cast<unsigned char>(remarks[end]))) {
            ++end;
        }
        const std::string_view word = remarks.substr(pos, end - pos);
        for (const char* mode : kModes) {
            // The comparison is by whole word and case: "SAM" does not count as AM, and "usb" is
            // no mode.
            if (word == mode) {
                // The same mode named twice is no conflict, but "USB/CW" names two and falls back
                // to AM.
                if (!found.empty() && found != mode) {
                    return "AM";
                }
                found = mode;
            }
        }
        pos = end;
    }
    return found.empty() ? "AM" : found;
}

// The amateur bands (kHz, the widest allocation of any region): the remarks of an
// amateur entry name its mode.
bool AmateurBand(double khz) {
    static const double kBands[][2] = {{1800, 2000},   {3500, 4000},   {5250, 5450},
                                       {7000, 7300},   {10100, 10150}, {14000, 14350},
                                       {18068, 18168}, {21000, 21450}, {24890, 24990},
                                       {28000, 29700}, {50000, 54000}, {144000, 148000}};
    for (const auto& band : kBands) {
        // Both edges belong to the band.
        if (khz >= band[0] && khz <= band[1]) {
            return true;
        }
    }
    return false;
}

std::string NotesLine(std::string_view times, std::string_view days, std::string_view target,
                      std::string_view remarks) {
    std::string fields[4] = {std::string(times.substr(0, 9)) + " UTC",
                             days.empty() ? std::string("daily") : std::string(days),
                             std::string(target), std::string(remarks)};
    // Trailing empty fields are dropped, but the days always stay because ReadAirTimes looks for
    // them right after the time. An empty target before remarks keeps its place: "0000-0100 UTC;
    // Mo-Fr; ; text".
    int last = 3;
    while (last > 1 && fields[last].empty()) {
        --last;
    }
    std::string line = fields[0];
    for (int i = 1; i <= last; ++i) {
        line += "; ";
        line += fields[i];
    }
    return line;
}

}  // namespace

bool IsSchedule(std::string_view bytes) {
    bytes = WithoutBom(bytes);
    // Without a line break the search gives npos, and the whole text is taken as the first line.
    return IsScheduleHeader(bytes.substr(0, bytes.find_first_of("\r\n")));
}

bool IsScheduleHeader(std::string_view first) {
    first = WithoutBom(first);
    // Only the start and two column names are compared, so the numbers after the colons and the
    // other columns may differ.
    return first.substr(0, 4) == "kHz:" && first.find(";Time(UTC):") != std::string_view::npos &&
           first.find(";Station:") != std::string_view::npos;
}

std::string LineToStationText(std::string_view line, bool* replaced) {
    return StationBytes(line, replaced);
}

// A memory in the making. Its notes stay separate lines until Finish joins them, and seen holds
// the same texts to catch repeats.
struct ScheduleBuilder::Entry {
    CStation station;
    std::vector<std::string> lines;
    std::unordered_set<std::string> seen;
    std::size_t notesLength = 0;  // of the lines joined by CR LF
    bool replaced = false;        // a line of it had characters replaced by '?'
};

ScheduleBuilder::ScheduleBuilder(std::size_t maxStations) : cdf::ImportBuilder(maxStations) {}
// Defined here because destroying the vector of entries needs the complete Entry, which the header
// only declares.
ScheduleBuilder::~ScheduleBuilder() = default;

// The name, frequency and time are all checked before an entry is looked up or made, so a line
// refused for one of them never creates a station.
void ScheduleBuilder::Line(int number, std::string_view line) {
    if (number == 1 || Trimmed(line).empty()) {
        return;  // the header
    }
    std::vector<std::string_view> f = Split(line, ';');
    for (auto& field : f) {
        field = Trimmed(field);
    }
    // Short lines are padded with empty fields so that the indexes up to 7 below exist; fields
    // beyond those are ignored.
    f.resize(std::max<std::size_t>(f.size(), 8));
    // The cut name is also the one used in the key, so names that differ only beyond the limit
    // fall together at the same frequency.
    const std::string_view name = f[4].substr(0, CMemoryArchive::kMaxTextLength);
    if (name.empty()) {
        Skip(number, "no station is named");
        return;
    }
    const std::optional<double> khz = cdf::FrequencyField(f[0]);
    const double mhz = khz ? *khz / 1000.0 : 0.0;
    if (!khz || !tuning::ReceiverCanTune(mhz)) {
        Skip(number, "the frequency \"" + std::string(f[0].substr(0, 20)) +
                         " kHz\" is not one the receiver can tune");
        return;
    }
    if (!ParseTimes(f[1])) {
        Skip(number, "the time \"" + std::string(f[1].substr(0, 20)) + "\" is not HHMM-HHMM");
        return;
    }
    // The frequency enters the key in whole hundredths of a kHz, so "6000" and "6000.00" both
    // become 600000 and share one memory despite their spelling.
    std::string key(name);
    key += '\x1f';
    key += std::to_string(std::llround(*khz * 100.0));
    auto found = m_ByStation.find(key);
    if (found == m_ByStation.end()) {
        // Only new stations are turned away; lines for a station that already has an entry still
        // add their times. A station left out is not remembered, so each of its further lines is
        // counted too.
        if (Full(m_Entries.size())) {
            ++m_Result.leftOut;
            return;
        }
        // The map holds the index the entry is about to get, not a pointer, because the vector
        // moves its entries as it grows. The push_back below must therefore follow on every path.
        found = m_ByStation.emplace(std::move(key), m_Entries.size()).first;
        Entry e;
        e.station.m_Name = std::string(name);
        e.station.m_Frequency = mhz;
        // Utility stations carry a language code that starts with '-' ("-TS", "-MX");
        // a broadcaster's remarks ("also on FM") do not set its mode.
        const bool utility = !f[5].empty() && f[5][0] == '-';
        e.station.m_Mode = utility || AmateurBand(*khz) ? RemarksMode(f[7]) : "AM";
        e.station.m_Filter = kDefaultFilter;
        e.station.m_Country = std::string(f[3].substr(0, CMemoryArchive::kMaxTextLength));
        e.station.m_Language = std::string(f[5].substr(0, CMemoryArchive::kMaxTextLength));
        m_Entries.push_back(std::move(e));
    }
    // Taken only now, since the push_back above could leave an earlier reference dangling.
    Entry& e = m_Entries[found->second];
    // Repeats are judged by the finished line, so the same time with another target or other days
    // is kept.
    std::string notes = NotesLine(f[1], f[2], f[6], f[7]);
    if (e.seen.count(notes)) {
        return;  // the same time twice
    }
    // The 2 is the CR LF that Finish puts between lines: two lines of 25 characters make 25 + 2 +
    // 25 = 52.
    const std::size_t length = e.notesLength + (e.lines.empty() ? 0 : 2) + notes.size();
    // Only this line is dropped. The stored length stays as it was, so a shorter line later on may
    // still fit.
    if (length > CMemoryArchive::kMaxTextLength) {
        Skip(number, "the notes of this station are full");
        return;
    }
    e.notesLength = length;
    e.seen.insert(notes);
    e.lines.push_back(std::move(notes));
    // Once set it stays set: one kept line with replaced characters marks the whole station.
    // Skipped and repeated lines do not get this far.
    e.replaced = e.replaced || m_LineReplaced;
}

cdf::ImportResult ScheduleBuilder::Finish() {
    m_Result.stations.reserve(m_Entries.size());
    // The stations come out in the order in which their first accepted lines appeared.
    for (Entry& e : m_Entries) {
        for (std::size_t i = 0; i < e.lines.size(); ++i) {
            if (i > 0) {
                e.station.m_Notes += "\r\n";
            }
            e.station.m_Notes += e.lines[i];
        }
        m_Result.stations.push_back(std::move(e.station));
        // Counts stations, not lines, however many of their lines were affected.
        m_Result.replacedStations += e.replaced ? 1 : 0;
    }
    // Entries and map are emptied together, because the map's values are positions in the vector.
    m_Entries.clear();
    m_ByStation.clear();
    // A member is not moved by a plain return, so the move is spelled out to spare a copy of all
    // the stations. The builder is spent afterwards.
    return std::move(m_Result);
}

cdf::ImportResult ParseFile(std::string_view raw) {
    // The largest size_t, which in practice means no limit on the stations.
    ScheduleBuilder builder(static_cast<std::size_t>(-1));
    cdf::LineSplitter lines;
    const auto take = [&](int number, std::string_view line) {
        bool replaced = false;
        const std::string text = LineToStationText(line, &replaced);
        // Must come before Line, which records the flag with the station. The decoded text lives
        // only for this call, and Line keeps copies of what it needs.
        builder.NextLineReplaced(replaced);
        builder.Line(number, text);
    };
    lines.Feed(WithoutBom(raw), take);
    lines.Finish(take);
    return builder.Finish();
}

std::optional<uint8_t> ParseDays(std::string_view field) {
    field = Trimmed(field);
    if (field.empty() || field == "daily") {
        return kEveryDay;
    }
    uint8_t bits = 0;
    std::size_t i = 0;
    // The first character settles the notation for the whole field; digits and names cannot be
    // mixed. A leading 0, 8 or 9 enters here too and is refused below.
    if (field[0] >= '0' && field[0] <= '9') {
        // Day numbers: "1245", "1-5", "1,3".
        while (i < field.size()) {
            const char c = field[i];
            if (c < '1' || c > '7') {
                return std::nullopt;
            }
            int to = c - '1';
            const int from = to;
            ++i;
            // A range needs a digit after the dash: "1-5" gives 0 to 4, bits 0x1f. In "1-" the
            // dash is left for the next turn, which refuses it.
            if (i + 1 < field.size() && field[i] == '-') {
                if (field[i + 1] < '1' || field[i + 1] > '7') {
                    return std::nullopt;
                }
                to = field[i + 1] - '1';
                i += 2;
            }
            bits = static_cast<uint8_t>(bits | DayRange(from, to));
            // The comma is optional, so "1245" and "1,2,4,5" both give 0x1b.
            if (i < field.size() && field[i] == ',') {
                ++i;
            }
        }
        return bits;
    }
    // Day names: "Mo-Fr", "Sa,Su", "Tu/Th".
    while (i < field.size()) {
        const auto from = DayIndex(field.substr(i, 2));
        if (!from) {
            return std::nullopt;
        }
        i += 2;
        int to = *from;
        if (i < field.size() && field[i] == '-') {
            // With nothing after the dash this substr is empty rather than out of range, and
            // DayIndex refuses it.
            const auto end = DayIndex(field.substr(i + 1, 2));
            if (!end) {
                return std::nullopt;
            }
            to = *end;
            i += 3;
        }
        bits = static_cast<uint8_t>(bits | DayRange(*from, to));
        if (i < field.size()) {
            if (field[i] != ',' && field[i] != '/') {
                return std::nullopt;
            }
            ++i;
            // A separator must be followed by another day, so "Mo," is refused.
            if (i == field.size()) {
                return std::nullopt;
            }
        }
    }
    return bits;
}

std::vector<AirTime> ReadAirTimes(std::string_view notes) {
    std::vector<AirTime> times;
    ForEachLine(notes, [&](int, std::string_view line) {
        // The fixed layout from NotesLine: nine characters of time, " UTC" at 9, "; " at 13 and
        // the days from 15. Other text in the notes is passed over.
        if (line.size() < 13 || line.substr(9, 4) != " UTC") {
            return;
        }
        const auto t = ParseTimes(line.substr(0, 9));
        // A longer line that passes has at least 15 characters, so the substr(15) below cannot
        // throw. One that ends right after "UTC" is accepted and keeps the default of every day.
        if (!t || (line.size() > 13 && line.substr(13, 2) != "; ")) {
            return;
        }
        AirTime a;
        a.start = t->first;
        a.end = t->second;
        if (line.size() > 13) {
            std::string_view days = line.substr(15);
            days = days.substr(0, days.find(';'));
            const auto bits = ParseDays(days);
            // Days that cannot be read count as every day, and daysKnown tells the caller that
            // this is an assumption.
            a.daysKnown = bits.has_value();
            a.days = bits.value_or(kEveryDay);
        }
        times.push_back(a);
    });
    return times;
}

bool OnAirAt(std::string_view notes, const std::tm& utc) {
    const int minute = utc.tm_hour * 60 + utc.tm_min;
    // tm_wday counts from Sunday as 0, so Sunday becomes 6 and Monday 0, matching the day bits.
    const int day = (utc.tm_wday + 6) % 7;  // Monday first
    const int dayBefore = (day + 6) % 7;
    for (const AirTime& a : ReadAirTimes(notes)) {
        const bool today = (a.days >> day) & 1;
        // The end minute is already off the air. Days name the day of the start: "2200-0100" on
        // Friday is still on at 00:30 on Saturday, found through the day before. Equal start and
        // end run for 24 hours.
        if (a.start < a.end) {
            if (today && minute >= a.start && minute < a.end) {
                return true;
            }
        } else if ((today && minute >= a.start) ||
                   (((a.days >> dayBefore) & 1) && minute < a.end)) {
            // Over midnight: it started yesterday when the time is before its end.
            return true;
        }
    }
    return false;
}

int FindStationAt(const StationList& stations, double freq, const std::tm& utc) {
    const int first = FindStationAtFrequency(stations, freq);
    if (first < 0) {
        return first;
    }
    for (std::size_t i = static_cast<std::size_t>(first); i < stations.size(); ++i) {
        const double d = freq - stations[i].m_Frequency;
        // Frequencies are in MHz, so 0.0005 is 500 Hz, with the limits themselves excluded. The
        // distance is tested first so that notes are parsed only for stations within reach.
        if (d > -0.0005 && d < 0.0005 && OnAirAt(stations[i].m_Notes, utc)) {
            return static_cast<int>(i);
        }
    }
    return first;
}

}  // namespace schedule
