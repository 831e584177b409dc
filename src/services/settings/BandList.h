#pragma once
// The band definitions of "bands.dat": optional named ranges that the dial scale
// marks. One band per line, "name,low,high" in MHz, for example
//   40 Meters,7.0,7.3
//   40 Meters, 7.0 7.3
// The name runs to the first comma and keeps its blanks; one or more commas follow;
// then the low edge (blanks before it skipped), one or more blanks or commas (a tab
// alone does not separate) and the high edge; anything after it is ignored. Edges are
// read in single precision, as the file has always been read (14.35 becomes
// 14.350000381...). Lines are taken at most 254 characters at a time, so a longer
// line counts as several. Lines that do not match are skipped.
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CBandObj {
  public:
    virtual ~CBandObj() = default;
    double m_LowEdge = 10.0;           // MHz
    double m_HighEdge = 10.0;          // MHz
    std::string m_Name = "NAME HERE";  // the bytes of the file, as they stand
};

// The band list: file order, owning its entries.
using BandList = std::vector<std::unique_ptr<CBandObj>>;

// At most this many bands are taken from one file; the rest is ignored.
constexpr int kMaxBandDefinitions = 10000;

// One piece of a line (at most 254 characters, the line end included): the band it
// defines, or nothing when it does not match. Edges that are not finite numbers
// ("nan", "inf") do not match either.
std::optional<CBandObj> ScanBandLine(std::string_view line);

// Appends the bands of the file at path to obBandList (the list is not cleared) and
// returns how many were added, or -1 when the file cannot be opened.
int load_band_definitions(BandList& obBandList, const QString& path);
// "bands.dat" in the current working directory.
QString BandFilePath();
// Empties the list, deleting every entry.
void FreeBandListMemory(BandList& obBandList);
