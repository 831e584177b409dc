#pragma once
// Comma-delimited station files ("cdf"), shared with other programs and spreadsheets:
// one line per station, six fields
//   name,frequency,mode,filter,country,language
// The frequency is MHz ("%9.6f", so 7.1 MHz is " 7.100000"); the filter is its
// bandwidth in Hz ("2850"), read back as the widest filter of the receiver's table
// that is not wider. Notes are not carried. Lines end CR LF; a reader takes CR, LF or
// both, and skips empty lines.
#include <string>
#include <string_view>
#include <vector>

#include "memory/CStation.h"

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
    std::vector<LineProblem> skipped;  // lines that gave no station, and why
};

// Reads a whole file. Every non-empty line becomes a station (notes empty), except
// lines whose frequency the receiver cannot tune (0, not a number, outside its
// ranges), which are listed in skipped. Missing fields are empty: the filter then is
// "6.0 kHz"; fields after the sixth are ignored. Lines of any length are read whole;
// each text is kept to what a memory file can hold.
ImportResult ParseFile(std::string_view bytes);

}  // namespace cdf
