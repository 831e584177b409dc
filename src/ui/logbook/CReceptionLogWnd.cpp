#include "ui/logbook/CReceptionLogWnd.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "base/files/SafeFiles.h"
#include "services/logbook/LogCsvImport.h"
#include "services/logbook/LogExport.h"
#include "services/logbook/ReceptionStore.h"
#include "services/memory/IMemoryDialogs.h"
#include "ui/logbook/ReceptionTableModel.h"

namespace logbook {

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
    m_Table->setModel(m_Model);
    m_Table->setSortingEnabled(true);
    m_Table->sortByColumn(ReceptionTableModel::kUtc, Qt::AscendingOrder);
    m_Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_Table->verticalHeader()->hide();
    m_Table->verticalHeader()->setDefaultSectionSize(m_Table->fontMetrics().height() + 6);
    m_Table->horizontalHeader()->setStretchLastSection(true);
    m_Table->setWordWrap(false);
    // Wide enough for the longest usual text of each column and for its title.
    const char* const samples[] = {"2026-12-26 19:30:05",
                                   "29999.999",
                                   "RTTY",
                                   "Radio Habana Cuba",
                                   "Language",
                                   "Target",
                                   "S9+20",
                                   "SINPO"};
    const QFontMetrics header(m_Table->horizontalHeader()->font());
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
    connect(m_Export, &QPushButton::clicked, this, [this] { Export(); });
    connect(m_Import, &QPushButton::clicked, this, [this] { Import(); });
    connect(m_Play, &QPushButton::clicked, this, &CReceptionLogWnd::PlaySelected);
    connect(m_Table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CReceptionLogWnd::ShowRecordingOfSelection);
    connect(m_Model, &ReceptionTableModel::editRefused, this, &CReceptionLogWnd::ShowStatus);
    connect(m_Table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CReceptionLogWnd::UpdateButtons);
    m_Model->SetSaveEdit([this](const Reception& r) {
        if (!m_Store) {
            return QStringLiteral("The reception log is not open.");
        }
        const StoreStatus s = m_Store->Update(r);
        return s.ok() ? QString() : s.message;
    });
    SetStore(nullptr);
    ShowRecordingOfSelection();
}

void CReceptionLogWnd::SetStore(ReceptionStore* store, const QString& problem) {
    m_Store = store && store->IsOpen() ? store : nullptr;
    m_Deleted.clear();
    // A log that can only be read offers no edits.
    m_Table->setEditTriggers(m_Store && !m_Store->IsWritable()
                                 ? QAbstractItemView::NoEditTriggers
                                 : QAbstractItemView::DoubleClicked |
                                       QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::AnyKeyPressed);
    Reload();
    ShowStatus(problem.isEmpty() && m_Store ? m_Store->WriteRefusal().message : problem);
}

bool CReceptionLogWnd::Writable() const {
    return m_Store && m_Store->IsWritable();
}

void CReceptionLogWnd::Reload() {
    m_Model->SetReceptions(m_Store ? m_Store->All() : std::vector<Reception>());
    UpdateButtons();
}

void CReceptionLogWnd::ShowStatus(const QString& text) {
    m_Status->setText(text);
}

void CReceptionLogWnd::UpdateButtons() {
    const bool open = m_Store != nullptr;
    const bool writable = Writable();
    // Without a store Log Now stays: pressing it says why nothing can be logged.
    m_LogNow->setEnabled(!open || writable);
    m_Delete->setEnabled(writable && m_Table->selectionModel()->hasSelection());
    m_Undo->setEnabled(writable && !m_Deleted.empty());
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

void CReceptionLogWnd::ShowLogged(const Reception& reception, bool openNotes) {
    if (std::none_of(m_Model->All().begin(), m_Model->All().end(),
                     [&](const Reception& r) { return r.id == reception.id; })) {
        m_Model->Insert(reception);
    }
    if (openNotes && m_Model->RowOfId(reception.id) < 0) {
        // Hidden by the filter: the new reception is shown all the same.
        m_FilterField->clear();
    }
    if (openNotes) {
        const QModelIndex at =
            m_Model->index(m_Model->RowOfId(reception.id), ReceptionTableModel::kNotes);
        m_Table->selectionModel()->setCurrentIndex(
            at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_Table->scrollTo(at);
        m_Table->setFocus();
        m_Table->edit(at);
    }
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

void CReceptionLogWnd::DeleteSelected() {
    const std::vector<int64_t> ids = SelectedIds();
    if (!Writable() || ids.empty()) {
        return;
    }
    const QString question =
        ids.size() == 1
            ? QStringLiteral("Delete the selected reception from the log?")
            : QStringLiteral("Delete the %1 selected receptions from the log?").arg(ids.size());
    if (m_Dialogs.AskYesNoCancel(question) != IMemoryDialogs::Answer::Yes) {
        return;
    }
    std::vector<Reception> deleted;
    for (int64_t id : ids) {
        Reception removed;
        const StoreStatus s = m_Store->Remove(id, &removed);
        if (!s.ok()) {
            ShowStatus(s.message);
            break;
        }
        m_Model->RemoveId(id);
        deleted.push_back(removed);
    }
    if (!deleted.empty()) {
        m_Deleted = std::move(deleted);
        ShowStatus(m_Deleted.size() == 1
                       ? QStringLiteral("1 reception deleted.")
                       : QStringLiteral("%1 receptions deleted.").arg(m_Deleted.size()));
    }
    UpdateButtons();
}

void CReceptionLogWnd::UndoDelete() {
    if (!Writable() || m_Deleted.empty()) {
        return;
    }
    std::vector<Reception> left;
    for (const Reception& r : m_Deleted) {
        const StoreStatus s = m_Store->Restore(r);
        if (!s.ok()) {
            ShowStatus(s.message);
            left.push_back(r);
            continue;
        }
        m_Model->Insert(r);
    }
    m_Deleted = std::move(left);
    if (m_Deleted.empty()) {
        ShowStatus(QStringLiteral("Delete undone."));
    }
    UpdateButtons();
}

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
    // What the table shows, in its order: a filtered log exports the found receptions.
    std::vector<Reception> rows;
    rows.reserve(static_cast<size_t>(m_Model->rowCount()));
    for (int i = 0; i < m_Model->rowCount(); ++i) {
        rows.push_back(m_Model->At(i));
    }
    if (ExportFormatFor(path) == ExportFormat::Unknown) {
        path += QStringLiteral(".adi");
    }
    const ExportOutcome o = ExportToFile(rows, path, m_Now());
    if (!o.ok) {
        m_Dialogs.ShowMessage(QString(), o.message, IMemoryDialogs::Icon::Warning);
        return;
    }
    ShowStatus(QStringLiteral("%1 receptions exported to %2.").arg(o.count).arg(path));
}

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
    QByteArray bytes;
    const safefile::FileStatus read = safefile::ReadRegularFile(path, kMaxCsvBytes, bytes);
    if (!read.ok()) {
        m_Dialogs.ShowMessage(QString(),
                              QStringLiteral("%1 could not be read: %2.").arg(path, read.reason),
                              IMemoryDialogs::Icon::Warning);
        return;
    }
    const CsvImport parsed = ParseLogCsv(bytes);
    if (!parsed.error.isEmpty()) {
        m_Dialogs.ShowMessage(QString(), QStringLiteral("%1: %2").arg(path, parsed.error),
                              IMemoryDialogs::Icon::Warning);
        return;
    }
    const ReceptionStore::AddManyOutcome added = m_Store->AddMany(parsed.receptions);
    if (!added.status.ok()) {
        m_Dialogs.ShowMessage(QString(), added.status.message, IMemoryDialogs::Icon::Warning);
        return;
    }
    Reload();
    QString report = QStringLiteral("%1 receptions imported, %2 already in the log.")
                         .arg(added.added)
                         .arg(added.duplicates);
    if (!parsed.skipped.isEmpty()) {
        report += QStringLiteral(" %1 rows skipped (%2).")
                      .arg(parsed.skipped.size())
                      .arg(parsed.skipped.mid(0, 5).join(QStringLiteral("; ")));
    }
    ShowStatus(report);
}

}  // namespace logbook
