/*
 * Serves the receptions of a store to Qt views as a table, reading them page by page as rows are
 * asked for. Sorting and filtering both build a view and hand it to Show, which either recounts at
 * once or, for a word filter on a large log, sends the search to a worker thread that reports back
 * through Found. Without words, rows are fetched by position in the view's order; with words, the
 * matching ids are held and rows are fetched by id. Insert and RemoveId keep the count, ids and
 * pages in step with the log while the table stays up.
 */
#include "ui/logbook/ReceptionTableModel.h"
#include "services/logbook/ReceptionPages.h"

#include <QDateTime>
#include <QThread>
#include <algorithm>
#include <optional>

namespace logbook {

namespace {

// In column order: headerData picks the title by section number, so a column moved in the header's
// enumeration has to move here too.
const char* const kHeaders[ReceptionTableModel::kColumnCount] = {
    "UTC", "kHz", "Mode", "Station", "Language", "Target", "S", "SINPO", "Notes"};

}  // namespace

// The latest search number is held by shared pointer because each queued search keeps its own copy
// to compare against.
ReceptionTableModel::ReceptionTableModel(QObject* parent)
    : QAbstractTableModel(parent), m_Latest(std::make_shared<std::atomic<int>>(0)) {}

// Search numbers count up from 1, so -1 matches none: queued searches return at once and a running
// one is told to stop. The thread must have ended before its context object and the thread itself
// are deleted.
ReceptionTableModel::~ReceptionTableModel() {
    if (m_Searcher) {
        m_Latest->store(-1);  // what is still queued is not run
        m_Searcher->quit();
        m_Searcher->wait();
        delete m_SearchContext;
        delete m_Searcher;
    }
}

// Must run between beginResetModel and endResetModel, since it drops the pages and changes the row
// count. The ids are filled only for a view with words; m_Found tells the rest of the class which
// of the two ways of finding rows applies. A negative count becomes 0.
void ReceptionTableModel::Recount() {
    m_Inserted = {0, -1};
    m_Pages.clear();
    m_Ids.clear();
    m_Found = false;
    if (!m_Store) {
        m_Count = 0;
    } else if (m_View.words.isEmpty()) {
        m_Count = std::max(0, ReceptionPages(*m_Store).Count(m_View));
    } else {
        m_Ids = ReceptionPages(*m_Store).Ids(m_View);
        m_Found = true;
        m_Count = static_cast<int>(m_Ids.size());
    }
}

void ReceptionTableModel::Show(const ReceptionView& view) {
    // The view asked for is kept apart from m_View, the view the rows on screen follow. While a
    // search runs the two differ, and sort and SetFilterText build on the requested one, so a sort
    // during a search keeps the new words.
    m_Requested = view;
    if (m_Store && !view.words.isEmpty() && m_LogSize >= m_BackgroundFrom) {
        StartSearch(view);
        return;
    }
    // At once: any search still running is not wanted any more.
    m_Latest->store(++m_Generation);
    // Remembered before the flag is cleared, so that a searchStarted already sent still gets its
    // searchFinished when the search is dropped.
    const bool wasSearching = m_Searching;
    m_Searching = false;
    beginResetModel();
    m_View = view;
    Recount();
    endResetModel();
    if (wasSearching) {
        emit searchFinished();
    }
}

// The thread is made at the first search and kept for later ones. The old rows stay in the table
// until Found replaces them.
void ReceptionTableModel::StartSearch(const ReceptionView& view) {
    if (!m_Searcher) {
        m_Searcher = new QThread;
        m_Searcher->setObjectName(QStringLiteral("Reception log search"));
        m_SearchContext = new QObject;
        m_SearchContext->moveToThread(m_Searcher);
        m_Searcher->start(QThread::LowPriority);
    }
    const int generation = ++m_Generation;
    m_Latest->store(generation);
    m_ChangedWhileSearching = false;
    // The worker gets only a source to open a copy from; the copy is opened, used and closed on
    // the worker's thread, and m_Store is not touched there.
    const ReceptionStore::CopySource source = m_Store->Source();
    const std::shared_ptr<std::atomic<int>> latest = m_Latest;
    QMetaObject::invokeMethod(
        m_SearchContext,
        [this, latest, generation, source, view] {
            if (latest->load() != generation) {
                return;  // a newer search was asked for meanwhile
            }
            std::vector<int64_t> ids;
            {
                ReceptionStore copy;
                if (copy.OpenCopy(source).ok()) {
                    // Overtaken by a newer search: it stops where it is.
                    copy.SetStop([&] { return latest->load() != generation; });
                    ids = ReceptionPages(copy).Ids(view);
                }
            }
            if (latest->load() != generation) {
                return;
            }
            // Queued to the model's own thread, where the members may be changed. The find list is
            // moved, not copied, on its way to Found.
            QMetaObject::invokeMethod(
                this,
                [this, generation, view, found = std::move(ids)]() mutable {
                    Found(generation, view, std::move(found));
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    // A search that overtakes another sends no second signal, so a run of searches, as while
    // typing, gives one searchStarted and one searchFinished.
    if (!m_Searching) {
        m_Searching = true;
        emit searchStarted();
    }
}

void ReceptionTableModel::Found(int generation, const ReceptionView& view,
                                std::vector<int64_t> ids) {
    // Checked again here because a new request can come between the worker's last check and the
    // delivery of its result.
    if (generation != m_Generation) {
        return;  // what the operator asked for has changed since
    }
    if (m_ChangedWhileSearching) {
        // A reception came or went while it searched: searched again, so that the finds
        // shown are the log's as it is.
        m_ChangedWhileSearching = false;
        StartSearch(view);
        return;
    }
    beginResetModel();
    m_View = view;
    m_Pages.clear();
    m_Inserted = {0, -1};
    m_Ids = std::move(ids);
    m_Found = true;
    m_Count = static_cast<int>(m_Ids.size());
    m_Searching = false;
    endResetModel();
    emit searchFinished();
}

void ReceptionTableModel::SetStore(const ReceptionStore* store) {
    m_Store = store;
    // The size of the whole log, whatever the filter: Show weighs it against m_BackgroundFrom to
    // choose between searching here and on the worker.
    m_LogSize = store ? std::max(0, ReceptionPages(*store).Count(ReceptionView())) : 0;
    // Shown with the requested view, so sort order and filter outlive a change of store or a
    // Reload.
    Show(m_Requested);
}

void ReceptionTableModel::Reload() {
    SetStore(m_Store);
}

int ReceptionTableModel::CachedRows() const {
    int rows = 0;
    for (const Page& p : m_Pages) {
        rows += static_cast<int>(p.rows.size());
    }
    return rows;
}

// Each hit stamps the page with a rising number; Load evicts the page with the lowest one, the
// least recently used.
ReceptionTableModel::Page* ReceptionTableModel::Cached(int page) const {
    for (Page& p : m_Pages) {
        if (p.index == page) {
            p.used = ++m_Use;
            return &p;
        }
    }
    return nullptr;
}

void ReceptionTableModel::LoadFound(Page& page) const {
    const size_t from = static_cast<size_t>(page.index) * kPageRows;
    const size_t to = std::min(m_Ids.size(), from + kPageRows);
    const std::vector<int64_t> ids(m_Ids.begin() + static_cast<std::ptrdiff_t>(from),
                                   m_Ids.begin() + static_cast<std::ptrdiff_t>(to));
    const std::vector<Reception> rows = ReceptionPages(*m_Store).RowsWithIds(ids);
    // Row for row: one another program has removed meanwhile stays an empty row.
    size_t next = 0;
    // Relies on the rows coming in the order of the ids. With ids 7, 9, 4 and rows 7, 4 returned,
    // 9 gets an empty row and 4 still lands in the third place, so the rows below don't shift.
    for (int64_t id : ids) {
        if (next < rows.size() && rows[next].id == id) {
            page.rows.push_back(rows[next++]);
        } else {
            page.rows.emplace_back();
        }
    }
}

ReceptionTableModel::Page& ReceptionTableModel::Load(int page) const {
    if (Page* held = Cached(page)) {
        return *held;
    }
    // Room is made first, so the neighbours looked for below are pages that stay. The new page
    // joins m_Pages only once it is filled.
    if (static_cast<int>(m_Pages.size()) >= kCachedPages) {
        const auto oldest =
            std::min_element(m_Pages.begin(), m_Pages.end(),
                             [](const Page& a, const Page& b) { return a.used < b.used; });
        m_Pages.erase(oldest);
    }
    Page loaded{page, {}, ++m_Use};
    if (m_Found) {
        LoadFound(loaded);
        m_Pages.push_back(std::move(loaded));
        return m_Pages.back();
    }
    const int offset = page * kPageRows;
    // The last page may be short: with pages of 100 and 950 rows, page 9 wants 50.
    const int wanted = std::min(kPageRows, m_Count - offset);
    std::vector<Reception>& rows = loaded.rows;
    const Page* before = nullptr;
    const Page* after = nullptr;
    // The page above serves only when full, because only then is its last row the one just before
    // this page. The page below needs just its first row.
    for (const Page& p : m_Pages) {
        if (p.index == page - 1 && static_cast<int>(p.rows.size()) == kPageRows) {
            before = &p;
        } else if (p.index == page + 1 && !p.rows.empty()) {
            after = &p;
        }
    }
    if (before) {
        // Scrolling down: on from the last row above.
        rows = ReceptionPages(*m_Store).RowsAfter(m_View, before->rows.back(), wanted);
    } else if (after) {
        // Scrolling up: back from the first row below.
        rows = ReceptionPages(*m_Store).RowsAfter(m_View.Reversed(), after->rows.front(), wanted);
        std::reverse(rows.begin(), rows.end());
    } else if (offset > m_Count / 2) {
        // Far down: counted from the end, so the store skips the fewer rows.
        const int fromEnd = m_Count - offset - wanted;
        // With pages of 100 and 950 rows, page 8 has offset 800 and fromEnd 50: the store skips 50
        // rows in reversed order instead of 800, and the result is turned round.
        rows = ReceptionPages(*m_Store).Rows(m_View.Reversed(), fromEnd, wanted);
        std::reverse(rows.begin(), rows.end());
    } else {
        rows = ReceptionPages(*m_Store).Rows(m_View, offset, wanted);
    }
    m_Pages.push_back(std::move(loaded));
    return m_Pages.back();
}

// Null for a row out of range and for an empty row, which is known by its id of 0. The pointer
// leads into a cached page and ends with it when the page is evicted or the pages are cleared.
Reception* ReceptionTableModel::Held(int row) const {
    if (!m_Store || row < 0 || row >= m_Count) {
        return nullptr;
    }
    Page& page = Load(row / kPageRows);
    const size_t at = static_cast<size_t>(row % kPageRows);
    return at < page.rows.size() && page.rows[at].id != 0 ? &page.rows[at] : nullptr;
}

Reception ReceptionTableModel::At(int row) const {
    const Reception* r = Held(row);
    return r ? *r : Reception();
}

void ReceptionTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kColumnCount) {
        return;
    }
    ReceptionView view = m_Requested;
    // The column number is used as the sort key directly, so the keys must stand in the order of
    // the columns.
    view.key = static_cast<ReceptionView::Key>(column);
    view.descending = order == Qt::DescendingOrder;
    Show(view);
}

void ReceptionTableModel::SetFilterText(const QString& text) {
    // " BBC  World " becomes "bbc" and "world". Text that differs only in case or spacing gives
    // the same words and starts no new search.
    QStringList words =
        text.simplified().toCaseFolded().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words == m_Requested.words) {
        return;
    }
    ReceptionView view = m_Requested;
    view.words = std::move(words);
    Show(view);
}

int ReceptionTableModel::RowOfId(int64_t id) const {
    if (m_Found) {
        const auto it = std::find(m_Ids.begin(), m_Ids.end(), id);
        return it == m_Ids.end() ? -1 : static_cast<int>(it - m_Ids.begin());
    }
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
    // The row noted by Insert, which has just cleared the pages, saves asking the store for it.
    if (m_Inserted.first == id) {
        return m_Inserted.second;
    }
    const std::optional<Reception> r = m_Store->Find(id);
    if (!r || !Matches(*r)) {
        return -1;
    }
    // Both are only candidates, since the log may hold receptions the table hasn't counted; a row
    // is returned only if the reception is really there.
    for (int row : {Places(*r).first, ReceptionPages(*m_Store).CountBefore(m_View, *r)}) {
        const Reception* there = Held(row);
        if (there && there->id == id) {
            return row;
        }
    }
    return -1;
}

// Tells whether r could be inserted at row without breaking the view's order; row may equal
// m_Count, the place after the last. A neighbour that can't be read counts as no fit.
bool ReceptionTableModel::Fits(int row, const Reception& r) const {
    if (row < 0 || row > m_Count) {
        return false;
    }
    const Reception* before = row > 0 ? Held(row - 1) : nullptr;
    const Reception* after = row < m_Count ? Held(row) : nullptr;
    return (row == 0 || (before && m_View.Before(*before, r))) &&
           (row == m_Count || (after && m_View.Before(r, *after)));
}

// Gives two rows: where r stands if the table has counted it already, and where it goes if not.
// With 10 rows and none after r, these are 9 and 10. Counted from the start the two are the same.
// Both are -1 when the count fails.
std::pair<int, int> ReceptionTableModel::Places(const Reception& r) const {
    if (m_View.key == ReceptionView::Utc && !m_View.descending) {
        // By time a new reception goes at the end: counted from there.
        const int after = ReceptionPages(*m_Store).CountBefore(m_View.Reversed(), r);
        return after < 0 ? std::pair{-1, -1} : std::pair{m_Count - 1 - after, m_Count - after};
    }
    const int before = ReceptionPages(*m_Store).CountBefore(m_View, r);
    return {before, before};
}

void ReceptionTableModel::Insert(const Reception& r) {
    if (!m_Store) {
        return;
    }
    ++m_LogSize;
    // The running search may have read its copy before this change, so Found is told to search
    // again.
    m_ChangedWhileSearching = m_Searching;
    if (!Matches(r)) {
        return;
    }
    int row = -1;
    if (m_Found) {
        if (std::find(m_Ids.begin(), m_Ids.end(), r.id) != m_Ids.end()) {
            return;  // found already
        }
        // Its place among the finds, by the view's order (a few receptions read).
        size_t low = 0, high = m_Ids.size();
        // A lower bound search: among 1000 finds it reads about 10 receptions. A find no longer in
        // the store is treated as not before r.
        while (low < high) {
            const size_t mid = (low + high) / 2;
            const std::optional<Reception> there = m_Store->Find(m_Ids[mid]);
            if (there && m_View.Before(*there, r)) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        row = static_cast<int>(low);
    } else {
        const auto [counted, added] = Places(r);
        if (const Reception* there = Held(counted); there && there->id == r.id) {
            return;  // counted already
        }
        row = added;
        if (!Fits(row, r)) {
            // The log holds more than the table counted (several put back at once):
            // counted from the start.
            row = ReceptionPages(*m_Store).CountBefore(m_View, r);
            if (row < 0) {
                return;
            }
            if (const Reception* there = Held(row); there && there->id == r.id) {
                return;
            }
            // Qt accepts an insert only from 0 to the present row count, and the store's count can
            // be beyond that.
            row = std::clamp(row, 0, m_Count);
        }
    }
    beginInsertRows({}, row, row);
    // The pages from its row on are read again when shown.
    m_Pages.clear();
    if (m_Found) {
        m_Ids.insert(m_Ids.begin() + row, r.id);
    }
    // Count, ids and pages must agree before endInsertRows, because views may ask for rows during
    // that call.
    ++m_Count;
    m_Inserted = {r.id, row};
    endInsertRows();
}

// Returns whether the number of rows shown changed. The remembered insert is dropped first, as its
// row may shift. Without finds, only the held pages are searched, which needs no store.
bool ReceptionTableModel::RemoveId(int64_t id) {
    m_ChangedWhileSearching = m_Searching;
    m_Inserted = {0, -1};
    int row = -1;
    if (m_Found) {
        row = RowOfId(id);
    } else {
        for (const Page& p : m_Pages) {
            for (size_t i = 0; i < p.rows.size() && row < 0; ++i) {
                if (p.rows[i].id == id) {
                    row = p.index * kPageRows + static_cast<int>(i);
                }
            }
        }
    }
    if (row < 0) {
        if (m_Found) {
            m_LogSize = std::max(0, m_LogSize - 1);
            return false;  // not among the finds
        }
        // Not among the rows read: counted again.
        const int before = m_Count;
        // Counts the log anew, so m_LogSize isn't lowered by hand on this path.
        Reload();
        return m_Count != before;
    }
    beginRemoveRows({}, row, row);
    m_Pages.clear();
    if (m_Found) {
        m_Ids.erase(m_Ids.begin() + row);
    }
    --m_Count;
    m_LogSize = std::max(0, m_LogSize - 1);
    endRemoveRows();
    return true;
}

// A table's cells have no children, so a valid parent gets 0.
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
    // May read a page from the store, so the roles that need no reception are answered before
    // this.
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
    // A copy, because saving may clear or replace the page that held points into.
    const Reception old = *held;
    Reception r = old;
    const QString text = value.toString();
    QString refused;
    switch (index.column()) {
        case kUtc: {
            // "2026-12-26 21:05:09" becomes "2026-12-26T21:05:09Z" before it is checked, and is
            // stored in that form.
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
    // An edit that changes nothing succeeds without being saved.
    if (refused.isEmpty() && r == old) {
        return true;
    }
    // The save callback answers with the reason for refusing, or an empty text when it accepts. A
    // refusal from it ends as a failed check does: the table keeps the old values and editRefused
    // carries the reason.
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
