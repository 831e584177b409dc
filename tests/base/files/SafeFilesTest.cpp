#include "base/files/SafeFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using safefile::FileStatus;

QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList Entries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

class SafeFilesTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(SafeFilesTest, ReadsOnlyRegularFilesWithoutBlocking) {
    const QString fifo = Path("varnel.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray data = "untouched";
    struct Case {
        QString path;
        FileStatus::Code code;
    } cases[] = {
        {fifo, FileStatus::NotRegular},  // would block on open without a writer
        {QStringLiteral("/dev/zero"), FileStatus::NotRegular},  // would never end
        {dir.path(), FileStatus::NotRegular},
        {Path("missing.rmf"), FileStatus::NotFound},
        {QString(), FileStatus::NotFound},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(safefile::ReadRegularFile(c.path, 1024, data).code, c.code)
            << c.path.toStdString();
        EXPECT_EQ(data, "untouched");
    }
}

TEST_F(SafeFilesTest, ReadHonoursTheLimit) {
    ASSERT_TRUE(safefile::WriteFileAtomically(Path("a"), QByteArray(100, 'x')).ok());
    QByteArray data;
    EXPECT_EQ(safefile::ReadRegularFile(Path("a"), 99, data).code, FileStatus::TooLarge);
    ASSERT_TRUE(safefile::ReadRegularFile(Path("a"), 100, data).ok());
    EXPECT_EQ(data.size(), 100);
}

TEST_F(SafeFilesTest, ReplacesInOneStepKeepingPermissionsAndLinks) {
    const QString target = Path("real.ini");
    ASSERT_TRUE(safefile::WriteFileAtomically(target, "old").ok());
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    const QString link = Path("varnel.ini");
    ASSERT_TRUE(QFile::link(target, link));

    ASSERT_TRUE(safefile::WriteFileAtomically(link, "new").ok());
    EXPECT_EQ(Contents(target), "new");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(dir), (QStringList{"real.ini", "varnel.ini"}));  // no temporary left
}

// A settings file kept elsewhere and linked in: every save goes through the links to
// the file they lead to, also when that file is not there yet, and its temporary is made
// next to it. A link that cannot lead anywhere is refused and stays as it was.
TEST_F(SafeFilesTest, WritesThroughLinksToWhereTheyLead) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("conf"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("home"));
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> links;  // link, what it holds
        const char* existing;                                    // made first, or null
        const char* written;                                     // where the data must go
    } cases[] = {
        {"absolute link to a file in another folder",
         {{"home/a.ini", "@/conf/a.ini"}},
         "conf/a.ini",
         "conf/a.ini"},
        {"relative link", {{"home/b.ini", "../conf/b.ini"}}, "conf/b.ini", "conf/b.ini"},
        {"chain of links",
         {{"home/c.ini", "c2.ini"}, {"home/c2.ini", "../conf/c.ini"}},
         "conf/c.ini",
         "conf/c.ini"},
        {"dangling absolute link", {{"home/d.ini", "@/conf/d.ini"}}, nullptr, "conf/d.ini"},
        {"dangling relative link", {{"home/e.ini", "../conf/e.ini"}}, nullptr, "conf/e.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [link, text] : c.links) {
            const QString target = text[0] == '@' ? dir.path() + QString::fromLatin1(text + 1)
                                                  : QString::fromLatin1(text);
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                                QFile::encodeName(Path(link)).constData()),
                      0);
        }
        if (c.existing) {
            ASSERT_TRUE(safefile::WriteFileAtomically(Path(c.existing), "old").ok());
        }
        const QString first = Path(c.links.front().first);
        ASSERT_TRUE(safefile::WriteFileAtomically(first, "new").ok());
        EXPECT_EQ(Contents(Path(c.written)), "new");
        for (const auto& link : c.links)
            EXPECT_TRUE(QFileInfo(Path(link.first)).isSymLink()) << link.first;
        // Saved twice: the second save finds the file the first one made.
        ASSERT_TRUE(safefile::WriteFileAtomically(first, "newer").ok());
        EXPECT_EQ(Contents(Path(c.written)), "newer");
    }
    // No temporary left in either folder.
    const auto entries = [this](const char* folder) {
        return QDir(Path(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    EXPECT_EQ(entries("conf"), (QStringList{"a.ini", "b.ini", "c.ini", "d.ini", "e.ini"}));
    EXPECT_EQ(entries("home"),
              (QStringList{"a.ini", "b.ini", "c.ini", "c2.ini", "d.ini", "e.ini"}));

    // Links that lead nowhere a file can be made: refused with a reason, left alone.
    ASSERT_EQ(::symlink("no-such-folder/x.ini", QFile::encodeName(Path("home/f.ini")).constData()),
              0);
    ASSERT_EQ(::symlink("g2.ini", QFile::encodeName(Path("home/g.ini")).constData()), 0);
    ASSERT_EQ(::symlink("g.ini", QFile::encodeName(Path("home/g2.ini")).constData()), 0);
    const FileStatus noFolder = safefile::WriteFileAtomically(Path("home/f.ini"), "x");
    EXPECT_EQ(noFolder.code, FileStatus::NotFound);
    EXPECT_TRUE(noFolder.reason.contains("no-such-folder")) << noFolder.reason.toStdString();
    const FileStatus loop = safefile::WriteFileAtomically(Path("home/g.ini"), "x");
    EXPECT_FALSE(loop.ok());
    EXPECT_TRUE(loop.reason.contains("symbolic links")) << loop.reason.toStdString();
    for (const char* link : {"home/f.ini", "home/g.ini", "home/g2.ini"})
        EXPECT_TRUE(QFileInfo(Path(link)).isSymLink()) << link;
}

TEST_F(SafeFilesTest, ReadabilityIsToldWithoutReading) {
    ASSERT_TRUE(safefile::WriteFileAtomically(Path("list.rmf"), "x").ok());
    const QString fifo = Path("fifo.rmf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_TRUE(safefile::CheckReadableFile(Path("list.rmf")).ok());
    EXPECT_EQ(safefile::CheckReadableFile(Path("gone.rmf")).code, FileStatus::NotFound);
    EXPECT_EQ(safefile::CheckReadableFile(fifo).code, FileStatus::NotRegular);
    EXPECT_EQ(safefile::CheckReadableFile(dir.path()).code, FileStatus::NotRegular);
}

TEST_F(SafeFilesTest, FailedWriteLeavesTheOldFileAndNoTemporary) {
    const QString path = Path("stations.rmf");
    ASSERT_TRUE(safefile::WriteFileAtomically(path, "the old stations").ok());
    // A file size limit stands in for a full disk: the write stops part way.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const FileStatus status = safefile::WriteFileAtomically(path, QByteArray(1 << 20, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, SIG_DFL);

    EXPECT_EQ(status.code, FileStatus::DiskFull);
    EXPECT_FALSE(status.reason.isEmpty());
    EXPECT_EQ(Contents(path), "the old stations");
    EXPECT_EQ(Entries(dir), QStringList{"stations.rmf"});
}

TEST_F(SafeFilesTest, WriteProtectedFileAndReadOnlyFolderAreRefusedWithReasons) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const QString path = Path("stations.rmf");
    ASSERT_TRUE(safefile::WriteFileAtomically(path, "old").ok());
    const QByteArray nativeDir = QFile::encodeName(dir.path());
    // The folder allows no new file while the file itself is writable: the file must not
    // be written in place.
    ASSERT_EQ(::chmod(nativeDir.constData(), 0555), 0);
    const FileStatus folder = safefile::WriteFileAtomically(path, "new");
    ::chmod(nativeDir.constData(), 0755);
    EXPECT_EQ(folder.code, FileStatus::FolderReadOnly);
    EXPECT_TRUE(folder.reason.contains(QStringLiteral("folder is read-only")));
    EXPECT_EQ(Contents(path), "old");

    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    EXPECT_EQ(safefile::WriteFileAtomically(path, "new").code, FileStatus::AccessDenied);
    EXPECT_EQ(Contents(path), "old");
}

TEST_F(SafeFilesTest, WordsForTheCommonFailures) {
    EXPECT_EQ(safefile::DescribeError(EROFS), "folder is read-only");
    EXPECT_EQ(safefile::DescribeError(ENOSPC), "disk full");
    EXPECT_EQ(safefile::DescribeError(EACCES), "permission denied");
}

// A save killed at any moment leaves the old file or the new one, whole.
TEST_F(SafeFilesTest, KillDuringSaveNeverLeavesAPartialFile) {
    const QString path = Path("big.rmf");
    const QByteArray oldData(2 << 20, 'o');
    const QByteArray newData(3 << 20, 'n');
    ASSERT_TRUE(safefile::WriteFileAtomically(path, oldData).ok());
    for (int i = 0; i < 12; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;)
                safefile::WriteFileAtomically(path, (i % 2) ? oldData : newData);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500 + 1700 * i));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const QByteArray now = Contents(path);
        EXPECT_TRUE(now == oldData || now == newData) << "size " << now.size();
    }
}

// Saves killed while they write leave their temporaries behind; the next save of the
// same file removes them, and nothing else.
TEST_F(SafeFilesTest, TheNextSaveRemovesWhatKilledSavesLeft) {
    const QString path = Path("big.rmf");
    const QByteArray data(3 << 20, 'n');
    ASSERT_TRUE(safefile::WriteFileAtomically(path, data).ok());
    for (int i = 0; i < 8; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;)
                safefile::WriteFileAtomically(path, data);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(700 + 1900 * i));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    // A save that is killed before its first write, for certain: one temporary at least.
    const pid_t early = ::fork();
    ASSERT_GE(early, 0);
    if (early == 0) {
        std::string temp = QFile::encodeName(Path(".big.rmf.XXXXXX")).toStdString();
        const int fd = ::mkstemp(temp.data());
        ::flock(fd, LOCK_EX);
        ::raise(SIGKILL);
    }
    ::waitpid(early, nullptr, 0);
    ASSERT_GT(Entries(dir).size(), 1u);

    // Not this program's temporaries of big.rmf, or not stale: they stay.
    const QStringList others = {".big.rmf.abc12",    ".big.rmf.abc1234", ".big.rmf.ab_123",
                                ".other.rmf.abc123", "big.rmf.abc123",   ".big.rmf.abc123.bak",
                                ".big.rmfXabc123"};
    for (const QString& name : others) {
        QFile f(Path(name.toLatin1().constData()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(".big.rmf.Folder"));
    ASSERT_EQ(::symlink("/etc/hostname", QFile::encodeName(Path(".big.rmf.Link01")).constData()),
              0);
    // One open in a living process (a save of another copy of the program, say).
    QFile held(Path(".big.rmf.Live01"));
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    // One locked by a living process that no longer has it open here.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t locker = ::fork();
    ASSERT_GE(locker, 0);
    if (locker == 0) {
        const int fd =
            ::open(QFile::encodeName(Path(".big.rmf.Lock01")).constData(), O_RDWR | O_CREAT, 0600);
        ::flock(fd, LOCK_EX);
        ::write(ready[1], "x", 1);
        ::pause();
        std::_Exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);

    ASSERT_TRUE(safefile::WriteFileAtomically(path, data).ok());
    QStringList expected = others;
    expected << ".big.rmf.Folder"
             << ".big.rmf.Link01"
             << ".big.rmf.Live01"
             << ".big.rmf.Lock01"
             << "big.rmf";
    expected.sort();
    QStringList left = Entries(dir);
    left.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(Contents(path), data);

    ::kill(locker, SIGKILL);
    ::waitpid(locker, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

}  // namespace
