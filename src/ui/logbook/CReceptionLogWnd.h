#pragma once
// The "Reception Log" window: the log as a table that sorts by any column, a filter
// field (every typed word must match), edits in place, delete with a question and an
// undo of the last delete, logging now, export (ADIF or CSV) and import of the log's
// own CSV. The store belongs to the caller; the window shows it and writes through it.
// A store that can only be read is shown and exported, with the reason in the status
// line and nothing offered that would write.
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "services/logbook/Reception.h"

class IMemoryDialogs;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTemporaryDir;

namespace logbook {

class ReceptionStore;
class ReceptionTableModel;

class CReceptionLogWnd : public QWidget {
    Q_OBJECT
  public:
    CReceptionLogWnd(IMemoryDialogs& dialogs, QWidget* parent = nullptr);
    ~CReceptionLogWnd() override;

    // The store to show (null: none, the window says so); problem is shown when the
    // store could not be opened (for a store that can only be read, why not).
    void SetStore(ReceptionStore* store, const QString& problem = QString());
    // Reads the whole log again.
    void Reload();
    // A reception just logged: shown, selected, and with openNotes the notes open for
    // typing (not for one that waited for the log while the operator went on).
    void ShowLogged(const Reception& reception, bool openNotes = true);
    // A sentence in the status line.
    void ShowStatus(const QString& text);

    void SetFilterText(const QString& text);
    // Deletes the selected receptions after the question.
    void DeleteSelected();
    void UndoDelete();
    bool CanUndo() const { return !m_Deleted.empty() || m_Kept > 0; }
    // Export and import through the dialogs; the paths are asked for when empty.
    void Export(QString path = QString());
    void Import(QString path = QString());

    // The clock of the export's header (tests fix it).
    void SetClock(std::function<QDateTime()> now) { m_Now = std::move(now); }

    // The store shown (null while none is).
    ReceptionStore* Store() const { return m_Store; }
    QTableView* Table() const { return m_Table; }
    ReceptionTableModel* Model() const { return m_Model; }
    QLineEdit* FilterField() const { return m_FilterField; }
    QLabel* StatusLine() const { return m_Status; }
    QPushButton* LogNowButton() const { return m_LogNow; }
    QPushButton* DeleteButton() const { return m_Delete; }
    QPushButton* UndoButton() const { return m_Undo; }

    // ---- the recording a reception links to ----
    // "Play" opens the selected reception's recording with the desktop's own player
    // (tests give an opener of their own; it answers whether the file was handed over).
    QPushButton* PlayButton() const { return m_Play; }
    void SetRecordingOpener(std::function<bool(const QString& path)> open) {
        m_OpenRecording = std::move(open);
    }
    void PlaySelected();

  signals:
    // "Log Now" was pressed: the main window logs the reception as Ctrl+L does.
    void logNowRequested();
    // Escape: the window that holds the log closes it.
    void closeRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool Writable() const;
    void UpdateButtons();
    std::vector<int64_t> SelectedIds() const;
    // The selected rows as ranges, first to last, in order and without overlaps.
    std::vector<std::pair<int, int>> SelectedRanges() const;
    void DeleteRanges(const std::vector<std::pair<int, int>>& ranges, int count);
    void UndoKept();
    void DropKept();

    IMemoryDialogs& m_Dialogs;
    ReceptionStore* m_Store = nullptr;
    ReceptionTableModel* m_Model = nullptr;
    QTableView* m_Table = nullptr;
    QLineEdit* m_FilterField = nullptr;
    QLabel* m_Status = nullptr;
    QPushButton* m_LogNow = nullptr;
    QPushButton* m_Delete = nullptr;
    QPushButton* m_Undo = nullptr;
    QPushButton* m_Export = nullptr;
    QPushButton* m_Import = nullptr;
    QPushButton* m_Play = nullptr;
    std::function<bool(const QString&)> m_OpenRecording;
    QString SelectedRecording() const;
    void ShowRecordingOfSelection();
    // The receptions of the last delete, for the undo.
    std::vector<Reception> m_Deleted;
    // Or, for a delete of many, the count of them and the folder of the file they are
    // kept in (the database's own, read and written in SQL beside the window's thread).
    int m_Kept = 0;
    std::unique_ptr<QTemporaryDir> m_KeptDir;
    std::function<QDateTime()> m_Now = [] { return QDateTime::currentDateTimeUtc(); };
};

}  // namespace logbook
