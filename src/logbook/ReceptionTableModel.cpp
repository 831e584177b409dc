/*
 * Presents receptions as table rows, takes edits in place and filters the rows by typed words.
 * m_Rows and m_Search run in parallel, so whatever changes a row must also change the search text
 * at the same index. An edit is checked on a copy, passed to the save function and only then put
 * into the table. ReceptionFilter sits on top, sorting by the model's sort role and matching words
 * against the prepared search text.
 */
#include "logbook/ReceptionTableModel.h"

#include <QDateTime>

namespace logbook {

namespace {

// The order must follow the Column enum, because headerData indexes this array by column number.
const char* const kHeaders[ReceptionTableModel::kColumnCount] = {
    "UTC", "kHz", "Mode", "Station", "Language", "Target", "S", "SINPO", "Notes"};

// "2026-12-26 21:05:09" for the stored "2026-12-26T21:05:09Z".
QString ShownUtc(const QString& utc) {
    QString shown = utc;
    shown.replace(QLatin1Char('T'), QLatin1Char(' '));
    shown.remove(QLatin1Char('Z'));
    return shown;
}

}  // namespace

ReceptionTableModel::ReceptionTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// The tab between the fields keeps a typed word from matching across two of them, since SetWords
// leaves no whitespace inside a word. Both sides are case-folded, so the filter can compare
// plainly.
QString ReceptionTableModel::SearchText(const Reception& r) {
    return QStringList{ShownUtc(r.utc),
                       FormatKHz(r.frequencyHz),
                       r.mode,
                       r.station,
                       r.language,
                       r.target,
                       r.signalLevel ? SText(*r.signalLevel) : QString(),
                       r.sinpo,
                       r.notes}
        .join(QLatin1Char('\t'))
        .toCaseFolded();
}

void ReceptionTableModel::SetReceptions(std::vector<Reception> receptions) {
    // The reset brackets both vectors, so views drop their old indexes and read again only when
    // rows and search texts agree.
    beginResetModel();
    m_Rows = std::move(receptions);
    m_Search.clear();
    m_Search.reserve(m_Rows.size());
    for (const Reception& r : m_Rows) {
        m_Search.push_back(SearchText(r));
    }
    endResetModel();
}

void ReceptionTableModel::Append(const Reception& r) {
    // The new row's number is the size before the push; Qt must be told of it before the data
    // changes.
    const int row = static_cast<int>(m_Rows.size());
    beginInsertRows({}, row, row);
    m_Rows.push_back(r);
    m_Search.push_back(SearchText(r));
    endInsertRows();
}

// A linear search by id, since row numbers shift whenever a row is removed; -1 means the id is not
// in the table.
int ReceptionTableModel::RowOfId(int64_t id) const {
    for (size_t i = 0; i < m_Rows.size(); ++i) {
        if (m_Rows[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool ReceptionTableModel::RemoveId(int64_t id) {
    const int row = RowOfId(id);
    if (row < 0) {
        return false;
    }
    // The row leaves both vectors between the begin and end calls; erasing from only one would
    // pair later rows with the wrong search text.
    beginRemoveRows({}, row, row);
    m_Rows.erase(m_Rows.begin() + row);
    m_Search.erase(m_Search.begin() + row);
    endRemoveRows();
    return true;
}

int ReceptionTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and the cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_Rows.size());
}

int ReceptionTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ReceptionTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Reception& r = m_Rows[static_cast<size_t>(index.row())];
    if (role == kSearchRole) {
        return m_Search[static_cast<size_t>(index.row())];
    }
    if (role == kSortRole) {
        switch (index.column()) {
            case kUtc:
                // The stored form has fixed width with the year first, so comparing it as text
                // gives time order.
                return r.utc;
            case kKHz:
                // Sorted as a number: as text, "11000.000" would come before "9580.000".
                return QVariant::fromValue<qlonglong>(r.frequencyHz);
            case kS:
                // A reception without a reading gets -1 and so sorts below S0.
                return r.signalLevel ? *r.signalLevel : -1;
            default:
                // The other columns sort by their shown text, ignoring case.
                return data(index, Qt::DisplayRole).toString().toCaseFolded();
        }
    }
    if (role == Qt::TextAlignmentRole && (index.column() == kKHz || index.column() == kS)) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole) {
        return {};
    }
    switch (index.column()) {
        case kUtc:
            return ShownUtc(r.utc);
        case kKHz:
            return FormatKHz(r.frequencyHz);
        case kMode:
            return r.mode;
        case kStation:
            return r.station;
        case kLanguage:
            return r.language;
        case kTarget:
            return r.target;
        case kS:
            return r.signalLevel ? SText(*r.signalLevel) : QString();
        case kSinpo:
            return r.sinpo;
        case kNotes:
            // One line in the table; the whole text in the tooltip and the editor.
            return role == Qt::DisplayRole
                       ? QString(r.notes).replace(QLatin1Char('\n'), QLatin1Char(' '))
                       : r.notes;
        default:
            return {};
    }
}

QVariant ReceptionTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kColumnCount) {
        return QString::fromLatin1(kHeaders[section]);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ReceptionTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The S reading is what the receiver measured.
    if (index.isValid() && index.column() != kS) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

bool ReceptionTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount()) {
        return false;
    }
    // Changes go into a copy, so a refused or unsaved edit leaves the row in the table as it was.
    Reception r = m_Rows[static_cast<size_t>(index.row())];
    const QString text = value.toString();
    QString refused;
    switch (index.column()) {
        case kUtc: {
            QString iso = text.trimmed();
            // Turns the shown form back into the stored one: "2026-12-26 21:05:09" becomes
            // "2026-12-26T21:05:09Z". Text already in the stored form passes unchanged.
            iso.replace(QLatin1Char(' '), QLatin1Char('T'));
            if (!iso.endsWith(QLatin1Char('Z'))) {
                iso += QLatin1Char('Z');
            }
            if (!ParseUtc(iso).isValid()) {
                refused = QStringLiteral("The time must be written 2026-12-26 21:05:09 (UTC).");
            }
            r.utc = iso;
            break;
        }
        case kKHz: {
            const std::optional<int64_t> hz = ParseKHz(text);
            if (!hz) {
                refused = QStringLiteral("The frequency must be in kHz, for example 9580.000.");
            } else {
                r.frequencyHz = *hz;
            }
            break;
        }
        case kMode:
            r.mode = text.trimmed().toUpper();
            if (!IsModeName(r.mode)) {
                refused = QStringLiteral("The mode must be AM, USB, LSB, CW, FM, RTTY or SAM.");
            }
            break;
        case kStation:
            r.station = text;
            break;
        case kLanguage:
            r.language = text;
            break;
        case kTarget:
            r.target = text;
            break;
        case kSinpo:
            r.sinpo = text.trimmed();
            if (!IsValidSinpo(r.sinpo)) {
                refused = QStringLiteral("SINPO is five digits from 1 to 5, for example 45444.");
            }
            break;
        case kNotes:
            r.notes = text;
            break;
        // The S column ends here, so a direct call cannot change the reading either.
        default:
            return false;
    }
    // Closing an editor without a change counts as success but neither saves nor signals.
    // "9580.000" typed over 9580000 Hz is such a case.
    if (refused.isEmpty() && r == m_Rows[static_cast<size_t>(index.row())]) {
        return true;
    }
    // The save function returns the reason for a failure, which then takes the same path as a bad
    // value. When none is set, the edit stays in the table only.
    if (refused.isEmpty() && m_Save) {
        refused = m_Save(r);
    }
    if (!refused.isEmpty()) {
        emit editRefused(refused);
        return false;
    }
    m_Rows[static_cast<size_t>(index.row())] = r;
    m_Search[static_cast<size_t>(index.row())] = SearchText(r);
    // The whole row is announced, because the search text belongs to the row and not to the edited
    // cell.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kColumnCount - 1));
    return true;
}

ReceptionFilter::ReceptionFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(ReceptionTableModel::kSortRole);
    // With dynamic sorting off, the proxy does not re-sort or re-filter by itself when an edit
    // changes the source, so an edited row keeps its place.
    setDynamicSortFilter(false);
}

void ReceptionFilter::SetWords(const QString& text) {
    // Runs of whitespace count as one separator, so " Radio  AM" gives "radio" and "am".
    QStringList words =
        text.simplified().toCaseFolded().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Typing that changes only spacing or case leaves the words equal and saves a pass over the
    // rows.
    if (words == m_Words) {
        return;
    }
    m_Words = std::move(words);
    invalidateFilter();
}

bool ReceptionFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (m_Words.isEmpty()) {
        return true;
    }
    const auto* model = qobject_cast<const ReceptionTableModel*>(sourceModel());
    // Reads the prepared text straight from the model, without a QVariant for each row; another
    // source model is asked through the search role.
    const QString text = model ? model->SearchTextAt(sourceRow)
                               : sourceModel()
                                     ->index(sourceRow, 0, sourceParent)
                                     .data(ReceptionTableModel::kSearchRole)
                                     .toString();
    // Each word may match in a different column, in any order and inside a longer word; one miss
    // hides the row.
    for (const QString& w : m_Words) {
        if (!text.contains(w)) {
            return false;
        }
    }
    return true;
}

}  // namespace logbook
