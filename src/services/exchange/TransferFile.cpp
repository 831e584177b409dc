/*
 * Opens an existing transfer file and reads or writes parts of its record at fixed offsets. Open
 * makes its checks in order and hands out an object only when all of them pass; that object owns
 * the descriptor and closes it when destroyed. Reading and writing carry their own positions, so
 * they can be mixed in any order without seeking.
 */
#include "services/exchange/TransferFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/files/HeldFiles.h"
#include "base/files/SafeFiles.h"

namespace exchange {
namespace {

void SetError(std::string* error, const std::string& text) {
    if (error) {
        *error = text;
    }
}

}  // namespace

std::unique_ptr<TransferFile> TransferFile::Open(const std::string& path, std::string* error,
                                                 bool* notWritable) {
    if (notWritable) {
        *notWritable = false;
    }
    if (path.empty()) {
        SetError(error, "no file name");
        return nullptr;
    }
    // Devices and FIFOs are not even opened (opening some has effects of its own);
    // O_NONBLOCK and the second look at the open file cover a name swapped in between.
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) {
        SetError(error, safefile::DescribeError(errno).toStdString());
        return nullptr;
    }
    if (!S_ISREG(named.st_mode)) {
        SetError(error, "not a regular file");
        return nullptr;
    }
    // Refused before the open, with notWritable still false, so a caller can tell this from
    // missing write permission.
    if (safefile::IsHeldFile(QString::fromLocal8Bit(path.c_str()))) {
        SetError(error, safefile::HeldFileReason().toStdString());
        return nullptr;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Kept at once, because later calls may overwrite errno before the reason is put into
        // words.
        const int e = errno;
        if (notWritable && (e == EACCES || e == EPERM || e == EROFS || e == ETXTBSY)) {
            *notWritable = true;
        }
        SetError(error, safefile::DescribeError(e).toStdString());
        return nullptr;
    }
    struct stat st {};
    // Asks the descriptor, not the name, so the answer holds for the very file that will be read
    // and written.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        SetError(error, "not a regular file");
        return nullptr;
    }
    // The constructor is private, which std::make_unique cannot reach.
    return std::unique_ptr<TransferFile>(new TransferFile(fd));
}

TransferFile::~TransferFile() {
    ::close(m_fd);
}

bool TransferFile::ReadRecord(Record& record) {
    std::size_t got = 0;
    while (got < record.size()) {
        const ssize_t n =
            ::pread(m_fd, record.data() + got, record.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the file ended before 37 bytes. On false the record may be partly filled, so
        // its content must not be used.
        if (n <= 0) {
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

bool TransferFile::Write(int offset, const void* bytes, int count, std::string* error) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    int done = 0;
    // A write may take fewer bytes than asked: if 3 of 7 go out, the next round starts 3 further
    // on in both buffer and file. After a failure the bytes already written stay in the file.
    while (done < count) {
        const ssize_t n = ::pwrite(m_fd, p + done, static_cast<std::size_t>(count - done),
                                   static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            SetError(error,
                     n < 0 ? safefile::DescribeError(errno).toStdString() : "nothing was written");
            return false;
        }
        done += static_cast<int>(n);
    }
    return true;
}

// The range is not checked here: first and count must stay within the record's 37 bytes.
bool TransferFile::WriteRange(const Record& record, int first, int count, std::string* error) {
    return Write(first, record.data() + first, count, error);
}

}  // namespace exchange
