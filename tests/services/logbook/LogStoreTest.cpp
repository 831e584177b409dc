// The reception log on disk: what goes in comes back exactly, old files are brought up
// to date, a file the program cannot use is left exactly as it was, one it cannot write
// is read, and one another program is writing is read and written once it is free.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <thread>

#include "LogFileState.h"
#include "OtherWriter.h"
#include "base/files/SafeFiles.h"
#include "services/logbook/ReceptionBulk.h"
#include "services/logbook/ReceptionPages.h"
#include "services/logbook/ReceptionRecordings.h"
#include "services/logbook/ReceptionStore.h"

using logbook::Reception;
using logbook::ReceptionBulk;
using logbook::ReceptionStore;
using logbook::StoreStatus;

namespace {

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

// Runs statements on a database of its own connection (a fixture of another program
// or an older version of this one).
void RunSql(const QString& path, const QStringList& statements) {
    {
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

class LogStoreTest : public ::testing::Test {
  protected:
    QString Path() const { return dir.filePath(QStringLiteral("receptions.db")); }
    QTemporaryDir dir;
};

TEST_F(LogStoreTest, ReceptionsComeBackExactlyAcrossAReopenAndChangesStick) {
    {
        ReceptionStore store;
        ASSERT_TRUE(store.Open(Path()).ok());
        Reception a =
            Sample(QStringLiteral("2026-12-26T12:00:00Z"), 9580000, QStringLiteral("R Australia"));
        Reception b =
            Sample(QStringLiteral("2026-12-25T23:59:59Z"), 14230500, QStringLiteral("DL1ABC"));
        b.signalLevel.reset();
        b.sinpo.clear();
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
    expected.id = all[1].id;
    expected.notes = QStringLiteral("edited");
    EXPECT_EQ(all[1], expected);

    // A delete and its undo give the same row back under its own id.
    Reception removed;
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
        ASSERT_TRUE(c.exec(
            QStringLiteral("SELECT typeof(frequency_hz), utc FROM receptions ORDER BY utc")));
        ASSERT_TRUE(c.next());
        EXPECT_EQ(c.value(0).toString(), QStringLiteral("integer"));
        EXPECT_EQ(c.value(1).toString(), QStringLiteral("2026-12-25T23:59:59Z"));
        ASSERT_TRUE(c.exec(QStringLiteral("PRAGMA journal_mode")));
        ASSERT_TRUE(c.next());
        EXPECT_EQ(c.value(0).toString(), QStringLiteral("wal"));
        ASSERT_TRUE(c.exec(QStringLiteral("SELECT version FROM schema_version")));
        ASSERT_TRUE(c.next());
        EXPECT_EQ(c.value(0).toInt(), ReceptionStore::kSchemaVersion);
    }
    check.close();
    check = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

// While the store has the log open, the program's own file readers and writers leave it
// and its companions alone: opening one would drop the engine's locks on the log.
TEST_F(LogStoreTest, AnOpenLogIsOffLimitsToTheProgramsOtherFileReadersAndWriters) {
    {
        ReceptionStore store;
        ASSERT_TRUE(store.Open(Path()).ok()) << store.OpenStatus().message.toStdString();
        Reception r = Sample(QStringLiteral("2026-12-26T19:30:05Z"), 9580000,
                             QStringLiteral("Radio Australia"));
        ASSERT_TRUE(store.Add(r).ok());
        for (const QString& path : {Path(), Path() + QStringLiteral("-wal")}) {
            QByteArray bytes;
            EXPECT_FALSE(safefile::ReadRegularFile(path, 1 << 24, bytes).ok());
            EXPECT_FALSE(safefile::WriteFileAtomically(path, "memory file").ok());
        }
        EXPECT_EQ(store.All().size(), 1u);
    }
    QByteArray bytes;
    EXPECT_TRUE(safefile::ReadRegularFile(Path(), 1 << 24, bytes).ok());
}

TEST_F(LogStoreTest, AFirstVersionLogIsBroughtUpToDateWithItsReceptions) {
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
        ASSERT_TRUE(q.exec(QStringLiteral(
            "SELECT (SELECT version FROM schema_version),"
            " (SELECT count(*) FROM sqlite_master WHERE name = 'receptions_by_time'),"
            " (SELECT count(*) FROM sqlite_master WHERE type = 'index'"
            "  AND name LIKE 'receptions_by_%'),"
            " (SELECT recording FROM receptions)")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), logbook::ReceptionStore::kSchemaVersion);
        EXPECT_EQ(q.value(1).toInt(), 1);
        // The window's orders each have their index: the time's and one per column.
        EXPECT_EQ(q.value(2).toInt(), 10);
        EXPECT_EQ(q.value(3).toString(), QString());  // no recording, and the column there
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("v"));
}

// A log of the version before the window's indexes: found wanting on a connection that
// only reads, given them on another thread (the window's thread opens it at once then),
// and, where it can only be read, shown with a word on why a large one is slow.
TEST_F(LogStoreTest, AnOlderLogIsIndexedBesideAndOneThatCanOnlyBeReadSaysItIsSlow) {
    {
        ReceptionStore store;
        ASSERT_TRUE(store.Open(Path()).ok());
        Reception r =
            Sample(QStringLiteral("2025-01-02T03:04:05Z"), 6070000, QStringLiteral("CFRX"));
        ASSERT_TRUE(store.Add(r).ok());
        EXPECT_TRUE(store.HasViewIndexes());
    }
    const QStringList drop = {QStringLiteral("DROP INDEX receptions_by_station"),
                              QStringLiteral("DROP INDEX receptions_by_signal"),
                              QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")};
    RunSql(Path(), drop);
    EXPECT_FALSE(ReceptionStore::NeedsPreparing(dir.filePath(QStringLiteral("none.db"))));
    const std::string before = testsupport::LogFileState(Path());
    ASSERT_TRUE(ReceptionStore::NeedsPreparing(Path()));
    EXPECT_EQ(testsupport::LogFileState(Path()), before);  // asking changed nothing

    // Read-only, it keeps its receptions and says what the missing indexes mean.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions writable = readOnly | QFile::WriteOwner;
    QFile::setPermissions(Path(), readOnly);
    EXPECT_FALSE(ReceptionStore::NeedsPreparing(Path()));  // nothing can be made
    {
        ReceptionStore store;
        ASSERT_TRUE(store.Open(Path(), ReceptionStore::Access::WriteWhenPossible, 0).ok());
        EXPECT_FALSE(store.HasViewIndexes());
        EXPECT_TRUE(store.WriteRefusal().message.contains(QLatin1String("sorts slowly")))
            << store.WriteRefusal().message.toStdString();
        EXPECT_EQ(store.Count(), 1);
        const StoreStatus s = ReceptionStore::PrepareFile(Path(), 0);
        EXPECT_TRUE(s.ok()) << s.message.toStdString();
    }
    EXPECT_EQ(testsupport::LogFileState(Path()), before);
    QFile::setPermissions(Path(), writable);

    {
        // Enough receptions for the indexing to be asked whether to stop.
        ReceptionStore store;
        ASSERT_TRUE(store.Open(Path()).ok());
        std::vector<Reception> more;
        for (int i = 0; i < 3000; ++i) {
            more.push_back(Sample(QStringLiteral("2025-02-01T00:00:00Z"), 7000000 + i,
                                  QStringLiteral("Station %1").arg(i)));
        }
        ASSERT_TRUE(logbook::ReceptionBulk(store).AddMany(more).status.ok());
    }
    RunSql(Path(), drop);
    // Stopped (the program is closing): nothing made, nothing lost, made next time.
    EXPECT_FALSE(ReceptionStore::PrepareFile(Path(), 0, [] { return true; }).ok());
    EXPECT_TRUE(ReceptionStore::NeedsPreparing(Path()));

    StoreStatus prepared{StoreStatus::OtherError, QString()};
    std::thread beside([&] { prepared = ReceptionStore::PrepareFile(Path(), 0); });
    beside.join();
    EXPECT_TRUE(prepared.ok()) << prepared.message.toStdString();
    EXPECT_FALSE(ReceptionStore::NeedsPreparing(Path()));
    ReceptionStore store;
    ASSERT_TRUE(store.OpenChecked(Path(), ReceptionStore::Access::WriteWhenPossible, 0).ok());
    EXPECT_TRUE(store.HasViewIndexes());
    EXPECT_TRUE(store.WriteRefusal().ok());
    ASSERT_EQ(store.Count(), 3001);
    EXPECT_EQ(store.All()[0].station, QStringLiteral("CFRX"));
}

// Files the program must not use: each gives one sentence and stays byte for byte, with
// its -wal and -shm, also when another program left changes unmerged in the -wal.
TEST_F(LogStoreTest, UnusableFilesAreReportedAndLeftUntouched) {
    auto ourLog = [](const QString& path) {
        ReceptionStore store;
        ASSERT_TRUE(store.Open(path).ok());
        Reception r =
            Sample(QStringLiteral("2026-01-01T00:00:00Z"), 5000000, QStringLiteral("WWV"));
        ASSERT_TRUE(store.Add(r).ok());
    };
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        StoreStatus::Code code;
        const char* words;
        bool unmerged;  // the fixture leaves changes in the -wal
    };
    const QString newer = QStringLiteral("UPDATE schema_version SET version = 99");
    const QStringList contacts = {QStringLiteral("CREATE TABLE contacts (call TEXT)"),
                                  QStringLiteral("INSERT INTO contacts VALUES ('DL1ABC')")};
    const Case cases[] = {
        {"newer",
         [&](const QString& path) {
             ourLog(path);
             RunSql(path, {newer});
         },
         StoreStatus::NewerVersion, "newer version", false},
        {"newer-unmerged",
         [&](const QString& path) {
             ourLog(path);
             testsupport::OtherWriter::RunAndVanish(path, {newer});
         },
         StoreStatus::NewerVersion, "newer version", true},
        {"garbage",
         [](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a'));
         },
         StoreStatus::Corrupt, "damaged", false},
        {"foreign", [&](const QString& path) { RunSql(path, contacts); }, StoreStatus::Corrupt,
         "damaged", false},
        {"foreign-unmerged",
         [&](const QString& path) { testsupport::OtherWriter::RunAndVanish(path, contacts); },
         StoreStatus::Corrupt, "damaged", true},
        {"folder", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); },
         StoreStatus::Corrupt, "not a file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QString::fromLatin1(c.what) + QStringLiteral(".db"));
        c.make(path);
        ASSERT_EQ(QFileInfo(path + QStringLiteral("-wal")).size() > 0, c.unmerged);
        const std::string before = testsupport::LogFileState(path);
        for (ReceptionStore::Access access :
             {ReceptionStore::Access::ReadWrite, ReceptionStore::Access::WriteWhenPossible,
              ReceptionStore::Access::ReadOnly}) {
            ReceptionStore store;
            const StoreStatus s = store.Open(path, access, 100);
            EXPECT_EQ(s.code, c.code) << s.message.toStdString();
            EXPECT_TRUE(s.message.startsWith(
                QStringLiteral("The reception log %1 cannot be opened: ").arg(path)))
                << s.message.toStdString();
            EXPECT_TRUE(s.message.contains(QLatin1String(c.words))) << s.message.toStdString();
            EXPECT_FALSE(store.IsOpen());
            // Nothing goes in while it is closed, and the refusal says why.
            Reception r =
                Sample(QStringLiteral("2026-01-01T00:00:00Z"), 5000000, QStringLiteral("WWV"));
            EXPECT_FALSE(store.Add(r).ok());
            EXPECT_EQ(store.Add(r).message, s.message);
        }
        EXPECT_EQ(testsupport::LogFileState(path), before);
    }
}

// A log the program may not write (a read-only file or folder), or opens only to read:
// every reception is read, the changes in an unmerged -wal included, nothing can be
// written, the messages say why, and the files stay exactly as they were.
TEST_F(LogStoreTest, ALogThatCannotBeWrittenIsReadAndLeftExactlyAsItWas) {
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions folderReadOnly =
        readOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    struct Case {
        const char* what;
        bool unmerged;  // the second reception is only in the -wal
        bool fileReadOnly, folderReadOnly;
        ReceptionStore::Access access;
        const char* because;  // in the messages
    };
    const Case cases[] = {
        {"file", false, true, false, ReceptionStore::Access::WriteWhenPossible,
         "the file is read-only"},
        {"file-unmerged", true, true, false, ReceptionStore::Access::WriteWhenPossible,
         "the file is read-only"},
        {"folder", false, false, true, ReceptionStore::Access::WriteWhenPossible,
         "is not writable"},
        {"reading", true, false, false, ReceptionStore::Access::ReadOnly, "reading only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = dir.filePath(QString::fromLatin1(c.what));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString path = logbook::LogPathIn(folder);
        {
            ReceptionStore store;
            ASSERT_TRUE(store.Open(path).ok());
            Reception r =
                Sample(QStringLiteral("2026-01-01T00:00:00Z"), 5000000, QStringLiteral("WWV"));
            ASSERT_TRUE(store.Add(r).ok());
            if (!c.unmerged) {
                r = Sample(QStringLiteral("2026-01-02T00:00:00Z"), 10000000,
                           QStringLiteral("WWVH"));
                ASSERT_TRUE(store.Add(r).ok());
            }
        }
        if (c.unmerged) {
            ASSERT_TRUE(testsupport::OtherWriter::RunAndVanish(
                path,
                {QStringLiteral("INSERT INTO receptions (utc, frequency_hz, mode, station)"
                                " VALUES ('2026-01-02T00:00:00Z', 10000000, 'AM', 'WWVH')")}));
        }
        if (c.fileReadOnly) {
            for (const QString& file : QDir(folder).entryList(QDir::Files))
                QFile::setPermissions(QDir(folder).filePath(file), readOnly);
        }
        if (c.folderReadOnly) {
            QFile::setPermissions(folder, folderReadOnly);
        }
        const std::string before = testsupport::LogFileState(path);
        {
            ReceptionStore store;
            const StoreStatus s = store.Open(path, c.access, 0);
            ASSERT_TRUE(s.ok()) << s.message.toStdString();
            EXPECT_FALSE(store.IsWritable());
            EXPECT_EQ(store.WriteRefusal().code, StoreStatus::ReadOnly);
            EXPECT_TRUE(store.WriteRefusal().message.contains(path));
            EXPECT_TRUE(store.WriteRefusal().message.contains(QLatin1String(c.because)))
                << store.WriteRefusal().message.toStdString();
            const std::vector<Reception> all = store.All();
            ASSERT_EQ(all.size(), 2u);
            EXPECT_EQ(all[1].station, QStringLiteral("WWVH"));
            Reception r =
                Sample(QStringLiteral("2026-01-03T00:00:00Z"), 5000000, QStringLiteral("WWV"));
            const StoreStatus added = store.Add(r);
            EXPECT_EQ(added.code, StoreStatus::ReadOnly);
            EXPECT_TRUE(added.message.startsWith(
                QLatin1String("The reception was not logged: the reception log ")))
                << added.message.toStdString();
            EXPECT_TRUE(added.message.contains(QLatin1String(c.because)));
            EXPECT_EQ(store.Update(all[0]).code, StoreStatus::ReadOnly);
            EXPECT_EQ(store.Count(), 2);
        }
        if (c.access != ReceptionStore::Access::ReadOnly) {
            // Asked to write, the program is told why it cannot.
            ReceptionStore store;
            const StoreStatus s = store.Open(path, 0);
            EXPECT_EQ(s.code, StoreStatus::ReadOnly);
            EXPECT_TRUE(s.message.contains(QLatin1String(c.because))) << s.message.toStdString();
        }
        EXPECT_EQ(testsupport::LogFileState(path), before);
        QFile::setPermissions(folder, folderReadOnly | QFile::WriteOwner);
    }
}

// Another program in the middle of writing the log: the log opens and reads what is
// committed, a change says in words that it waits for the other program (at once, with
// no wait asked for), and goes in once the other program is done.
TEST_F(LogStoreTest, ALogAnotherProgramIsWritingIsReadAndChangesGoInWhenItIsFree) {
    {
        ReceptionStore store;
        ASSERT_TRUE(store.Open(Path()).ok());
        Reception r =
            Sample(QStringLiteral("2026-01-01T00:00:00Z"), 5000000, QStringLiteral("WWV"));
        ASSERT_TRUE(store.Add(r).ok());
    }
    testsupport::OtherWriter other;
    ASSERT_TRUE(other.Hold(Path()));
    ReceptionStore store;
    const StoreStatus s = store.Open(Path(), ReceptionStore::Access::WriteWhenPossible, 0);
    ASSERT_TRUE(s.ok()) << s.message.toStdString();
    EXPECT_TRUE(store.IsWritable());
    EXPECT_EQ(store.Count(), 1);
    Reception ours =
        Sample(QStringLiteral("2026-12-27T00:00:00Z"), 9580000, QStringLiteral("R Australia"));
    const StoreStatus added = store.Add(ours);
    EXPECT_EQ(added.code, StoreStatus::Locked);
    EXPECT_EQ(added.message.toStdString(),
              "The reception was not logged: the reception log is being used by another program.");
    EXPECT_EQ(store.Count(), 1);
    ASSERT_TRUE(other.Release());
    ASSERT_TRUE(store.Add(ours).ok());
    const std::vector<Reception> all = store.All();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].station, QStringLiteral("WWV"));
    EXPECT_EQ(all[1].station, QStringLiteral("Station 0"));  // the other program's
    EXPECT_EQ(all[2], ours);
}

TEST_F(LogStoreTest, AddManySkipsWhatTheLogHoldsAndIsAllOrNothing) {
    ReceptionStore store;
    ASSERT_TRUE(store.Open(Path()).ok());
    Reception known =
        Sample(QStringLiteral("2026-03-01T10:00:00Z"), 9580000, QStringLiteral("R A"));
    ASSERT_TRUE(store.Add(known).ok());
    std::vector<Reception> incoming = {
        Sample(QStringLiteral("2026-03-01T10:00:00Z"), 9580000, QStringLiteral("R A")),  // known
        Sample(QStringLiteral("2026-03-01T10:00:00Z"), 9580000, QStringLiteral("R B")),  // new
        Sample(QStringLiteral("2026-03-01T10:00:00Z"), 9580000, QStringLiteral("R B")),  // repeat
        Sample(QStringLiteral("2026-03-01T10:00:01Z"), 9580000, QStringLiteral("R A")),  // new
    };
    incoming[0].notes = QStringLiteral("different remarks do not make it another reception");
    const ReceptionBulk::AddManyOutcome o = logbook::ReceptionBulk(store).AddMany(incoming);
    ASSERT_TRUE(o.status.ok());
    EXPECT_EQ(o.added, 2);
    EXPECT_EQ(o.duplicates, 2);
    EXPECT_EQ(store.Count(), 3);
    // The same import again adds nothing.
    EXPECT_EQ(logbook::ReceptionBulk(store).AddMany(incoming).added, 0);
    EXPECT_EQ(store.Count(), 3);
}

}  // namespace

namespace {

// Deleting a selection and undoing it: one transaction each, all or nothing.
TEST_F(LogStoreTest, RemoveManyAndRestoreManyAreAllOrNothing) {
    ReceptionStore store;
    ASSERT_TRUE(store.Open(Path()).ok());
    for (int i = 0; i < 5; ++i) {
        Reception r = Sample(QStringLiteral("2026-12-0%1T10:00:00Z").arg(i + 1), 6000000 + i,
                             QStringLiteral("S%1").arg(i));
        ASSERT_TRUE(store.Add(r).ok());
    }
    const std::vector<Reception> original = store.All();
    std::vector<Reception> removed;
    // One that is gone already is passed over.
    ASSERT_TRUE(logbook::ReceptionBulk(store)
                    .RemoveMany({original[3].id, original[1].id, 999}, &removed)
                    .ok());
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0], original[3]);
    EXPECT_EQ(removed[1], original[1]);
    EXPECT_EQ(store.Count(), 3);
    ASSERT_TRUE(logbook::ReceptionBulk(store).RestoreMany(removed).ok());
    EXPECT_EQ(store.All(), original);
    // A list of which one cannot go back (its id is taken) puts none back.
    Reception fresh = original[0];
    fresh.id = 77;
    EXPECT_FALSE(logbook::ReceptionBulk(store).RestoreMany({fresh, original[2]}).ok());
    EXPECT_EQ(store.All(), original);
}

// Ranges of a sorted, filtered view go in SQL alone and come back exactly; a cancel, a
// log changed since the selection and a read-only log each leave the log as it was.
TEST_F(LogStoreTest, RemoveRowsDeletesRangesOfAViewAllOrNothingAndRestoreKeptPutsThemBack) {
    ReceptionStore store;
    ASSERT_TRUE(store.Open(Path()).ok());
    std::vector<Reception> many;
    for (int i = 0; i < 50; ++i) {
        Reception r =
            Sample(QStringLiteral("2026-11-%1T10:00:00Z").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                   6000000 + (i * 37) % 50 * 1000,
                   i % 3 ? QStringLiteral("Radio %1").arg(i) : QStringLiteral("WWV"));
        many.push_back(r);
    }
    ASSERT_TRUE(logbook::ReceptionBulk(store).AddMany(many).status.ok());
    const std::vector<Reception> original = store.All();
    logbook::ReceptionView view;
    view.key = logbook::ReceptionView::Frequency;
    view.descending = true;
    view.words = QStringList{QStringLiteral("radio")};
    const std::vector<int64_t> shown = logbook::ReceptionPages(store).Ids(view);
    ASSERT_GT(shown.size(), 20u);
    auto range = [&](int first, int last) {
        return ReceptionBulk::RowRange{first, last, shown[static_cast<size_t>(first)],
                                       shown[static_cast<size_t>(last)]};
    };
    const QString keep = dir.filePath(QStringLiteral("kept.db"));
    const std::vector<ReceptionBulk::RowRange> ranges = {range(2, 6), range(5, 9), range(15, 15)};

    struct Case {
        const char* what;
        std::vector<ReceptionBulk::RowRange> ranges;
        bool cancel;
    };
    auto moved = range(2, 6);
    moved.firstId = shown[3];
    const Case refused[] = {{"cancelled", ranges, true}, {"changed meanwhile", {moved}, false}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        const ReceptionBulk::ManyOutcome o = logbook::ReceptionBulk(store).RemoveRows(
            view, c.ranges, keep, [&](int, int) { return !c.cancel; });
        EXPECT_FALSE(o.status.ok());
        EXPECT_EQ(o.cancelled, c.cancel);
        EXPECT_TRUE(
            o.status.message.contains(QLatin1String("nothing was deleted"), Qt::CaseInsensitive))
            << o.status.message.toStdString();
        EXPECT_EQ(store.All(), original);
        EXPECT_FALSE(QFile::exists(keep));
    }

    // A reception deleted with the others keeps the link to its recording through the undo.
    const QString recording = QStringLiteral("/music/2026-11-04T1000Z_6037kHz_Radio_3.opus");
    ASSERT_TRUE(logbook::ReceptionRecordings(store).SetRecording(shown[3], recording).ok());

    int lastDone = -1;
    const ReceptionBulk::ManyOutcome o =
        logbook::ReceptionBulk(store).RemoveRows(view, ranges, keep, [&](int done, int) {
            lastDone = done;
            return true;
        });
    ASSERT_TRUE(o.status.ok()) << o.status.message.toStdString();
    EXPECT_EQ(o.done, 9);  // 2-9 and 15, the overlap once
    EXPECT_EQ(lastDone, 9);
    std::vector<int64_t> expected = shown;
    expected.erase(expected.begin() + 15);
    expected.erase(expected.begin() + 2, expected.begin() + 10);
    EXPECT_EQ(logbook::ReceptionPages(store).Ids(view), expected);
    EXPECT_EQ(store.Count(), static_cast<int>(original.size()) - 9);

    {
        ReceptionStore reader;
        ASSERT_TRUE(reader.Open(Path(), ReceptionStore::Access::ReadOnly).ok());
        EXPECT_FALSE(logbook::ReceptionBulk(reader).RestoreKept(keep).status.ok());
        EXPECT_FALSE(logbook::ReceptionBulk(reader).RemoveRows(view, ranges, keep).status.ok());
    }
    ASSERT_TRUE(QFile::exists(keep));
    // One logged since under the id of a deleted one: none goes back, and none is lost.
    const auto taken = std::find_if(original.begin(), original.end(),
                                    [&](const Reception& r) { return r.id == shown[15]; });
    ASSERT_NE(taken, original.end());
    ASSERT_TRUE(store.Restore(*taken).ok());
    const ReceptionBulk::ManyOutcome refusedBack = logbook::ReceptionBulk(store).RestoreKept(keep);
    EXPECT_FALSE(refusedBack.status.ok());
    EXPECT_TRUE(refusedBack.status.message.contains(QLatin1String("hold the places")))
        << refusedBack.status.message.toStdString();
    EXPECT_EQ(store.Count(), static_cast<int>(original.size()) - 8);
    ASSERT_TRUE(QFile::exists(keep));
    ASSERT_TRUE(store.Remove(taken->id).ok());
    const ReceptionBulk::ManyOutcome back = logbook::ReceptionBulk(store).RestoreKept(keep);
    ASSERT_TRUE(back.status.ok()) << back.status.message.toStdString();
    EXPECT_EQ(back.done, 9);
    EXPECT_EQ(store.All(), original);
    EXPECT_EQ(logbook::ReceptionRecordings(store).RecordingOf(shown[3]), recording);
    EXPECT_FALSE(QFile::exists(keep));
}

}  // namespace
