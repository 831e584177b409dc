/*
 * Converts station lists to comma-delimited lines and back. Going out, ExportFile joins what
 * ExportLine builds for each station, with the filter text reduced to digits. Coming in, ParseFile
 * sends the bytes through a LineSplitter to CdfBuilder::Line, which splits the line, checks the
 * frequency, turns the filter field into a table text and adds a station to m_Result. Lines that
 * give no station are counted there too. Finish moves m_Result out, so a builder serves for one
 * file.
 */
#include "services/memory/CdfFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/text/CNumbers.h"
#include "receiver/protocol/FilterTable.h"
#include "services/memory/CMemoryArchive.h"

namespace cdf {
namespace {

constexpr int kDefaultBandwidth = 6000;

// A text as one field: the characters that would split the line or the field become
// blanks.
std::string FieldText(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c == ',' || c == '\r' || c == '\n' || c == '\0') {
            c = ' ';
        }
    }
    return out;
}

// The length is bounded by the array, so a row text that fills it without a closing NUL is still
// read correctly.
std::string TableText(int filterNumber) {
    const radiolink::filter& row = radiolink::FilterRow(filterNumber);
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
    // A leading point counts only with a digit after it, so ".5 kHz" is a number and gives 500.
    const bool startsNumeric =
        (word[0] >= '0' && word[0] <= '9') ||
        (word[0] == '.' && word.size() > 1 && word[1] >= '0' && word[1] <= '9');
    const std::size_t point = word.find('.');
    if (startsNumeric && point != std::string::npos) {
        // A number with a point is kHz ("2.85", "12.5"): its width in whole Hz.
        const double khz = text::c_atof(word);
        // Below 1e6 kHz the product stays under 1e9, which a 32-bit long can hold. A number
        // outside the range falls through and only loses its point.
        if (std::isfinite(khz) && khz >= 0.0 && khz < 1e6) {
            // Rounding, not truncating, keeps 2.85 at 2850 even if the product lands just below
            // it.
            return text::c_format("%ld", std::lround(khz * 1000.0));
        }
    }
    std::string digits;
    for (char c : word) {
        if (c != '.') {
            digits.push_back(c);
        }
    }
    return digits;
}

int FilterNumberFromField(std::string_view field) {
    // Only the whole part decides the unit here: "2.4" gives 2, so the field is read again below
    // as kHz and becomes 2400.
    int v = text::c_atoi(field);
    if (v == 0) {
        v = kDefaultBandwidth;
    } else if (v < 10) {
        // kHz, rounded to two decimals of Hz as the field's reading has it.
        double hz = text::c_atof(field) * 1000.0;
        // Keeps the value within what an int can hold before it is read back as one. Negative
        // fields also come this way and end as filter 34.
        hz = std::clamp(hz, -1e9, 1e9);
        v = text::c_atoi(text::c_format("%1.2f", hz));
    }
    if (v >= 8000) {
        return 1;
    }
    if (v <= 300) {
        return 34;
    }
    // Relies on the table's bandwidths falling as the number rises. The match is the first row
    // that fits v while the row before it is still too wide, so among rows of equal bandwidth the
    // lowest number wins.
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
    // An infinite or NaN frequency would be printed as a word that FrequencyField refuses, and the
    // station would be lost on import. Zero, in the same nine characters, keeps it.
    line += std::isfinite(station.m_Frequency) ? text::c_format("%9.6f", station.m_Frequency)
                                               : std::string(" 0.000000");
    line += ',';
    line += FieldText(station.m_Mode);
    line += ',';
    // A filter text that is not a number comes back as a plain word, so it needs the same cleaning
    // as the other texts.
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

void ImportBuilder::Skip(int number, std::string reason) {
    // Counted before the limit is tested, so the total stays right when the list of reasons is
    // full.
    ++m_Result.skippedLines;
    if (m_Result.skipped.size() >= kShownProblems)
        return;
    for (char& c : reason) {
        // Where char is signed, bytes from 0x80 up would be negative and wrongly pass for control
        // characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            c = '?';
    }
    m_Result.skipped.push_back({number, std::move(reason)});
}

std::vector<std::string> SplitLine(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // start may equal the line's length: that is the empty field after a last comma, so "a," gives
    // "a" and "". One past the length means no field is left.
    while (fields.size() < 6 && start <= line.size()) {
        if (start < line.size() && line[start] == '"') {
            // A quoted field ends at a quote followed by a comma or the line's end; a
            // doubled quote inside stands for one.
            std::string text;
            std::size_t i = start + 1;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '"') {
                    // Tested before the closing quote, so "a""b" is read as one field holding a"b.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        text.push_back('"');
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                text.push_back(line[i++]);
            }
            // Only i has moved so far. When this test fails, start still stands at the opening
            // quote, and the plain reading below takes the field again with its quotes.
            if (closed && (i == line.size() || line[i] == ',')) {
                fields.push_back(std::move(text));
                start = i + 1;
                continue;
            }
            // Not a quoted field after all ("12" dish"): taken as it stands.
        }
        const std::size_t comma = line.find(',', start);
        const std::size_t stop = comma == std::string_view::npos ? line.size() : comma;
        fields.emplace_back(line.substr(start, stop - start));
        start = stop + 1;
    }
    return fields;
}

std::optional<double> FrequencyField(std::string_view field) {
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t'))
        field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t'))
        field.remove_suffix(1);
    std::size_t i = 0;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        ++i;
    int digits = 0;
    int points = 0;
    for (; i < field.size(); ++i) {
        if (field[i] >= '0' && field[i] <= '9')
            ++digits;
        else if (field[i] == '.' && points == 0)
            ++points;
        else
            return std::nullopt;
    }
    // Refuses an empty field, a lone sign and a lone point.
    if (digits == 0)
        return std::nullopt;
    const double value = text::c_atof(field);
    // A very long run of digits passes the character check but can overflow to infinity.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

void CdfBuilder::Line(int number, std::string_view line) {
    if (line.empty())
        return;
    std::vector<std::string> fields = SplitLine(line);
    // Makes the fixed indexes below valid on short lines. SplitLine stops at six fields, so
    // nothing is cut off here.
    fields.resize(6);
    if (fields[1].find_first_not_of(" \t") == std::string::npos) {
        Skip(number, "no frequency is given");
        return;
    }
    const std::optional<double> freq = FrequencyField(fields[1]);
    if (!freq) {
        Skip(number, "the frequency \"" + fields[1].substr(0, 20) + "\" is not a number");
        return;
    }
    // Tested after the frequency, so leftOut counts only lines that would have given a station.
    if (Full(m_Result.stations.size())) {
        ++m_Result.leftOut;
        return;
    }
    CStation s;
    s.m_Name = StationField(fields[0]);
    s.m_Frequency = *freq;
    s.m_Mode = StationField(fields[2]);
    s.m_Filter = FilterTextFromField(fields[3]);
    s.m_Country = StationField(fields[4]);
    s.m_Language = StationField(fields[5]);
    s.m_Notes.clear();
    s.m_Reserved = 0;
    m_Result.stations.push_back(std::move(s));
    // Counted only once the station is kept; skipped and left-out lines do not add to it.
    m_Result.replacedStations += m_LineReplaced ? 1 : 0;
}

ImportResult ParseFile(std::string_view bytes) {
    // The largest size_t means no limit in practice.
    CdfBuilder builder(static_cast<std::size_t>(-1));
    LineSplitter lines;
    const auto take = [&](int number, std::string_view line) { builder.Line(number, line); };
    lines.Feed(bytes, take);
    // Delivers a last line that has no line end. It must come before builder.Finish(), which gives
    // the result away.
    lines.Finish(take);
    return builder.Finish();
}

}  // namespace cdf
