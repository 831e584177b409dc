#pragma once
// The reception log as a table for the log window: one row per reception, the columns
// a listener reads (UTC, kHz, mode, station, language, target, S, SINPO, notes), edits
// in place that go to the store at once, a sort key per column and the words filter of
// the memory window (every typed word must match).
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <functional>
#include <vector>

#include "logbook/Reception.h"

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
    // The text the filter looks in, folded to lower case.
    static constexpr int kSearchRole = Qt::UserRole + 1;
    static constexpr int kSortRole = Qt::UserRole + 2;

    // save stores an edited reception and returns an empty text, or the reason it
    // could not (the edit is then undone).
    using SaveEdit = std::function<QString(const Reception&)>;

    explicit ReceptionTableModel(QObject* parent = nullptr);

    void SetSaveEdit(SaveEdit save) { m_Save = std::move(save); }
    void SetReceptions(std::vector<Reception> receptions);
    void Append(const Reception& reception);
    // Removes the row of that id; false when there is none.
    bool RemoveId(int64_t id);
    int RowOfId(int64_t id) const;
    const Reception& At(int row) const { return m_Rows[static_cast<size_t>(row)]; }
    const std::vector<Reception>& Rows() const { return m_Rows; }
    const QString& SearchTextAt(int row) const { return m_Search[static_cast<size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  signals:
    // An edit was refused (a bad value) or the store could not keep it.
    void editRefused(const QString& reason);

  private:
    static QString SearchText(const Reception& r);
    std::vector<Reception> m_Rows;
    std::vector<QString> m_Search;
    SaveEdit m_Save;
};

// Sorting by the model's sort keys and filtering by words.
class ReceptionFilter : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    explicit ReceptionFilter(QObject* parent = nullptr);
    void SetWords(const QString& text);

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  private:
    QStringList m_Words;
};

}  // namespace logbook
