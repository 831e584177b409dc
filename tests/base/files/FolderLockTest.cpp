/*
 * Checks that a folder can be locked by one holder at a time and that whoever is refused can say
 * who has it. Acquire answers Locked, Held or Failed; after Held, HeldBy carries what the holder
 * wrote about itself, and Describe puts that into words. ParseHolder reads such text straight from
 * bytes, so the last test needs no lock at all.
 */
#include "base/files/FolderLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <functional>

namespace {

using safefile::FolderLock;
using Outcome = safefile::FolderLock::Outcome;

class FolderLockTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString LockPath() const { return dir.filePath(QString::fromLatin1(FolderLock::kFileName)); }
};

// Both objects live in one process, so the lock has to tell holders apart by object and not by
// process; the pid reported to the second is therefore the test's own.
TEST_F(FolderLockTest, ASecondLockOfTheFolderIsRefusedAndToldWhoHoldsIt) {
    FolderLock first;
    ASSERT_EQ(first.Acquire(dir.path(), QStringLiteral("varnel-headless")), Outcome::Locked)
        << first.Reason().toStdString();

    // The same folder under another name is the same folder.
    const QString alias = dir.filePath(QStringLiteral("alias"));
    ASSERT_TRUE(QFile::link(dir.path(), alias));
    for (const QString& folder : {dir.path(), alias}) {
        // Destroyed at the end of each turn. The second turn still gets Held, which shows that a
        // refused object going away does not free the lock of the first.
        FolderLock second;
        ASSERT_EQ(second.Acquire(folder, QStringLiteral("varnel")), Outcome::Held)
            << folder.toStdString();
        EXPECT_FALSE(second.Locked());
        const FolderLock::Holder& holder = second.HeldBy();
        EXPECT_EQ(holder.program, QStringLiteral("varnel-headless"));
        EXPECT_EQ(holder.pid, ::getpid());
        EXPECT_EQ(holder.host, QSysInfo::machineHostName());
        ASSERT_TRUE(holder.started.isValid());
        EXPECT_LE(qAbs(holder.started.secsTo(QDateTime::currentDateTimeUtc())), 60);
        EXPECT_TRUE(FolderLock::Describe(holder).startsWith(
            QStringLiteral("varnel-headless (process %1 on %2, started ")
                .arg(::getpid())
                .arg(QSysInfo::machineHostName())))
            << FolderLock::Describe(holder).toStdString();
    }

    // Let go, the folder is free for the next program, which names itself.
    first.Release();
    FolderLock next;
    EXPECT_EQ(next.Acquire(alias, QStringLiteral("varnel")), Outcome::Locked);
    FolderLock after;
    ASSERT_EQ(after.Acquire(dir.path(), QStringLiteral("varnel-headless")), Outcome::Held);
    EXPECT_EQ(after.HeldBy().program, QStringLiteral("varnel"));
}

TEST_F(FolderLockTest, AKilledHolderLeavesNoStaleLock) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must never leave this block, or it would run the rest of the test a second time.
    // It reports through the pipe because a failed assertion here would be recorded only in its
    // own memory.
    if (child == 0) {
        FolderLock lock;
        const char ok = lock.Acquire(dir.path(), QStringLiteral("varnel")) == Outcome::Locked;
        (void)!::write(ready[1], &ok, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    // Blocks until the child has tried the lock. The parent closed its own write end first, so a
    // child that dies early gives end of file (0) here and not an endless wait.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    ASSERT_TRUE(ok);

    FolderLock lock;
    ASSERT_EQ(lock.Acquire(dir.path(), QStringLiteral("varnel-headless")), Outcome::Held);
    EXPECT_EQ(lock.HeldBy().pid, child);
    // Killed, it releases nothing itself; its lines stay in the file, the lock does not.
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    // kill only sends the signal; the child's descriptors are surely closed once it has been
    // reaped. Without this wait the next Acquire could still find the lock held.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_EQ(lock.Acquire(dir.path(), QStringLiteral("varnel-headless")), Outcome::Locked);
    QFile file(LockPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The pid was the child's before, so this shows that the new holder's text replaced the old.
    EXPECT_EQ(FolderLock::ParseHolder(file.readAll()).pid, ::getpid());
}

TEST_F(FolderLockTest, ALockFileThatIsNoPlainFileIsRefusedUntouched) {
    const QString target = dir.filePath(QStringLiteral("varnel.ini"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[INTERFACE]\nCOMPORT=SIM\n");
    }
    struct Case {
        const char* what;
        std::function<bool(const QString&)> make;
    } cases[] = {
        {"symbolic link", [&](const QString& p) { return QFile::link(target, p); }},
        {"FIFO",
         [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
        {"folder", [](const QString& p) { return QDir().mkdir(p); }},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        const QString path = folder.filePath(QString::fromLatin1(FolderLock::kFileName));
        ASSERT_TRUE(c.make(path)) << c.what;
        FolderLock lock;
        // Failed and not Held, since nobody has the folder. A FIFO opened for one direction waits
        // for its other end, so a plain open could hang here.
        EXPECT_EQ(lock.Acquire(folder.path(), QStringLiteral("varnel")), Outcome::Failed) << c.what;
        EXPECT_FALSE(lock.Locked());
        EXPECT_TRUE(lock.Reason().contains(path)) << lock.Reason().toStdString();
    }
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[INTERFACE]\nCOMPORT=SIM\n");

    FolderLock missing;
    EXPECT_EQ(missing.Acquire(dir.filePath(QStringLiteral("gone")), QStringLiteral("varnel")),
              Outcome::Failed);
}

TEST(FolderLockHolderTest, WhatAnyLockFileSaysIsToldSafely) {
    const QDateTime started = QDateTime(QDate(2025, 1, 4), QTime(3, 19), Qt::UTC);
    // The zero byte inside needs the explicit length used below; sizeof less 1 leaves out only the
    // terminator.
    static const char junk[] = "\x01\xff\0garbage\n=\n==\npid\n";
    const QString local = started.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A bad field is dropped on its own: pid=-5 and started=yesterday vanish while program=varnel
    // stays, and 12abc is not read as 12. A name of 500 characters ends at 64, and the escape byte
    // is shown as a question mark.
    struct Case {
        QByteArray text;
        QString told;
    } cases[] = {
        {"program=varnel\npid=4711\nhost=shack\nstarted=2025-01-04T03:19:00Z\n",
         QStringLiteral("varnel (process 4711 on shack, started %1)").arg(local)},
        {"", QStringLiteral("another program")},
        {QByteArray(junk, sizeof junk - 1), QStringLiteral("another program")},
        {"pid=-5\nprogram=varnel\nstarted=yesterday\n", QStringLiteral("varnel")},
        {"pid=12abc\nhost=shack\n", QStringLiteral("a program (on shack)")},
        // Lines from an older program, in another order, with blanks and CRs.
        {"host = shack\r\npid= 99 \r\n", QStringLiteral("a program (process 99 on shack)")},
        {"program=" + QByteArray(500, 'x') + "\n", QString(64, QLatin1Char('x'))},
        {"program=var\x1b[2Jnel\n", QStringLiteral("var?[2Jnel")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderLock::Describe(FolderLock::ParseHolder(c.text)), c.told)
            << c.text.toStdString();
    }
}

}  // namespace
