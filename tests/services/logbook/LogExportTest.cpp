// The log's ADIF and CSV forms, and the CSV read back.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>

#include "receiver/model/TunableBoundaries.h"
#include "services/logbook/LogCsvImport.h"
#include "services/logbook/LogExport.h"

using namespace logbook;

namespace {

// Sets the four fields these tests always need; all others keep their defaults, and a test that
// wants them fills them in afterwards.
Reception Make(const char* utc, int64_t hz, const char* mode, const QString& station) {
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
    // Each step jumps over the data by its stated length, so a '<' inside the data is not taken
    // for a tag. With "<NAME:4>Here" at 0 the '>' is at 7 and the search goes on at 7 + 1 + 4 =
    // 12.
    while ((i = record.indexOf('<', i)) >= 0) {
        const int close = record.indexOf('>', i);
        const QList<QByteArray> parts = record.mid(i + 1, close - i - 1).split(':');
        // A tag without a length, such as <EOH> or <EOR>, ends the reading.
        if (parts.size() < 2) {
            break;
        }
        const int length = parts[1].toInt();
        fields[parts[0].toUpper()] = record.mid(close + 1, length);
        i = close + 1 + length;
    }
    return fields;
}

using FieldMap = std::map<QByteArray, QByteArray>;

// An ADI file as a reader that goes by the lengths alone takes it: free text, the header's
// fields up to <EOH>, then records of fields each ended by <EOR>. A byte above 0x7F, a tag
// that does not parse, a length past the end, a field twice or anything but blanks between
// a field's data and the next tag is a failure.
struct AdiFile {
    // The free text before the first tag is not kept, only the fields that follow it.
    FieldMap header;
    std::vector<FieldMap> records;
};
// A broken structure records a failure and returns what was read so far. That does not stop the
// calling test, so the caller must check the number of records before it indexes them.
AdiFile ReadAdiStrictly(const QByteArray& file) {
    AdiFile adi;
    for (qsizetype i = 0; i < file.size(); ++i) {
        if (static_cast<uchar>(file[i]) >= 0x80) {
            ADD_FAILURE() << "byte " << i << " is not ASCII";
            return adi;
        }
    }
    // In ADI a file that starts with '<' has no header, and its records begin at once. Otherwise
    // everything up to the first '<' is free text. If there is no tag at all, the loop does not
    // run and the check for <EOH> at the end fails.
    bool inHeader = !file.startsWith('<');
    FieldMap record;
    qsizetype at = inHeader ? file.indexOf('<') : 0;
    while (at >= 0) {
        const qsizetype close = file.indexOf('>', at);
        if (close < 0) {
            ADD_FAILURE() << "a tag at " << at << " is not closed";
            return adi;
        }
        const QByteArray tag = file.mid(at + 1, close - at - 1).toUpper();
        qsizetype end = close + 1;
        // <EOH> counts only inside the header and <EOR> only after it. In the wrong place either
        // one falls through to the field branch, where it fails as a tag without a length.
        if (tag == "EOH" && inHeader) {
            inHeader = false;
        } else if (tag == "EOR" && !inHeader) {
            adi.records.push_back(record);
            record.clear();
        } else {
            const QList<QByteArray> parts = tag.split(':');
            // A field's tag is name:length, or name:length:type with a type after it.
            bool ok = parts.size() == 2 || parts.size() == 3;
            const int length = ok ? parts[1].toInt(&ok) : 0;
            // The length must be checked before the data is cut out, because mid() would quietly
            // return a shorter piece for a length past the end.
            if (!ok || length < 0 || end + length > file.size()) {
                ADD_FAILURE() << "a bad tag <" << tag.constData() << "> at " << at;
                return adi;
            }
            FieldMap& fields = inHeader ? adi.header : record;
            // A repeated field is reported but does not stop the reading; the later value replaces
            // the earlier one.
            EXPECT_EQ(fields.count(parts[0]), 0u) << parts[0].constData() << " twice";
            fields[parts[0]] = file.mid(end, length);
            end += length;
        }
        // The search starts after the data, so markup in a text, such as "Radio <One>", is passed
        // over. After the last tag at is -1, and mid() with -1 takes the whole rest of the file
        // for the check on stray text.
        at = file.indexOf('<', end);
        const QByteArray between = file.mid(end, at < 0 ? -1 : at - end);
        if (!between.trimmed().isEmpty()) {
            ADD_FAILURE() << "stray text after <" << tag.constData()
                          << ">: " << between.constData();
            return adi;
        }
    }
    // Reaching the end is not enough: the header must have been closed, and no fields may be left
    // that no <EOR> has turned into a record.
    EXPECT_FALSE(inHeader) << "no <EOH>";
    EXPECT_TRUE(record.empty()) << "a record without <EOR>";
    return adi;
}

// An ADX file read with an XML reader: the header's and each record's elements by name.
struct AdxFile {
    std::map<QString, QString> header;
    std::vector<std::map<QString, QString>> records;
};
// Walks ADX, then HEADER and RECORDS, then each RECORD. Problems are reported as failures of the
// test, and what was read is returned all the same.
AdxFile ReadAdx(const QByteArray& file) {
    AdxFile adx;
    QXmlStreamReader xml(file);
    // Expects the reader on the start tag of the parent element. readNextStartElement() returns
    // false at the parent's end tag, so the reader is left where the caller's own loop can go on
    // to the next sibling.
    auto readFields = [&xml](std::map<QString, QString>& fields) {
        while (xml.readNextStartElement()) {
            const QString name = xml.name().toString();
            EXPECT_EQ(fields.count(name), 0u) << name.toStdString() << " twice";
            fields[name] = xml.readElementText();
        }
    };
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("ADX")) {
        ADD_FAILURE() << "no <ADX>";
        return adx;
    }
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("HEADER")) {
            readFields(adx.header);
        } else if (xml.name() == QLatin1String("RECORDS")) {
            while (xml.readNextStartElement()) {
                EXPECT_EQ(xml.name(), QLatin1String("RECORD"));
                // The record is added before its fields are read, so an empty RECORD counts as
                // well.
                adx.records.emplace_back();
                readFields(adx.records.back());
            }
        } else {
            ADD_FAILURE() << "unexpected <" << xml.name().toString().toStdString() << ">";
            // Skipping the whole element keeps the loop on the children of ADX; otherwise its next
            // step would go down into the unknown element.
            xml.skipCurrentElement();
        }
    }
    // Broken XML also makes readNextStartElement() return false, so the loops above end as if the
    // file were complete. Only this check tells the two apart.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line "
                                 << xml.lineNumber();
    return adx;
}

TEST(LogExportTest, AdifRecordsCarryTheListenersFieldsInAdifTerms) {
    struct Case {
        Reception r;
        std::map<QByteArray, QByteArray> want;  // "" for a field that must be absent
    };
    // A broadcast: 9.58 MHz lies in no amateur band, so BAND is absent, and the station is a name
    // and no call sign. SAM goes out as mode AM with "synchronous AM" in the comment, and level
    // 2304 = 9 × 256 reads as S9.
    Reception sam = Make("2026-12-26T21:05:09Z", 9580000, "SAM", QStringLiteral("R Australia"));
    sam.sinpo = QStringLiteral("45444");
    sam.signalLevel = 2304;
    sam.language = QStringLiteral("E");
    sam.target = QStringLiteral("Pacific");
    sam.notes = QStringLiteral("News\nthen music");
    // A call sign in small letters must come out in capitals in CALL, and NAME must then be
    // absent.
    Reception ham = Make("2026-01-02T03:04:05Z", 14230500, "USB", QStringLiteral("dl1abc/p"));
    Reception lsb = Make("2026-01-02T03:04:05Z", 7175000, "LSB", QStringLiteral("Net control"));
    Reception cw = Make("2026-01-02T03:04:05Z", 10118000, "CW", QStringLiteral("4X4ABC"));
    Reception intl = Make("2026-01-02T03:04:05Z", 6000000, "AM", QStringLiteral("Радио Россия"));
    // Each case lists only the fields it is about; others in the record are not checked.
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
        // ADI's names are ASCII: Cyrillic transliterated.
        {intl, {{"NAME", "Radio Rossiya"}, {"BAND", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r.station.toStdString());
        // The creation time is passed in, so the output does not depend on the clock.
        const QByteArray file = ToAdif({c.r}, QDateTime(QDate(2026, 12, 27), QTime(8, 0), Qt::UTC));
        const int eoh = file.indexOf("<EOH>");
        ASSERT_GT(eoh, 0);
        // The record is what lies between the two marks: it starts 5 bytes after <EOH> begins, the
        // length of that tag, and stops before the first <EOR>. With one reception there is only
        // one record to cut out.
        const QByteArray record = file.mid(eoh + 5, file.indexOf("<EOR>") - eoh - 5);
        const auto fields = Fields(record);
        for (const auto& [name, value] : c.want) {
            if (value.isEmpty()) {
                EXPECT_EQ(fields.count(name), 0u) << name.constData();
            } else {
                // The assertion comes first because at() throws for a field that is not there.
                ASSERT_EQ(fields.count(name), 1u) << name.constData();
                EXPECT_EQ(fields.at(name), value) << name.constData();
            }
        }
    }
    // The header: free text first, then the program's fields.
    const QByteArray file = ToAdif({}, QDateTime(QDate(2026, 12, 27), QTime(8, 0, 1), Qt::UTC));
    // A '<' as the first byte would tell a reader that there is no header.
    EXPECT_FALSE(file.startsWith('<'));
    const auto header = Fields(file.left(file.indexOf("<EOH>")));
    EXPECT_EQ(header.at("ADIF_VER"), "3.1.4");
    EXPECT_EQ(header.at("PROGRAMID"), "Varnel");
    // Date and time in UTC with a blank between them; the one second in the input shows that the
    // parts are padded with zeros.
    EXPECT_EQ(header.at("CREATED_TIMESTAMP"), "20261227 080001");
    // An empty log still gives a complete header, and no record.
    EXPECT_EQ(file.count("<EOR>"), 0);
}

TEST(LogExportTest, CallSignsAndBandEdges) {
    // Prefixes that start with a digit, portable suffixes and a country prefix before the slash
    // all count as call signs.
    for (const char* call :
         {"W1AW", "DL1ABC", "G3ABC/P", "VK2/G3ABC", "9A1A", "4X4ABC", "JA1XYZ/MM"})
        EXPECT_TRUE(LooksLikeCallSign(QString::fromLatin1(call))) << call;
    // Near misses: CHU has no digit, KBS1 no letters after its digit, and 1A is too short. The
    // empty name must be refused too.
    for (const char* name : {"BBC", "WWV", "R Habana Cuba", "Radio 1", "KBS1", "", "1A", "CHU"})
        EXPECT_FALSE(LooksLikeCallSign(QString::fromLatin1(name))) << name;
    // ADIF's bands at both edges, up to the receiver's top at 148 MHz.
    const std::pair<int64_t, const char*> bands[] = {
        {7000000, "40m"},  {7300000, "40m"}, {7300001, ""},    {9650000, ""},     {49999999, ""},
        {50000000, "6m"},  {54000000, "6m"}, {54000001, "5m"}, {69900000, "5m"},  {69900001, ""},
        {70000000, "4m"},  {71000000, "4m"}, {143999999, ""},  {144000000, "2m"}, {145500000, "2m"},
        {148000000, "2m"}, {148000001, ""},
    };
    // Both edges belong to the band: 7300000 Hz is still 40m and 7300001 Hz is none. Where two
    // bands meet, the shared edge goes to the lower one: 54000000 Hz is 6m and 54000001 Hz is 5m.
    for (const auto& [hz, band] : bands) {
        EXPECT_EQ(AdifBand(hz), QString::fromLatin1(band)) << hz;
    }
    // The frequency is in MHz without trailing zeros or a bare point, yet exact to 1 Hz: 29999999
    // Hz needs all six decimals.
    EXPECT_EQ(AdifFrequency(5000000), QStringLiteral("5"));
    EXPECT_EQ(AdifFrequency(153000), QStringLiteral("0.153"));
    EXPECT_EQ(AdifFrequency(29999999), QStringLiteral("29.999999"));
}

TEST(LogExportTest, CsvQuotesWhatNeedsItAndReadsBackExactly) {
    // The station has quotes and a comma, the notes a line break and a comma: each of these makes
    // quoting necessary.
    Reception a = Make("2026-12-26T21:05:09Z", 9580000, "AM", QStringLiteral("Radio \"A\", B"));
    a.notes = QStringLiteral("line one\r\nline two, with comma");
    a.signalLevel = 2731;
    a.sinpo = QStringLiteral("35433");
    a.language = QStringLiteral("Español");
    Reception b = Make("2026-12-26T21:06:00Z", 14230500, "USB", QStringLiteral("DL1ABC"));
    const QByteArray csv = ToCsv({a, b});
    // The S text is for people; the Level column beside it carries the exact number, since many
    // levels share one S text.
    EXPECT_TRUE(csv.startsWith("UTC,kHz,Mode,Station,Language,Target,S,Level,SINPO,Notes\r\n"));
    EXPECT_TRUE(csv.contains(
        "2026-12-26T21:05:09Z,9580.000,AM,\"Radio \"\"A\"\", B\",Español,,S9+10,2731,35433,"
        "\"line one\r\nline two, with comma\"\r\n"));
    // Six commas after the call sign: language, target, S, level, SINPO and notes are all empty.
    // An unset level must stay an empty cell and not become 0.
    EXPECT_TRUE(csv.endsWith("2026-12-26T21:06:00Z,14230.500,USB,DL1ABC,,,,,,\r\n"));

    const CsvImport back = ParseLogCsv(csv);
    ASSERT_TRUE(back.error.isEmpty());
    EXPECT_TRUE(back.skipped.isEmpty()) << back.skipped.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(back.receptions.size(), 2u);
    // The whole reception is compared, so the CR LF inside the notes must survive as well as the
    // unset fields.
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
    // Bad rows do not spoil the good ones: three receptions are taken and five rows are named with
    // their reasons. The blank line is passed over without a message.
    const CsvImport r = ParseLogCsv(csv);
    ASSERT_TRUE(r.error.isEmpty());
    ASSERT_EQ(r.receptions.size(), 3u);
    // Without a Level column the level comes from the S text: S7 is 7 × 256 = 1792.
    EXPECT_EQ(r.receptions[0].signalLevel, 7 * 256);
    // The kHz cell may have decimals: 6070.5 kHz is 6070500 Hz. The same row shows that a mode in
    // small letters is taken and stored in capitals.
    EXPECT_EQ(r.receptions[1].frequencyHz, 6070500);
    EXPECT_EQ(r.receptions[1].mode, QStringLiteral("AM"));
    EXPECT_EQ(r.receptions[2].station, QStringLiteral("multi\nline"));
    EXPECT_EQ(SText(*r.receptions[2].signalLevel), QStringLiteral("S9+20"));
    EXPECT_EQ(r.skipped, (QStringList{QStringLiteral("line 3: no valid UTC time"),
                                      QStringLiteral("line 4: no valid frequency"),
                                      QStringLiteral("line 5: no valid mode"),
                                      QStringLiteral("line 7: SINPO must be five digits 1 to 5"),
                                      QStringLiteral("line 11: no valid S reading")}));
    // Without the needed columns no row can be read, so this is an error for the whole file and
    // not a list of skipped rows. An empty file is one too.
    EXPECT_FALSE(ParseLogCsv("name,frequency\nWWV,10\n").error.isEmpty());
    EXPECT_FALSE(ParseLogCsv("").error.isEmpty());
}

// A log takes back whatever the program may have logged: the whole reach of the panel,
// the gaps of the receiver's coverage included (tuning down enters them).
TEST(LogExportTest, CsvImportTakesReceptionsAnywhereInTheReceiversRange) {
    for (const tunable::Case& c : tunable::kBoundaries) {
        // Three decimals of a kHz reach down to 1 Hz.
        const std::string khz = tunable::KHz(c.mhz, 3);
        const CsvImport r = ParseLogCsv(
            QByteArray::fromStdString("UTC,kHz,Mode\n2026-01-01T00:00:00Z," + khz + ",AM\n"));
        // Zero is outside the range and 148 MHz is the last value inside it.
        const bool taken = c.mhz > 0.0 && c.mhz <= 148.0;
        ASSERT_EQ(r.receptions.size(), taken ? 1u : 0u) << khz;
        if (taken) {
            // The product of a decimal fraction and 1e6 may miss the whole number by a hair, so it
            // is rounded and not cut off.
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
    // Up to S9 a unit is 256 levels, and S9 is 2304. Above it the cases fit 6 dB per 256 levels,
    // rounded down to steps of 5 dB: 5 dB is 213.3 levels, so 2517 is still S9 and 2518 is S9+5.
    // Level 6500 is 98.3 dB over S9 and reads S9+95.
    const Case cases[] = {
        {256, "S1"},    {1792, "S7"},   {2304, "S9"},    {2517, "S9"},
        {2518, "S9+5"}, {2730, "S9+5"}, {2731, "S9+10"}, {2304 + 427 * 2, "S9+20"},
        {6500, "S9+95"}};
    for (const Case& c : cases) {
        EXPECT_EQ(SText(c.level), QString::fromLatin1(c.text)) << c.level;
        // The lowest level with a text gives that text.
        const int low = LevelOfSText(QString::fromLatin1(c.text));
        EXPECT_EQ(SText(low), QString::fromLatin1(c.text));
        // One level lower must read differently, which proves that low is the smallest: for S9+5
        // it is 2518, and 2517 reads S9.
        EXPECT_NE(SText(low - 1), QString::fromLatin1(c.text)) << c.text;
    }
    // A reading beyond what the log's level holds is none: it would come back from an
    // export as a level the import refuses, and the reception would be lost there.
    for (const char* beyond : {"S0+10152", "S9+1500", "S9+99999999999999999999"})
        EXPECT_EQ(LevelOfSText(QString::fromLatin1(beyond)), 0) << beyond;
    // There is no Level column here, so the S text is the only source of a level, and the whole
    // row is refused with it.
    const CsvImport r = ParseLogCsv("UTC,kHz,Mode,S\n2026-01-01T00:00:00Z,9580,AM,S0+10152\n");
    EXPECT_TRUE(r.receptions.empty());
    EXPECT_EQ(r.skipped.size(), 1);
}

TEST(LogExportTest, AdiIsAsciiByItsLengthsAndAdxKeepsTheWholeText) {
    const QDateTime at(QDate(2026, 12, 27), QTime(8, 0), Qt::UTC);
    // The line break in the station tests a one-line field: it must become a blank, while those in
    // the notes stay.
    Reception russian =
        Make("2026-12-26T19:30:05Z", 7310000, "AM", QStringLiteral("Радио Россия\nМосква"));
    russian.language = QStringLiteral("Русский");
    russian.target = QStringLiteral("Европа");
    russian.notes = QStringLiteral("Привет\tмир\nвторая строка 🎧");
    Reception chinese =
        Make("2026-12-26T20:00:00Z", 9570000, "AM", QStringLiteral("中国国际广播电台"));
    // The notes end in a line break, which must not be trimmed.
    chinese.notes = QStringLiteral("北京\r\n第二行\r\n");
    chinese.sinpo = QStringLiteral("34333");
    Reception brazil =
        Make("2026-12-26T21:00:00Z", 145500000, "FM", QStringLiteral("Rádio Nacional da Amazônia"));
    brazil.language = QStringLiteral("Português");
    // An empty line and a lone CR: each break must come out as CR LF, and none may be lost or
    // merged.
    brazil.notes = QStringLiteral("fading 😀👍🏽\n\nagain\rlater");
    Reception ham = Make("2026-12-26T22:00:00Z", 14230500, "USB", QStringLiteral("DL1ABC"));
    ham.notes = QStringLiteral("plain");
    // Markup of its own, and characters XML cannot hold at all.
    Reception markup =
        Make("2026-12-26T23:00:00Z", 6000000, "AM", QStringLiteral("Radio <One> & \"Two\" ]]>"));
    markup.notes = QStringLiteral("bell\x07 here\uFFFF end");
    // The tables of wanted fields below go by index, so their rows must keep this order.
    const std::vector<Reception> log = {russian, chinese, brazil, ham, markup};

    QTemporaryDir dir;
    const QString adiPath = dir.filePath(QStringLiteral("log.adi"));
    const QString adxPath = dir.filePath(QStringLiteral("log.adx"));
    ASSERT_TRUE(ExportToFile(log, adiPath, at).ok);
    ASSERT_TRUE(ExportToFile(log, adxPath, at).ok);
    QFile adiFile(adiPath), adxFile(adxPath);
    ASSERT_TRUE(adiFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(adxFile.open(QIODevice::ReadOnly));
    const QByteArray adiBytes = adiFile.readAll();
    const QByteArray adxBytes = adxFile.readAll();

    const AdiFile adi = ReadAdiStrictly(adiBytes);
    // The loops below index the records by the log's size, so a wrong count must stop the test
    // here.
    ASSERT_EQ(adi.records.size(), log.size());
    EXPECT_EQ(adi.header.at("ADIF_VER"), "3.1.4");
    for (const FieldMap& record : adi.records) {
        for (const auto& [name, data] : record) {
            // Only NOTES breaks lines, and only CR LF.
            QByteArray rest = data;
            if (name == "NOTES") {
                // Once the CR LF pairs are taken out, a CR or LF that is left stood alone.
                rest.replace("\r\n", "");
            }
            EXPECT_FALSE(rest.contains('\r') || rest.contains('\n') || rest.contains('\t'))
                << name.constData() << ": " << data.constData();
        }
    }
    // Eight Chinese characters give eight marks, and a thumb with its skin tone gives one. U+FFFF
    // becomes a mark here though ADX drops it, and the bell goes from both. Angle brackets need no
    // escape in ADI, because the length bounds the data.
    const std::pair<const char*, QByteArray> adiWant[][3] = {
        {{"NAME", "Radio Rossiya Moskva"},
         {"COMMENT", "Russkiy, to Evropa"},
         {"NOTES", "Privet mir\r\nvtoraya stroka ?"}},
        {{"NAME", "????????"}, {"COMMENT", "SINPO 34333"}, {"NOTES", "??\r\n???\r\n"}},
        {{"NAME", "Radio Nacional da Amazonia"},
         {"BAND", "2m"},
         {"NOTES", "fading ??\r\n\r\nagain\r\nlater"}},
        {{"CALL", "DL1ABC"}, {"BAND", "20m"}, {"NOTES", "plain"}},
        {{"NAME", "Radio <One> & \"Two\" ]]>"}, {"NOTES", "bell here? end"}, {"FREQ", "6"}},
    };
    for (size_t i = 0; i < log.size(); ++i) {
        for (const auto& [name, data] : adiWant[i]) {
            ASSERT_EQ(adi.records[i].count(name), 1u) << i << ' ' << name;
            EXPECT_EQ(adi.records[i].at(name), data) << i << ' ' << name;
        }
    }

    EXPECT_TRUE(adxBytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    const AdxFile adx = ReadAdx(adxBytes);
    ASSERT_EQ(adx.records.size(), log.size());
    EXPECT_EQ(adx.header.at(QStringLiteral("ADIF_VER")), QStringLiteral("3.1.4"));
    EXPECT_EQ(adx.header.at(QStringLiteral("CREATED_TIMESTAMP")),
              QStringLiteral("20261227 080000"));
    // The same ASCII fields as ADI, and the whole text beside them.
    const std::pair<const char*, QString> intlWant[][3] = {
        {{"NAME_INTL", QStringLiteral("Радио Россия Москва")},
         {"COMMENT_INTL", QStringLiteral("Русский, to Европа")},
         {"NOTES_INTL", QStringLiteral("Привет\tмир\r\nвторая строка 🎧")}},
        {{"NAME_INTL", chinese.station},
         {"COMMENT_INTL", QStringLiteral("SINPO 34333")},
         {"NOTES_INTL", chinese.notes}},
        {{"NAME_INTL", brazil.station},
         {"COMMENT_INTL", QStringLiteral("Português")},
         {"NOTES_INTL", QStringLiteral("fading 😀👍🏽\r\n\r\nagain\r\nlater")}},
        {{"NOTES_INTL", QStringLiteral("plain")}},
        {{"NAME_INTL", markup.station}, {"NOTES_INTL", QStringLiteral("bell here end")}},
    };
    for (size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        std::map<QString, QString> plain;
        // The fields without _INTL must match ADI's record exactly, so a field that only one of
        // the two formats has fails as well.
        for (const auto& [name, value] : adx.records[i]) {
            if (!name.endsWith(QLatin1String("_INTL"))) {
                plain[name] = value;
            }
        }
        std::map<QString, QString> fromAdi;
        for (const auto& [name, data] : adi.records[i]) {
            // Latin-1 loses nothing here: the strict reader has already failed on any byte above
            // 0x7F.
            fromAdi[QString::fromLatin1(name)] = QString::fromLatin1(data);
        }
        EXPECT_EQ(plain, fromAdi);
        // An XML reader turns a literal CR LF into LF, so the wanted "\r\n" comes back only if the
        // CR was written as a character reference.
        for (const auto& [name, text] : intlWant[i]) {
            // Rows with fewer than three entries are filled up with null names.
            if (!name) {
                continue;
            }
            const QString key = QString::fromLatin1(name);
            ASSERT_EQ(adx.records[i].count(key), 1u) << name;
            EXPECT_EQ(adx.records[i].at(key), text) << name;
        }
    }
    // Record 3 is the ham station, whose name went into CALL.
    EXPECT_EQ(adx.records[3].count(QStringLiteral("NAME_INTL")), 0u);  // a call sign
}

TEST(LogExportTest, ExportToFileByExtensionAndRefusesOthers) {
    QTemporaryDir dir;
    const std::vector<Reception> rs = {
        Make("2026-01-01T00:00:00Z", 6070000, "AM", QStringLiteral("CFRX"))};
    const QDateTime at(QDate(2026, 1, 2), QTime(0, 0), Qt::UTC);
    // The extension alone picks the format, in capitals or small letters.
    for (const char* name : {"log.adi", "LOG.ADIF", "log.adx", "Log.ADX", "log.csv"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        const ExportOutcome o = ExportToFile(rs, path, at);
        ASSERT_TRUE(o.ok) << o.message.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The station's name is plain ASCII, so it stands unchanged in each format and one check
        // fits all.
        EXPECT_TRUE(f.readAll().contains("CFRX")) << name;
    }
    const ExportOutcome bad = ExportToFile(rs, dir.filePath(QStringLiteral("log.txt")), at);
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.message.contains(QLatin1String(".adi")));
    EXPECT_TRUE(bad.message.contains(QLatin1String(".adx")));
    // The refusal must come before anything is written, so no empty file is left behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("log.txt"))));
    // The extension is fine here but the folder does not exist; the export must fail with a
    // message.
    const ExportOutcome noFolder =
        ExportToFile(rs, dir.filePath(QStringLiteral("none/log.csv")), at);
    EXPECT_FALSE(noFolder.ok);
    EXPECT_FALSE(noFolder.message.isEmpty());
}

}  // namespace
