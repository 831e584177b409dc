#include "services/settings/BandList.h"

#include <locale.h>

#include <QDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include "base/files/SafeFiles.h"

namespace {

// A line is read into a 255-byte buffer: at most 254 characters at a time.
constexpr qsizetype kLinePiece = 254;
// A band file of more than this is not a band file.
constexpr qint64 kMaxBandFileBytes = 16 * 1024 * 1024;

locale_t CLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

}  // namespace

std::optional<CBandObj> ScanBandLine(std::string_view line) {
    // The C library's own scan, in the C locale whatever the desktop's: the numbers are
    // taken exactly as it takes them (it reads "1e" as 1, and "0x" as nothing). The
    // piece is a C string: it ends at a NUL, and it is never longer than 254
    // characters, so the name always fits.
    const std::string piece(line.substr(0, std::min(line.find('\0'), line.size())));
    char name[256] = {};
    float low = 0.0f;
    float high = 0.0f;
    const locale_t previous = uselocale(CLocale());
    const int assigned = std::sscanf(piece.c_str(), "%255[^,]%*[,]%f%*[ ,]%f", name, &low, &high);
    uselocale(previous);
    if (assigned != 3)
        return std::nullopt;
    // Edges that no receiver could have (an overflow to infinity, not a number) would
    // upset the dial scale: such a line is skipped like a malformed one.
    if (!std::isfinite(low) || !std::isfinite(high))
        return std::nullopt;
    CBandObj band;
    band.m_Name = name;
    band.m_LowEdge = static_cast<double>(low);
    band.m_HighEdge = static_cast<double>(high);
    return band;
}

int load_band_definitions(BandList& obBandList, const QString& path) {
    // Only a regular file is read (a FIFO or device named bands.dat is not waited on),
    // and never more than any band file could sensibly hold.
    QByteArray data;
    if (!safefile::ReadRegularFile(path, kMaxBandFileBytes, data).ok())
        return -1;
    int count = 0;
    QByteArray piece;
    qsizetype at = 0;
    while (at < data.size() && count < kMaxBandDefinitions) {
        // Text mode: CR LF reads as LF. A piece ends after LF or at 254 characters.
        piece.clear();
        while (piece.size() < kLinePiece && at < data.size()) {
            const char c = data[at++];
            if (c == '\r' && at < data.size() && data[at] == '\n')
                continue;
            piece.append(c);
            if (c == '\n')
                break;
        }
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
