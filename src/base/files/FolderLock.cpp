#include "base/files/FolderLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QSysInfo>
#include <cerrno>
#include <chrono>
#include <thread>

#include "base/files/SafeFiles.h"

namespace safefile {

namespace {

// A holder's lines are short; a larger file is read no further.
constexpr qsizetype kMaxHolderBytes = 4096;
constexpr qsizetype kMaxFieldChars = 64;
// How long a program that has just taken the lock is given to say who it is.
constexpr int kHolderWaitSteps = 50;
constexpr auto kHolderWaitStep = std::chrono::milliseconds(20);

QByteArray ReadAll(int fd) {
    QByteArray text(kMaxHolderBytes, '\0');
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pread(fd, text.data() + done, static_cast<size_t>(text.size() - done),
                                  static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    text.truncate(done);
    return text;
}

// A name from the file as it may be shown: printable, short.
QString Field(const QByteArray& value) {
    QString text = QString::fromUtf8(value).trimmed();
    text.truncate(kMaxFieldChars);
    for (QChar& c : text) {
        if (!c.isPrint())
            c = QLatin1Char('?');
    }
    return text;
}

QByteArray HolderText(const QString& program) {
    return "program=" + program.toUtf8() + "\npid=" + QByteArray::number(::getpid()) +
           "\nhost=" + QSysInfo::machineHostName().toUtf8() +
           "\nstarted=" + QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() + '\n';
}

bool WriteHolder(int fd, const QByteArray& text) {
    if (::ftruncate(fd, 0) != 0)
        return false;
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t n =
            ::pwrite(fd, text.constData() + done, static_cast<size_t>(text.size() - done),
                     static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Whether the lines read name the program that holds the lock now, rather than none yet
// or one that has gone (a program killed here leaves its lines behind for the next).
bool NamesALivingHolder(const FolderLock::Holder& holder) {
    if (holder.pid <= 0 || holder.program.isEmpty())
        return false;
    if (holder.host != QSysInfo::machineHostName())
        return true;  // another host's processes cannot be seen from here
    return ::kill(static_cast<pid_t>(holder.pid), 0) == 0 || errno == EPERM;
}

}  // namespace

FolderLock::~FolderLock() {
    Release();
}

FolderLock::Holder FolderLock::ParseHolder(const QByteArray& text) {
    Holder holder;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if (key == "program") {
            holder.program = Field(value);
        } else if (key == "host") {
            holder.host = Field(value);
        } else if (key == "pid") {
            bool ok = false;
            const qint64 pid = value.toLongLong(&ok);
            holder.pid = ok && pid > 0 ? pid : 0;
        } else if (key == "started") {
            const QDateTime started =
                QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
            holder.started = started.isValid() ? started : QDateTime();
        }
    }
    return holder;
}

QString FolderLock::Describe(const Holder& holder) {
    QStringList details;
    if (holder.pid > 0) {
        QString process = QStringLiteral("process %1").arg(holder.pid);
        if (!holder.host.isEmpty())
            process += QStringLiteral(" on ") + holder.host;
        details << process;
    } else if (!holder.host.isEmpty()) {
        details << QStringLiteral("on ") + holder.host;
    }
    if (holder.started.isValid()) {
        details << QStringLiteral("started ") +
                       holder.started.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    const QString who =
        holder.program.isEmpty()
            ? (details.isEmpty() ? QStringLiteral("another program") : QStringLiteral("a program"))
            : holder.program;
    return details.isEmpty()
               ? who
               : who + QStringLiteral(" (") + details.join(QStringLiteral(", ")) + QLatin1Char(')');
}

FolderLock::Outcome FolderLock::Acquire(const QString& folder, const QString& program) {
    Release();
    m_Holder = Holder();
    m_Reason.clear();
    m_Path = QDir(folder).filePath(QString::fromLatin1(kFileName));
    const QByteArray native = QFile::encodeName(m_Path);
    // Never through a symbolic link, and never waiting on a FIFO put in its place.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int fd = ::open(native.constData(), O_RDWR | O_CREAT | kFlags, 0644);
    bool writable = fd >= 0;
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        // Another user's lock file, or a read-only folder: a lock needs no write access,
        // it only cannot say who holds it.
        fd = ::open(native.constData(), O_RDONLY | kFlags);
    }
    if (fd < 0) {
        m_Reason = errno == ELOOP ? QStringLiteral("%1 is a symbolic link").arg(m_Path)
                                  : QStringLiteral("%1: %2").arg(m_Path, DescribeError(errno));
        return Outcome::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        m_Reason = QStringLiteral("%1 is not a regular file").arg(m_Path);
        return Outcome::Failed;
    }
    for (int step = 0;; ++step) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (writable)
                WriteHolder(fd, HolderText(program));
            m_Fd = fd;
            return Outcome::Locked;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            m_Reason = QStringLiteral("%1 cannot be locked: %2").arg(m_Path, DescribeError(errno));
            ::close(fd);
            return Outcome::Failed;
        }
        // The holder writes who it is just after taking the lock; until then the file is
        // empty, or still names the program that held it before.
        m_Holder = ParseHolder(ReadAll(fd));
        if (step >= kHolderWaitSteps || NamesALivingHolder(m_Holder))
            break;
        std::this_thread::sleep_for(kHolderWaitStep);
    }
    ::close(fd);
    return Outcome::Held;
}

void FolderLock::Release() {
    if (m_Fd < 0)
        return;
    // The next holder writes its own lines; none are left naming a program that is gone.
    if (::ftruncate(m_Fd, 0) != 0) {
        // A read-only lock file keeps what it said.
    }
    ::close(m_Fd);
    m_Fd = -1;
}

}  // namespace safefile
