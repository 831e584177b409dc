#pragma once
// The byte level of a memory file: little-endian words, doubles and text items, read
// from or written to a buffer. Reading never goes past the end of the buffer and never
// allocates more than the bytes that are actually left; any shortfall raises
// CArchiveException, which the memory-file reader turns into a format error.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

enum class MemoryFileKind {
    Rmf,  // first kind ("rmf"): the station body as listed in CStation::Serialize
    Rmy,  // second kind ("rmy"): eight more bytes after the frequency
};

class CArchiveException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class CMemoryArchive {
  public:
    // An archive that reads from bytes (which must outlive it).
    CMemoryArchive(std::string_view bytes, MemoryFileKind kind);
    // An archive that appends to out.
    CMemoryArchive(std::string* out, MemoryFileKind kind);

    bool IsStoring() const { return m_out != nullptr; }
    bool IsLoading() const { return m_out == nullptr; }
    MemoryFileKind Kind() const { return m_kind; }

    // Loading
    uint8_t ReadByte();
    uint16_t ReadWord();
    double ReadDouble();
    std::string ReadBytes(std::size_t count);
    // A text item: a length byte below 255, or FF and a 16-bit length; then the bytes.
    std::string ReadString();
    void Skip(std::size_t count);
    std::size_t Remaining() const { return m_in.size() - m_pos; }

    // Storing
    void WriteByte(uint8_t b);
    void WriteWord(uint16_t w);
    void WriteDouble(double d);
    void WriteBytes(std::string_view bytes);
    // The long form holds at most 65535 bytes; a longer text is cut there, which no
    // operator's entry reaches (the station sheet's fields are shorter).
    void WriteString(std::string_view text);

    static constexpr std::size_t kMaxTextLength = 0xFFFF;

  private:
    void Need(std::size_t count) const;

    std::string_view m_in;
    std::size_t m_pos = 0;
    std::string* m_out = nullptr;
    MemoryFileKind m_kind;
};
