/*
 * Turns the bytes of a CSV log into receptions, refusing the whole file when its header lacks a
 * needed column and otherwise dropping bad rows one at a time with a reason. SplitCsv works on
 * bytes and knows nothing of columns; ParseLogCsv takes its rows, finds each column's place from
 * the header row, then checks the cells of the rows after it. The list of start lines, one entry
 * per row, lets a skipped row be named by its line in the file.
 */
#include "services/logbook/LogCsvImport.h"

#include <array>

#include "receiver/model/TuningRules.h"
#include "services/logbook/LogExport.h"

namespace logbook {

namespace {

// The order is that of kCsvColumns, since ParseLogCsv uses these values and the indexes into that
// array for the same slots of its column map.
enum Column { kUtc, kKHz, kMode, kStation, kLanguage, kTarget, kS, kLevel, kSinpo, kNotes };

}  // namespace

std::vector<QStringList> SplitCsv(const QByteArray& input, std::vector<int>* startLines) {
    std::vector<QStringList> rows;
    QByteArray bytes = input;
    // Left in place before a quoted first name, the mark would make the field non-empty and its
    // opening quote would be read as data.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    QStringList row;
    QByteArray field;
    bool quoted = false;   // inside a quoted field
    bool rowOpen = false;  // the row has a character
    int line = 1;
    int rowLine = 1;
    auto endField = [&] {
        row << QString::fromUtf8(field);
        field.clear();
    };
    auto endRow = [&] {
        endField();
        rows.push_back(row);
        if (startLines) {
            startLines->push_back(rowLine);
        }
        row.clear();
        rowOpen = false;
    };
    const int n = bytes.size();
    for (int i = 0; i < n; ++i) {
        const char c = bytes[i];
        // Follows the line count until the row has its first character, then stands still, so a
        // row with line breaks inside quotes keeps the number of its first line.
        if (!rowOpen) {
            rowLine = line;
        }
        if (quoted) {
            if (c == '"') {
                if (i + 1 < n && bytes[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n') {
                    ++line;
                }
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field at the field's start; after other text it is a plain
        // character, so 5" pipe keeps its quote.
        if (c == '"' && field.isEmpty()) {
            quoted = true;
            rowOpen = true;
        } else if (c == ',') {
            endField();
            rowOpen = true;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') {
                ++i;
            }
            // A blank line makes no row but still counts as a line; a line holding just "" does
            // make one, with a single empty field.
            if (rowOpen || !field.isEmpty()) {
                endRow();
            }
            ++line;
        } else {
            field += c;
            rowOpen = true;
        }
    }
    if (rowOpen || !field.isEmpty()) {
        endRow();
    }
    return rows;
}

CsvImport ParseLogCsv(const QByteArray& bytes) {
    CsvImport result;
    std::vector<int> lines;
    const std::vector<QStringList> rows = SplitCsv(bytes, &lines);
    if (rows.empty()) {
        result.error = QStringLiteral("The file holds no header row.");
        return result;
    }
    std::array<int, 10> at;
    at.fill(-1);
    const QStringList& header = rows.front();
    // With the header kHz, UTC, Mode the map gets at[kKHz] = 0, at[kUtc] = 1 and at[kMode] = 2.
    // Unknown names are passed over, and the first of two equal names wins.
    for (int i = 0; i < header.size(); ++i) {
        for (int c = 0; c < 10; ++c) {
            if (header[i].trimmed().compare(QLatin1String(kCsvColumns[c]), Qt::CaseInsensitive) ==
                    0 &&
                at[c] < 0) {
                at[c] = i;
            }
        }
    }
    if (at[kUtc] < 0 || at[kKHz] < 0 || at[kMode] < 0) {
        result.error = QStringLiteral(
            "The file is not a reception log: its first row must name the columns UTC, kHz "
            "and Mode.");
        return result;
    }
    for (size_t r = 1; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        // Every cell whole, however long: the file's size bounds them all.
        auto cell = [&](int column) {
            const int i = at[column];
            return i >= 0 && i < row.size() ? row[i] : QString();
        };
        auto skip = [&](const QString& why) {
            result.skipped << QStringLiteral("line %1: %2").arg(lines[r]).arg(why);
        };
        Reception rec;
        rec.utc = cell(kUtc).trimmed();
        if (!ParseUtc(rec.utc).isValid()) {
            skip(QStringLiteral("no valid UTC time"));
            continue;
        }
        const std::optional<int64_t> hz = ParseKHz(cell(kKHz));
        if (!hz) {
            skip(QStringLiteral("no valid frequency"));
            continue;
        }
        // Anything the program itself may have logged comes back, a frequency the panel
        // tuned down into a gap of the receiver's coverage included: a log is a record.
        if (*hz <= 0 || !tuning::WithinPanelReach(static_cast<double>(*hz) / 1e6)) {
            skip(QStringLiteral("a frequency outside the receiver's range (up to 148 MHz)"));
            continue;
        }
        rec.frequencyHz = *hz;
        rec.mode = cell(kMode).trimmed().toUpper();
        if (!IsModeName(rec.mode)) {
            skip(QStringLiteral("no valid mode"));
            continue;
        }
        rec.station = cell(kStation);
        rec.language = cell(kLanguage);
        rec.target = cell(kTarget);
        // Level wins over S when both are filled, so an S reading edited in a spreadsheet has no
        // effect until its Level cell is emptied. With both blank no level is assigned.
        const QString level = cell(kLevel).trimmed();
        if (!level.isEmpty()) {
            bool ok = false;
            const int value = level.toInt(&ok);
            if (!ok || value < 0 || value > 65535) {
                skip(QStringLiteral("no valid signal level"));
                continue;
            }
            rec.signalLevel = value;
        } else if (!cell(kS).trimmed().isEmpty()) {
            const int value = LevelOfSText(cell(kS));
            // Zero or less counts as unreadable unless the cell itself says S0.
            if (value <= 0 && cell(kS).trimmed().toUpper() != QLatin1String("S0")) {
                skip(QStringLiteral("no valid S reading"));
                continue;
            }
            rec.signalLevel = value;
        }
        rec.sinpo = cell(kSinpo).trimmed();
        if (!IsValidSinpo(rec.sinpo)) {
            skip(QStringLiteral("SINPO must be five digits 1 to 5"));
            continue;
        }
        rec.notes = cell(kNotes);
        result.receptions.push_back(rec);
    }
    return result;
}

}  // namespace logbook
