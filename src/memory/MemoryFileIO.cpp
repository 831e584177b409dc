/*
 * Moves whole files between the disk and a QByteArray, and turns Qt's error state into a status
 * code with Qt's error text as the reason. Reading fills the caller's buffer only after everything
 * has succeeded. Writing goes through QSaveFile, so unless the direct fallback is used the target
 * changes only at commit and a failed save keeps the old contents.
 */
#include "memory/MemoryFileIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

MemoryFileStatus Failure(MemoryFileStatus::Code code, const QString& reason) {
    MemoryFileStatus s;
    s.code = code;
    s.reason = reason;
    return s;
}

}  // namespace

MemoryFileStatus QtMemoryFileIO::Read(const QString& path, QByteArray& data) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // Existence is asked first, since a missing file is not readable either and would
        // otherwise count as access denied.
        if (!QFileInfo::exists(path))
            return Failure(MemoryFileStatus::NotFound, f.errorString());
        if (f.error() == QFileDevice::PermissionsError || !QFileInfo(path).isReadable())
            return Failure(MemoryFileStatus::AccessDenied, f.errorString());
        return Failure(MemoryFileStatus::OtherError, f.errorString());
    }
    if (f.size() > kMaxFileSize)
        return Failure(MemoryFileStatus::TooLarge, QStringLiteral("file too large"));
    // Asks for one byte beyond the limit, so that a file that grew after the size check is refused
    // below instead of being cut short.
    QByteArray bytes = f.read(kMaxFileSize + 1);
    if (f.error() != QFileDevice::NoError)
        return Failure(MemoryFileStatus::OtherError, f.errorString());
    if (bytes.size() > kMaxFileSize)
        return Failure(MemoryFileStatus::TooLarge, QStringLiteral("file too large"));
    data.swap(bytes);
    return {};
}

MemoryFileStatus QtMemoryFileIO::Write(const QString& path, const QByteArray& data) {
    QSaveFile f(path);
    // A writable file in a folder where no temporary file can be made is still saved.
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly)) {
        const QFileInfo info(path);
        const bool denied =
            f.error() == QFileDevice::PermissionsError || (info.exists() && !info.isWritable()) ||
            (!info.exists() && info.dir().exists() && !QFileInfo(info.absolutePath()).isWritable());
        return Failure(denied ? MemoryFileStatus::AccessDenied : MemoryFileStatus::OtherError,
                       f.errorString());
    }
    if (f.write(data) != data.size()) {
        // Copied before cancelWriting, which puts its own error in place of the one that explains
        // the failure.
        const QString reason = f.errorString();
        f.cancelWriting();
        return Failure(MemoryFileStatus::OtherError, reason);
    }
    if (!f.commit())
        return Failure(MemoryFileStatus::OtherError, f.errorString());
    return {};
}
