// The recording a reception links to: set and read back, kept across a reopen, none for
// the receptions of a log older than the link (read as it is, or brought up to date).
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "services/logbook/ReceptionRecordings.h"
#include "services/logbook/ReceptionStore.h"

namespace {

using logbook::ReceptionStore;

// A version 2 log (before the link) with one reception, as the program wrote it then.
void WriteVersion2Log(const QString& path) {
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v2"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char* sql : {
                 "CREATE TABLE schema_version (version INTEGER NOT NULL)",
                 "INSERT INTO schema_version VALUES (2)",
                 "CREATE TABLE receptions (id INTEGER PRIMARY KEY, utc TEXT NOT NULL,"
                 " frequency_hz INTEGER NOT NULL, mode TEXT NOT NULL, station TEXT NOT NULL "
                 "DEFAULT '', language TEXT NOT NULL DEFAULT '', target TEXT NOT NULL DEFAULT '',"
                 " signal_level INTEGER, sinpo TEXT NOT NULL DEFAULT '', notes TEXT NOT NULL "
                 "DEFAULT '')",
                 "CREATE INDEX receptions_by_time ON receptions (utc, frequency_hz)",
                 "INSERT INTO receptions (utc, frequency_hz, mode, station) VALUES"
                 " ('2025-01-02T03:04:05Z', 6070000, 'AM', 'CFRX')",
             }) {
            ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << sql;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("v2"));
}

TEST(ReceptionRecording, ALinkIsKeptAndAnOldLogReadsAsHavingNone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("receptions.db"));
    WriteVersion2Log(path);

    // Read as it is: the reception, no link, nothing changed.
    {
        ReceptionStore store;
        ASSERT_TRUE(store.Open(path, ReceptionStore::Access::ReadOnly).ok());
        ASSERT_EQ(store.Count(), 1);
        const int64_t id = store.All()[0].id;
        EXPECT_EQ(logbook::ReceptionRecordings(store).RecordingOf(id), QString());
        EXPECT_TRUE(logbook::ReceptionRecordings(store).Recordings().empty());
        EXPECT_FALSE(logbook::ReceptionRecordings(store)
                         .SetRecording(id, QStringLiteral("/tmp/x.opus"))
                         .ok());
    }
    // Brought up to date by a writer: the old reception has none, a new one its own.
    const QString file =
        QStringLiteral("/home/op/.varnel/recordings/2027-01-04T0300Z_9580kHz_Radio_X.opus");
    int64_t oldId = 0, newId = 0;
    {
        ReceptionStore store;
        ASSERT_TRUE(store.Open(path).ok()) << store.OpenStatus().message.toStdString();
        oldId = store.All()[0].id;
        EXPECT_EQ(logbook::ReceptionRecordings(store).RecordingOf(oldId), QString());
        logbook::Reception r;
        r.utc = QStringLiteral("2027-01-04T03:00:10Z");
        r.frequencyHz = 9580000;
        r.mode = QStringLiteral("AM");
        r.station = QStringLiteral("Radio X");
        ASSERT_TRUE(store.Add(r).ok());
        newId = r.id;
        ASSERT_TRUE(logbook::ReceptionRecordings(store).SetRecording(newId, file).ok());
        EXPECT_EQ(logbook::ReceptionRecordings(store).RecordingOf(newId), file);
        // Editing the reception keeps its link, and so does a delete undone.
        r.notes = QStringLiteral("fair");
        ASSERT_TRUE(store.Update(r).ok());
        logbook::Reception removed;
        ASSERT_TRUE(store.Remove(newId, &removed).ok());
        EXPECT_EQ(logbook::ReceptionRecordings(store).RecordingOf(newId), QString());
        ASSERT_TRUE(store.Restore(removed).ok());
    }
    ReceptionStore store;
    ASSERT_TRUE(store.Open(path, ReceptionStore::Access::ReadOnly).ok());
    EXPECT_EQ(logbook::ReceptionRecordings(store).RecordingOf(newId), file);
    EXPECT_EQ(logbook::ReceptionRecordings(store).RecordingOf(oldId), QString());
    EXPECT_EQ(logbook::ReceptionRecordings(store).Recordings(),
              (std::map<int64_t, QString>{{newId, file}}));
    EXPECT_EQ(logbook::ReceptionRecordings(store).RecordingOf(newId + 100), QString());
}

// A recorded reception goes in with its link in one write, on an old log brought up to
// date too; refused, it leaves neither.
TEST(ReceptionRecording, AReceptionAndItsLinkAreWrittenTogetherOrNotAtAll) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("receptions.db"));
    WriteVersion2Log(path);
    const QString file = QStringLiteral("/srv/recordings/2027-01-04T0300Z_9580kHz_Radio_X.flac");
    logbook::Reception r;
    r.utc = QStringLiteral("2027-01-04T03:00:10Z");
    r.frequencyHz = 9580000;
    r.mode = QStringLiteral("AM");
    r.station = QStringLiteral("Radio X");
    {
        ReceptionStore reader;
        ASSERT_TRUE(reader.Open(path, ReceptionStore::Access::ReadOnly).ok());
        logbook::Reception refused = r;
        EXPECT_EQ(logbook::ReceptionRecordings(reader).AddWithRecording(refused, file).code,
                  logbook::StoreStatus::ReadOnly);
        EXPECT_EQ(reader.Count(), 1);
    }
    ReceptionStore store;
    ASSERT_TRUE(store.Open(path).ok()) << store.OpenStatus().message.toStdString();
    ASSERT_TRUE(logbook::ReceptionRecordings(store).AddWithRecording(r, file).ok());
    EXPECT_GT(r.id, 0);
    EXPECT_EQ(store.Count(), 2);
    const std::optional<logbook::Reception> found = store.Find(r.id);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->station, "Radio X");
    EXPECT_EQ(found->frequencyHz, 9580000);
    EXPECT_EQ(logbook::ReceptionRecordings(store).Recordings(),
              (std::map<int64_t, QString>{{r.id, file}}));
}

}  // namespace
