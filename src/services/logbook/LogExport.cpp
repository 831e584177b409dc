/*
 * Formats receptions as ADI, ADX or CSV and writes them to a file. For both ADIF forms
 * RecordFields decides which fields a reception has, and AppendAdifField or WriteAdxField puts
 * them into tags or XML; CSV is built from the reception directly. ExportWriter holds what must
 * last between pieces: the format, the creation time and, for ADX, an XML writer whose open
 * elements span the calls. ToAdif, ToAdx and ToCsv run one writer from Begin to End, and
 * ExportToFile picks among them by the file name.
 */
#include "services/logbook/LogExport.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QXmlStreamWriter>
#include <cstdio>

#include "base/files/SafeFiles.h"
#include "base/text/ProgramVersion.h"
#include "services/logbook/AdifText.h"

namespace logbook {

namespace {

struct Band {
    int64_t low, high;  // Hz, both inside
    const char* name;
};

// ADIF's bands from 2190 m to 2 m: everything the receiver tunes (up to 148 MHz) that
// lies in one of them has its band named; above 148 MHz ADIF's list goes on, the
// receiver does not.
constexpr Band kBands[] = {
    {135700, 137800, "2190m"},   {472000, 479000, "630m"},    {501000, 504000, "560m"},
    {1800000, 2000000, "160m"},  {3500000, 4000000, "80m"},   {5060000, 5450000, "60m"},
    {7000000, 7300000, "40m"},   {10100000, 10150000, "30m"}, {14000000, 14350000, "20m"},
    {18068000, 18168000, "17m"}, {21000000, 21450000, "15m"}, {24890000, 24990000, "12m"},
    {28000000, 29700000, "10m"}, {40000000, 45000000, "8m"},  {50000000, 54000000, "6m"},
    {54000001, 69900000, "5m"},  {70000000, 71000000, "4m"},  {144000000, 148000000, "2m"},
};

// Gathers what RecordFields gives no field of its own. SINPO 45434, language English and target
// Europe, with no level set, become "SINPO 45434, English, to Europe".
QString Comment(const Reception& r) {
    QStringList parts;
    if (!r.sinpo.isEmpty()) {
        parts << QStringLiteral("SINPO %1").arg(r.sinpo);
    }
    // Tests whether a level is set, not its value, so a level of 0 is still written.
    if (r.signalLevel) {
        parts << SText(*r.signalLevel);
    }
    if (!r.language.isEmpty()) {
        parts << r.language;
    }
    if (!r.target.isEmpty()) {
        parts << QStringLiteral("to %1").arg(r.target);
    }
    // RecordFields writes SAM as plain AM, so the comment is where the synchronous reception is
    // kept.
    if (r.mode == QLatin1String("SAM")) {
        parts << QStringLiteral("synchronous AM");
    }
    // A comment is one line.
    return parts.join(QStringLiteral(", ")).simplified();
}

// One field of a header or record as ADIF types it.
struct AdifValue {
    // The member order matters: the field lists fill this struct by position and leave off the
    // last two members where their defaults fit.
    const char* name;
    QString text;
    AdifTextKind kind = AdifTextKind::String;
    const char* intlName = nullptr;  // ADX's field for the whole text, if it has one
};

std::vector<AdifValue> HeaderFields(const QDateTime& created) {
    return {
        {"ADIF_VER", QStringLiteral("3.1.4")},
        {"PROGRAMID", QStringLiteral("Varnel")},
        {"PROGRAMVERSION", QString::fromLatin1(text::ProgramVersion())},
        {"CREATED_TIMESTAMP", created.toUTC().toString(QStringLiteral("yyyyMMdd HHmmss"))},
    };
}

std::vector<AdifValue> RecordFields(const Reception& r) {
    std::vector<AdifValue> fields;
    fields.reserve(12);
    // The cuts below rely on fixed positions, so a time that cannot be read leaves out both fields
    // and the rest of the record is still written.
    if (ReadUtc(r.utc)) {
        // "2026-12-26T19:30:05Z": the date's and the time's digits.
        const QString& u = r.utc;
        fields.push_back({"QSO_DATE", u.mid(0, 4) + u.mid(5, 2) + u.mid(8, 2)});
        fields.push_back({"TIME_ON", u.mid(11, 2) + u.mid(14, 2) + u.mid(17, 2)});
    }
    fields.push_back({"FREQ", AdifFrequency(r.frequencyHz)});
    const QString band = AdifBand(r.frequencyHz);
    if (!band.isEmpty()) {
        fields.push_back({"BAND", band});
    }
    // ADIF treats the sidebands as submodes: USB becomes MODE SSB with SUBMODE USB.
    if (r.mode == QLatin1String("USB") || r.mode == QLatin1String("LSB")) {
        fields.push_back({"MODE", QStringLiteral("SSB")});
        fields.push_back({"SUBMODE", r.mode});
    } else if (r.mode == QLatin1String("SAM")) {
        fields.push_back({"MODE", QStringLiteral("AM")});
    } else if (!r.mode.isEmpty()) {
        fields.push_back({"MODE", r.mode});
    }
    fields.push_back({"SWL", QStringLiteral("Y")});
    const QString station = r.station.trimmed();
    if (!station.isEmpty()) {
        // A call sign needs no international twin, as the accepted form has just ASCII letters,
        // digits and slashes. Any other station text goes into NAME, with the full spelling in
        // NAME_INTL for ADX.
        if (LooksLikeCallSign(station)) {
            fields.push_back({"CALL", station.toUpper()});
        } else {
            fields.push_back({"NAME", station, AdifTextKind::String, "NAME_INTL"});
        }
    }
    const QString comment = Comment(r);
    if (!comment.isEmpty()) {
        fields.push_back({"COMMENT", comment, AdifTextKind::String, "COMMENT_INTL"});
    }
    if (!r.notes.isEmpty()) {
        // The notes may run over several lines; the other text fields are one line each.
        fields.push_back({"NOTES", r.notes, AdifTextKind::MultilineString, "NOTES_INTL"});
    }
    return fields;
}

// "<NAME:LENGTH>data ": nothing for a text with nothing ASCII can show.
void AppendAdifField(QByteArray& out, const AdifValue& v) {
    // The length must be taken after the conversion, which can change it: "ß" is one character but
    // "ss" is two bytes. "Радио" as NAME comes out as <NAME:5>Radio and a space.
    const QByteArray data = AdifAscii(v.text, v.kind);
    if (data.isEmpty()) {
        return;
    }
    char length[24];
    // A size has at most 19 digits; with the colon, the bracket and the closing null that is 22
    // bytes, so the buffer holds it.
    std::snprintf(length, sizeof length, ":%lld>", static_cast<long long>(data.size()));
    out += '<';
    out += v.name;
    out += length;
    out += data;
    out += ' ';
}

// Splits at each CR and puts the reference between the pieces: "a", CR, LF, "b" becomes the pieces
// "a" and LF "b", written as a&#13; followed by the line feed and b. An empty text writes no
// element.
void WriteAdxElement(QXmlStreamWriter& xml, const char* name, const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    xml.writeStartElement(QLatin1String(name));
    // An XML reader hands on a carriage return of the text as a line feed; written as a
    // reference it stays the CR of ADIF's CR LF.
    const QStringList pieces = text.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            xml.writeEntityReference(QStringLiteral("#13"));
        }
        if (!pieces[i].isEmpty()) {
            xml.writeCharacters(pieces[i]);
        }
    }
    xml.writeEndElement();
}

// The field as in ADI, then its international twin with the whole text.
void WriteAdxField(QXmlStreamWriter& xml, const AdifValue& v) {
    WriteAdxElement(xml, v.name, QString::fromLatin1(AdifAscii(v.text, v.kind)));
    if (v.intlName) {
        WriteAdxElement(xml, v.intlName, AdifIntl(v.text, v.kind));
    }
}

// Inner quotes are doubled before the outer ones are added: say "hi" becomes "say ""hi""". Text
// without a comma, quote or line break goes out bare.
QByteArray CsvField(const QString& text) {
    QByteArray bytes = text.toUtf8();
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\r') ||
        bytes.contains('\n')) {
        bytes.replace("\"", "\"\"");
        return '"' + bytes + '"';
    }
    return bytes;
}

}  // namespace

// The order is shared with the cells in ExportWriter::Records and the Column values in
// LogCsvImport.cpp, and the import finds its columns by these names, so a change here must be made
// there too.
const char* const kCsvColumns[10] = {"UTC",    "kHz", "Mode",  "Station", "Language",
                                     "Target", "S",   "Level", "SINPO",   "Notes"};

ExportFormat ExportFormatFor(const QString& path) {
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".adi")) || lower.endsWith(QLatin1String(".adif"))) {
        return ExportFormat::Adif;
    }
    if (lower.endsWith(QLatin1String(".adx"))) {
        return ExportFormat::Adx;
    }
    if (lower.endsWith(QLatin1String(".csv"))) {
        return ExportFormat::Csv;
    }
    return ExportFormat::Unknown;
}

QString UnknownExportFormatMessage(const QString& path) {
    return QStringLiteral("%1: the file name must end in .adi (ADIF), .adx (ADIF as XML) or .csv.")
        .arg(path);
}

QString AdifBand(int64_t hz) {
    // The ranges do not overlap: 54000000 Hz is 6m and 54000001 Hz is 5m. A frequency between
    // bands, such as 9580000 Hz, falls through to the empty string.
    for (const Band& b : kBands) {
        if (hz >= b.low && hz <= b.high) {
            return QString::fromLatin1(b.name);
        }
    }
    return {};
}

// The hertz are padded to six digits, so 7005000 gives 7.005 and not 7.5. Trailing zeros are then
// cut, but no further than the point: 10000000 goes from 10.000000 to "10." and then to 10,
// keeping the zero of the whole number.
QString AdifFrequency(int64_t hz) {
    QString text =
        QStringLiteral("%1.%2").arg(hz / 1000000).arg(hz % 1000000, 6, 10, QLatin1Char('0'));
    while (text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    return text;
}

// In DL1ABC, "DL" is the prefix, 1 the digit and "ABC" the suffix. A name without a digit, or one
// with a space inside, does not match. Case and outer spaces are ignored, and the pattern is built
// once, on the first call.
bool LooksLikeCallSign(const QString& text) {
    // An optional prefix of another country ("VK2/"), the call itself (prefix, one
    // digit, suffix ending in a letter) and an optional portable marker ("/P", "/MM").
    static const QRegularExpression form(QStringLiteral(
        "^(?:[A-Z0-9]{1,4}/)?[A-Z0-9]{0,2}[A-Z][0-9][A-Z0-9]{0,3}[A-Z](?:/[A-Z0-9]{1,4})?$|"
        "^(?:[A-Z0-9]{1,4}/)?[0-9][A-Z][0-9][A-Z0-9]{0,3}[A-Z](?:/[A-Z0-9]{1,4})?$"));
    return form.match(text.trimmed().toUpper()).hasMatch();
}

// Keeps the XML writer and its memory buffer together across calls, and out of the header.
struct ExportWriter::Xml {
    Xml() {
        device.open(QIODevice::WriteOnly);
        writer.setDevice(&device);
    }
    // What the writer has written since the last time, taken away.
    QByteArray Take() {
        QByteArray written = device.data();
        // Both the bytes and the position are reset; with the old position kept, the next piece
        // would start beyond the end of the emptied buffer. The XML writer is not touched and
        // still knows its open elements.
        device.buffer().clear();
        device.seek(0);
        return written;
    }
    // Declared before the writer so that it is destroyed after it.
    QBuffer device;
    QXmlStreamWriter writer;
};

ExportWriter::ExportWriter(ExportFormat format, const QDateTime& created)
    : m_Format(format), m_Created(created) {}

// Defined here because unique_ptr needs the complete Xml type to delete it.
ExportWriter::~ExportWriter() = default;

QByteArray ExportWriter::Begin() {
    QByteArray out;
    switch (m_Format) {
        case ExportFormat::Adif:
            // Plain text before the first tag is how an ADI file shows that it has a header.
            out += "Reception log of the Varnel control panel\r\n";
            for (const AdifValue& v : HeaderFields(m_Created)) {
                AppendAdifField(out, v);
            }
            out += "<EOH>\r\n";
            break;
        case ExportFormat::Adx: {
            m_Xml = std::make_unique<Xml>();
            QXmlStreamWriter& xml = m_Xml->writer;
            xml.setAutoFormatting(true);
            xml.setAutoFormattingIndent(2);
            xml.writeStartDocument();
            xml.writeStartElement(QStringLiteral("ADX"));
            xml.writeStartElement(QStringLiteral("HEADER"));
            xml.writeComment(QStringLiteral(" Reception log of the Varnel control panel "));
            for (const AdifValue& v : HeaderFields(m_Created)) {
                WriteAdxField(xml, v);
            }
            xml.writeEndElement();
            // RECORDS and the ADX element around it stay open here, for Records to fill and End to
            // close.
            xml.writeStartElement(QStringLiteral("RECORDS"));
            out = m_Xml->Take();
            break;
        }
        case ExportFormat::Csv:
            for (int i = 0; i < 10; ++i) {
                out += (i ? "," : "") + QByteArray(kCsvColumns[i]);
            }
            out += "\r\n";
            break;
        case ExportFormat::Unknown:
            break;
    }
    return out;
}

// May be called any number of times between Begin and End; an empty run adds nothing.
QByteArray ExportWriter::Records(const std::vector<Reception>& receptions) {
    QByteArray out;
    switch (m_Format) {
        case ExportFormat::Adif:
            out.reserve(static_cast<qsizetype>(receptions.size()) * 200);
            for (const Reception& r : receptions) {
                for (const AdifValue& v : RecordFields(r)) {
                    AppendAdifField(out, v);
                }
                out += "<EOR>\r\n";
            }
            break;
        case ExportFormat::Adx: {
            // Begin creates m_Xml, so it must have run before this.
            QXmlStreamWriter& xml = m_Xml->writer;
            for (const Reception& r : receptions) {
                xml.writeStartElement(QStringLiteral("RECORD"));
                for (const AdifValue& v : RecordFields(r)) {
                    WriteAdxField(xml, v);
                }
                xml.writeEndElement();
            }
            out = m_Xml->Take();
            break;
        }
        case ExportFormat::Csv:
            out.reserve(static_cast<qsizetype>(receptions.size()) * 120);
            for (const Reception& r : receptions) {
                // The cells follow kCsvColumns. The level goes out twice: as an S reading and as
                // the exact number, which the import prefers. Without a level both cells are
                // empty.
                const QString cells[10] = {
                    r.utc,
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
            break;
        case ExportFormat::Unknown:
            break;
    }
    return out;
}

QByteArray ExportWriter::End() {
    QByteArray out;
    if (m_Format == ExportFormat::Adx && m_Xml) {
        // Closes RECORDS; writeEndDocument then closes the ADX element still open. The other forms
        // have no closing part, so End returns nothing for them.
        m_Xml->writer.writeEndElement();
        m_Xml->writer.writeEndDocument();
        out = m_Xml->Take();
    }
    return out;
}

namespace {

QByteArray Whole(ExportFormat format, const std::vector<Reception>& receptions,
                 const QDateTime& created) {
    ExportWriter writer(format, created);
    QByteArray out = writer.Begin();
    out += writer.Records(receptions);
    out += writer.End();
    return out;
}

}  // namespace

QByteArray ToAdif(const std::vector<Reception>& receptions, const QDateTime& created) {
    return Whole(ExportFormat::Adif, receptions, created);
}

QByteArray ToAdx(const std::vector<Reception>& receptions, const QDateTime& created) {
    return Whole(ExportFormat::Adx, receptions, created);
}

// The CSV form has no creation time, so a null one is passed.
QByteArray ToCsv(const std::vector<Reception>& receptions) {
    return Whole(ExportFormat::Csv, receptions, QDateTime());
}

ExportOutcome ExportToFile(const std::vector<Reception>& receptions, const QString& path,
                           const QDateTime& created) {
    ExportOutcome outcome;
    QByteArray bytes;
    switch (ExportFormatFor(path)) {
        case ExportFormat::Adif:
            bytes = ToAdif(receptions, created);
            break;
        case ExportFormat::Adx:
            bytes = ToAdx(receptions, created);
            break;
        case ExportFormat::Csv:
            bytes = ToCsv(receptions);
            break;
        case ExportFormat::Unknown:
            outcome.message = UnknownExportFormatMessage(path);
            return outcome;
    }
    // The whole file has been built in memory by now, so its size is bounded by what the caller
    // passed in; ExportView writes in pieces instead.
    const safefile::FileStatus status = safefile::WriteFileAtomically(path, bytes);
    if (!status.ok()) {
        outcome.message = QStringLiteral("%1 could not be written: %2.").arg(path, status.reason);
        return outcome;
    }
    outcome.ok = true;
    outcome.count = static_cast<int>(receptions.size());
    return outcome;
}

}  // namespace logbook
