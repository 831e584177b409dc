// The log's ADIF and CSV forms, and the CSV read back.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

#include "logbook/LogCsvImport.h"
#include "logbook/LogExport.h"
#include "model/TunableBoundaries.h"

using namespace logbook;

namespace {

Reception Make(const char* utc, int64_t hz, const char* mode, const QString& station) {
    // Fields not set here keep their defaults, so a test adds only those whose output it looks at.
    Reception r;
    r.utc = QString::fromLatin1(utc);
    r.frequencyHz = hz;
    r.mode = QString::fromLatin1(mode);
    r.station = station;
    return r;
}

// The fields of one ADIF record as name -> data, checking each length in bytes.
std::map<QByteArray, QByteArray> Fields(const QByteArray& record) {
    std::map<QByteArray, QByteArray> fields;
    int i = 0;
    // Jumps from tag to tag by the stated length, so a '<' inside the data is not taken for a tag.
    // In "<NAME:4>Here" the '>' is at 7, the data is bytes 8 to 11 and the search goes on from 12.
    // A length that is too short or too long spoils the value or the fields after it, which the
    // callers' comparisons then show.
    while ((i = record.indexOf('<', i)) >= 0) {
        const int close = record.indexOf('>', i);
        const QList<QByteArray> parts = record.mid(i + 1, close - i - 1).split(':');
        // A tag without a length, such as an end marker, ends the scan.
        if (parts.size() < 2) {
            break;
        }
        const int length = parts[1].toInt();
        // Names are stored in upper case, so lookups do not depend on the case written. A repeated
        // field would overwrite the earlier value.
        fields[parts[0].toUpper()] = record.mid(close + 1, length);
        i = close + 1 + length;
    }
    return fields;
}

TEST(LogExportTest, AdifRecordsCarryTheListenersFieldsInAdifTerms) {
    struct Case {
        Reception r;
        std::map<QByteArray, QByteArray> want;  // "" for a field that must be absent
    };
    Reception sam = Make("2026-12-26T21:05:09Z", 9580000, "SAM", QStringLiteral("R Australia"));
    sam.sinpo = QStringLiteral("45444");
    // 2304 is 9 * 256, the lowest level that reads S9, which is how it appears in COMMENT below.
    sam.signalLevel = 2304;
    sam.language = QStringLiteral("E");
    sam.target = QStringLiteral("Pacific");
    sam.notes = QStringLiteral("News\nthen music");
    // A station that looks like a call sign goes to CALL in upper case and leaves NAME out; a
    // plain name such as "Net control" does the opposite. 14230500 Hz becomes 14.2305 MHz with the
    // trailing zeros dropped.
    Reception ham = Make("2026-01-02T03:04:05Z", 14230500, "USB", QStringLiteral("dl1abc/p"));
    Reception lsb = Make("2026-01-02T03:04:05Z", 7175000, "LSB", QStringLiteral("Net control"));
    Reception cw = Make("2026-01-02T03:04:05Z", 10118000, "CW", QStringLiteral("4X4ABC"));
    Reception intl = Make("2026-01-02T03:04:05Z", 6000000, "AM", QStringLiteral("Радио Россия"));
    const Case cases[] = {
        {sam,
         {{"QSO_DATE", "20261226"},
          {"TIME_ON", "210509"},
          {"FREQ", "9.58"},
          {"BAND", ""},
          {"MODE", "AM"},
          {"SWL", "Y"},
          {"NAME", "R Australia"},
          {"CALL", ""},
          {"COMMENT", "SINPO 45444, S9, E, to Pacific, synchronous AM"},
          {"NOTES", "News\r\nthen music"}}},
        {ham,
         {{"FREQ", "14.2305"},
          {"BAND", "20m"},
          {"MODE", "SSB"},
          {"SUBMODE", "USB"},
          {"CALL", "DL1ABC/P"},
          {"NAME", ""},
          {"COMMENT", ""},
          {"NOTES", ""}}},
        {lsb, {{"BAND", "40m"}, {"MODE", "SSB"}, {"SUBMODE", "LSB"}, {"NAME", "Net control"}}},
        {cw, {{"FREQ", "10.118"}, {"BAND", "30m"}, {"MODE", "CW"}, {"CALL", "4X4ABC"}}},
        // The length counts bytes of UTF-8: 12 letters, 23 bytes.
        {intl, {{"NAME", QStringLiteral("Радио Россия").toUtf8()}, {"BAND", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r.station.toStdString());
        const QByteArray file = ToAdif({c.r}, QDateTime(QDate(2026, 12, 27), QTime(8, 0), Qt::UTC));
        const int eoh = file.indexOf("<EOH>");
        ASSERT_GT(eoh, 0);
        // The 5 is the length of "<EOH>", so the record runs from just after the header's end to
        // just before "<EOR>".
        const QByteArray record = file.mid(eoh + 5, file.indexOf("<EOR>") - eoh - 5);
        const auto fields = Fields(record);
        for (const auto& [name, value] : c.want) {
            // Absence is tested by count, because a field written with length 0 would be a fault
            // that comparing values could not show.
            if (value.isEmpty()) {
                EXPECT_EQ(fields.count(name), 0u) << name.constData();
            } else {
                ASSERT_EQ(fields.count(name), 1u) << name.constData();
                EXPECT_EQ(fields.at(name), value) << name.constData();
            }
        }
    }
    // The header: free text first, then the program's fields.
    const QByteArray file = ToAdif({}, QDateTime(QDate(2026, 12, 27), QTime(8, 0, 1), Qt::UTC));
    // ADIF readers take a file whose first character is '<' as having no header, so the free text
    // has to come first.
    EXPECT_FALSE(file.startsWith('<'));
    const auto header = Fields(file.left(file.indexOf("<EOH>")));
    EXPECT_EQ(header.at("ADIF_VER"), "3.1.4");
    EXPECT_EQ(header.at("PROGRAMID"), "Varnel");
    EXPECT_EQ(header.at("CREATED_TIMESTAMP"), "20261227 080001");
    // An empty log still gives a complete header, followed by no record.
    EXPECT_EQ(file.count("<EOR>"), 0);
}

TEST(LogExportTest, CallSignsAndBandEdges) {
    for (const char* call :
         {"W1AW", "DL1ABC", "G3ABC/P", "VK2/G3ABC", "9A1A", "4X4ABC", "JA1XYZ/MM"})
        EXPECT_TRUE(LooksLikeCallSign(QString::fromLatin1(call))) << call;
    // These come close to the shape of a call sign: "WWV" and "CHU" have no digit, and "KBS1" has
    // nothing after its digit. A leading digit alone does not rule a text out, as "9A1A" and
    // "4X4ABC" pass above.
    for (const char* name : {"BBC", "WWV", "R Habana Cuba", "Radio 1", "KBS1", "", "1A", "CHU"})
        EXPECT_FALSE(LooksLikeCallSign(QString::fromLatin1(name))) << name;
    EXPECT_EQ(AdifBand(7000000), QStringLiteral("40m"));
    // The upper band edge belongs to the band; one hertz above it the result is the empty string,
    // which is also what a frequency between bands gives.
    EXPECT_EQ(AdifBand(7300000), QStringLiteral("40m"));
    EXPECT_EQ(AdifBand(7300001), QString());
    EXPECT_EQ(AdifBand(9650000), QString());
    EXPECT_EQ(AdifFrequency(5000000), QStringLiteral("5"));
    EXPECT_EQ(AdifFrequency(153000), QStringLiteral("0.153"));
    EXPECT_EQ(AdifFrequency(29999999), QStringLiteral("29.999999"));
}

TEST(LogExportTest, CsvQuotesWhatNeedsItAndReadsBackExactly) {
    // This reception holds what CSV has to quote, namely quotation marks, commas and line breaks,
    // and text outside ASCII as well. The second has its optional fields unset.
    Reception a = Make("2026-12-26T21:05:09Z", 9580000, "AM", QStringLiteral("Radio \"A\", B"));
    a.notes = QStringLiteral("line one\r\nline two, with comma");
    a.signalLevel = 2731;
    a.sinpo = QStringLiteral("35433");
    a.language = QStringLiteral("Español");
    Reception b = Make("2026-12-26T21:06:00Z", 14230500, "USB", QStringLiteral("DL1ABC"));
    const QByteArray csv = ToCsv({a, b});
    EXPECT_TRUE(csv.startsWith("UTC,kHz,Mode,Station,Language,Target,S,Level,SINPO,Notes\r\n"));
    // Three decimals of kHz keep single hertz, so 9580000 comes back unchanged. A quotation mark
    // inside a cell is doubled, and the line break in the notes stays raw inside the quotes.
    EXPECT_TRUE(csv.contains(
        "2026-12-26T21:05:09Z,9580.000,AM,\"Radio \"\"A\"\", B\",Español,,S9+10,2731,35433,"
        "\"line one\r\nline two, with comma\"\r\n"));
    // Six commas follow the station, one before each of the six empty cells. An unset level is
    // written as nothing, not as 0, so that it reads back as unset.
    EXPECT_TRUE(csv.endsWith("2026-12-26T21:06:00Z,14230.500,USB,DL1ABC,,,,,,\r\n"));

    const CsvImport back = ParseLogCsv(csv);
    ASSERT_TRUE(back.error.isEmpty());
    EXPECT_TRUE(back.skipped.isEmpty()) << back.skipped.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(back.receptions.size(), 2u);
    EXPECT_EQ(back.receptions[0], a);
    EXPECT_EQ(back.receptions[1], b);
}

TEST(LogExportTest, CsvImportSkipsAndNamesRowsThatAreNotReceptions) {
    // Columns in another order, LF line ends, a byte-order mark, as a spreadsheet saves.
    const QByteArray csv =
        "\xEF\xBB\xBFMode,UTC,kHz,Station,SINPO,S\n"
        "AM,2026-01-01T00:00:00Z,6070,CFRX,,S7\n"
        "AM,yesterday,6070,CFRX,,\n"
        "AM,2026-01-01T00:00:00Z,six,CFRX,,\n"
        "XYZ,2026-01-01T00:00:00Z,6070,CFRX,,\n"
        "am,2026-01-01T00:01:00Z,6070.5,CFRX,55555,\n"
        "AM,2026-01-01T00:02:00Z,6070,CFRX,65432,\n"
        "\n"
        "AM,2026-01-01T00:03:00Z,6070,\"multi\nline\",,S9+20\n"
        "AM,2026-01-01T00:04:00Z,6070,CFRX,,loud\n";
    const CsvImport r = ParseLogCsv(csv);
    ASSERT_TRUE(r.error.isEmpty());
    ASSERT_EQ(r.receptions.size(), 3u);
    // This table has no Level column, so the level comes from the S text, at the lowest value that
    // reads S7.
    EXPECT_EQ(r.receptions[0].signalLevel, 7 * 256);
    EXPECT_EQ(r.receptions[1].frequencyHz, 6070500);
    // The row says "am"; mode names are matched without regard to case and stored in upper case.
    EXPECT_EQ(r.receptions[1].mode, QStringLiteral("AM"));
    EXPECT_EQ(r.receptions[2].station, QStringLiteral("multi\nline"));
    EXPECT_EQ(SText(*r.receptions[2].signalLevel), QStringLiteral("S9+20"));
    EXPECT_EQ(r.skipped, (QStringList{QStringLiteral("line 3: no valid UTC time"),
                                      QStringLiteral("line 4: no valid frequency"),
                                      QStringLiteral("line 5: no valid mode"),
                                      QStringLiteral("line 7: SINPO must be five digits 1 to 5"),
                                      QStringLiteral("line 11: no valid S reading")}));
    // A table without the needed columns fails as a whole through error, whereas a bad row only
    // lands in skipped.
    EXPECT_FALSE(ParseLogCsv("name,frequency\nWWV,10\n").error.isEmpty());
    EXPECT_FALSE(ParseLogCsv("").error.isEmpty());
}

TEST(LogExportTest, CsvImportTakesReceptionsAtFrequenciesTheReceiverCanTune) {
    for (const tunable::Case& c : tunable::kBoundaries) {
        // Three decimals of kHz give the boundary to the hertz, so a frequency just outside the
        // range is not rounded into it.
        const std::string khz = tunable::KHz(c.mhz, 3);
        const CsvImport r = ParseLogCsv(
            QByteArray::fromStdString("UTC,kHz,Mode\n2026-01-01T00:00:00Z," + khz + ",AM\n"));
        ASSERT_EQ(r.receptions.size(), c.tunable ? 1u : 0u) << khz;
        if (c.tunable) {
            // Rounded because the product in doubles can fall just short of the whole hertz, and a
            // plain conversion would then lose one.
            EXPECT_EQ(r.receptions[0].frequencyHz, std::llround(c.mhz * 1e6)) << khz;
        } else {
            EXPECT_EQ(r.skipped.size(), 1) << khz;
        }
    }
}

TEST(LogExportTest, SReadingsAsListenersReadThem) {
    struct Case {
        int level;
        const char* text;
    };
    // One S unit is 256 levels, and above S9 (2304) those 256 levels are 6 dB, shown in steps of 5
    // dB rounded down. 5 dB is 213.3 levels, so 2517 still reads S9 and 2518 reads S9+5; 10 dB is
    // 426.7, so S9+10 starts at 2731. 6500 is 98.3 dB over and reads S9+95.
    const Case cases[] = {
        {256, "S1"},    {1792, "S7"},   {2304, "S9"},    {2517, "S9"},
        {2518, "S9+5"}, {2730, "S9+5"}, {2731, "S9+10"}, {2304 + 427 * 2, "S9+20"},
        {6500, "S9+95"}};
    for (const Case& c : cases) {
        EXPECT_EQ(SText(c.level), QString::fromLatin1(c.text)) << c.level;
        // The lowest level with a text gives that text.
        const int low = LevelOfSText(QString::fromLatin1(c.text));
        EXPECT_EQ(SText(low), QString::fromLatin1(c.text));
        // One level lower has to read differently, which proves that LevelOfSText gives the bottom
        // of the step. For "S9+5" that means rounding 213.3 up to 214; rounding down would give
        // 2517, which reads S9.
        EXPECT_NE(SText(low - 1), QString::fromLatin1(c.text)) << c.text;
    }
}

TEST(LogExportTest, ExportToFileByExtensionAndRefusesOthers) {
    QTemporaryDir dir;
    const std::vector<Reception> rs = {
        Make("2026-01-01T00:00:00Z", 6070000, "AM", QStringLiteral("CFRX"))};
    // A fixed time keeps the output independent of the clock.
    const QDateTime at(QDate(2026, 1, 2), QTime(0, 0), Qt::UTC);
    // The upper-case name shows that the extension is matched without regard to case.
    for (const char* name : {"log.adi", "LOG.ADIF", "log.csv"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        const ExportOutcome o = ExportToFile(rs, path, at);
        ASSERT_TRUE(o.ok) << o.message.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains("CFRX")) << name;
    }
    const ExportOutcome bad = ExportToFile(rs, dir.filePath(QStringLiteral("log.txt")), at);
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.message.contains(QLatin1String(".adi")));
    // The extension has to be judged before the file is opened, or a refusal would leave an empty
    // file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("log.txt"))));
    // The extension is good here, so only the missing folder can make the export fail.
    const ExportOutcome noFolder =
        ExportToFile(rs, dir.filePath(QStringLiteral("none/log.csv")), at);
    EXPECT_FALSE(noFolder.ok);
    EXPECT_FALSE(noFolder.message.isEmpty());
}

}  // namespace
