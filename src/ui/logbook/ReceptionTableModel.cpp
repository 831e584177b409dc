#include "ui/logbook/ReceptionTableModel.h"

#include <QDateTime>
#include <algorithm>
#include <optional>

namespace logbook {

namespace {

const char* const kHeaders[ReceptionTableModel::kColumnCount] = {
    "UTC", "kHz", "Mode", "Station", "Language", "Target", "S", "SINPO", "Notes"};

}  // namespace

ReceptionTableModel::ReceptionTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReceptionTableModel::Recount() {
    m_Pages.clear();
    m_Count = m_Store ? std::max(0, m_Store->Count(m_View)) : 0;
}

void ReceptionTableModel::SetStore(const ReceptionStore* store) {
    beginResetModel();
    m_Store = store;
    Recount();
    endResetModel();
}

void ReceptionTableModel::Reload() {
    beginResetModel();
    Recount();
    endResetModel();
}

int ReceptionTableModel::CachedRows() const {
    int rows = 0;
    for (const Page& p : m_Pages) {
        rows += static_cast<int>(p.rows.size());
    }
    return rows;
}

ReceptionTableModel::Page* ReceptionTableModel::Cached(int page) const {
    for (Page& p : m_Pages) {
        if (p.index == page) {
            p.used = ++m_Use;
            return &p;
        }
    }
    return nullptr;
}

ReceptionTableModel::Page& ReceptionTableModel::Load(int page) const {
    if (Page* held = Cached(page)) {
        return *held;
    }
    const int offset = page * kPageRows;
    const int wanted = std::min(kPageRows, m_Count - offset);
    std::vector<Reception> rows;
    const Page* before = nullptr;
    const Page* after = nullptr;
    for (const Page& p : m_Pages) {
        if (p.index == page - 1 && static_cast<int>(p.rows.size()) == kPageRows) {
            before = &p;
        } else if (p.index == page + 1 && !p.rows.empty()) {
            after = &p;
        }
    }
    if (before) {
        // Scrolling down: on from the last row above.
        rows = m_Store->RowsAfter(m_View, before->rows.back(), wanted);
    } else if (after) {
        // Scrolling up: back from the first row below.
        rows = m_Store->RowsAfter(m_View.Reversed(), after->rows.front(), wanted);
        std::reverse(rows.begin(), rows.end());
    } else if (offset > m_Count / 2) {
        // Far down: counted from the end, so the store skips the fewer rows.
        const int fromEnd = m_Count - offset - wanted;
        rows = m_Store->Rows(m_View.Reversed(), fromEnd, wanted);
        std::reverse(rows.begin(), rows.end());
    } else {
        rows = m_Store->Rows(m_View, offset, wanted);
    }
    if (static_cast<int>(m_Pages.size()) >= kCachedPages) {
        const auto oldest =
            std::min_element(m_Pages.begin(), m_Pages.end(),
                             [](const Page& a, const Page& b) { return a.used < b.used; });
        m_Pages.erase(oldest);
    }
    m_Pages.push_back({page, std::move(rows), ++m_Use});
    return m_Pages.back();
}

Reception* ReceptionTableModel::Held(int row) const {
    if (!m_Store || row < 0 || row >= m_Count) {
        return nullptr;
    }
    Page& page = Load(row / kPageRows);
    const size_t at = static_cast<size_t>(row % kPageRows);
    return at < page.rows.size() ? &page.rows[at] : nullptr;
}

Reception ReceptionTableModel::At(int row) const {
    const Reception* r = Held(row);
    return r ? *r : Reception();
}

void ReceptionTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kColumnCount) {
        return;
    }
    beginResetModel();
    m_View.key = static_cast<ReceptionView::Key>(column);
    m_View.descending = order == Qt::DescendingOrder;
    Recount();
    endResetModel();
}

void ReceptionTableModel::SetFilterText(const QString& text) {
    QStringList words =
        text.simplified().toCaseFolded().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words == m_View.words) {
        return;
    }
    beginResetModel();
    m_View.words = std::move(words);
    Recount();
    endResetModel();
}

int ReceptionTableModel::RowOfId(int64_t id) const {
    for (const Page& p : m_Pages) {
        for (size_t i = 0; i < p.rows.size(); ++i) {
            if (p.rows[i].id == id) {
                return p.index * kPageRows + static_cast<int>(i);
            }
        }
    }
    if (!m_Store) {
        return -1;
    }
    const std::optional<Reception> r = m_Store->Find(id);
    if (!r || !Matches(*r)) {
        return -1;
    }
    const int row = m_Store->CountBefore(m_View, *r);
    const Reception* there = Held(row);
    return there && there->id == id ? row : -1;
}

void ReceptionTableModel::Insert(const Reception& r) {
    if (!m_Store || !Matches(r)) {
        return;
    }
    const int row = m_Store->CountBefore(m_View, r);
    if (row < 0) {
        return;
    }
    if (const Reception* there = Held(row); there && there->id == r.id) {
        return;  // counted already
    }
    beginInsertRows({}, std::min(row, m_Count), std::min(row, m_Count));
    // The pages from its row on are read again when shown.
    m_Pages.clear();
    ++m_Count;
    endInsertRows();
}

bool ReceptionTableModel::RemoveId(int64_t id) {
    int row = -1;
    for (const Page& p : m_Pages) {
        for (size_t i = 0; i < p.rows.size() && row < 0; ++i) {
            if (p.rows[i].id == id) {
                row = p.index * kPageRows + static_cast<int>(i);
            }
        }
    }
    if (row < 0) {
        // Not among the rows read: counted again.
        const int before = m_Count;
        Reload();
        return m_Count != before;
    }
    beginRemoveRows({}, row, row);
    m_Pages.clear();
    --m_Count;
    endRemoveRows();
    return true;
}

int ReceptionTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_Count;
}

int ReceptionTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ReceptionTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::TextAlignmentRole && (index.column() == kKHz || index.column() == kS)) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole) {
        return {};
    }
    const Reception* held = Held(index.row());
    if (!held) {
        return {};
    }
    const Reception& r = *held;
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
    const Reception* held = Held(index.row());
    if (!held) {
        return false;
    }
    const Reception old = *held;
    Reception r = old;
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
    if (refused.isEmpty() && r == old) {
        return true;
    }
    if (refused.isEmpty() && m_Save) {
        refused = m_Save(r);
    }
    if (!refused.isEmpty()) {
        emit editRefused(refused);
        return false;
    }
    // The row stays where it is until the next sort or search (or the page is read
    // again).
    if (Reception* again = Held(index.row()); again && again->id == r.id) {
        *again = r;
    }
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kColumnCount - 1));
    return true;
}

}  // namespace logbook
