// Recording names: UTC time, frequency and a station part safe in any file system.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

#include "services/audio/RecordingName.h"

namespace {

using audio::RecordingFormat;

// Checks how a recording gets its file name. The name is built from the UTC start time, the
// frequency in kHz and a cleaned station name, joined by underscores, and a part with nothing to
// show is left out together with its underscore. The later tests take the station part, the format
// names and the choice of an unused path by themselves.
TEST(RecordingName, TimeFrequencyAndStation) {
    // The 59 seconds are cut off, not rounded up: the name says 0300.
    const QDateTime utc(QDate(2027, 1, 4), QTime(3, 0, 59), Qt::UTC);
    const struct {
        QDateTime start;
        double mhz;
        QString station;
        RecordingFormat format;
        QString name;
    } cases[] = {
        {utc, 9.58, "Radio X", RecordingFormat::Opus, "2027-01-04T0300Z_9580kHz_Radio_X.opus"},
        {utc, 7.1005, "", RecordingFormat::Flac, "2027-01-04T0300Z_7100.5kHz.flac"},
        {utc, 14.07025, "  ", RecordingFormat::Flac, "2027-01-04T0300Z_14070.25kHz.flac"},
        {utc, 0.0, "Radio X", RecordingFormat::Opus, "2027-01-04T0300Z_Radio_X.opus"},
        // A local time is named by its UTC time (UTC+1 here).
        {QDateTime(QDate(2027, 1, 4), QTime(4, 30), QTimeZone(3600)), 6.07, "R",
         RecordingFormat::Opus, "2027-01-04T0330Z_6070kHz_R.opus"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(audio::RecordingFileName(c.start, c.mhz, c.station, c.format), c.name);
}

// A run of spaces, punctuation or control characters becomes one underscore, and none is left at
// either end; letters of other scripts stay. The part is cut at 48 characters: 47 letters and "
// bcd" would end in an underscore there, so 47 remain.
TEST(RecordingName, StationPartIsSafeForAFileName) {
    const struct {
        QString station;
        QString part;
    } cases[] = {
        {"Radio X", "Radio_X"},
        {"../../etc/passwd", "etc_passwd"},
        {"R. Habana Cuba / 2nd prog.", "R_Habana_Cuba_2nd_prog"},
        {"Deutsche Welle\\Köln:*?\"<>|", "Deutsche_Welle_Köln"},
        {"Радио Россия", "Радио_Россия"},
        {"中国国际广播电台", "中国国际广播电台"},
        {"\t\n--", ""},
        {QString(60, 'a') + " b", QString(48, 'a')},
        {QString(47, 'a') + " bcd", QString(47, 'a')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(audio::StationPartOfName(c.station), c.part) << c.station.toStdString();
    EXPECT_EQ(audio::RecordingFormatFromName("flac"), RecordingFormat::Flac);
    EXPECT_EQ(audio::RecordingFormatFromName("OPUS"), RecordingFormat::Opus);
    // An unknown format name falls back to Opus.
    EXPECT_EQ(audio::RecordingFormatFromName("wav"), RecordingFormat::Opus);
}

TEST(RecordingName, ANameTakenGetsANumber) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = "2027-01-04T0300Z_7100.5kHz_R.flac";
    EXPECT_EQ(audio::UnusedRecordingPath(dir.path(), name), dir.filePath(name));
    // With the plain name and -2 both on disk the next free number is 3, placed before the
    // extension.
    for (const QString& taken : {name, QString("2027-01-04T0300Z_7100.5kHz_R-2.flac")}) {
        QFile f(dir.filePath(taken));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(audio::UnusedRecordingPath(dir.path(), name),
              dir.filePath("2027-01-04T0300Z_7100.5kHz_R-3.flac"));
}

}  // namespace
