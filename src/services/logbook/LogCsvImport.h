#pragma once
// Reading the log's own CSV form back (the file ToCsv writes, perhaps edited in a
// spreadsheet): RFC 4180 fields, a header row naming the columns in any order, UTF-8
// with or without a byte-order mark, lines ended CR LF or LF. Any bytes are taken
// without crashing; a row that cannot be a reception is skipped and named.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "services/logbook/Reception.h"

namespace logbook {

struct CsvImport {
    std::vector<Reception> receptions;
    QStringList skipped;  // "line 7: no valid UTC time", one per skipped row
    QString error;        // the file is not a reception log (no header); empty otherwise
};

// The most a file may hold.
constexpr qint64 kMaxCsvBytes = 64 * 1024 * 1024;

// Splits RFC 4180 text into rows of fields. startLines receives each row's first line
// number (from 1).
std::vector<QStringList> SplitCsv(const QByteArray& bytes, std::vector<int>* startLines);

CsvImport ParseLogCsv(const QByteArray& bytes);

}  // namespace logbook
