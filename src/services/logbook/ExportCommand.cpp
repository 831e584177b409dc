#include "services/logbook/ExportCommand.h"

#include <QDateTime>
#include <QFileInfo>

#include "services/logbook/LogExport.h"
#include "services/logbook/LogTransfer.h"
#include "services/logbook/ReceptionStore.h"

namespace logbook {

int RunExportLog(const QString& logPath, const QString& target, std::FILE* out, std::FILE* err) {
    auto fail = [err](const QString& why) {
        std::fprintf(err, "varnel: %s\n", qPrintable(why));
        return 1;
    };
    if (ExportFormatFor(target) == ExportFormat::Unknown) {
        return fail(UnknownExportFormatMessage(target));
    }
    if (!QFileInfo::exists(logPath)) {
        return fail(QStringLiteral("there is no reception log at %1.").arg(logPath));
    }
    // Only read: a read-only log, another user's or one another program is writing is
    // exported all the same, and nothing next to it changes.
    ReceptionStore store;
    const StoreStatus status = store.Open(logPath, ReceptionStore::Access::ReadOnly);
    if (!status.ok()) {
        return fail(status.message);
    }
    // A run of receptions at a time, oldest first: a log of any size.
    struct Silent : IMemoryDialogs::Progress {
        void Report(qint64, qint64) override {}
        bool Cancelled() const override { return false; }
    } silent;
    const ExportOutcome outcome =
        ExportView(store, ReceptionView(), target, QDateTime::currentDateTimeUtc(), silent);
    if (!outcome.ok) {
        return fail(outcome.message);
    }
    std::fprintf(out, "%d receptions written to %s\n", outcome.count, qPrintable(target));
    return 0;
}

}  // namespace logbook
