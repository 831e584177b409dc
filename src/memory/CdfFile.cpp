/*
 * Writes stations as comma-delimited lines and reads such lines back. The six fields are name,
 * frequency in MHz, mode, filter width, country and language, in that order for both directions.
 * The format has no quoting, so the export blanks any character that would break a field. On
 * import, a line whose frequency is refused is reported with its number while the others still
 * become stations. Filters travel as a width and are matched to a row of the filter table when
 * read.
 */
#include "memory/CdfFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "link/FilterTable.h"
#include "memory/CMemoryArchive.h"
#include "model/TuningRules.h"
#include "text/CNumbers.h"

namespace cdf {
namespace {

// The width in Hz taken for a filter field whose whole-number reading is 0, such as an empty one.
constexpr int kDefaultBandwidth = 6000;

// A text as one field: the characters that would split the line or the field become
// blanks.
std::string FieldText(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        // Each character is replaced one for one: "Radio, One" leaves as "Radio  One", still a
        // single field.
        if (c == ',' || c == '\r' || c == '\n' || c == '\0') {
            c = ' ';
        }
    }
    return out;
}

std::string TableText(int filterNumber) {
    const radiolink::filter& row = radiolink::FilterRow(filterNumber);
    // The length is bounded by the array, so a text that fills it without a closing zero is not
    // read past its end.
    return std::string(row.text, strnlen(row.text, sizeof row.text));
}

// A text field as the station keeps it: no longer than a memory file can store.
std::string StationField(std::string_view field) {
    return std::string(field.substr(0, CMemoryArchive::kMaxTextLength));
}

}  // namespace

std::string FilterDigits(const std::string& filterText) {
    // The leading word, at most ten characters.
    const std::size_t end = std::min<std::size_t>(filterText.find(' '), 10);
    const std::string word = filterText.substr(0, std::min(end, filterText.size()));
    if (word.empty()) {
        return {};
    }
    const bool startsNumeric =
        (word[0] >= '0' && word[0] <= '9') ||
        (word[0] == '.' && word.size() > 1 && word[1] >= '0' && word[1] <= '9');
    const std::size_t point = word.find('.');
    if (startsNumeric && point != std::string::npos) {
        // A number with a point is kHz ("2.85", "12.5"): its width in whole Hz.
        const double khz = text::c_atof(word);
        if (std::isfinite(khz) && khz >= 0.0 && khz < 1e6) {
            // Rounding matters because 2.85 * 1000 may land just below 2850; "2.85 kHz" leaves as
            // "2850".
            return text::c_format("%ld", std::lround(khz * 1000.0));
        }
    }
    // What is left has no usable kHz reading: "6000" passes unchanged, and points in other words
    // are dropped.
    std::string digits;
    for (char c : word) {
        if (c != '.') {
            digits.push_back(c);
        }
    }
    return digits;
}

int FilterNumberFromField(std::string_view field) {
    int v = text::c_atoi(field);
    if (v == 0) {
        // Values from 10 up are taken as Hz, smaller ones as kHz: "2.85" first reads as 2 and is
        // then read again as 2850.
        v = kDefaultBandwidth;
    } else if (v < 10) {
        // kHz, rounded to two decimals of Hz as the field's reading has it.
        double hz = text::c_atof(field) * 1000.0;
        // Keeps a huge negative number within the range of an int before it is read back from
        // text.
        hz = std::clamp(hz, -1e9, 1e9);
        v = text::c_atoi(text::c_format("%1.2f", hz));
    }
    if (v >= 8000) {
        return 1;
    }
    if (v <= 300) {
        return 34;
    }
    // Looks for the row where the width drops from above v to v or below, so a width between two
    // rows takes the narrower one. Row 1 has no row before it and is reached only through the 8000
    // test above.
    for (int n = 2; n <= 33; ++n) {
        if (radiolink::FilterRow(n).bandwidth <= v && radiolink::FilterRow(n - 1).bandwidth > v) {
            return n;
        }
    }
    return 34;
}

std::string FilterTextFromField(std::string_view field) {
    return TableText(FilterNumberFromField(field));
}

std::string ExportLine(const CStation& station) {
    // The whole frequency: 144.123456 keeps its last decimal.
    std::string line = FieldText(station.m_Name);
    line += ',';
    // A frequency that is not finite would print as a word; a zero of the same nine-character
    // width takes its place. 9.58 is written as " 9.580000".
    line += std::isfinite(station.m_Frequency) ? text::c_format("%9.6f", station.m_Frequency)
                                               : std::string(" 0.000000");
    line += ',';
    line += FieldText(station.m_Mode);
    line += ',';
    line += FieldText(FilterDigits(station.m_Filter));
    line += ',';
    line += FieldText(station.m_Country);
    line += ',';
    line += FieldText(station.m_Language);
    return line;
}

std::string ExportFile(const StationList& stations) {
    std::string out;
    for (const CStation& s : stations) {
        out += ExportLine(s);
        out += "\r\n";
    }
    return out;
}

ImportResult ParseFile(std::string_view bytes) {
    ImportResult result;
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // A line ends at CR or LF; CR LF counts as one line end.
        std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        const std::string_view line = bytes.substr(pos, end - pos);
        ++lineNumber;
        pos = end;
        if (pos < bytes.size()) {
            if (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') {
                ++pos;
            }
            ++pos;
        }
        if (line.empty()) {
            continue;
        }
        // A short line leaves its remaining fields empty, and anything after the sixth field is
        // ignored.
        std::string_view fields[6];
        std::size_t start = 0;
        for (int i = 0; i < 6 && start <= line.size(); ++i) {
            const std::size_t comma = line.find(',', start);
            const std::size_t stop = comma == std::string_view::npos ? line.size() : comma;
            fields[i] = line.substr(start, stop - start);
            // Without a further comma, start moves past the end and stops the loop; after a
            // trailing comma it equals the size, which yields one more empty field.
            start = comma == std::string_view::npos ? line.size() + 1 : comma + 1;
        }
        const double freq = text::c_atof(fields[1]);
        if (!std::isfinite(freq) || !tuning::ExternalRequestAccepted(freq)) {
            // Only the first 20 characters are quoted, so a long field cannot swell the message.
            std::string shown(fields[1].substr(0, 20));
            result.skipped.push_back(
                {lineNumber, "the frequency \"" + shown + "\" is not one the receiver can tune"});
            continue;
        }
        CStation s;
        s.m_Name = StationField(fields[0]);
        s.m_Frequency = freq;
        s.m_Mode = StationField(fields[2]);
        // The station receives the table's own text for the chosen row, not the text in the file.
        s.m_Filter = FilterTextFromField(fields[3]);
        s.m_Country = StationField(fields[4]);
        s.m_Language = StationField(fields[5]);
        s.m_Notes.clear();
        s.m_Reserved = 0;
        result.stations.push_back(std::move(s));
    }
    return result;
}

}  // namespace cdf
