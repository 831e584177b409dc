/*
 * Converts station texts between code page 1252 bytes and UTF-16. Both directions use the one
 * table for 0x80..0x9F and keep the value of other bytes, so a change to an entry changes both
 * alike.
 */
#include "services/memory/StationText.h"

#include <array>

namespace {

// Code page 1252, bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

}  // namespace

QString StationTextToQString(std::string_view bytes) {
    QString s;
    s.resize(static_cast<qsizetype>(bytes.size()));
    QChar* d = s.data();
    // The unsigned type matters: as a negative char, a byte from 0x80 up would fail the range test
    // and miss the table.
    for (unsigned char c : bytes) {
        *d++ = (c >= 0x80 && c <= 0x9F) ? QChar(kHighControls[c - 0x80]) : QChar(c);
    }
    return s;
}

std::string QStringToStationText(const QString& text, bool* replaced) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    bool any = false;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t u = text[at].unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        char byte = '?';
        // The index found gives the byte: 0x201C stands at index 19, so it becomes 0x93.
        for (std::size_t i = 0; i < kHighControls.size(); ++i) {
            if (kHighControls[i] == u) {
                byte = static_cast<char>(0x80 + i);
                break;
            }
        }
        // Here '?' can only mean that nothing was found: a real '?' was copied above, and the
        // table gives bytes from 0x80 up.
        if (byte == '?') {
            any = true;
            // A character beyond the 16-bit range is a pair of surrogates: one '?'.
            if (text[at].isHighSurrogate() && at + 1 < text.size() &&
                text[at + 1].isLowSurrogate()) {
                ++at;
            }
        }
        out.push_back(byte);
    }
    if (replaced) {
        *replaced = any;
    }
    return out;
}
