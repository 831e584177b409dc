/*
 * Moves numbers and texts between memory and a station's byte form. A loading archive walks m_pos
 * through m_in, with each primitive read checked by Need before it touches a byte; a storing
 * archive appends to m_out and keeps no position. Nothing in the bytes names the items, so they
 * must be read back in exactly the order they were written.
 */
#include "services/memory/CMemoryArchive.h"

#include <cstring>

CMemoryArchive::CMemoryArchive(std::string_view bytes, MemoryFileKind kind)
    : m_in(bytes), m_kind(kind) {}

CMemoryArchive::CMemoryArchive(std::string* out, MemoryFileKind kind) : m_out(out), m_kind(kind) {}

void CMemoryArchive::Need(std::size_t count) const {
    // Comparing with what is left, instead of adding count to m_pos, cannot overflow even for a
    // huge count.
    if (count > Remaining())
        throw CArchiveException("the file ends in the middle of a station");
}

uint8_t CMemoryArchive::ReadByte() {
    Need(1);
    return static_cast<uint8_t>(m_in[m_pos++]);
}

uint16_t CMemoryArchive::ReadWord() {
    Need(2);
    const auto lo = static_cast<uint8_t>(m_in[m_pos]);
    const auto hi = static_cast<uint8_t>(m_in[m_pos + 1]);
    m_pos += 2;
    return static_cast<uint16_t>(lo | (hi << 8));
}

double CMemoryArchive::ReadDouble() {
    Need(8);
    uint64_t bits = 0;
    // The last byte is the highest, so it goes in first: 00 00 00 00 00 00 F0 3F builds
    // 0x3FF0000000000000, which is 1.0.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | static_cast<uint8_t>(m_in[m_pos + static_cast<std::size_t>(i)]);
    m_pos += 8;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

std::string CMemoryArchive::ReadBytes(std::size_t count) {
    Need(count);
    std::string s(m_in.substr(m_pos, count));
    m_pos += count;
    return s;
}

std::string CMemoryArchive::ReadString() {
    // For example, 03 announces three bytes, while FF 2C 01 announces 0x012C, or 300.
    std::size_t length = ReadByte();
    if (length == 0xFF)
        length = ReadWord();
    return ReadBytes(length);
}

void CMemoryArchive::Skip(std::size_t count) {
    Need(count);
    m_pos += count;
}

void CMemoryArchive::WriteByte(uint8_t b) {
    m_out->push_back(static_cast<char>(b));
}

void CMemoryArchive::WriteWord(uint16_t w) {
    WriteByte(static_cast<uint8_t>(w & 0xFF));
    WriteByte(static_cast<uint8_t>(w >> 8));
}

void CMemoryArchive::WriteDouble(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i) {
        WriteByte(static_cast<uint8_t>(bits & 0xFF));
        bits >>= 8;
    }
}

void CMemoryArchive::WriteBytes(std::string_view bytes) {
    m_out->append(bytes.data(), bytes.size());
}

void CMemoryArchive::WriteString(std::string_view text) {
    // Without the cut, 65536 bytes would be announced as length 0 and everything after them
    // misread.
    if (text.size() > kMaxTextLength)
        text = text.substr(0, kMaxTextLength);
    // A text of exactly 255 bytes needs the long form, FF FF 00, because a lone FF is the marker.
    if (text.size() < 0xFF) {
        WriteByte(static_cast<uint8_t>(text.size()));
    } else {
        WriteByte(0xFF);
        WriteWord(static_cast<uint16_t>(text.size()));
    }
    WriteBytes(text);
}
