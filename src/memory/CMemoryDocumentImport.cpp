// The memory list's exchange with other programs: comma-delimited station files and
// broadcast schedules in, comma-delimited files out.
#include <string_view>

#include "files/SafeFiles.h"
#include "memory/BroadcastSchedule.h"
#include "memory/CMemoryDocument.h"
#include "memory/CdfFile.h"

namespace {

// Station lists and schedules stay far below this: a season's schedule is about 1 MB, and
// a whole memory file's stations as text a few MB.
constexpr qint64 kMaxImportBytes = 32LL * 1024 * 1024;

const QString kAppTitle = QStringLiteral("Corvane Radio Control Panel");
const QString kCdfSuffix = QStringLiteral("cdf");
const QString kExportFilter = QStringLiteral("Memory Files (*.cdf);;All files (*)");
const QString kImportFilter =
    QStringLiteral("Memory Files (*.cdf);;Broadcast schedules (*.csv *.txt);;All files (*)");

// The lines that gave no station, the first few by number and reason.
QString SkippedLines(const std::vector<cdf::LineProblem>& skipped) {
    constexpr std::size_t kShown = 8;
    QString text;
    for (std::size_t i = 0; i < skipped.size() && i < kShown; ++i) {
        text += QStringLiteral("\nLine %1: %2.")
                    .arg(skipped[i].line)
                    .arg(QString::fromLatin1(skipped[i].reason.c_str()));
    }
    if (skipped.size() > kShown) {
        text += QStringLiteral("\n... and %1 more.").arg(skipped.size() - kShown);
    }
    return text;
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
    const QString path = m_dialogs->GetOpenFileName(kCdfSuffix, kImportFilter);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    const safefile::FileStatus status = safefile::ReadRegularFile(path, kMaxImportBytes, bytes);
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
    const std::string_view content(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    cdf::ImportResult read =
        schedule::IsSchedule(content) ? schedule::ParseFile(content) : cdf::ParseFile(content);
    if (read.stations.empty() && !read.skipped.empty()) {
        m_dialogs->ShowMessage(kAppTitle,
                               QStringLiteral("%1 holds no station that could be imported; "
                                              "the station list is unchanged.%2")
                                   .arg(path, SkippedLines(read.skipped)),
                               IMemoryDialogs::Icon::Warning);
        return;
    }
    const bool isSchedule = schedule::IsSchedule(content);
    m_obPtr.swap(read.stations);
    strFileName = QStringLiteral("NONAME");
    m_DataModified = 1;
    Changed();
    // A schedule says how much of it came in; a memory file is silent when it was whole.
    if (!read.skipped.empty() || isSchedule) {
        m_dialogs->ShowMessage(
            kAppTitle,
            ImportSummary(m_obPtr.size(), path, read.skipped.size()) + SkippedLines(read.skipped),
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
