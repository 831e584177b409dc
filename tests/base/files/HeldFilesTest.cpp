// A database the engine holds is never opened by the program's own readers and writers,
// under any of its names, while the companions of other files stay free.
#include "base/files/HeldFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "base/files/SafeFiles.h"

namespace {

void Put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The marker tells a file that cannot be opened from an empty one. Reading goes through QFile
// directly, so it also works on files that ReadRegularFile refuses.
QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(HeldFilesTest, EveryNameOfAHeldDatabaseAndItsCompanionsIsRefusedUntilReleased) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    const QString db = d.filePath(QStringLiteral("receptions.db"));
    for (const char* name : {"receptions.db", "receptions.db-wal", "receptions.db-shm",
                             "receptions.db-journal", "receptions.db.bak", "other.db-wal"})
        Put(d.filePath(QString::fromLatin1(name)), "engine's bytes");
    ASSERT_EQ(::symlink(qPrintable(db), qPrintable(d.filePath(QStringLiteral("linked.db")))), 0);
    // A hard link has no target to resolve, so the path hard.db never leads to receptions.db; only
    // the file's identity (device and inode) shows that they are the same.
    ASSERT_EQ(::link(qPrintable(db), qPrintable(d.filePath(QStringLiteral("hard.db")))), 0);
    ASSERT_EQ(::symlink(qPrintable(dir.path()), qPrintable(d.filePath(QStringLiteral("via")))), 0);

    struct Case {
        const char* name;
        bool held;
    };
    const Case cases[] = {
        {"receptions.db", true},         {"receptions.db-wal", true},  {"receptions.db-shm", true},
        {"receptions.db-journal", true}, {"linked.db", true},          {"hard.db", true},
        {"via/receptions.db-wal", true}, {"receptions.db.bak", false}, {"other.db-wal", false},
    };
    // Runs over the same table with the hold and without it, so a name refused the first time must
    // become readable the second time. The rows for receptions.db.bak and other.db-wal must be
    // free in both.
    auto check = [&](bool whileHeld) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const QString path = d.filePath(QString::fromLatin1(c.name));
            const bool refused = whileHeld && c.held;
            EXPECT_EQ(safefile::IsHeldFile(path), refused);
            QByteArray read;
            const safefile::FileStatus r = safefile::ReadRegularFile(path, 1 << 20, read);
            EXPECT_EQ(r.ok(), !refused) << r.reason.toStdString();
            if (refused) {
                EXPECT_TRUE(read.isEmpty());
                const safefile::FileStatus w = safefile::WriteFileAtomically(path, "replaced");
                EXPECT_FALSE(w.ok());
                EXPECT_EQ(w.reason, safefile::HeldFileReason());
                // A write that reported failure after it had replaced the file would be caught
                // here.
                EXPECT_EQ(Contents(path), QByteArray("engine's bytes"));
            }
        }
    };
    {
        // A hold moved to another owner still holds.
        safefile::HeldFile moved;
        {
            safefile::HeldFile held(db);
            // held dies right after this line. If the moved-from object still released the
            // database, check(true) would find it free. moved itself ends before check(false).
            moved = std::move(held);
        }
        check(true);
    }
    check(false);
}

}  // namespace
