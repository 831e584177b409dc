/*
 * Moves receptions between the store and a file, telling the caller's progress object how far it
 * is and asking it whether to stop. Export pulls: the file writer calls back for one piece after
 * another, and the callback reads the next run from the store and formats it with ExportWriter.
 * Import pushes: the file is read and parsed whole, then handed to ReceptionBulk in one call. Both
 * report failure in the returned outcome.
 */
#include "services/logbook/LogTransfer.h"

#include "base/files/SafeFiles.h"
#include "services/logbook/LogCsvImport.h"
#include "services/logbook/ReceptionBulk.h"
#include "services/logbook/ReceptionPages.h"

namespace logbook {

ExportOutcome ExportView(const ReceptionStore::CopySource& source, const ReceptionView& view,
                         const QString& path, const QDateTime& created,
                         IMemoryDialogs::Progress& progress, bool* cancelled) {
    if (cancelled) {
        *cancelled = false;
    }
    // Checked here as well as in the overload below, so that a bad name is refused before a
    // connection is opened.
    if (ExportFormatFor(path) == ExportFormat::Unknown) {
        ExportOutcome outcome;
        outcome.message = UnknownExportFormatMessage(path);
        return outcome;
    }
    ReceptionStore copy;
    const StoreStatus opened = copy.OpenCopy(source);
    if (!opened.ok()) {
        ExportOutcome outcome;
        outcome.message = opened.message;
        return outcome;
    }
    return ExportView(copy, view, path, created, progress, cancelled);
}

ExportOutcome ExportView(const ReceptionStore& copy, const ReceptionView& view, const QString& path,
                         const QDateTime& created, IMemoryDialogs::Progress& progress,
                         bool* cancelled) {
    ExportOutcome outcome;
    if (cancelled) {
        *cancelled = false;
    }
    const ExportFormat format = ExportFormatFor(path);
    if (format == ExportFormat::Unknown) {
        outcome.message = UnknownExportFormatMessage(path);
        return outcome;
    }
    const int total = std::max(0, ReceptionPages(copy).Count(view));
    ExportWriter writer(format, created);
    bool begun = false;
    bool stopped = false;
    int done = 0;
    Reception last;
    // The callback runs once per piece, with begun, done and last carrying the state between
    // calls. 4500 receptions take five calls: the opening part, runs of 2000, 2000 and 500, then
    // an empty run that brings End. An empty view still gets its opening and closing parts.
    const safefile::FileStatus written =
        safefile::WriteFileAtomicallyInPieces(path, [&](QByteArray& piece) {
            if (progress.Cancelled()) {
                stopped = true;
                return safefile::Piece::GiveUp;
            }
            if (!begun) {
                begun = true;
                piece = writer.Begin();
                return safefile::Piece::More;
            }
            // On from the last reception written: every run costs the same, however far
            // into the log it is.
            const std::vector<Reception> run =
                done == 0 ? ReceptionPages(copy).Rows(view, 0, kTransferRun)
                          : ReceptionPages(copy).RowsAfter(view, last, kTransferRun);
            if (run.empty()) {
                piece = writer.End();
                return safefile::Piece::Last;
            }
            piece = writer.Records(run);
            done += static_cast<int>(run.size());
            // The next call reads on from this reception, so it must be set before the piece is
            // handed back.
            last = run.back();
            // Should more receptions turn up than were counted, the larger number keeps done from
            // passing the total.
            progress.Report(done, std::max(total, done));
            return safefile::Piece::More;
        });
    // Tested before the write's status, so that a cancelled export is reported as cancelled and
    // not as a failed write.
    if (stopped) {
        if (cancelled) {
            *cancelled = true;
        }
        outcome.message = QStringLiteral("The export to %1 was cancelled.").arg(path);
        return outcome;
    }
    if (!written.ok()) {
        outcome.message = QStringLiteral("%1 could not be written: %2.").arg(path, written.reason);
        return outcome;
    }
    outcome.ok = true;
    outcome.count = done;
    return outcome;
}

ImportOutcome ImportCsv(const ReceptionStore::CopySource& source, const QString& path,
                        IMemoryDialogs::Progress& progress) {
    ImportOutcome outcome;
    QByteArray bytes;
    const safefile::FileStatus read = safefile::ReadRegularFile(path, kMaxCsvBytes, bytes);
    if (!read.ok()) {
        outcome.problem = QStringLiteral("%1 could not be read: %2.").arg(path, read.reason);
        return outcome;
    }
    if (progress.Cancelled()) {
        outcome.cancelled = true;
        return outcome;
    }
    CsvImport parsed = ParseLogCsv(bytes);
    // Releases the raw file, up to kMaxCsvBytes, before the rows go to the store; parsed holds its
    // own text.
    bytes = QByteArray();
    if (!parsed.error.isEmpty()) {
        outcome.problem = QStringLiteral("%1: %2").arg(path, parsed.error);
        return outcome;
    }
    outcome.skipped = parsed.skipped;
    ReceptionStore copy;
    const StoreStatus opened = copy.OpenCopy(source);
    if (!opened.ok()) {
        outcome.problem = opened.message;
        return outcome;
    }
    // The callback reports first and then answers whether to go on; false asks AddMany to stop.
    outcome.added =
        ReceptionBulk(copy).AddMany(std::move(parsed.receptions), [&](int done, int total) {
            progress.Report(done, total);
            return !progress.Cancelled();
        });
    outcome.cancelled = outcome.added.cancelled;
    return outcome;
}

}  // namespace logbook
