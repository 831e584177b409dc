/*
 * Checks reading and atomic replacement of files in a real temporary folder, with POSIX calls
 * making the awkward conditions: a FIFO, permission bits, a file size limit and a killed child
 * process. The tests of writing first put down an old version through WriteFileAtomically, then
 * attempt a second write under the condition and compare the returned status, the bytes on disk
 * and the folder's listing. Where a test lowers the process's file size limit or the folder's
 * permissions, it restores them before checking the outcome, because both would disturb later
 * steps and the folder's removal.
 */
#include "files/SafeFiles.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

namespace {

using safefile::FileStatus;

QByteArray Contents(const QString& path) {
    // The marker keeps a file that cannot be opened apart from an empty one, which gives an empty
    // array.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList Entries(const QTemporaryDir& dir) {
    // Hidden entries are listed too, so a leftover temporary with a leading dot would show. QDir
    // sorts by name by default, which the list comparisons rely on.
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
    // Filled beforehand so that a refused read that clears or partly fills the buffer is noticed.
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
    // The limit is inclusive: 100 bytes fail against 99 and pass against 100.
    EXPECT_EQ(safefile::ReadRegularFile(Path("a"), 99, data).code, FileStatus::TooLarge);
    ASSERT_TRUE(safefile::ReadRegularFile(Path("a"), 100, data).ok());
    EXPECT_EQ(data.size(), 100);
}

TEST_F(SafeFilesTest, ReplacesInOneStepKeepingPermissionsAndLinks) {
    const QString target = Path("real.ini");
    ASSERT_TRUE(safefile::WriteFileAtomically(target, "old").ok());
    // 0640 differs from what a new file gets under the common umasks 022 (0644) and 077 (0600), so
    // the check below shows the mode was carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    const QString link = Path("varnel.ini");
    ASSERT_TRUE(QFile::link(target, link));

    ASSERT_TRUE(safefile::WriteFileAtomically(link, "new").ok());
    EXPECT_EQ(Contents(target), "new");
    // A rename onto the path as given would put a regular file where the link was; the link has to
    // be resolved first.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(dir), (QStringList{"real.ini", "varnel.ini"}));  // no temporary left
}

TEST_F(SafeFilesTest, FailedWriteLeavesTheOldFileAndNoTemporary) {
    const QString path = Path("stations.rmf");
    ASSERT_TRUE(safefile::WriteFileAtomically(path, "the old stations").ok());
    // A file size limit stands in for a full disk: the write stops part way.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so it can be raised again without privilege. With SIGXFSZ
    // ignored, writing past 4096 bytes returns an error instead of killing the test, and the 1 MiB
    // payload is sure to reach that point.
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
    // The folder is writable again, so a rename over the 0444 file would succeed. The refusal has
    // to come from looking at the file's own permissions.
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
    // The two versions differ in length and in letter, so a cut or mixed file equals neither.
    const QByteArray oldData(2 << 20, 'o');
    const QByteArray newData(3 << 20, 'n');
    ASSERT_TRUE(safefile::WriteFileAtomically(path, oldData).ok());
    for (int i = 0; i < 12; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child leaves this loop only by SIGKILL, so it does not run the fixture's
            // teardown and remove the folder the parent is using.
            for (;;)
                safefile::WriteFileAtomically(path, (i % 2) ? oldData : newData);
        }
        // The delay grows from 500 to 19200 microseconds over the twelve rounds, so the kill lands
        // at different stages of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(500 + 1700 * i));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const QByteArray now = Contents(path);
        EXPECT_TRUE(now == oldData || now == newData) << "size " << now.size();
    }
}

}  // namespace
