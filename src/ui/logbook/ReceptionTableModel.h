#pragma once
// The reception log as a table for the log window: one row per reception shown, the
// columns a listener reads (UTC, kHz, mode, station, language, target, S, SINPO,
// notes), edits in place that go to the store at once, sorting by any column and the
// words filter of the memory window (every typed word must match).
//
// The model sorts and filters its rows itself, with typed comparisons and a folded
// search text kept per reception: a log of years holds a hundred thousand receptions,
// and a keystroke in the filter must not wait for a proxy's variant comparisons or for
// the table's header to follow a layout change row by row.
#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <vector>

#include "services/logbook/Reception.h"

namespace logbook {

class ReceptionTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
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

    // save stores an edited reception and returns an empty text, or the reason it
    // could not (the edit is then undone).
    using SaveEdit = std::function<QString(const Reception&)>;

    explicit ReceptionTableModel(QObject* parent = nullptr);

    void SetSaveEdit(SaveEdit save) { m_Save = std::move(save); }
    void SetReceptions(std::vector<Reception> receptions);
    // Puts a reception in its place in the current order (shown when the filter
    // lets it through).
    void Insert(const Reception& reception);
    // Removes the reception of that id; false when there is none.
    bool RemoveId(int64_t id);
    // The shown row of that id, or -1 (not in the log, or filtered out).
    int RowOfId(int64_t id) const;
    // The reception shown in a row.
    const Reception& At(int row) const { return m_Rows[m_Shown[static_cast<size_t>(row)]]; }
    // Every reception, shown or not, in the current order.
    const std::vector<Reception>& All() const { return m_Rows; }
    bool Matches(const Reception& reception) const;

    // Shows only the receptions whose texts contain every word of text.
    void SetFilterText(const QString& text);
    int SortColumn() const { return m_SortColumn; }
    Qt::SortOrder SortOrder() const { return m_Order; }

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

  private:
    static QString SearchText(const Reception& r);
    bool Before(const Reception& a, const Reception& b) const;
    bool Shows(size_t index) const;
    void SortAll();
    void Reshow();

    std::vector<Reception> m_Rows;  // every reception, in the current order
    std::vector<QString> m_Search;  // their folded search texts
    std::vector<size_t> m_Shown;    // the rows the filter lets through, in order
    QStringList m_Words;
    int m_SortColumn = kUtc;
    Qt::SortOrder m_Order = Qt::AscendingOrder;
    SaveEdit m_Save;
};

}  // namespace logbook
