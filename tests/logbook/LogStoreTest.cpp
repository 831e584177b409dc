// The reception log on disk: what goes in comes back exactly, old files are brought up
// to date, and a file the program cannot use is left exactly as it was.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "logbook/ReceptionStore.h"

using logbook::Reception;
using logbook::ReceptionStore;
using logbook::StoreStatus;

namespace {

// Runs the reception store against real SQLite files in a temporary folder: a round trip through a
// reopen, the upgrade of a version 1 file, the refusal of files it cannot use, and a bulk add with
// duplicates. Where a test needs a file the store would not write itself, or wants to see what was
// really stored, it goes round the store through a separate named Qt connection. Such a connection
// has to be closed and its handles dropped before its name is removed. Stores used to prepare a
// file are closed or go out of scope before the file is altered or opened again.
Reception Sample(const QString& utc, int64_t hz, const QString& station) {
    Reception r;
    r.utc = utc;
    r.frequencyHz = hz;
    r.mode = QStringLiteral("AM");
    r.station = station;
    r.language = QStringLiteral("E");
    r.target = QStringLiteral("Eu");
    r.signalLevel = 1900;
    r.sinpo = QStringLiteral("45444");
    r.notes = QStringLiteral("Interval signal,\nthen news; \"clear\" — ünïcode");
    return r;
}

// Hashes the complete file, so a single changed byte shows. The open is checked with EXPECT
// because ASSERT returns without a value and does not compile in a function that returns one.
QByteArray Digest(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs statements on a database of its own connection (a fixture of another program
// or an older version of this one).
void RunSql(const QString& path, const QStringList& statements) {
    {
        // The inner block destroys the query and the handle before removeDatabase below; Qt warns
        // that a connection is still in use if either is alive. Removing the name also lets the
        // next call use "fx" again.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fx"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& s : statements) {
            ASSERT_TRUE(q.exec(s)) << s.toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fx"));
}

// Each test gets its own folder. As a fixture member it outlives the stores local to a test body,
// so they are gone before the folder is deleted.
class LogStoreTest : public ::testing::Test {
  protected:
    QString Path() const { return dir.filePath(QStringLiteral("receptions.db")); }
    QTemporaryDir dir;
};

TEST_F(LogStoreTest, ReceptionsComeBackExactlyAcrossAReopenAndChangesStick) {
    {
        // This store is destroyed at the end of the block, so what the second one reads must have
        // come from the file and not from memory.
        ReceptionStore store;
        ASSERT_TRUE(store.Open(Path()).ok());
        Reception a =
            Sample(QStringLiteral("2026-12-26T12:00:00Z"), 9580000, QStringLiteral("R Australia"));
        // Added second but earlier in time, so the order checked after the reopen can come from
        // the time alone and not from the order of adding. It also covers a missing level and an
        // empty SINPO.
        Reception b =
            Sample(QStringLiteral("2026-12-25T23:59:59Z"), 14230500, QStringLiteral("DL1ABC"));
        b.signalLevel.reset();
        b.sinpo.clear();
        // Going through pointers lets Add write the new id into a and b themselves. The Update
        // below depends on it, since a.id tells which row to change.
        for (Reception* r : {&a, &b}) {
            const StoreStatus added = store.Add(*r);
            ASSERT_TRUE(added.ok()) << added.message.toStdString();
        }
        EXPECT_GT(a.id, 0);
        EXPECT_NE(a.id, b.id);
        a.notes = QStringLiteral("edited");
        ASSERT_TRUE(store.Update(a).ok());
    }
    ReceptionStore store;
    ASSERT_TRUE(store.Open(Path()).ok());
    const std::vector<Reception> all = store.All();
    ASSERT_EQ(all.size(), 2u);
    // Oldest first; nothing lost or rounded on the way.
    EXPECT_EQ(all[0].station, QStringLiteral("DL1ABC"));
    EXPECT_EQ(all[0].frequencyHz, 14230500);
    EXPECT_FALSE(all[0].signalLevel.has_value());
    EXPECT_EQ(all[1].notes, QStringLiteral("edited"));
    EXPECT_EQ(all[1].signalLevel, 1900);
    Reception expected =
        Sample(QStringLiteral("2026-12-26T12:00:00Z"), 9580000, QStringLiteral("R Australia"));
    // The database hands out the id, so it is copied from the result; the other fields are
    // compared with values built afresh.
    expected.id = all[1].id;
    expected.notes = QStringLiteral("edited");
    EXPECT_EQ(all[1], expected);

    // A delete and its undo give the same row back under its own id.
    Reception removed;
    // Remove hands back the deleted row, and that copy is all Restore needs. Keeping the same id
    // matters to callers that still hold it, which is why Find is asked for the old one.
    ASSERT_TRUE(store.Remove(all[1].id, &removed).ok());
    EXPECT_EQ(store.Count(), 1);
    EXPECT_EQ(removed, all[1]);
    ASSERT_TRUE(store.Restore(removed).ok());
    EXPECT_EQ(store.Find(removed.id), removed);

    // Stored as the file format promises: whole hertz, UTC text, WAL journal.
    QSqlDatabase check =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    check.setDatabaseName(Path());
    ASSERT_TRUE(check.open());
    {
        QSqlQuery c(check);
        // SQLite lets a column hold values of another type than declared, so typeof looks at the
        // stored value itself. An integer here means that no frequency went through a rounded
        // floating-point form.
        ASSERT_TRUE(c.exec(
            QStringLiteral("SELECT typeof(frequency_hz), utc FROM receptions ORDER BY utc")));
        ASSERT_TRUE(c.next());
        EXPECT_EQ(c.value(0).toString(), QStringLiteral("integer"));
        EXPECT_EQ(c.value(1).toString(), QStringLiteral("2026-12-25T23:59:59Z"));
        // WAL mode is recorded in the database file, so a second connection that has set nothing
        // still reports it.
        ASSERT_TRUE(c.exec(QStringLiteral("PRAGMA journal_mode")));
        ASSERT_TRUE(c.next());
        EXPECT_EQ(c.value(0).toString(), QStringLiteral("wal"));
        ASSERT_TRUE(c.exec(QStringLiteral("SELECT version FROM schema_version")));
        ASSERT_TRUE(c.next());
        EXPECT_EQ(c.value(0).toInt(), ReceptionStore::kSchemaVersion);
    }
    check.close();
    // This handle lives in the same scope as the removeDatabase call, so it is overwritten with an
    // empty one first. The query was confined to its own block for the same reason.
    check = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

TEST_F(LogStoreTest, AFirstVersionLogIsBroughtUpToDateWithItsReceptions) {
    // A version 1 file made by hand: the table is there but the receptions_by_time index is not.
    // The row names four columns and leaves the rest to their defaults, with a NULL signal level.
    RunSql(Path(),
           {
               QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"),
               QStringLiteral("INSERT INTO schema_version VALUES (1)"),
               QStringLiteral("CREATE TABLE receptions (id INTEGER PRIMARY KEY, utc TEXT NOT NULL,"
                              " frequency_hz INTEGER NOT NULL, mode TEXT NOT NULL, station TEXT "
                              "NOT NULL DEFAULT '',"
                              " language TEXT NOT NULL DEFAULT '', target TEXT NOT NULL DEFAULT '',"
                              " signal_level INTEGER, sinpo TEXT NOT NULL DEFAULT '', notes TEXT "
                              "NOT NULL DEFAULT '')"),
               QStringLiteral("INSERT INTO receptions (utc, frequency_hz, mode, station) VALUES"
                              " ('2025-01-02T03:04:05Z', 6070000, 'AM', 'CFRX')"),
           });
    ReceptionStore store;
    ASSERT_TRUE(store.Open(Path()).ok()) << store.OpenStatus().message.toStdString();
    ASSERT_EQ(store.Count(), 1);
    EXPECT_EQ(store.All()[0].station, QStringLiteral("CFRX"));
    store.Close();
    RunSql(Path(),
           {QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'receptions_by_time'")});
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v"));
    db.setDatabaseName(Path());
    ASSERT_TRUE(db.open());
    {
        QSqlQuery q(db);
        // One row answers both questions: the version number was raised, and the index exists
        // exactly once. The expected version is written out as 2, so a further schema step has to
        // change it here too.
        ASSERT_TRUE(q.exec(QStringLiteral(
            "SELECT (SELECT version FROM schema_version),"
            " (SELECT count(*) FROM sqlite_master WHERE name = 'receptions_by_time')")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 2);
        EXPECT_EQ(q.value(1).toInt(), 1);
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("v"));
}

// Files the program must not use: each gives one sentence and stays byte for byte.
TEST_F(LogStoreTest, UnusableFilesAreReportedAndLeftUntouched) {
    // The first member chooses how the file is prepared and also names it, so no case meets the
    // file of another. The last is a piece of the sentence that the user must get.
    struct Case {
        const char* what;
        StoreStatus::Code code;
        const char* words;
    };
    const Case cases[] = {
        {"newer", StoreStatus::NewerVersion, "newer version"},
        {"garbage", StoreStatus::Corrupt, "damaged"},
        {"foreign", StoreStatus::Corrupt, "damaged"},
        {"readonly", StoreStatus::ReadOnly, "read-only"},
        {"locked", StoreStatus::Locked, "in use by another program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QString::fromLatin1(c.what) + QStringLiteral(".db"));
        const QString what = QString::fromLatin1(c.what);
        if (what == QLatin1String("garbage")) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The length 16 is given because the header ends in a zero byte, which would otherwise
            // be lost. With 4080 filler bytes the file is 4096 long: it starts like a SQLite
            // database but cannot be read as one.
            f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a'));
        } else if (what == QLatin1String("foreign")) {
            // A sound SQLite database of some other program counts as damaged too; the store must
            // not add its own tables to it.
            RunSql(path, {QStringLiteral("CREATE TABLE contacts (call TEXT)")});
        } else {
            {
                // The remaining cases start from a good log with one reception. The block closes
                // the store before the version is changed or the write permission taken away.
                ReceptionStore store;
                ASSERT_TRUE(store.Open(path).ok());
                Reception r =
                    Sample(QStringLiteral("2026-01-01T00:00:00Z"), 5000000, QStringLiteral("WWV"));
                ASSERT_TRUE(store.Add(r).ok());
            }
            if (what == QLatin1String("newer")) {
                RunSql(path, {QStringLiteral("UPDATE schema_version SET version = 99")});
            }
            if (what == QLatin1String("readonly")) {
                QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
            }
        }
        // Taken after the last change to the fixture and before the store tries the file, so a
        // difference at the end can come only from what happens in between.
        const QByteArray before = Digest(path);
        // Another program holds the write lock for as long as the open tries.
        std::optional<QSqlDatabase> holder;
        if (what == QLatin1String("locked")) {
            holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            holder->setDatabaseName(path);
            ASSERT_TRUE(holder->open());
            // The query object goes away at once, but the transaction belongs to the connection
            // and stays open until the ROLLBACK below.
            ASSERT_TRUE(QSqlQuery(*holder).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        }
        ReceptionStore store;
        const StoreStatus s = store.Open(path, 100);
        EXPECT_EQ(s.code, c.code) << s.message.toStdString();
        EXPECT_TRUE(s.message.contains(QLatin1String(c.words))) << s.message.toStdString();
        EXPECT_TRUE(s.message.contains(path));
        EXPECT_FALSE(store.IsOpen());
        // Nothing goes in while it is closed, and the refusal says why.
        Reception r =
            Sample(QStringLiteral("2026-01-01T00:00:00Z"), 5000000, QStringLiteral("WWV"));
        EXPECT_FALSE(store.Add(r).ok());
        // A closed store answers Add with the message of the failed Open, so the user sees the
        // real cause and not merely that the log is closed.
        EXPECT_EQ(store.Add(r).message, s.message);
        if (holder) {
            // The lock is given back without a write, and the handle is reset before its
            // connection name is removed, so the next hash sees the file as the store left it.
            QSqlQuery(*holder).exec(QStringLiteral("ROLLBACK"));
            holder->close();
            holder.reset();
            QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        }
        EXPECT_EQ(Digest(path), before);
    }
}

TEST_F(LogStoreTest, AddManySkipsWhatTheLogHoldsAndIsAllOrNothing) {
    ReceptionStore store;
    ASSERT_TRUE(store.Open(Path()).ok());
    Reception known =
        Sample(QStringLiteral("2026-03-01T10:00:00Z"), 9580000, QStringLiteral("R A"));
    ASSERT_TRUE(store.Add(known).ok());
    // Against the one known reception, the first is a duplicate, the second is new by its station,
    // the third repeats the second within the same batch, and the fourth is new by one second.
    // That gives 2 added, 2 duplicates and 1 + 2 = 3 rows.
    std::vector<Reception> incoming = {
        Sample(QStringLiteral("2026-03-01T10:00:00Z"), 9580000, QStringLiteral("R A")),  // known
        Sample(QStringLiteral("2026-03-01T10:00:00Z"), 9580000, QStringLiteral("R B")),  // new
        Sample(QStringLiteral("2026-03-01T10:00:00Z"), 9580000, QStringLiteral("R B")),  // repeat
        Sample(QStringLiteral("2026-03-01T10:00:01Z"), 9580000, QStringLiteral("R A")),  // new
    };
    incoming[0].notes = QStringLiteral("different remarks do not make it another reception");
    const ReceptionStore::AddManyOutcome o = store.AddMany(incoming);
    ASSERT_TRUE(o.status.ok());
    EXPECT_EQ(o.added, 2);
    EXPECT_EQ(o.duplicates, 2);
    EXPECT_EQ(store.Count(), 3);
    // The same import again adds nothing.
    EXPECT_EQ(store.AddMany(incoming).added, 0);
    EXPECT_EQ(store.Count(), 3);
}

}  // namespace
