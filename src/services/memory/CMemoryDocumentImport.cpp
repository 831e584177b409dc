// The memory list's exchange with other programs: comma-delimited station files and
// broadcast schedules in, comma-delimited files out.
#include <string_view>

#include "base/files/SafeFiles.h"
#include "services/memory/BroadcastSchedule.h"
#include "services/memory/CMemoryDocument.h"
#include "services/memory/CdfFile.h"
#include "services/memory/StationImport.h"

#include <QFileInfo>

namespace {

// The file is read in pieces and costs memory only for the stations kept, so the limit
// is on the time it takes: a season's schedule is about 1 MB, a whole memory file's
// stations as text a few MB.
constexpr qint64 kMaxImportBytes = 1024LL * 1024 * 1024;

const QString kAppTitle = QStringLiteral("Corvane Radio Control Panel");
const QString kCdfSuffix = QStringLiteral("cdf");
const QString kExportFilter = QStringLiteral("Memory Files (*.cdf);;All files (*)");
// Both kinds the import reads, together first and then each on its own.
const QString kImportFilter = QStringLiteral(
    "Station lists (*.cdf *.csv *.txt);;Memory Files (*.cdf);;Broadcast schedules (*.csv "
    "*.txt);;All files (*)");

// The lines that gave no station, the first few by number and reason.
QString SkippedLines(const cdf::ImportResult& read) {
    constexpr std::size_t kShown = 8;
    QString text;
    for (std::size_t i = 0; i < read.skipped.size() && i < kShown; ++i) {
        const std::string& reason = read.skipped[i].reason;
        text += QStringLiteral("\nLine %1: %2.")
                    .arg(read.skipped[i].line)
                    .arg(QString::fromLatin1(reason.data(), static_cast<qsizetype>(reason.size())));
    }
    if (read.skippedLines > kShown) {
        text += QStringLiteral("\n... and %1 more.").arg(read.skippedLines - kShown);
    }
    return text;
}

// What was left out at the memory file's limit, as a sentence of its own after
// separator (or nothing).
QString LeftOut(const cdf::ImportResult& read, const QString& separator) {
    if (read.leftOut == 0)
        return QString();
    return separator +
           QStringLiteral(
               "A memory file holds at most %1 stations: %2 more lines "
               "with stations were left out.")
               .arg(QString::number(kMaxStationsPerFile), QString::number(read.leftOut));
}

// The stations whose texts lost characters on the way into the memory file's 8-bit
// text, as a sentence of its own after separator (or nothing).
QString Replaced(const cdf::ImportResult& read, const QString& separator) {
    if (read.replacedStations == 0)
        return QString();
    return separator +
           (read.replacedStations == 1
                ? QStringLiteral("1 station had characters the memory file cannot hold (it "
                                 "keeps 8-bit text); they were replaced by ?.")
                : QStringLiteral("%1 stations had characters the memory file cannot hold (it "
                                 "keeps 8-bit text); they were replaced by ?.")
                      .arg(read.replacedStations));
}

// "12 stations were imported from path; 1 line was skipped:", in the right numbers.
QString ImportSummary(std::size_t stations, const QString& path, std::size_t skipped) {
    QString text =
        stations == 1 ? QStringLiteral("1 station was imported from %1").arg(path)
                      : QStringLiteral("%1 stations were imported from %2").arg(stations).arg(path);
    if (skipped == 0)
        return text + QLatin1Char('.');
    return text + (skipped == 1 ? QStringLiteral("; 1 line was skipped:")
                                : QStringLiteral("; %1 lines were skipped:").arg(skipped));
}

}  // namespace

bool CMemoryDocument::AskToSaveBeforeReplacing() {
    if (!m_DataModified)
        return true;
    switch (m_dialogs->AskYesNoCancel(strFileName +
                                      QStringLiteral(" \n has beed modified ... Save Changes?"))) {
        case IMemoryDialogs::Answer::Cancel:
            return false;
        case IMemoryDialogs::Answer::No:
            return true;
        case IMemoryDialogs::Answer::Yes:
            break;
    }
    // A save that did not happen (cancelled or failed) keeps the stations.
    return Save() == SaveOutcome::Saved;
}

void CMemoryDocument::ImportFile() {
    if (!AskToSaveBeforeReplacing())
        return;
    const QString path =
        m_dialogs->GetImportFileName(QStringLiteral("Import"), kCdfSuffix, kImportFilter);
    if (path.isEmpty())
        return;
    if (m_Importing)
        return;
    m_Importing = true;
    // Read off the window's thread: the work sees only its own reader and the file.
    cdf::ImportResult read;
    safefile::FileStatus status;
    bool cancelled = false;
    const qint64 size = QFileInfo(path).size();
    m_dialogs->RunWithProgress(
        QStringLiteral("Reading %1 ...").arg(QFileInfo(path).fileName()), size,
        [&](IMemoryDialogs::Progress& progress) {
            stationimport::StationFileReader reader;
            status = safefile::ReadRegularFileInPieces(
                path, kMaxImportBytes,
                [&](const char* bytes, std::size_t n, qint64 done, qint64 total) {
                    reader.Feed(std::string_view(bytes, n));
                    progress.Report(done, total);
                    return !progress.Cancelled() && !reader.Refused();
                });
            cancelled = progress.Cancelled();
            if (status.ok() && !cancelled) {
                read = reader.Finish();
            }
        });
    m_Importing = false;
    if (cancelled)
        return;  // the operator's choice: the list stays as it was
    if (!status.ok()) {
        m_dialogs->ShowMessage(
            kAppTitle,
            QStringLiteral("Unable to import %1: %2.\nThe station list is unchanged.")
                .arg(path, status.code == safefile::FileStatus::TooLarge
                               ? QStringLiteral("the file is larger than %1 MB")
                                     .arg(kMaxImportBytes / (1024 * 1024))
                               : status.reason),
            IMemoryDialogs::Icon::Warning);
        return;
    }
    if (!read.refused.empty()) {
        m_dialogs->ShowMessage(kAppTitle,
                               QStringLiteral("Unable to import %1: %2.\nThe station list is "
                                              "unchanged.")
                                   .arg(path, QString::fromLatin1(read.refused.c_str())),
                               IMemoryDialogs::Icon::Warning);
        return;
    }
    if (read.stations.empty() && read.skippedLines > 0) {
        m_dialogs->ShowMessage(kAppTitle,
                               QStringLiteral("%1 holds no station that could be imported; "
                                              "the station list is unchanged.%2")
                                   .arg(path, SkippedLines(read)),
                               IMemoryDialogs::Icon::Warning);
        return;
    }
    m_obPtr.swap(read.stations);
    StationList().swap(read.stations);
    strFileName = QStringLiteral("NONAME");
    m_DataModified = 1;
    Changed();
    // How much came in, a schedule's or a comma-delimited file's alike.
    {
        const QString separator =
            read.skippedLines > 0 ? QStringLiteral("\n\n") : QStringLiteral(" ");
        m_dialogs->ShowMessage(kAppTitle,
                               ImportSummary(Count(), path, read.skippedLines) +
                                   SkippedLines(read) + LeftOut(read, separator) +
                                   Replaced(read, separator),
                               IMemoryDialogs::Icon::Information);
    }
}

void CMemoryDocument::ExportFile() {
    const QString path = m_dialogs->GetSaveFileName(kCdfSuffix, kExportFilter);
    if (path.isEmpty())
        return;
    const std::string bytes = cdf::ExportFile(m_obPtr);
    const MemoryFileStatus status =
        m_io->Write(path, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (status.code != MemoryFileStatus::Ok) {
        m_dialogs->ShowMessage(
            kAppTitle,
            QStringLiteral("Unable to export the stations to %1: %2.").arg(path, status.reason),
            IMemoryDialogs::Icon::Critical);
    }
}
