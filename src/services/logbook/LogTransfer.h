#pragma once
// Export and import of a log of any size, on whatever thread calls them (the window runs
// them beside its own thread, with a progress bar and Cancel): each works on a copy of
// the store's connection of its own, reads or writes the log a run of receptions at a
// time, and holds no more of it than one run. An export that is cancelled or fails
// leaves the old file as it was; an import that is cancelled or fails adds nothing.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "services/logbook/LogExport.h"
#include "services/logbook/ReceptionBulk.h"
#include "services/logbook/ReceptionStore.h"
#include "services/memory/IMemoryDialogs.h"

namespace logbook {

// Receptions read (or checked against the log) at a time.
constexpr int kTransferRun = 2000;

// What the view shows of the log, in its order, into path in the form its extension
// names (Unknown: refused with the reason). cancelled: the operator stopped it.
ExportOutcome ExportView(const ReceptionStore::CopySource& source, const ReceptionView& view,
                         const QString& path, const QDateTime& created,
                         IMemoryDialogs::Progress& progress, bool* cancelled = nullptr);

// The same through a store open on the calling thread.
ExportOutcome ExportView(const ReceptionStore& store, const ReceptionView& view,
                         const QString& path, const QDateTime& created,
                         IMemoryDialogs::Progress& progress, bool* cancelled = nullptr);

struct ImportOutcome {
    QString problem;  // the file could not be read or is no reception log, in words
    ReceptionBulk::AddManyOutcome added;
    QStringList skipped;  // rows that are no reception ("line 7: no valid UTC time")
    bool cancelled = false;
};

// The log's own CSV form at path into the log (those it holds already skipped).
ImportOutcome ImportCsv(const ReceptionStore::CopySource& source, const QString& path,
                        IMemoryDialogs::Progress& progress);

}  // namespace logbook
