#pragma once
// The reception log in the forms other programs read: ADIF 3 as tags (".adi", ASCII, for
// logging programs) and as XML (".adx", UTF-8, the same fields plus the whole text in
// NAME_INTL, COMMENT_INTL and NOTES_INTL), and comma-separated values (".csv", RFC 4180,
// UTF-8, for spreadsheets and for reading back into this log).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

#include "services/logbook/Reception.h"

namespace logbook {

enum class ExportFormat { Unknown, Adif, Adx, Csv };

// By the file name's extension: ".adi" or ".adif" ADIF, ".adx" ADX, ".csv" CSV (any
// letter case).
ExportFormat ExportFormatFor(const QString& path);
// Why a file name with no known extension is refused, for the operator.
QString UnknownExportFormatMessage(const QString& path);

// The amateur band a frequency lies in, as ADIF names it ("40m"), or empty: a
// broadcast band has no ADIF band.
QString AdifBand(int64_t hz);
// "9.58", "14.2305": MHz with as many decimals as the hertz need.
QString AdifFrequency(int64_t hz);
// True when the text has the shape of an amateur or utility call sign ("DL1ABC",
// "W1AW/P", "VK2/G3ABC") rather than a station's name.
bool LooksLikeCallSign(const QString& text);

// The whole ADIF file: a header with ADIF_VER, PROGRAMID, PROGRAMVERSION and
// CREATED_TIMESTAMP, then one record per reception, every field "<NAME:LENGTH>data" with
// data in printable ASCII (see AdifAscii) and LENGTH its bytes.
QByteArray ToAdif(const std::vector<Reception>& receptions, const QDateTime& created);

// The whole ADX file: <ADX>, <HEADER> with the same header fields, <RECORDS> with one
// <RECORD> per reception holding the fields ToAdif writes, each NAME, COMMENT and NOTES
// followed by its _INTL field with the text in full.
QByteArray ToAdx(const std::vector<Reception>& receptions, const QDateTime& created);

// The CSV file: a header row, then one row per reception, lines ended CR LF.
QByteArray ToCsv(const std::vector<Reception>& receptions);
// The header row's column names, in order.
extern const char* const kCsvColumns[10];

// One of the forms above written a piece at a time, for a log too large to hold at once:
// Begin, then Records for each run of receptions in order, then End; the pieces joined
// are the whole file.
class ExportWriter {
  public:
    ExportWriter(ExportFormat format, const QDateTime& created);
    ~ExportWriter();
    ExportWriter(const ExportWriter&) = delete;
    ExportWriter& operator=(const ExportWriter&) = delete;
    QByteArray Begin();
    QByteArray Records(const std::vector<Reception>& receptions);
    QByteArray End();

  private:
    struct Xml;
    ExportFormat m_Format;
    QDateTime m_Created;
    std::unique_ptr<Xml> m_Xml;
};

struct ExportOutcome {
    bool ok = false;
    QString message;  // why not, for the operator
    int count = 0;
};

// Writes the receptions to path in the format its extension names, replacing the file
// in one step.
ExportOutcome ExportToFile(const std::vector<Reception>& receptions, const QString& path,
                           const QDateTime& created);

}  // namespace logbook
