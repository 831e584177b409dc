#pragma once
// Another program's station list as File, Import reads it: a comma-delimited file or a
// broadcast schedule (told apart by the first line), fed in pieces as it comes off the
// disk, so that a file of any size costs no more memory than the stations it gives.
//
// The text may be 8-bit (the station texts' own character set; a schedule line that is
// valid UTF-8 is read as UTF-8), UTF-8 with a byte-order mark, or UTF-16 (with a
// byte-order mark, or recognised by the NUL bytes of its ASCII characters); UTF-16 is
// read and its texts kept in the station texts' character set. The memory file holds
// 8-bit text: a character it has no byte for becomes '?', and the stations that had one
// are counted.
//
// A file that is not text is refused as a whole: one with a NUL byte (other than the
// NUL halves of UTF-16), UTF-16 that does not decode (a character cut off, half of a
// surrogate pair alone), and binary data without NULs: more than one unit in
// kBinaryShare (at least kBinaryUnits of them) that text does not have, that is control
// characters other than tab, line feed, form feed, carriage return and the old
// end-of-file mark, and in a file that is not UTF-8 the bytes the 8-bit character set
// leaves undefined. The share is judged every kJudgedEvery units (bytes, or characters
// of UTF-16) and at the end, so that a large binary file is refused at its start and a
// file read in pieces gives what it gives whole.
// At most maxStations stations are kept (a memory file's limit); the lines with
// stations beyond it are counted.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <QChar>

#include "services/memory/CdfFile.h"
#include "services/memory/MemoryFile.h"

class QStringDecoder;

namespace stationimport {

class StationFileReader {
  public:
    static constexpr std::uint64_t kBinaryShare = 50;
    static constexpr std::uint64_t kBinaryUnits = 8;
    static constexpr std::uint64_t kJudgedEvery = 4096;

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
    // Looks at the raw bytes of an 8-bit or UTF-8 file, and at the characters of a
    // UTF-16 one; false once the file is refused.
    bool LookAtBytes(std::string_view bytes);
    bool LookAtText(const QString& text);
    // One unit looked at; notText when text does not have it. False once refused.
    bool Count(bool notText);
    bool LooksBinary() const;

    std::size_t m_MaxStations;
    std::string m_Start;  // the first bytes, until the encoding is known
    Encoding m_Encoding = Encoding::Unknown;
    std::unique_ptr<QStringDecoder> m_Decoder;
    std::size_t m_Utf16Bytes = 0;
    cdf::LineSplitter m_Lines;
    std::unique_ptr<cdf::ImportBuilder> m_Builder;
    bool m_Schedule = false;
    std::string m_Refused;
    // What the file looks like so far.
    std::uint64_t m_Units = 0;
    std::uint64_t m_NotText = 0;
    std::uint64_t m_Undefined8Bit = 0;  // bytes the 8-bit character set has no character for
    std::uint64_t m_BadUtf8 = 0;        // bytes that break UTF-8's structure
    int m_Utf8Continuations = 0;        // continuation bytes still due
    QChar m_HeldHalf;                   // UTF-16: a pair's first half, the second to come
};

// A whole file at once.
cdf::ImportResult ReadStationFile(std::string_view bytes,
                                  std::size_t maxStations = kMaxStationsPerFile);

}  // namespace stationimport
