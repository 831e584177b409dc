#include "ui/logbook/ReceptionTableModel.h"

#include <QDateTime>
#include <algorithm>

namespace logbook {

namespace {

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

bool ReceptionTableModel::Before(const Reception& a, const Reception& b) const {
    const Reception& x = m_Order == Qt::AscendingOrder ? a : b;
    const Reception& y = m_Order == Qt::AscendingOrder ? b : a;
    auto text = [](const QString& p, const QString& q) {
        return QString::compare(p, q, Qt::CaseInsensitive);
    };
    int c = 0;
    switch (m_SortColumn) {
        case kKHz:
            c = x.frequencyHz < y.frequencyHz ? -1 : x.frequencyHz > y.frequencyHz;
            break;
        case kS: {
            const int p = x.signalLevel.value_or(-1), q = y.signalLevel.value_or(-1);
            c = p < q ? -1 : p > q;
            break;
        }
        case kMode:
            c = text(x.mode, y.mode);
            break;
        case kStation:
            c = text(x.station, y.station);
            break;
        case kLanguage:
            c = text(x.language, y.language);
            break;
        case kTarget:
            c = text(x.target, y.target);
            break;
        case kSinpo:
            c = text(x.sinpo, y.sinpo);
            break;
        case kNotes:
            c = text(x.notes, y.notes);
            break;
        default:
            break;
    }
    if (c != 0) {
        return c < 0;
    }
    // Equal keys: in the order they were logged.
    if (a.utc != b.utc) {
        return a.utc < b.utc;
    }
    return a.id < b.id;
}

void ReceptionTableModel::SortAll() {
    // The store gives them oldest first, the table's first order.
    if (std::is_sorted(m_Rows.begin(), m_Rows.end(),
                       [this](const Reception& a, const Reception& b) { return Before(a, b); })) {
        return;
    }
    std::vector<size_t> order(m_Rows.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return Before(m_Rows[a], m_Rows[b]); });
    std::vector<Reception> rows;
    std::vector<QString> search;
    rows.reserve(m_Rows.size());
    search.reserve(m_Rows.size());
    for (size_t i : order) {
        rows.push_back(std::move(m_Rows[i]));
        search.push_back(std::move(m_Search[i]));
    }
    m_Rows = std::move(rows);
    m_Search = std::move(search);
}

bool ReceptionTableModel::Shows(size_t i) const {
    for (const QString& w : m_Words) {
        if (!m_Search[i].contains(w)) {
            return false;
        }
    }
    return true;
}

bool ReceptionTableModel::Matches(const Reception& r) const {
    const QString text = SearchText(r);
    for (const QString& w : m_Words) {
        if (!text.contains(w)) {
            return false;
        }
    }
    return true;
}

void ReceptionTableModel::Reshow() {
    m_Shown.clear();
    m_Shown.reserve(m_Rows.size());
    for (size_t i = 0; i < m_Rows.size(); ++i) {
        if (Shows(i)) {
            m_Shown.push_back(i);
        }
    }
}

void ReceptionTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kColumnCount) {
        return;
    }
    beginResetModel();
    m_SortColumn = column;
    m_Order = order;
    SortAll();
    Reshow();
    endResetModel();
}

void ReceptionTableModel::SetFilterText(const QString& text) {
    QStringList words =
        text.simplified().toCaseFolded().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words == m_Words) {
        return;
    }
    beginResetModel();
    m_Words = std::move(words);
    Reshow();
    endResetModel();
}

void ReceptionTableModel::SetReceptions(std::vector<Reception> receptions) {
    beginResetModel();
    m_Rows = std::move(receptions);
    m_Search.clear();
    m_Search.reserve(m_Rows.size());
    for (const Reception& r : m_Rows) {
        m_Search.push_back(SearchText(r));
    }
    SortAll();
    Reshow();
    endResetModel();
}

void ReceptionTableModel::Insert(const Reception& r) {
    const auto at =
        std::upper_bound(m_Rows.begin(), m_Rows.end(), r,
                         [this](const Reception& a, const Reception& b) { return Before(a, b); });
    const size_t index = static_cast<size_t>(at - m_Rows.begin());
    // Where it goes among the shown rows.
    const auto shownAt = std::lower_bound(m_Shown.begin(), m_Shown.end(), index);
    const int row = static_cast<int>(shownAt - m_Shown.begin());
    const bool shown = Matches(r);
    if (shown) {
        beginInsertRows({}, row, row);
    }
    m_Rows.insert(m_Rows.begin() + static_cast<std::ptrdiff_t>(index), r);
    m_Search.insert(m_Search.begin() + static_cast<std::ptrdiff_t>(index), SearchText(r));
    for (auto it = shownAt; it != m_Shown.end(); ++it) {
        ++*it;
    }
    if (shown) {
        m_Shown.insert(m_Shown.begin() + row, index);
        endInsertRows();
    }
}

int ReceptionTableModel::RowOfId(int64_t id) const {
    for (size_t r = 0; r < m_Shown.size(); ++r) {
        if (m_Rows[m_Shown[r]].id == id) {
            return static_cast<int>(r);
        }
    }
    return -1;
}

bool ReceptionTableModel::RemoveId(int64_t id) {
    size_t index = m_Rows.size();
    for (size_t i = 0; i < m_Rows.size(); ++i) {
        if (m_Rows[i].id == id) {
            index = i;
            break;
        }
    }
    if (index == m_Rows.size()) {
        return false;
    }
    const auto shownAt = std::lower_bound(m_Shown.begin(), m_Shown.end(), index);
    const bool shown = shownAt != m_Shown.end() && *shownAt == index;
    const int row = static_cast<int>(shownAt - m_Shown.begin());
    if (shown) {
        beginRemoveRows({}, row, row);
    }
    m_Rows.erase(m_Rows.begin() + static_cast<std::ptrdiff_t>(index));
    m_Search.erase(m_Search.begin() + static_cast<std::ptrdiff_t>(index));
    auto it = shown ? m_Shown.erase(shownAt) : shownAt;
    for (; it != m_Shown.end(); ++it) {
        --*it;
    }
    if (shown) {
        endRemoveRows();
    }
    return true;
}

int ReceptionTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_Shown.size());
}

int ReceptionTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ReceptionTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Reception& r = At(index.row());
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
    const size_t at = m_Shown[static_cast<size_t>(index.row())];
    Reception r = m_Rows[at];
    const QString text = value.toString();
    QString refused;
    switch (index.column()) {
        case kUtc: {
            QString iso = text.trimmed();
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
        default:
            return false;
    }
    if (refused.isEmpty() && r == m_Rows[at]) {
        return true;
    }
    if (refused.isEmpty() && m_Save) {
        refused = m_Save(r);
    }
    if (!refused.isEmpty()) {
        emit editRefused(refused);
        return false;
    }
    // The row stays where it is until the next sort or search.
    m_Rows[at] = r;
    m_Search[at] = SearchText(r);
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kColumnCount - 1));
    return true;
}

}  // namespace logbook
