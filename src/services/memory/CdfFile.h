#pragma once
// Comma-delimited station files ("cdf"), shared with other programs and spreadsheets:
// one line per station, six fields
//   name,frequency,mode,filter,country,language
// The frequency is MHz ("%9.6f", so 7.1 MHz is " 7.100000"); the filter is its
// bandwidth in Hz ("2850"), read back as the widest filter of the receiver's table
// that is not wider. Notes are not carried. Lines end CR LF; a reader takes CR, LF or
// both, and skips empty lines.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/memory/CStation.h"

namespace cdf {

// The bandwidth digits written for a filter text: "6.0 kHz" 6000, "2.85 kHz" 2850,
// "12.5 kHz" 12500, "900 Hz" 900; an empty text gives an empty field. A text that
// does not start with a number is written as its first word without its point.
std::string FilterDigits(const std::string& filterText);

// The filter number a filter field stands for: a number below 10 is kHz ("2.4"); an
// empty field, 0 or anything that is not a number is 6000 Hz (so "0.5" is too); 8000
// Hz and more is filter 1, 300 Hz and less filter 34, otherwise the widest filter
// that is not wider.
int FilterNumberFromField(std::string_view field);
// The table text of that filter ("2.85 kHz"; filter 1 keeps its trailing blank).
std::string FilterTextFromField(std::string_view field);

// One station's line, without its line end. Commas, carriage returns, line feeds and
// NUL bytes in the texts become blanks, so that every station stays one line of six
// fields.
std::string ExportLine(const CStation& station);
// The whole file: every station's line ended CR LF, in list order.
std::string ExportFile(const StationList& stations);

struct LineProblem {
    int line;  // 1-based line number in the file
    std::string reason;
};

struct ImportResult {
    StationList stations;
    // The first lines that gave no station, and why (kShownProblems of them at most, so
    // that a file of junk costs no more than a list of stations).
    std::vector<LineProblem> skipped;
    std::size_t skippedLines = 0;  // all of the lines that gave no station
    // Lines with stations that were left out because a memory file holds no more.
    std::size_t leftOut = 0;
    // Why the whole file was refused (not text: NUL bytes, binary data, or UTF-16 that
    // does not decode); empty when it was read.
    std::string refused;
    // Stations that had characters the memory file's 8-bit text cannot hold, each
    // replaced by '?'.
    std::size_t replacedStations = 0;
};

constexpr std::size_t kShownProblems = 20000;

// What an import makes of a file's lines, one at a time, each in the station texts' own
// character set, numbered from 1. It keeps at most maxStations stations.
class ImportBuilder {
  public:
    explicit ImportBuilder(std::size_t maxStations) : m_MaxStations(maxStations) {}
    virtual ~ImportBuilder() = default;
    virtual void Line(int number, std::string_view line) = 0;
    virtual ImportResult Finish() = 0;
    // Whether the next line had characters replaced by '?' on its way into the station
    // texts' character set; the stations it gives are counted as such.
    void NextLineReplaced(bool replaced) { m_LineReplaced = replaced; }

  protected:
    // Notes a line that gave no station; the reason is shown to the operator as it
    // stands, so control characters in it are replaced.
    void Skip(int number, std::string reason);
    bool Full(std::size_t kept) const { return kept >= m_MaxStations; }
    std::size_t m_MaxStations;
    ImportResult m_Result;
    bool m_LineReplaced = false;
};

// The comma-delimited lines. Every non-empty line becomes a station (notes empty),
// except lines without a frequency or whose frequency field is not a plain decimal
// number ("7.1", " 14.250000"; not "7.1abc", "nan", "0x10" or "1e3"), which are listed
// in skipped. A frequency the receiver cannot tune is kept as it is: such a station is
// saved with the list but never recalled. A field may be quoted as spreadsheets write
// it ("Radio Kashmir, Srinagar", with "" standing for one quote). Missing fields are
// empty: the filter then is "6.0 kHz"; fields after the sixth are ignored. Each text is
// kept to what a memory file can hold.
class CdfBuilder : public ImportBuilder {
  public:
    using ImportBuilder::ImportBuilder;
    void Line(int number, std::string_view line) override;
    ImportResult Finish() override { return std::move(m_Result); }
};

// The six fields of a line, unquoted where a field is quoted.
std::vector<std::string> SplitLine(std::string_view line);

// A frequency field as a number: blanks around it, an optional sign, digits with at
// most one decimal point; anything else is not a frequency.
std::optional<double> FrequencyField(std::string_view field);

// Reads a whole file of comma-delimited lines (CR, LF or CR LF end a line; empty lines
// are skipped; lines of any length are read whole).
ImportResult ParseFile(std::string_view bytes);

// Calls line(number, text) for every line of bytes; a line ends at CR, LF or CR LF.
// Fed in pieces of any size, it gives the same lines as for the whole at once.
class LineSplitter {
  public:
    template <typename F>
    void Feed(std::string_view bytes, F&& line);
    template <typename F>
    void Finish(F&& line);
    // A line longer than this keeps its first kMaxLine bytes; the rest is dropped.
    static constexpr std::size_t kMaxLine = 1 << 20;

  private:
    std::string m_Partial;
    bool m_AfterCr = false;
    bool m_Pending = false;  // m_Partial holds the start of a line
    int m_Number = 0;
};

template <typename F>
void LineSplitter::Feed(std::string_view bytes, F&& line) {
    std::size_t pos = 0;
    if (m_AfterCr && !bytes.empty()) {
        m_AfterCr = false;
        if (bytes[0] == '\n')
            pos = 1;
    }
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            const std::string_view rest = bytes.substr(pos);
            m_Partial.append(rest.substr(0, kMaxLine - std::min(kMaxLine, m_Partial.size())));
            m_Pending = true;
            return;
        }
        ++m_Number;
        if (m_Pending) {
            const std::string_view piece = bytes.substr(pos, end - pos);
            m_Partial.append(piece.substr(0, kMaxLine - std::min(kMaxLine, m_Partial.size())));
            line(m_Number, std::string_view(m_Partial));
            m_Partial.clear();
            m_Pending = false;
        } else {
            line(m_Number, bytes.substr(pos, std::min(end - pos, kMaxLine)));
        }
        pos = end + 1;
        if (bytes[end] == '\r') {
            if (pos < bytes.size()) {
                if (bytes[pos] == '\n')
                    ++pos;
            } else {
                m_AfterCr = true;
            }
        }
    }
}

template <typename F>
void LineSplitter::Finish(F&& line) {
    if (m_Pending) {
        line(++m_Number, std::string_view(m_Partial));
        m_Partial.clear();
        m_Pending = false;
    }
}

}  // namespace cdf
