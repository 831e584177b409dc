/*
 * Builds the file name of a recording from its start time, frequency and station, and finds a path
 * that no file has yet. RecordingFileName joins the parts with '_' and leaves out a part that has
 * nothing to say; UnusedRecordingPath is a separate step on the finished name. The functions share
 * no state, and none of them creates the file: RecordingWriter::Open does that, and fails if the
 * path has been taken meanwhile.
 */
#include "services/audio/RecordingName.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTimeZone>

#include <cmath>

namespace audio {

RecordingFormat RecordingFormatFromName(const QString& name) {
    return name.trimmed().compare(QLatin1String("FLAC"), Qt::CaseInsensitive) == 0
               ? RecordingFormat::Flac
               : RecordingFormat::Opus;
}

QString RecordingExtension(RecordingFormat format) {
    return format == RecordingFormat::Flac ? QStringLiteral("flac") : QStringLiteral("opus");
}

QString StationPartOfName(const QString& station) {
    constexpr int kMostCharacters = 48;
    QString out;
    bool gap = false;
    for (const QChar c : station) {
        if (c.isLetterOrNumber()) {
            // The '_' waits for the next kept character, so runs at either end leave none: " Radio
            // - X!" gives "Radio_X".
            if (gap && !out.isEmpty())
                out += QLatin1Char('_');
            gap = false;
            if (out.size() >= kMostCharacters)
                break;
            out += c;
        } else {
            gap = true;
        }
    }
    // A cut may leave half of a surrogate pair at the end.
    if (!out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    // The length check runs after the '_' is added, so a cut can leave one at the end.
    while (out.endsWith(QLatin1Char('_')))
        out.chop(1);
    return out;
}

QString FrequencyPartOfName(double frequencyMHz) {
    // Rounding to whole hertz first keeps the rest in integers: 7.1005 MHz is 7100500 Hz, split
    // into 7100 and 500, and gives "7100.5kHz".
    const long long hz = std::llround(frequencyMHz * 1e6);
    QString khz = QString::number(hz / 1000);
    long long rest = hz % 1000;
    if (rest != 0) {
        // Padding to three digits keeps the place value: a rest of 50 Hz becomes "050", then "05",
        // not "5".
        QString decimals = QStringLiteral("%1").arg(rest, 3, 10, QLatin1Char('0'));
        while (decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        khz += QLatin1Char('.') + decimals;
    }
    return khz + QStringLiteral("kHz");
}

QString RecordingFileName(const QDateTime& startUtc, double frequencyMHz, const QString& station,
                          RecordingFormat format) {
    QString name =
        startUtc.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-ddTHHmm")) +
        QLatin1Char('Z');
    if (frequencyMHz > 0.0)
        name += QLatin1Char('_') + FrequencyPartOfName(frequencyMHz);
    const QString stationPart = StationPartOfName(station);
    if (!stationPart.isEmpty())
        name += QLatin1Char('_') + stationPart;
    return name + QLatin1Char('.') + RecordingExtension(format);
}

QString UnusedRecordingPath(const QString& folder, const QString& name) {
    const QDir dir(folder);
    QString path = dir.filePath(name);
    const QFileInfo info(name);
    // Each try starts again from name, so the suffixes do not pile up. completeBaseName stops at
    // the last dot only, so the one in "7100.5kHz" stays in front of "-2".
    for (int n = 2; QFileInfo::exists(path); ++n) {
        path =
            dir.filePath(info.completeBaseName() + QStringLiteral("-%1.").arg(n) + info.suffix());
    }
    return path;
}

}  // namespace audio
