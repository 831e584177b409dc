#pragma once
// The reception log as a table for the log window: one row per reception shown, the
// columns a listener reads (UTC, kHz, mode, station, language, target, S, SINPO,
// notes), edits in place that go to the store at once, sorting by any column and the
// words filter of the memory window (every typed word must match).
//
// A log of years holds a million receptions, so the model holds none of them for long:
// the store counts, orders and filters (ReceptionView, on the log's indexes), and the
// model reads the rows the table shows a page at a time into a cache of a few pages.
// A page next to one it holds is read on from that page's last reception (no skipping
// over the rows before it); a page far down is read from the end of the order.
//
// A search (the words filter) has to look at every reception. In a large log it runs
// on a thread of its own, on a copy of the store's connection, while the table goes on
// showing what it showed; what it finds (the ids in order, 8 bytes a reception) is then
// shown at once, and only the latest of several searches asked for meanwhile runs.
#include <QAbstractTableModel>
#include <QStringList>

class QThread;
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "services/logbook/Reception.h"
#include "services/logbook/ReceptionStore.h"

namespace logbook {

class ReceptionTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // In the order of ReceptionView::Key.
    enum Column {
        kUtc,
        kKHz,
        kMode,
        kStation,
        kLanguage,
        kTarget,
        kS,
        kSinpo,
        kNotes,
        kColumnCount
    };

    // Receptions read at a time, and how many such pages are kept.
    static constexpr int kPageRows = 128;
    static constexpr int kCachedPages = 12;

    // save stores an edited reception and returns an empty text, or the reason it
    // could not (the edit is then undone).
    using SaveEdit = std::function<QString(const Reception&)>;

    // From this size of log on, a search runs beside the window's thread.
    static constexpr int kBackgroundSearchFrom = 20000;

    explicit ReceptionTableModel(QObject* parent = nullptr);
    ~ReceptionTableModel() override;
    // The size from which searches run beside the window's thread (tests make it 0).
    void SetBackgroundSearchFrom(int receptions) { m_BackgroundFrom = receptions; }
    // A search is running beside the window's thread.
    bool Searching() const { return m_Searching; }

    void SetSaveEdit(SaveEdit save) { m_Save = std::move(save); }
    // The store to show (null: nothing); read again from the first row.
    void SetStore(const ReceptionStore* store);
    // Counts again and forgets what it read (after changes the model did not make).
    void Reload();
    // A reception the store now holds: put in its place in the current order (shown
    // when the filter lets it through); nothing when it is shown already.
    void Insert(const Reception& reception);
    // A reception the store no longer holds: its row goes. False when it was not shown.
    bool RemoveId(int64_t id);
    // The shown row of that id, or -1 (not in the log, or filtered out).
    int RowOfId(int64_t id) const;
    // The reception shown in a row (an empty one outside the rows).
    Reception At(int row) const;
    bool Matches(const Reception& reception) const { return m_View.Shows(reception); }
    const ReceptionView& View() const { return m_View; }
    // The receptions held now, at most kPageRows * kCachedPages.
    int CachedRows() const;

    // Shows only the receptions whose texts contain every word of text.
    void SetFilterText(const QString& text);
    int SortColumn() const { return static_cast<int>(m_View.key); }
    Qt::SortOrder SortOrder() const {
        return m_View.descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  signals:
    // An edit was refused (a bad value) or the store could not keep it.
    void editRefused(const QString& reason);
    // A search beside the window's thread began, or its finds are shown.
    void searchStarted();
    void searchFinished();

  private:
    struct Page {
        int index = 0;
        std::vector<Reception> rows;
        quint64 used = 0;
    };
    // Shows the view: at once, or once the search beside the window's thread is done.
    void Show(const ReceptionView& view);
    void StartSearch(const ReceptionView& view);
    void Found(int generation, const ReceptionView& view, std::vector<int64_t> ids);
    void Recount();
    void LoadFound(Page& page) const;
    // A stored reception's row if the view shows it already, and the row it goes in if
    // not (the rows before it in the store, counted from the nearer end of the order).
    std::pair<int, int> Places(const Reception& reception) const;
    // The reception goes between the rows row - 1 and row as the table counts them.
    bool Fits(int row, const Reception& reception) const;
    // The cached reception of a row, read with its page when it is not held; null
    // outside the rows or when the store does not give it.
    Reception* Held(int row) const;
    Page& Load(int page) const;
    Page* Cached(int page) const;

    const ReceptionStore* m_Store = nullptr;
    ReceptionView m_View;       // what is shown
    ReceptionView m_Requested;  // what was asked for last (shown, or being searched)
    int m_Count = 0;
    int m_LogSize = 0;  // every reception, whatever the filter
    // A search's finds, in order (m_Found); otherwise the store pages the view itself.
    bool m_Found = false;
    std::vector<int64_t> m_Ids;
    int m_BackgroundFrom = kBackgroundSearchFrom;
    std::pair<int64_t, int> m_Inserted{0, -1};  // the last reception put in, and its row
    bool m_Searching = false;
    bool m_ChangedWhileSearching = false;  // the finds on their way may miss it
    int m_Generation = 0;
    std::shared_ptr<std::atomic<int>> m_Latest;  // the search still wanted
    QThread* m_Searcher = nullptr;
    QObject* m_SearchContext = nullptr;  // lives on m_Searcher
    mutable std::vector<Page> m_Pages;
    mutable quint64 m_Use = 0;
    SaveEdit m_Save;
};

}  // namespace logbook
