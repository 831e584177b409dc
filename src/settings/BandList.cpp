#include "settings/BandList.h"

#include <locale.h>

#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdlib>

namespace {

// A line is read into a 255-byte buffer: at most 254 characters at a time.
constexpr qint64 kLinePiece = 254;

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

locale_t CLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// A single-precision number as "%f" reads it: leading white space skipped, then the
// longest numeric prefix, converted directly to float (no double rounding). Advances
// pos past the number; false when there is none.
bool ScanFloat(std::string_view s, size_t& pos, float& out) {
    size_t i = pos;
    while (i < s.size() && IsCSpace(s[i]))
        ++i;
    if (i >= s.size())
        return false;
    const std::string text(s.substr(i));
    char* end = nullptr;
    const float v = strtof_l(text.c_str(), &end, CLocale());
    if (end == text.c_str())
        return false;
    pos = i + static_cast<size_t>(end - text.c_str());
    out = v;
    return true;
}

}  // namespace

std::optional<CBandObj> ScanBandLine(std::string_view line) {
    // The scan sees the piece as a C string: it ends at a NUL.
    const size_t nul = line.find('\0');
    if (nul != std::string_view::npos)
        line = line.substr(0, nul);

    // %[^,] : one or more characters up to the first comma.
    const size_t comma = line.find(',');
    if (comma == 0 || comma == std::string_view::npos)
        return std::nullopt;
    CBandObj band;
    band.m_Name = std::string(line.substr(0, comma));
    // %*[,] : one or more commas.
    size_t pos = comma;
    while (pos < line.size() && line[pos] == ',')
        ++pos;
    // %f
    float low = 0.0f;
    if (!ScanFloat(line, pos, low))
        return std::nullopt;
    // %*[ ,] : one or more blanks or commas.
    const size_t sepStart = pos;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == ','))
        ++pos;
    if (pos == sepStart)
        return std::nullopt;
    // %f
    float high = 0.0f;
    if (!ScanFloat(line, pos, high))
        return std::nullopt;
    if (!std::isfinite(low) || !std::isfinite(high))
        return std::nullopt;
    band.m_LowEdge = static_cast<double>(low);
    band.m_HighEdge = static_cast<double>(high);
    return band;
}

int load_band_definitions(BandList& obBandList, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    QByteArray piece;
    bool atEnd = false;
    while (!atEnd && count < kMaxBandDefinitions) {
        // Text mode: CR LF reads as LF. A piece ends after LF or at 254 characters.
        piece.clear();
        while (piece.size() < kLinePiece) {
            char c = 0;
            if (!file.getChar(&c)) {
                atEnd = true;
                break;
            }
            if (c == '\r') {
                char next = 0;
                if (file.peek(&next, 1) == 1 && next == '\n')
                    continue;
            }
            piece.append(c);
            if (c == '\n')
                break;
        }
        if (piece.isEmpty())
            continue;
        std::optional<CBandObj> band =
            ScanBandLine(std::string_view(piece.constData(), static_cast<size_t>(piece.size())));
        if (band) {
            obBandList.push_back(std::make_unique<CBandObj>(std::move(*band)));
            ++count;
        }
    }
    return count;
}

QString BandFilePath() {
    return QDir::current().filePath(QStringLiteral("bands.dat"));
}

void FreeBandListMemory(BandList& obBandList) {
    obBandList.clear();
}
