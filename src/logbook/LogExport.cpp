/*
 * Turns a list of receptions into one block of bytes, ADIF or CSV, and writes it to a file.
 * ExportToFile is the way in: the path's extension picks the writer, the writer builds the whole
 * text in memory, and only then is the file replaced. The ADIF writer derives its fields one by
 * one and leaves out those without data, while the CSV writer gives each reception the same ten
 * cells. Nothing is kept between calls except constant tables and one compiled pattern.
 */
#include "logbook/LogExport.h"

#include <QRegularExpression>
#include <cstdio>

#include "files/SafeFiles.h"
#include "text/ProgramVersion.h"

namespace logbook {

namespace {

struct Band {
    int64_t low, high;  // Hz, both inside
    const char* name;
};

// The ADIF band list up to 6 m, the receiver's range and a little beyond.
constexpr Band kBands[] = {
    {135700, 137800, "2190m"},   {472000, 479000, "630m"},    {501000, 504000, "560m"},
    {1800000, 2000000, "160m"},  {3500000, 4000000, "80m"},   {5060000, 5450000, "60m"},
    {7000000, 7300000, "40m"},   {10100000, 10150000, "30m"}, {14000000, 14350000, "20m"},
    {18068000, 18168000, "17m"}, {21000000, 21450000, "15m"}, {24890000, 24990000, "12m"},
    {28000000, 29700000, "10m"}, {40000000, 45000000, "8m"},  {50000000, 54000000, "6m"},
};

// Gathers what ToAdif gives no field of its own into one text, parts joined by a comma: SINPO
// "45444", level 2304, language "English" and target "Europe" give "SINPO 45444, S9, English, to
// Europe". With no part present the result is empty, and ToAdif then writes no COMMENT.
QString Comment(const Reception& r) {
    QStringList parts;
    if (!r.sinpo.isEmpty()) {
        parts << QStringLiteral("SINPO %1").arg(r.sinpo);
    }
    // Tests whether a level is known, not its value: a level of 0 still adds "S0".
    if (r.signalLevel) {
        parts << SText(*r.signalLevel);
    }
    if (!r.language.isEmpty()) {
        parts << r.language;
    }
    if (!r.target.isEmpty()) {
        parts << QStringLiteral("to %1").arg(r.target);
    }
    // ToAdif writes SAM as plain AM, so this remark is where the ADIF file keeps the difference.
    if (r.mode == QLatin1String("SAM")) {
        parts << QStringLiteral("synchronous AM");
    }
    // A comment is one line.
    return parts.join(QStringLiteral(", ")).simplified();
}

// Quotes a field only when it holds a comma, a quote or a line break; other text, the empty one
// included, passes unchanged.
QByteArray CsvField(const QString& text) {
    QByteArray bytes = text.toUtf8();
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\r') ||
        bytes.contains('\n')) {
        // Inner quotes are doubled before the outer pair is added, or the outer pair would be
        // doubled too: 5" whip becomes "5"" whip".
        bytes.replace("\"", "\"\"");
        return '"' + bytes + '"';
    }
    return bytes;
}

}  // namespace

// The order must match the cells array in ToCsv, which pairs names and values by index alone. The
// count of ten is also written out in both loops there.
const char* const kCsvColumns[10] = {"UTC",    "kHz", "Mode",  "Station", "Language",
                                     "Target", "S",   "Level", "SINPO",   "Notes"};

ExportFormat ExportFormatFor(const QString& path) {
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".adi")) || lower.endsWith(QLatin1String(".adif"))) {
        return ExportFormat::Adif;
    }
    if (lower.endsWith(QLatin1String(".csv"))) {
        return ExportFormat::Csv;
    }
    return ExportFormat::Unknown;
}

QString AdifBand(int64_t hz) {
    for (const Band& b : kBands) {
        // Both edges belong to the band: 7300000 is "40m", while 7300001 falls in a gap and gives
        // an empty text.
        if (hz >= b.low && hz <= b.high) {
            return QString::fromLatin1(b.name);
        }
    }
    return {};
}

// Works in whole numbers, so no floating-point rounding can creep in: 14230500 splits into 14 and
// 230500. The padding to six digits keeps leading zeros, as in 7005000, which becomes "7.005000"
// and then "7.005".
QString AdifFrequency(int64_t hz) {
    QString text =
        QStringLiteral("%1.%2").arg(hz / 1000000).arg(hz % 1000000, 6, 10, QLatin1Char('0'));
    // The decimal point stops this loop, so zeros of the whole megahertz stay: "10.000000" shrinks
    // to "10." and then to "10".
    while (text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    return text;
}

// Trims and upper-cases a copy first, so " dl1abc " passes. A digit between letters is required,
// which turns away "BBC", and a space inside, as in "Radio 4", fails as well. The pattern is
// static and thus built once.
bool LooksLikeCallSign(const QString& text) {
    // An optional prefix of another country ("VK2/"), the call itself (prefix, one
    // digit, suffix ending in a letter) and an optional portable marker ("/P", "/MM").
    static const QRegularExpression form(QStringLiteral(
        "^(?:[A-Z0-9]{1,4}/)?[A-Z0-9]{0,2}[A-Z][0-9][A-Z0-9]{0,3}[A-Z](?:/[A-Z0-9]{1,4})?$|"
        "^(?:[A-Z0-9]{1,4}/)?[0-9][A-Z][0-9][A-Z0-9]{0,3}[A-Z](?:/[A-Z0-9]{1,4})?$"));
    return form.match(text.trimmed().toUpper()).hasMatch();
}

// The length counts bytes, not characters: "Köln" has four letters but five bytes in UTF-8 and
// gives "<NAME:5>Köln ". The closing space only separates fields and is not counted.
void AppendAdifField(QByteArray& out, const char* name, const QString& data) {
    const QByteArray bytes = data.toUtf8();
    // Room for the longest 64-bit length: a colon, 19 digits, the bracket and the closing zero
    // make 22 bytes.
    char length[24];
    std::snprintf(length, sizeof length, ":%lld>", static_cast<long long>(bytes.size()));
    out += '<';
    out += name;
    out += length;
    out += bytes;
    out += ' ';
}

QByteArray AdifField(const char* name, const QString& data) {
    QByteArray out;
    AppendAdifField(out, name, data);
    return out;
}

QByteArray ToAdif(const std::vector<Reception>& receptions, const QDateTime& created) {
    const QDateTime at = created.toUTC();
    QByteArray out;
    // An estimate per record plus the header, which spares repeated growing; longer texts still
    // fit, as the array grows by itself.
    out.reserve(static_cast<qsizetype>(receptions.size()) * 200 + 256);
    // ADIF readers take a file that starts with "<" as one without a header, so some plain text
    // has to come first.
    out += "Reception log of the Varnel control panel\r\n";
    out += AdifField("ADIF_VER", QStringLiteral("3.1.4"));
    out += AdifField("PROGRAMID", QStringLiteral("Varnel"));
    out += AdifField("PROGRAMVERSION", QString::fromLatin1(text::ProgramVersion()));
    out += AdifField("CREATED_TIMESTAMP", at.toString(QStringLiteral("yyyyMMdd HHmmss")));
    out += "<EOH>\r\n";
    for (const Reception& r : receptions) {
        // ReadUtc serves as the check that makes the fixed positions below valid. A malformed time
        // costs the record its date and time, but the record is still written.
        if (ReadUtc(r.utc)) {
            // "2026-12-26T19:30:05Z": the date's and the time's digits.
            const QString& u = r.utc;
            AppendAdifField(out, "QSO_DATE", u.mid(0, 4) + u.mid(5, 2) + u.mid(8, 2));
            AppendAdifField(out, "TIME_ON", u.mid(11, 2) + u.mid(14, 2) + u.mid(17, 2));
        }
        AppendAdifField(out, "FREQ", AdifFrequency(r.frequencyHz));
        const QString band = AdifBand(r.frequencyHz);
        if (!band.isEmpty()) {
            AppendAdifField(out, "BAND", band);
        }
        // ADIF treats the sidebands as submodes of SSB, so "USB" becomes MODE SSB with SUBMODE
        // USB.
        if (r.mode == QLatin1String("USB") || r.mode == QLatin1String("LSB")) {
            AppendAdifField(out, "MODE", QStringLiteral("SSB"));
            AppendAdifField(out, "SUBMODE", r.mode);
        } else if (r.mode == QLatin1String("SAM")) {
            AppendAdifField(out, "MODE", QStringLiteral("AM"));
        } else if (!r.mode.isEmpty()) {
            AppendAdifField(out, "MODE", r.mode);
        }
        AppendAdifField(out, "SWL", QStringLiteral("Y"));
        const QString station = r.station.trimmed();
        if (!station.isEmpty()) {
            // A call sign goes out in capitals as CALL; other station names go to NAME with their
            // letter case kept.
            if (LooksLikeCallSign(station)) {
                AppendAdifField(out, "CALL", station.toUpper());
            } else {
                AppendAdifField(out, "NAME", station);
            }
        }
        const QString comment = Comment(r);
        if (!comment.isEmpty()) {
            AppendAdifField(out, "COMMENT", comment);
        }
        if (!r.notes.isEmpty()) {
            // NOTES may run over several lines; ADIF ends them CR LF.
            QString notes = r.notes;
            // The order matters: all line ends become LF first and CR LF last. Without the first
            // step a CR LF would turn into two line breaks.
            notes.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            notes.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            notes.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
            AppendAdifField(out, "NOTES", notes);
        }
        out += "<EOR>\r\n";
    }
    return out;
}

QByteArray ToCsv(const std::vector<Reception>& receptions) {
    QByteArray out;
    out.reserve(static_cast<qsizetype>(receptions.size()) * 120 + 128);
    for (int i = 0; i < 10; ++i) {
        out += (i ? "," : "") + QByteArray(kCsvColumns[i]);
    }
    out += "\r\n";
    for (const Reception& r : receptions) {
        // One cell per name in kCsvColumns, in the same order. The level appears twice, as S text
        // for reading and as the raw number, because SText rounds and the exact value could not be
        // had back from it.
        const QString cells[10] = {r.utc,
                                   FormatKHz(r.frequencyHz),
                                   r.mode,
                                   r.station,
                                   r.language,
                                   r.target,
                                   r.signalLevel ? SText(*r.signalLevel) : QString(),
                                   r.signalLevel ? QString::number(*r.signalLevel) : QString(),
                                   r.sinpo,
                                   r.notes};
        for (int i = 0; i < 10; ++i) {
            if (i) {
                out += ',';
            }
            out += CsvField(cells[i]);
        }
        out += "\r\n";
    }
    return out;
}

ExportOutcome ExportToFile(const std::vector<Reception>& receptions, const QString& path,
                           const QDateTime& created) {
    ExportOutcome outcome;
    QByteArray bytes;
    // The format is settled before the disk is touched, so an unknown extension leaves an existing
    // file at path as it was.
    switch (ExportFormatFor(path)) {
        case ExportFormat::Adif:
            bytes = ToAdif(receptions, created);
            break;
        case ExportFormat::Csv:
            bytes = ToCsv(receptions);
            break;
        case ExportFormat::Unknown:
            outcome.message =
                QStringLiteral("%1: the file name must end in .adi (ADIF) or .csv.").arg(path);
            return outcome;
    }
    const safefile::FileStatus status = safefile::WriteFileAtomically(path, bytes);
    if (!status.ok()) {
        outcome.message = QStringLiteral("%1 could not be written: %2.").arg(path, status.reason);
        return outcome;
    }
    outcome.ok = true;
    // Both writers put out one record per reception, so the list's size is the number exported;
    // after a failure count stays 0.
    outcome.count = static_cast<int>(receptions.size());
    return outcome;
}

}  // namespace logbook
