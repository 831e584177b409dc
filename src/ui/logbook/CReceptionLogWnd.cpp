/*
 * Runs the window of the reception log: a table over the store's receptions with a find field, and
 * buttons to log, delete, undo, export, import and play. Small deletes run on the window's own
 * store and are remembered in m_Deleted. Large deletes, export and import run as jobs under
 * RunWithProgress, with a store source taken beforehand, and a large delete keeps its receptions
 * in a temporary file for the undo. One delete at most can be undone, the last one that removed
 * something, and SetStore forgets it.
 */
#include "ui/logbook/CReceptionLogWnd.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>

#include "base/files/SafeFiles.h"
#include "services/logbook/LogCsvImport.h"
#include "services/logbook/LogExport.h"
#include "services/logbook/LogTransfer.h"
#include "services/logbook/ReceptionBulk.h"
#include "services/logbook/ReceptionStore.h"
#include "services/memory/IMemoryDialogs.h"
#include "ui/logbook/ReceptionTableModel.h"

namespace logbook {

namespace {
// About what one reception takes in an export, for the progress bar's first guess.
constexpr qint64 kBytesPerReception = 200;
// The status line is compared with this text to tell whether the search's own message is still
// there, so that no other message is cleared when a search ends.
constexpr const char* kSearching = "Searching the log...";
// Up to this many deleted or restored receptions leave the table row by row (the view
// keeps its place); more, and it is read again.
constexpr size_t kRowByRow = 200;
// The file a delete of many keeps its receptions in, for the undo.
constexpr const char* kKeptFile = "deleted-receptions.db";
}  // namespace

CReceptionLogWnd::CReceptionLogWnd(IMemoryDialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_Dialogs(dialogs) {
    setObjectName(QStringLiteral("ReceptionLog"));
    setWindowTitle(QStringLiteral("Reception Log"));
    m_Model = new ReceptionTableModel(this);

    m_FilterField = new QLineEdit(this);
    m_FilterField->setObjectName(QStringLiteral("ReceptionLogFilter"));
    m_FilterField->setPlaceholderText(QStringLiteral("Find"));
    m_FilterField->setClearButtonEnabled(true);
    m_FilterField->setAccessibleName(QStringLiteral("Find in the reception log"));

    m_Table = new QTableView(this);
    m_Table->setObjectName(QStringLiteral("ReceptionLogTable"));
    m_Table->setAccessibleName(QStringLiteral("Receptions"));
    // There is no sorting proxy here: a click on a header makes the view call the model's sort, so
    // a row of the table is the same row in the model and At takes it as it is.
    m_Table->setModel(m_Model);
    m_Table->setSortingEnabled(true);
    m_Table->sortByColumn(ReceptionTableModel::kUtc, Qt::AscendingOrder);
    m_Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_Table->verticalHeader()->hide();
    // Rows of one height: the table then lays out a million rows without asking each.
    m_Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_Table->verticalHeader()->setDefaultSectionSize(m_Table->fontMetrics().height() + 6);
    m_Table->horizontalHeader()->setStretchLastSection(true);
    m_Table->setWordWrap(false);
    // Wide enough for the longest usual text of each column and for its title.
    // The kHz column holds the receiver's highest frequencies (144-148 MHz).
    const char* const samples[] = {"2026-12-26 19:30:05",
                                   "147999.999",
                                   "RTTY",
                                   "Radio Habana Cuba",
                                   "Language",
                                   "Target",
                                   "S9+20",
                                   "SINPO"};
    const QFontMetrics header(m_Table->horizontalHeader()->font());
    // One pass for each sample, in the model's column order; a new column needs a sample and a
    // higher bound. A title of 60 pixels over a sample of 50 gives max(50, 74) + 14 = 88.
    for (int c = 0; c < 8; ++c) {
        const int text = m_Table->fontMetrics().horizontalAdvance(QString::fromLatin1(samples[c]));
        const int title = header.horizontalAdvance(
            m_Model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        m_Table->setColumnWidth(c, std::max(text, title + 14) + 14);
    }

    auto button = [this](const char* text, const char* name) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    m_LogNow = button("Log Now", "ReceptionLogNow");
    m_LogNow->setToolTip(QStringLiteral("Log the reception now (Ctrl+L)"));
    m_Delete = button("Delete", "ReceptionLogDelete");
    m_Undo = button("Undo Delete", "ReceptionLogUndo");
    m_Export = button("Export...", "ReceptionLogExport");
    m_Import = button("Import...", "ReceptionLogImport");
    m_Play = button("Play", "ReceptionLogPlay");
    m_Status = new QLabel(this);
    m_Status->setObjectName(QStringLiteral("ReceptionLogStatus"));
    m_Status->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_LogNow, m_Delete, m_Undo, m_Export, m_Import, m_Play}) {
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_FilterField);
    layout->addWidget(m_Table, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_Status);

    // Delete and Ctrl+Z in the table; an open editor keeps them for its text.
    auto* deleteKey = new QAction(this);
    // The shortcut holds in the table and its children, so Delete in the find field still erases
    // text. The key works even when the button is disabled, which is why DeleteSelected checks for
    // a writable log itself.
    deleteKey->setShortcut(QKeySequence::Delete);
    deleteKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_Table->addAction(deleteKey);
    connect(deleteKey, &QAction::triggered, this, &CReceptionLogWnd::DeleteSelected);
    auto* undoKey = new QAction(this);
    undoKey->setShortcut(QKeySequence::Undo);
    undoKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_Table->addAction(undoKey);
    connect(undoKey, &QAction::triggered, this, &CReceptionLogWnd::UndoDelete);

    connect(m_FilterField, &QLineEdit::textChanged, this, &CReceptionLogWnd::SetFilterText);
    connect(m_LogNow, &QPushButton::clicked, this, &CReceptionLogWnd::logNowRequested);
    connect(m_Delete, &QPushButton::clicked, this, &CReceptionLogWnd::DeleteSelected);
    connect(m_Undo, &QPushButton::clicked, this, &CReceptionLogWnd::UndoDelete);
    // clicked carries a bool, which is no path; the lambdas drop it, so Export and Import run with
    // their default argument.
    connect(m_Export, &QPushButton::clicked, this, [this] { Export(); });
    connect(m_Import, &QPushButton::clicked, this, [this] { Import(); });
    connect(m_Play, &QPushButton::clicked, this, &CReceptionLogWnd::PlaySelected);
    // A view gets a new selection model in setModel, so this connection and the one to
    // UpdateButtons have to come after that call.
    connect(m_Table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CReceptionLogWnd::ShowRecordingOfSelection);
    connect(m_Model, &ReceptionTableModel::editRefused, this, &CReceptionLogWnd::ShowStatus);
    // A search through a large log says it is at work while the table shows what it
    // showed.
    connect(m_Model, &ReceptionTableModel::searchStarted, this, [this] {
        if (m_Status->text().isEmpty()) {
            ShowStatus(QString::fromLatin1(kSearching));
        }
    });
    connect(m_Model, &ReceptionTableModel::searchFinished, this, [this] {
        if (m_Status->text() == QLatin1String(kSearching)) {
            ShowStatus(QString());
        }
    });
    // A saved edit leaves no word of an earlier one (a refusal, the last delete) behind.
    connect(m_Model, &QAbstractItemModel::dataChanged, this, [this] { ShowStatus(QString()); });
    // Ctrl+F finds, as in the memory window; Escape closes the window (an open editor
    // takes Escape for itself first).
    auto* findKey = new QAction(this);
    findKey->setShortcut(QKeySequence::Find);
    findKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(findKey);
    connect(findKey, &QAction::triggered, this, [this] {
        m_FilterField->setFocus(Qt::ShortcutFocusReason);
        m_FilterField->selectAll();
    });
    auto* closeKey = new QAction(this);
    closeKey->setShortcut(QKeySequence(Qt::Key_Escape));
    closeKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(closeKey);
    connect(closeKey, &QAction::triggered, this, &CReceptionLogWnd::closeRequested);
    // Enter opens the editor of the current cell, as F2 and a double click do.
    m_Table->installEventFilter(this);
    connect(m_Table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CReceptionLogWnd::UpdateButtons);
    // An empty string tells the model that the edit was saved; other text is the reason it was
    // not. The lambda reads m_Store at each call, so it need not be set again when the store
    // changes.
    m_Model->SetSaveEdit([this](const Reception& r) {
        if (!m_Store) {
            return QStringLiteral("The reception log is not open.");
        }
        const StoreStatus s = m_Store->Update(r);
        return s.ok() ? QString() : s.message;
    });
    // These come last because they use the table, the model, the buttons and the status line. With
    // no store there is no recording, so Play starts disabled.
    SetStore(nullptr);
    ShowRecordingOfSelection();
}

CReceptionLogWnd::~CReceptionLogWnd() = default;

// Takes a new store, or none; a store that is not open counts as none. The undo is dropped,
// because receptions deleted from one log must not be put back into another. The given problem is
// shown if there is one, else what WriteRefusal says of an open store.
void CReceptionLogWnd::SetStore(ReceptionStore* store, const QString& problem) {
    m_Store = store && store->IsOpen() ? store : nullptr;
    m_Deleted.clear();
    DropKept();
    // A log that can only be read offers no edits.
    m_Table->setEditTriggers(m_Store && !m_Store->IsWritable()
                                 ? QAbstractItemView::NoEditTriggers
                                 : QAbstractItemView::DoubleClicked |
                                       QAbstractItemView::EditKeyPressed);
    Reload();
    ShowStatus(problem.isEmpty() && m_Store ? m_Store->WriteRefusal().message : problem);
}

bool CReceptionLogWnd::Writable() const {
    return m_Store && m_Store->IsWritable();
}

void CReceptionLogWnd::Reload() {
    m_Model->SetStore(m_Store);
    UpdateButtons();
}

// Returning true keeps the key from the table. edit() called from code does not look at the edit
// triggers, so they are checked here; without that, Enter would try to open an editor in a log
// that can only be read.
bool CReceptionLogWnd::eventFilter(QObject* watched, QEvent* event) {
    // Only while the table itself has the focus: an open editor takes Enter for its own.
    if (watched == m_Table && event->type() == QEvent::KeyPress && m_Table->hasFocus() &&
        m_Table->editTriggers() != QAbstractItemView::NoEditTriggers) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier && m_Table->currentIndex().isValid()) {
            m_Table->edit(m_Table->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CReceptionLogWnd::ShowStatus(const QString& text) {
    m_Status->setText(text);
}

// Sets all the buttons but Play, which ShowRecordingOfSelection looks after. It has to run
// whenever the store, the selection or what can be undone changes.
void CReceptionLogWnd::UpdateButtons() {
    const bool open = m_Store != nullptr;
    const bool writable = Writable();
    // Without a store Log Now stays: pressing it says why nothing can be logged.
    m_LogNow->setEnabled(!open || writable);
    m_Delete->setEnabled(writable && m_Table->selectionModel()->hasSelection());
    m_Undo->setEnabled(writable && CanUndo());
    m_Export->setEnabled(open);
    m_Import->setEnabled(writable);
}

void CReceptionLogWnd::SetFilterText(const QString& text) {
    if (m_FilterField->text() != text) {
        m_FilterField->setText(text);  // comes back here through textChanged
        return;
    }
    m_Model->SetFilterText(text);
}

// Puts the reception into the table; the store is not written here. With openNotes the new row is
// made current and the editor of its notes opened. Without it the filter is left as it is, even if
// it hides the row.
void CReceptionLogWnd::ShowLogged(const Reception& reception, bool openNotes) {
    m_Model->Insert(reception);
    if (openNotes && m_Model->RowOfId(reception.id) < 0) {
        // Hidden by the filter: the new reception is shown all the same.
        m_FilterField->clear();
    }
    if (openNotes) {
        // The row is looked up again, since clearing the filter may have changed which rows there
        // are.
        const QModelIndex at =
            m_Model->index(m_Model->RowOfId(reception.id), ReceptionTableModel::kNotes);
        m_Table->selectionModel()->setCurrentIndex(
            at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_Table->scrollTo(at);
        m_Table->setFocus();
        m_Table->edit(at);
    }
    // The time is cut out of the UTC text by position: in "2026-12-26 19:30:05" the 8 characters
    // after the first 11 are 19:30:05.
    ShowStatus(QStringLiteral("Logged %1 kHz at %2 UTC.")
                   .arg(FormatKHz(reception.frequencyHz), reception.utc.mid(11, 8)));
}

std::vector<int64_t> CReceptionLogWnd::SelectedIds() const {
    std::vector<int64_t> ids;
    for (const QModelIndex& i : m_Table->selectionModel()->selectedRows()) {
        ids.push_back(m_Model->At(i.row()).id);
    }
    return ids;
}

// Gives the selection as sorted row ranges that neither overlap nor touch. DeleteSelected counts
// rows by these ranges, and a row in two of them would be counted twice. Ranges 5 to 9, 0 to 4 and
// 20 to 20 become 0 to 9 and 20 to 20, which is 10 + 1 = 11 rows.
std::vector<std::pair<int, int>> CReceptionLogWnd::SelectedRanges() const {
    std::vector<std::pair<int, int>> ranges;
    for (const QItemSelectionRange& r : m_Table->selectionModel()->selection()) {
        ranges.emplace_back(r.top(), r.bottom());
    }
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& r : ranges) {
        // The + 1 joins neighbours as well: after 0 to 4, a range starting at 5 passes 5 <= 4 + 1.
        // The larger end is kept, because a range may lie wholly inside the one before.
        if (!merged.empty() && r.first <= merged.back().second + 1) {
            merged.back().second = std::max(merged.back().second, r.second);
        } else {
            merged.push_back(r);
        }
    }
    return merged;
}

// Count and directory go together, so m_Kept above 0 means that there is a directory to restore
// from. Resetting the pointer deletes the directory from the disk with the kept receptions.
void CReceptionLogWnd::DropKept() {
    m_Kept = 0;
    m_KeptDir.reset();
}

// Deletes the selection after a question. Up to 200 rows go through RemoveMany here; from 201 on
// DeleteRanges takes over. A refused question or a failed removal leaves the former undo as it
// was.
void CReceptionLogWnd::DeleteSelected() {
    if (!Writable()) {
        return;
    }
    // A selection of many (all of a large log, say) is counted by its ranges and goes in
    // SQL beside the window's thread; a few are read and removed one by one.
    const std::vector<std::pair<int, int>> ranges = SelectedRanges();
    qint64 selected = 0;
    for (const auto& r : ranges) {
        selected += r.second - r.first + 1;
    }
    if (selected > static_cast<qint64>(kRowByRow)) {
        DeleteRanges(ranges, static_cast<int>(selected));
        return;
    }
    const std::vector<int64_t> ids = SelectedIds();
    if (ids.empty()) {
        return;
    }
    const QString question =
        ids.size() == 1
            ? QStringLiteral("Delete the selected reception from the log?")
            : QStringLiteral("Delete the %1 selected receptions from the log?").arg(ids.size());
    if (!m_Dialogs.ConfirmDelete(question)) {
        return;
    }
    // One transaction: all of them go, or none.
    std::vector<Reception> deleted;
    const StoreStatus s = ReceptionBulk(*m_Store).RemoveMany(ids, &deleted);
    if (!s.ok()) {
        ShowStatus(s.message);
        UpdateButtons();
        return;
    }
    if (deleted.size() > kRowByRow) {
        m_Model->Reload();
    } else {
        for (const Reception& r : deleted) {
            m_Model->RemoveId(r.id);
        }
    }
    // A delete that removed nothing does not replace the undo. DropKept is needed, since
    // UndoDelete would prefer a kept file to this newer list.
    if (!deleted.empty()) {
        DropKept();
        m_Deleted = std::move(deleted);
        ShowStatus(m_Deleted.size() == 1
                       ? QStringLiteral("1 reception deleted.")
                       : QStringLiteral("%1 receptions deleted.").arg(m_Deleted.size()));
    }
    UpdateButtons();
}

// Deletes the rows in a job that opens its own store from the source and keeps the removed
// receptions in a file rather than in m_Deleted. When the job fails, the table and the former undo
// stay as they were.
void CReceptionLogWnd::DeleteRanges(const std::vector<std::pair<int, int>>& ranges, int count) {
    if (m_Model->Searching()) {
        // The rows shown are those of the search before: which ones go is not yet known.
        ShowStatus(QStringLiteral("The log is still being searched; nothing was deleted."));
        return;
    }
    if (!m_Dialogs.ConfirmDelete(
            QStringLiteral("Delete the %1 selected receptions from the log?").arg(count))) {
        return;
    }
    // The ids at both ends of each range are read from the model before the job starts, so that
    // the job itself does not touch the model.
    std::vector<ReceptionBulk::RowRange> rows;
    for (const auto& r : ranges) {
        rows.push_back({r.first, r.second, m_Model->At(r.first).id, m_Model->At(r.second).id});
    }
    // The place for the undo is made before anything is deleted; without it the delete does not
    // start. If the job fails, the local pointer removes the directory again.
    auto kept = std::make_unique<QTemporaryDir>();
    if (!kept->isValid()) {
        ShowStatus(QStringLiteral("The receptions were not deleted: there is no room for "
                                  "what an undo would need (%1).")
                       .arg(kept->errorString()));
        return;
    }
    const QString keepPath = kept->filePath(QString::fromLatin1(kKeptFile));
    const ReceptionStore::CopySource source = m_Store->Source();
    const ReceptionView view = m_Model->View();
    ReceptionBulk::ManyOutcome o;
    // The job writes to o by reference and o is read right after the call, so RunWithProgress must
    // not return before the job is done. For 1500 rows the first guess is 1500 * 200 = 300000
    // bytes. The callback returns false once the user cancels.
    m_Dialogs.RunWithProgress(
        QStringLiteral("Deleting %1 receptions ...").arg(count),
        static_cast<qint64>(count) * kBytesPerReception, [&](IMemoryDialogs::Progress& progress) {
            ReceptionStore copy;
            o.status = copy.OpenCopy(source);
            if (o.status.ok()) {
                o = ReceptionBulk(copy).RemoveRows(view, rows, keepPath, [&](int done, int total) {
                    progress.Report(done, total);
                    return !progress.Cancelled();
                });
            }
        });
    if (!o.status.ok()) {
        ShowStatus(o.status.message);
        UpdateButtons();
        return;
    }
    // From here on this delete is the one to undo: the list of a small delete is cleared, and the
    // directory of an earlier large one is replaced, which removes it from the disk.
    m_Deleted.clear();
    m_KeptDir = std::move(kept);
    m_Kept = o.done;
    m_Model->Reload();
    ShowStatus(QStringLiteral("%1 receptions deleted.").arg(o.done));
    UpdateButtons();
}

// Puts back the receptions of a large delete from the kept file, in a job like that of
// DeleteRanges. UndoDelete has made sure that m_Kept is above 0 and the log writable, so the
// directory and the store are there.
void CReceptionLogWnd::UndoKept() {
    const QString keepPath = m_KeptDir->filePath(QString::fromLatin1(kKeptFile));
    const ReceptionStore::CopySource source = m_Store->Source();
    ReceptionBulk::ManyOutcome o;
    m_Dialogs.RunWithProgress(
        QStringLiteral("Putting back %1 receptions ...").arg(m_Kept),
        static_cast<qint64>(m_Kept) * kBytesPerReception, [&](IMemoryDialogs::Progress& progress) {
            ReceptionStore copy;
            o.status = copy.OpenCopy(source);
            if (o.status.ok()) {
                o = ReceptionBulk(copy).RestoreKept(keepPath, [&](int done, int total) {
                    progress.Report(done, total);
                    return !progress.Cancelled();
                });
            }
        });
    if (!o.status.ok()) {
        ShowStatus(o.status.message);  // kept for another try
        UpdateButtons();
        return;
    }
    DropKept();
    m_Model->Reload();
    ShowStatus(QStringLiteral("Delete undone."));
    UpdateButtons();
}

// Undoes the last delete by the way it was done: from the kept file, or from m_Deleted in one
// RestoreMany. Each way of deleting clears what the other left, so the order of the two checks
// loses nothing. The shortcut also comes here when the button is disabled.
void CReceptionLogWnd::UndoDelete() {
    if (Writable() && m_Kept > 0) {
        UndoKept();
        return;
    }
    if (!Writable() || m_Deleted.empty()) {
        return;
    }
    const StoreStatus s = ReceptionBulk(*m_Store).RestoreMany(m_Deleted);
    if (!s.ok()) {
        ShowStatus(s.message);  // kept for another try
        UpdateButtons();
        return;
    }
    if (m_Deleted.size() > kRowByRow) {
        m_Model->Reload();
    } else {
        for (const Reception& r : m_Deleted) {
            m_Model->Insert(r);
        }
    }
    m_Deleted.clear();
    if (m_Deleted.empty()) {
        ShowStatus(QStringLiteral("Delete undone."));
    }
    UpdateButtons();
}

// Writes the receptions shown to a file whose name decides the format. An open store is enough; it
// need not be writable. An empty path asks for one, and an empty answer ends the export.
void CReceptionLogWnd::Export(QString path) {
    if (!m_Store) {
        return;
    }
    if (path.isEmpty()) {
        path = m_Dialogs.GetSaveFileName(
            QStringLiteral("adi"),
            QStringLiteral("ADIF Files (*.adi);;ADX Files (*.adx);;CSV Files (*.csv)"));
        if (path.isEmpty()) {
            return;
        }
    }
    // The ending is added, not exchanged: a name ending in .xyz, if that is no known format, then
    // ends in .xyz.adi.
    if (ExportFormatFor(path) == ExportFormat::Unknown) {
        path += QStringLiteral(".adi");
    }
    // What the table shows, in its order (a filtered log exports the found receptions),
    // read and written beside the window's thread.
    const ReceptionStore::CopySource source = m_Store->Source();
    const ReceptionView view = m_Model->View();
    const QDateTime created = m_Now();
    ExportOutcome o;
    bool cancelled = false;
    m_Dialogs.RunWithProgress(QStringLiteral("Exporting %1 receptions to %2 ...")
                                  .arg(m_Model->rowCount())
                                  .arg(QFileInfo(path).fileName()),
                              static_cast<qint64>(m_Model->rowCount()) * kBytesPerReception,
                              [&](IMemoryDialogs::Progress& progress) {
                                  o = ExportView(source, view, path, created, progress, &cancelled);
                              });
    // Cancelling is looked at before o.ok: it is the user's own choice and gets a status line,
    // while a failure gets a message box.
    if (cancelled) {
        ShowStatus(o.message);
        return;
    }
    if (!o.ok) {
        m_Dialogs.ShowMessage(QString(), o.message, IMemoryDialogs::Icon::Warning);
        return;
    }
    // The path goes in last, because a further arg call would take a %1 inside it for a place to
    // fill.
    ShowStatus(QStringLiteral("%1 receptions exported to %2.").arg(o.count).arg(path));
}

// Adds the receptions of a CSV file to a writable log. The outcome is checked in order: cancelled,
// then o.problem, then the status of the adding. The table is read again once all three are
// passed.
void CReceptionLogWnd::Import(QString path) {
    if (!Writable()) {
        return;
    }
    if (path.isEmpty()) {
        path = m_Dialogs.GetOpenFileName(QStringLiteral("csv"),
                                         QStringLiteral("CSV Files (*.csv);;All files (*)"));
        if (path.isEmpty()) {
            return;
        }
    }
    // Read, checked against the log and written beside the window's thread; the table
    // goes on showing the log meanwhile.
    const ReceptionStore::CopySource source = m_Store->Source();
    ImportOutcome o;
    m_Dialogs.RunWithProgress(
        QStringLiteral("Importing %1 ...").arg(QFileInfo(path).fileName()), QFileInfo(path).size(),
        [&](IMemoryDialogs::Progress& progress) { o = ImportCsv(source, path, progress); });
    if (o.cancelled) {
        ShowStatus(QStringLiteral("The import was cancelled; nothing was imported."));
        return;
    }
    if (!o.problem.isEmpty()) {
        m_Dialogs.ShowMessage(QString(), o.problem, IMemoryDialogs::Icon::Warning);
        return;
    }
    const ReceptionBulk::AddManyOutcome& added = o.added;
    const QStringList& skipped = o.skipped;
    if (!added.status.ok()) {
        m_Dialogs.ShowMessage(QString(), added.status.message, IMemoryDialogs::Icon::Warning);
        return;
    }
    Reload();
    QString report = QStringLiteral("%1 receptions imported, %2 already in the log.")
                         .arg(added.added)
                         .arg(added.duplicates);
    // The number counts all skipped rows, but at most 5 entries are listed: 8 skipped rows give
    // the count 8 and the first 5 entries. With fewer than 5, mid gives them all.
    if (!skipped.isEmpty()) {
        report += QStringLiteral(" %1 rows skipped (%2).")
                      .arg(skipped.size())
                      .arg(skipped.mid(0, 5).join(QStringLiteral("; ")));
    }
    ShowStatus(report);
}

}  // namespace logbook
