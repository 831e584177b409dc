#pragma once
// Reading and writing the program's files without surprises. Reads take only regular
// files (a FIFO, a device or a folder named like a settings or memory file is refused at
// once instead of blocking or reading without end) and never more than the caller's
// limit. Writes replace the file in one step: the new contents go to a temporary file in
// the same folder, reach the disk, and are then renamed over the old file, so a crash, a
// kill or a full disk leaves either the old file or the new one, never a part of either.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <functional>

namespace safefile {

struct FileStatus {
    enum Code {
        Ok,
        NotFound,
        NotRegular,      // a folder, FIFO, device or socket
        AccessDenied,    // the file is not readable, or is write-protected
        FolderReadOnly,  // no new file can be made in the folder
        DiskFull,
        TooLarge,
        OtherError,
    };
    Code code = Ok;
    QString reason;  // what went wrong, in words for the operator ("disk full")

    bool ok() const { return code == Ok; }
};

// Reads the whole of a regular file of at most maxBytes bytes into data (left alone on
// failure).
FileStatus ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& data);

// Reads a regular file of at most maxBytes bytes in pieces: piece(bytes, size, done,
// total) gets each in turn, with the bytes read so far and the file's size, and returns
// false to stop reading (the result is then Ok).
FileStatus ReadRegularFileInPieces(const QString& path, qint64 maxBytes,
                                   const std::function<bool(const char* bytes, std::size_t size,
                                                            qint64 done, qint64 total)>& piece);

// Whether path names a regular file this program may read, without reading it (and
// without waiting on a FIFO): Ok, NotFound, NotRegular or AccessDenied with the reason.
FileStatus CheckReadableFile(const QString& path);

// Replaces the file at path (or the file a symbolic link there leads to, through any
// chain of links, even one that leads to no file yet) by data in one step, keeping the
// old file's permissions. A new file gets the usual permissions for
// the user's umask. On failure the old file is untouched and no temporary file is left.
// The temporary is ".name.XXXXXX" next to the file; what earlier saves of the file left
// there when they were killed (such a name, this user's, open in no process and locked
// by no save) is removed first.
FileStatus WriteFileAtomically(const QString& path, const QByteArray& data);

// The same with the data made a piece at a time (a file larger than what should be held
// in memory): next fills piece with the next bytes and says whether more follow; GiveUp
// abandons the write, the old file untouched and no temporary left (the status is then
// OtherError, reason "abandoned").
enum class Piece { More, Last, GiveUp };
FileStatus WriteFileAtomicallyInPieces(const QString& path,
                                       const std::function<Piece(QByteArray& piece)>& next);

// Words for an errno value, as the messages show them.
QString DescribeError(int errorNumber);

}  // namespace safefile
