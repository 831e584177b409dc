#include "base/files/SafeFiles.h"

#include "base/files/HeldFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace safefile {

namespace {

FileStatus Failure(FileStatus::Code code, const QString& reason) {
    FileStatus s;
    s.code = code;
    s.reason = reason;
    return s;
}

FileStatus FromErrno(int e, FileStatus::Code fallback = FileStatus::OtherError) {
    switch (e) {
        case ENOENT:
        case ENOTDIR:
            return Failure(FileStatus::NotFound, DescribeError(e));
        case EACCES:
        case EPERM:
            return Failure(FileStatus::AccessDenied, DescribeError(e));
        case EROFS:
            return Failure(FileStatus::FolderReadOnly, DescribeError(e));
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return Failure(FileStatus::DiskFull, DescribeError(e));
        default:
            return Failure(fallback, DescribeError(e));
    }
}

std::string Native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The file a write should replace: where a symbolic link at path leads, link after
// link, so that a linked settings file stays linked and its temporary goes next to the
// file it replaces. A link that leads nowhere (yet) is written through as well: the
// file is made where the link points. False with the error for a loop of links.
bool ResolveTarget(const std::string& path, std::string* target, int* error) {
    std::string current = path;
    // The system's own limit on links followed in one lookup.
    constexpr int kMaxLinks = 40;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *target = current;
            return true;
        }
        std::string text(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), text.data(), text.size());
        if (n < 0 || static_cast<size_t>(n) >= text.size()) {
            *error = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        text.resize(static_cast<size_t>(n));
        if (text.empty()) {
            *error = ENOENT;
            return false;
        }
        // A relative link is relative to the folder the link is in.
        current = text.front() == '/' ? text : FolderOf(current) + "/" + text;
    }
    *error = ELOOP;
    return false;
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool WriteAll(int fd, const char* data, size_t size, int* error) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The temporary files of a save of name: "." name "." and the six letters or digits
// mkstemp puts in place of XXXXXX.
bool IsTemporaryOf(const std::string& entry, const std::string& name) {
    const std::string prefix = "." + name + ".";
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

// Whether any process this one can see has the file (device, inode) open.
bool OpenAnywhere(dev_t device, ino_t inode) {
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return true;  // cannot tell: leave the file alone
    bool found = false;
    while (!found) {
        const dirent* p = ::readdir(proc);
        if (!p)
            break;
        if (p->d_name[0] < '0' || p->d_name[0] > '9')
            continue;
        const std::string fds = std::string("/proc/") + p->d_name + "/fd";
        DIR* dir = ::opendir(fds.c_str());
        if (!dir)
            continue;  // gone, or another user's: that one's saves hold their lock
        while (const dirent* f = ::readdir(dir)) {
            if (f->d_name[0] == '.')
                continue;
            struct stat st {};
            if (::stat((fds + "/" + f->d_name).c_str(), &st) == 0 && st.st_dev == device &&
                st.st_ino == inode) {
                found = true;
                break;
            }
        }
        ::closedir(dir);
    }
    ::closedir(proc);
    return found;
}

// Removes what saves of name in folder that were killed have left: this program's own
// temporaries of that file, owned by this user, open in no living process and locked by
// no living save. Nothing else is touched.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> candidates;
    while (const dirent* e = ::readdir(dir)) {
        if (IsTemporaryOf(e->d_name, name))
            candidates.emplace_back(e->d_name);
    }
    ::closedir(dir);
    for (const std::string& entry : candidates) {
        const std::string path = folder + "/" + entry;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (OpenAnywhere(st.st_dev, st.st_ino))
            continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        // A save that is writing it holds its lock for as long as it lives.
        if (::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(path.c_str());
        }
        ::close(fd);
    }
}

}  // namespace

QString DescribeError(int e) {
    switch (e) {
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral("file not found");
        case EACCES:
        case EPERM:
            return QStringLiteral("permission denied");
        case EROFS:
            return QStringLiteral("folder is read-only");
        case ENOSPC:
            return QStringLiteral("disk full");
        case EDQUOT:
            return QStringLiteral("disk quota exceeded");
        case EFBIG:
            return QStringLiteral("file too large for the disk");
        case EIO:
            return QStringLiteral("input/output error");
        case EISDIR:
            return QStringLiteral("is a folder");
        case ENAMETOOLONG:
            return QStringLiteral("file name too long");
        case ELOOP:
            return QStringLiteral("too many symbolic links (a loop?)");
        default:
            return QString::fromLocal8Bit(std::strerror(e));
    }
}

namespace {

// Opens a regular file for reading without waiting on it; its size in *size.
FileStatus OpenRegular(const QString& path, int* fdOut, qint64* size) {
    if (path.isEmpty())
        return Failure(FileStatus::NotFound, DescribeError(ENOENT));
    // Opening it at all would drop the engine's locks on it.
    if (IsHeldFile(path))
        return Failure(FileStatus::AccessDenied, HeldFileReason());
    // O_NONBLOCK: opening a FIFO with no writer must not wait; the type check follows.
    const int fd = ::open(Native(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return FromErrno(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return FromErrno(e);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Failure(FileStatus::NotRegular, S_ISDIR(st.st_mode)
                                                   ? DescribeError(EISDIR)
                                                   : QStringLiteral("not a regular file"));
    }
    *fdOut = fd;
    *size = st.st_size;
    return {};
}

}  // namespace

FileStatus CheckReadableFile(const QString& path) {
    int fd = -1;
    qint64 size = 0;
    const FileStatus opened = OpenRegular(path, &fd, &size);
    if (opened.ok())
        ::close(fd);
    return opened;
}

FileStatus ReadRegularFileInPieces(
    const QString& path, qint64 maxBytes,
    const std::function<bool(const char*, std::size_t, qint64, qint64)>& piece) {
    int fd = -1;
    qint64 size = 0;
    const FileStatus opened = OpenRegular(path, &fd, &size);
    if (!opened.ok())
        return opened;
    if (size > maxBytes) {
        ::close(fd);
        return Failure(FileStatus::TooLarge, QStringLiteral("file too large"));
    }
    std::string buffer(1 << 20, '\0');
    qint64 done = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            ::close(fd);
            return FromErrno(e);
        }
        if (n == 0)
            break;
        // The file may grow while it is read; the limit holds all the same.
        if (done + n > maxBytes) {
            ::close(fd);
            return Failure(FileStatus::TooLarge, QStringLiteral("file too large"));
        }
        done += n;
        if (!piece(buffer.data(), static_cast<std::size_t>(n), done, std::max(size, done)))
            break;
    }
    ::close(fd);
    return {};
}

FileStatus ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& data) {
    QByteArray bytes;
    const FileStatus status = ReadRegularFileInPieces(
        path, maxBytes, [&bytes](const char* piece, std::size_t size, qint64, qint64 total) {
            if (bytes.isEmpty())
                bytes.reserve(static_cast<qsizetype>(total));
            bytes.append(piece, static_cast<qsizetype>(size));
            return true;
        });
    if (status.ok())
        data.swap(bytes);
    return status;
}

FileStatus WriteFileAtomically(const QString& path, const QByteArray& data) {
    return WriteFileAtomicallyInPieces(path, [&data](QByteArray& piece) {
        piece = data;
        return Piece::Last;
    });
}

FileStatus WriteFileAtomicallyInPieces(const QString& path,
                                       const std::function<Piece(QByteArray& piece)>& next) {
    if (path.isEmpty())
        return Failure(FileStatus::NotFound, DescribeError(ENOENT));
    // Replacing it would cut the engine off from its file.
    if (IsHeldFile(path))
        return Failure(FileStatus::AccessDenied, HeldFileReason());
    std::string target;
    int linkError = 0;
    if (!ResolveTarget(Native(path), &target, &linkError))
        return FromErrno(linkError);
    const std::string folder = FolderOf(target);

    mode_t mode = 0666 & ~CurrentUmask();
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode))
            return Failure(FileStatus::NotRegular, S_ISDIR(existing.st_mode)
                                                       ? DescribeError(EISDIR)
                                                       : QStringLiteral("not a regular file"));
        // A write-protected file is not replaced behind the owner's back.
        if (::access(target.c_str(), W_OK) != 0)
            return Failure(FileStatus::AccessDenied, QStringLiteral("the file is write-protected"));
        mode = existing.st_mode & 07777;
    }
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0) {
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR)
            return Failure(FileStatus::NotFound, QStringLiteral("the folder %1 is not there")
                                                     .arg(QFile::decodeName(folder.c_str())));
        return FromErrno(e);
    }

    const size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    RemoveStaleTemporaries(folder, name);
    std::string temp = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        const int e = errno;
        if (e == EACCES || e == EPERM || e == EROFS)
            return Failure(FileStatus::FolderReadOnly,
                           e == EROFS ? DescribeError(EROFS)
                                      : QStringLiteral("folder is read-only for this user"));
        return FromErrno(e);
    }
    // Held until the file is renamed or removed: it tells a later save that this one
    // is alive.
    ::flock(fd, LOCK_EX | LOCK_NB);
    int error = 0;
    bool ok = true;
    bool abandoned = false;
    QByteArray piece;
    for (Piece p = Piece::More; ok && p == Piece::More;) {
        piece.clear();
        p = next(piece);
        if (p == Piece::GiveUp) {
            abandoned = true;
            ok = false;
            break;
        }
        ok = WriteAll(fd, piece.constData(), static_cast<size_t>(piece.size()), &error);
    }
    if (ok && ::fchmod(fd, mode) != 0) {
        // Keeping the permissions is not worth losing the save over (a file of another
        // group, say); the contents matter.
    }
    if (ok && ::fsync(fd) != 0) {
        error = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return abandoned ? Failure(FileStatus::OtherError, QStringLiteral("abandoned"))
                         : FromErrno(error);
    }
    // The rename itself reaches the disk with the folder.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

}  // namespace safefile
