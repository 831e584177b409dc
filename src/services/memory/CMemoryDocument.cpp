/*
 * Keeps a station list, its file name and its modified flag in step while commands load, save,
 * edit or close the list. The file commands ask through m_dialogs and then go through LoadFrom or
 * WriteTo, which convert between the list and bytes and leave the disk to m_io. Those two show no
 * messages and emit no signals: the calling command chooses the message, decides what becomes of
 * strFileName and announces the result. Closing, opening and leaving first deal with unsaved
 * changes, and each reads the outcome of a save in its own way.
 */
#include "services/memory/CMemoryDocument.h"

#include "services/memory/BroadcastSchedule.h"
#include "services/memory/StationListLogic.h"
#include "services/memory/StationRecall.h"

namespace {

// HasFileName compares with this text, so it has to match both the initial value of strFileName
// and the one ImportFile assigns.
const QString kNoName = QStringLiteral("NONAME");
const QString kAppTitle = QStringLiteral("Corvane Radio Control Panel");

}  // namespace

CMemoryDocument::CMemoryDocument(std::unique_ptr<IMemoryDialogs> dialogs,
                                 std::unique_ptr<IMemoryFileIO> io, QObject* parent)
    : QObject(parent), m_dialogs(std::move(dialogs)), m_io(std::move(io)) {
    // Only the file access has a default; m_dialogs is used without a null check, so the caller
    // must supply one.
    if (!m_io)
        m_io = std::make_unique<QtMemoryFileIO>();
}

CMemoryDocument::~CMemoryDocument() = default;

bool CMemoryDocument::HasFileName() const {
    return !strFileName.isEmpty() && strFileName != kNoName;
}

CStation* CMemoryDocument::StationAt(int position) {
    // The test is made on the signed value, before the cast would turn -1 into a huge index. The
    // pointer returned refers into the list itself, so it must not be kept across a call that
    // adds, removes or replaces stations.
    if (position < 0 || position >= Count())
        return nullptr;
    return &m_obPtr[static_cast<std::size_t>(position)];
}

void CMemoryDocument::Changed() {
    emit listChanged();
    emit fileStateChanged();
}

void CMemoryDocument::AppendStation(const CStation& station) {
    m_obPtr.push_back(station);
    m_DataModified = 1;
    Changed();
}

void CMemoryDocument::ReplaceStation(int position, const CStation& station) {
    // A position outside the list is ignored: no flag is set and no signal sent.
    if (CStation* s = StationAt(position)) {
        *s = station;
        m_DataModified = 1;
        Changed();
    }
}

void CMemoryDocument::DeleteStation(int position) {
    if (!StationAt(position))
        return;
    m_obPtr.erase(m_obPtr.begin() + position);
    m_DataModified = 1;
    Changed();
}

void CMemoryDocument::ReplaceStations(StationList stations) {
    // The previous stations end up in the parameter and are released when it goes out of scope.
    m_obPtr.swap(stations);
    Changed();
}

void CMemoryDocument::FreeStationMemory() {
    if (m_obPtr.empty())
        return;
    // Swapping with a temporary gives the storage back, where clear() could keep it reserved.
    StationList().swap(m_obPtr);
    Changed();
}

void CMemoryDocument::SetDataModified(bool modified) {
    // The flag is held as exactly 0 or 1 because SaveEnabled compares it with 1.
    const int value = modified ? 1 : 0;
    if (value == m_DataModified)
        return;
    m_DataModified = value;
    emit fileStateChanged();
}

// ---- reading and writing ----

CMemoryDocument::LoadOutcome CMemoryDocument::LoadFrom(const QString& path,
                                                       MemoryFileStatus* status) {
    QByteArray bytes;
    *status = m_io->Read(path, bytes);
    // Treating an oversized file as a format error makes the callers drop its name, so a later
    // Save cannot write over it.
    if (status->code == MemoryFileStatus::TooLarge) {
        status->reason = QStringLiteral("the file is far larger than any memory file");
        return LoadOutcome::FormatError;
    }
    if (status->code != MemoryFileStatus::Ok)
        return LoadOutcome::FileError;
    // Decoding goes into a local list, so m_obPtr and the flag change only once the whole file has
    // been understood. Callers must call Changed() afterwards.
    StationList read;
    const MemoryFileResult r = ReadMemoryFile(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), Kind(), read);
    if (!r.ok) {
        status->reason = QString::fromStdString(r.error);
        return LoadOutcome::FormatError;
    }
    m_obPtr.swap(read);
    m_DataModified = 0;
    return LoadOutcome::Loaded;
}

bool CMemoryDocument::WriteTo(const QString& path, MemoryFileStatus* status, QString* formatError) {
    std::string bytes;
    // The whole list is encoded before the disk is touched, so an encoding failure leaves an
    // existing file as it was. Only this failure fills formatError; the callers rely on that to
    // tell it from a disk error, for which status holds the reason.
    const MemoryFileResult r = WriteMemoryFile(m_obPtr, Kind(), bytes);
    if (!r.ok) {
        *formatError = QString::fromStdString(r.error);
        return false;
    }
    *status = m_io->Write(path, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return status->code == MemoryFileStatus::Ok;
}

void CMemoryDocument::ReportFormatError(const QString& path, const QString& reason) {
    m_dialogs->ShowMessage(kAppTitle,
                           QStringLiteral("%1 is not a memory file of the kind in use (*.%2): %3.")
                               .arg(path, QString::fromLatin1(MemoryFileExtension(Kind())), reason),
                           IMemoryDialogs::Icon::Critical);
}

void CMemoryDocument::ReportWriteError(const QString& path, const MemoryFileStatus& status,
                                       const QString& formatError) {
    const QString reason = formatError.isEmpty() ? status.reason : formatError;
    m_dialogs->ShowMessage(kAppTitle,
                           QStringLiteral("Unable to save the memory file %1: %2.\n"
                                          "The stations are still marked as not saved.")
                               .arg(path, reason),
                           IMemoryDialogs::Icon::Critical);
}

QString CMemoryDocument::AskSaveFileName() {
    return m_dialogs->GetSaveFileName(QString::fromLatin1(MemoryFileExtension(Kind())),
                                      QString::fromLatin1(MemoryFileFilter(Kind())));
}

// ---- file commands ----

void CMemoryDocument::RecallMemFile() {
    if (!HasFileName())
        return;
    MemoryFileStatus status;
    switch (LoadFrom(strFileName, &status)) {
        case LoadOutcome::Loaded:
            break;
        case LoadOutcome::FileError:
            // The settings reading has told the operator; the name stays, so a disk
            // mounted later finds the list again at the next start.
            break;
        case LoadOutcome::FormatError:
            ReportFormatError(strFileName, status.reason);
            // A later Save must not write over a file that could not be read.
            strFileName = kNoName;
            break;
    }
    // Needed after a failure too, since the name may have been dropped.
    Changed();
}

void CMemoryDocument::OpenFile() {
    // CloseFile returns nothing, so the flag is its answer: still set means the operator cancelled
    // or the save failed, and the open is abandoned.
    if (m_DataModified) {
        CloseFile();
        if (m_DataModified)
            return;
    }
    const QString path =
        m_dialogs->GetOpenFileName(QString::fromLatin1(MemoryFileExtension(Kind())),
                                   QString::fromLatin1(MemoryFileFilter(Kind())));
    if (path.isEmpty())
        return;
    // Emptied before loading, so that a failed load cannot leave the old stations under the new
    // file's name, where a Save would write them over that file.
    StationList().swap(m_obPtr);
    strFileName = path;
    MemoryFileStatus status;
    switch (LoadFrom(path, &status)) {
        case LoadOutcome::Loaded:
            break;
        case LoadOutcome::FileError:
            if (status.code == MemoryFileStatus::NotFound)
                m_dialogs->ShowMessage(QStringLiteral("Error- File Not Found"),
                                       QStringLiteral("Unable to locate file: ") + path,
                                       IMemoryDialogs::Icon::Warning);
            break;
        case LoadOutcome::FormatError:
            ReportFormatError(path, status.reason);
            strFileName = kNoName;
            break;
    }
    Changed();
}

void CMemoryDocument::CloseFile() {
    if (m_DataModified) {
        switch (m_dialogs->AskYesNoCancel(
            strFileName + QStringLiteral(" \n has beed modified ... Save Changes?"))) {
            case IMemoryDialogs::Answer::Cancel:
                return;
            case IMemoryDialogs::Answer::Yes:
                // A cancelled save dialog still closes the list; a failed write keeps it.
                if (Save() == SaveOutcome::Failed)
                    return;
                break;
            case IMemoryDialogs::Answer::No:
                break;
        }
    }
    StationList().swap(m_obPtr);
    strFileName = kNoName;
    // Set directly because Changed() emits fileStateChanged anyway; SetDataModified would emit it
    // a second time.
    m_DataModified = 0;
    Changed();
}

CMemoryDocument::SaveOutcome CMemoryDocument::Save() {
    if (!HasFileName()) {
        const QString path = AskSaveFileName();
        if (path.isEmpty())
            return SaveOutcome::Cancelled;
        // The name is taken before the write, so after a failed write the next Save tries the same
        // path without asking. It is announced at once because SetDataModified(false) stays silent
        // when the list was not modified.
        strFileName = path;
        emit fileStateChanged();
    }
    MemoryFileStatus status;
    QString formatError;
    if (!WriteTo(strFileName, &status, &formatError)) {
        ReportWriteError(strFileName, status, formatError);
        return SaveOutcome::Failed;
    }
    SetDataModified(false);
    return SaveOutcome::Saved;
}

void CMemoryDocument::SaveFile() {
    // The outcome can be dropped: Save has already reported a failure, and a cancel needs no
    // message.
    Save();
}

void CMemoryDocument::SaveAsFile() {
    const QString path = AskSaveFileName();
    if (path.isEmpty())
        return;
    MemoryFileStatus status;
    QString formatError;
    // The path stays local until the write succeeds, so a failure leaves the list with its former
    // file. The status code counts only while formatError is empty, because an encoding failure
    // never reaches the disk.
    if (!WriteTo(path, &status, &formatError)) {
        if (formatError.isEmpty() && status.code == MemoryFileStatus::AccessDenied)
            m_dialogs->ShowMessage(QStringLiteral("CFileException"),
                                   QStringLiteral("ERROR: Access to File Denied"),
                                   IMemoryDialogs::Icon::Warning);
        else
            ReportWriteError(path, status, formatError);
        return;  // nothing was saved, so the list stays marked modified
    }
    // The saved file is the list's file from now on: Save writes there, the memory
    // panel's title names it and the settings keep it for the next start.
    strFileName = path;
    // The signal is sent even if the flag was already 0, since the name may have changed.
    m_DataModified = 0;
    emit fileStateChanged();
}

bool CMemoryDocument::QueryExit() {
    // Answering No allows the exit with the flag still set. Unlike CloseFile, a cancelled save
    // dialog counts here as a refusal, so the exit is abandoned.
    if (!m_DataModified)
        return true;
    switch (m_dialogs->AskYesNoCancel(
        strFileName + QStringLiteral(" \n has beed modified ... Accept Changes?"))) {
        case IMemoryDialogs::Answer::Cancel:
            return false;
        case IMemoryDialogs::Answer::No:
            return true;
        case IMemoryDialogs::Answer::Yes:
            break;
    }
    // Leaving after a save that did not happen would lose the stations.
    return Save() == SaveOutcome::Saved;
}

// ---- tuning ----

std::optional<QString> CMemoryDocument::StationReadoutAt(double freqMHz) const {
    // An empty list gives no value at all, which differs from the blank text given when stations
    // exist but none matches.
    if (m_obPtr.empty())
        return std::nullopt;
    // The clock is read once, so all candidates are judged at the same moment; gmtime_r fills the
    // local utc instead of a buffer shared between threads.
    const std::time_t now = m_now();
    std::tm utc{};
    gmtime_r(&now, &utc);
    return StationReadoutText(m_obPtr, schedule::FindStationAt(m_obPtr, freqMHz, utc));
}

bool CMemoryDocument::OnMemorySelect(const CurrentStation& station) {
    if (!m_state || !m_submit)
        return false;
    const std::optional<receiver::Request> request = RecallRequest(station, *m_state);
    // A station that yields no request ends here as false without calling m_submit; otherwise the
    // receiver's own answer is passed on.
    return request && m_submit(*request);
}
