#pragma once
// The names of recordings: UTC start, frequency and station, so that a folder of them
// sorts by time and tells what each is without opening it, e.g.
// "2027-01-04T0300Z_9580kHz_Radio_X.opus".
#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace audio {

enum class RecordingFormat { Opus, Flac };

// "FLAC" gives FLAC, anything else Ogg Opus (the settings' "FORMAT").
RecordingFormat RecordingFormatFromName(const QString& name);
QString RecordingExtension(RecordingFormat format);  // "opus", "flac"

// The station's name as part of a file name: letters and digits kept (any script),
// every other run of characters one '_', none at either end, at most 48 characters;
// nothing left gives an empty text.
QString StationPartOfName(const QString& station);

// "9580kHz", "7100.5kHz", "14070.25kHz": kHz with the decimals that matter (to 1 Hz).
QString FrequencyPartOfName(double frequencyMHz);

// "<UTC start>_<frequency>[_<station>].<extension>"; a frequency of 0 or less is left
// out (audio from no known tuning).
QString RecordingFileName(const QDateTime& startUtc, double frequencyMHz, const QString& station,
                          RecordingFormat format);

// folder/name, or with "-2", "-3", ... before the extension when a file of that name is
// there already (two recordings started in one minute).
QString UnusedRecordingPath(const QString& folder, const QString& name);

}  // namespace audio
