/*
 * Carries memory files to and from disk through the safefile functions and translates their status
 * codes into MemoryFileStatus, passing the reason text along for failures.
 */
#include "services/memory/MemoryFileIO.h"

#include "base/files/SafeFiles.h"

namespace {

MemoryFileStatus Failure(MemoryFileStatus::Code code, const QString& reason) {
    MemoryFileStatus s;
    s.code = code;
    s.reason = reason;
    return s;
}

}  // namespace

MemoryFileStatus QtMemoryFileIO::Read(const QString& path, QByteArray& data) {
    const safefile::FileStatus r = safefile::ReadRegularFile(path, kMaxFileSize, data);
    switch (r.code) {
        case safefile::FileStatus::Ok:
            // A default MemoryFileStatus has the code Ok and an empty reason.
            return {};
        case safefile::FileStatus::NotFound:
            return Failure(MemoryFileStatus::NotFound, r.reason);
        case safefile::FileStatus::AccessDenied:
            return Failure(MemoryFileStatus::AccessDenied, r.reason);
        case safefile::FileStatus::TooLarge:
            return Failure(MemoryFileStatus::TooLarge, r.reason);
        // Any other code has no counterpart in MemoryFileStatus; the reason text still tells what
        // happened.
        default:
            return Failure(MemoryFileStatus::OtherError, r.reason);
    }
}

MemoryFileStatus QtMemoryFileIO::Write(const QString& path, const QByteArray& data) {
    // Never written in place: a file that cannot be replaced in one step is not saved.
    const safefile::FileStatus r = safefile::WriteFileAtomically(path, data);
    if (r.ok())
        return {};
    // Only a denied access keeps its own code when writing; all other failures are told apart by
    // their reason alone.
    return Failure(r.code == safefile::FileStatus::AccessDenied ? MemoryFileStatus::AccessDenied
                                                                : MemoryFileStatus::OtherError,
                   r.reason);
}
