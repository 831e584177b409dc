#pragma once
// Another program's station list as File, Import reads it: a comma-delimited file or a
// broadcast schedule (told apart by the first line), fed in pieces as it comes off the
// disk, so that a file of any size costs no more memory than the stations it gives.
//
// The text may be 8-bit (the station texts' own character set; a schedule line that is
// valid UTF-8 is read as UTF-8), UTF-8 with a byte-order mark, or UTF-16 (with a
// byte-order mark, or recognised by the NUL bytes of its ASCII characters); UTF-16 is
// read and its texts kept in the station texts' character set. Anything else holding a
// NUL byte is not text and is refused as a whole, as is UTF-16 that does not decode.
// At most maxStations stations are kept (a memory file's limit); the lines with
// stations beyond it are counted.
#include <memory>
#include <string>
#include <string_view>

#include "memory/CdfFile.h"
#include "memory/MemoryFile.h"

class QStringDecoder;

namespace stationimport {

class StationFileReader {
  public:
    explicit StationFileReader(std::size_t maxStations = kMaxStationsPerFile);
    ~StationFileReader();
    StationFileReader(const StationFileReader&) = delete;
    StationFileReader& operator=(const StationFileReader&) = delete;

    // The next bytes of the file, in pieces of any size.
    void Feed(std::string_view bytes);
    // True once the file is known not to be text; later bytes are not looked at.
    bool Refused() const { return !m_Refused.empty(); }
    // True when the file is a broadcast schedule (known for certain after Finish).
    bool IsSchedule() const { return m_Schedule; }
    // The stations and the lines that gave none; refused tells why the file was refused
    // (then there are no stations).
    cdf::ImportResult Finish();

  private:
    enum class Encoding { Unknown, Bytes, Utf8, Utf16 };
    void Decide();
    void Take(std::string_view bytes);
    void TakeLine(int number, std::string_view line);
    void Refuse(const std::string& why);

    std::size_t m_MaxStations;
    std::string m_Start;  // the first bytes, until the encoding is known
    Encoding m_Encoding = Encoding::Unknown;
    std::unique_ptr<QStringDecoder> m_Decoder;
    std::size_t m_Utf16Bytes = 0;
    cdf::LineSplitter m_Lines;
    std::unique_ptr<cdf::ImportBuilder> m_Builder;
    bool m_Schedule = false;
    std::string m_Refused;
};

// A whole file at once.
cdf::ImportResult ReadStationFile(std::string_view bytes,
                                  std::size_t maxStations = kMaxStationsPerFile);

}  // namespace stationimport
