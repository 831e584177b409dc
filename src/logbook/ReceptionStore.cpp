/*
 * Keeps receptions in an SQLite file through a named Qt connection that belongs to one store
 * object. Open has to succeed first: it checks the file, takes the write lock, verifies the
 * contents, brings the tables up to date and only then marks the store open. Changes all run
 * through Write, which wraps a body in one transaction and turns a failure into a status with a
 * message for the operator. The bodies hand their SQL error to Write through m_BodyError. Reads on
 * a store that is not open return nothing or zero.
 */
#include "logbook/ReceptionStore.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <set>
#include <tuple>

namespace logbook {

namespace {

// Qt keeps connections in one table for the whole program, and adding a name a second time
// replaces the first connection. The running number gives each store its own name, starting with
// "varnel-log-0".
QAtomicInt g_connectionCount;

// FromRow reads these columns by position, so the order here and the indexes there have to change
// together.
constexpr const char* kColumns =
    "id, utc, frequency_hz, mode, station, language, target, signal_level, sinpo, notes";

// SQLite's own result codes, as the driver reports them.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

// For example, 264 is an extended read-only code, and 264 & 0xff gives 8. An error without a
// number becomes 0, which CodeOf files under OtherError.
int NativeCode(const QSqlError& error) {
    // Extended codes carry the primary one in their low byte.
    return error.nativeErrorCode().toInt() & 0xff;
}

StoreStatus::Code CodeOf(const QSqlError& error) {
    switch (NativeCode(error)) {
        case kSqliteBusy:
        case kSqliteLocked:
            return StoreStatus::Locked;
        case kSqliteReadOnly:
            return StoreStatus::ReadOnly;
        case kSqliteCorrupt:
        case kSqliteNotADatabase:
            return StoreStatus::Corrupt;
        default:
            return StoreStatus::OtherError;
    }
}

// Each text completes Fail's sentence "cannot be used because ...", so a new one has to read on
// from there. The detail is used only for codes without a wording of their own.
QString Reason(StoreStatus::Code code, const QString& detail) {
    switch (code) {
        case StoreStatus::Locked:
            return QStringLiteral("it is in use by another program");
        case StoreStatus::ReadOnly:
            return QStringLiteral("it is read-only");
        case StoreStatus::Corrupt:
            return QStringLiteral("it is damaged or not a reception log");
        case StoreStatus::NewerVersion:
            return QStringLiteral("it was written by a newer version of this program");
        default:
            return detail.isEmpty() ? QStringLiteral("of an unknown error") : detail;
    }
}

// Empty texts are stored as empty texts, never as NULL.
QString Text(const QString& text) {
    // A null QString would be bound as NULL, which the NOT NULL columns refuse and which "=" in
    // the duplicate search would never match.
    return text.isNull() ? QStringLiteral("") : text;
}

// Fills the placeholders shared by the insert and update statements, so these must use exactly
// these names. The id is left out, because only some of the statements have one; those callers
// bind it themselves.
void Bind(QSqlQuery& q, const Reception& r) {
    q.bindValue(QStringLiteral(":utc"), Text(r.utc));
    q.bindValue(QStringLiteral(":hz"), QVariant::fromValue<qlonglong>(r.frequencyHz));
    q.bindValue(QStringLiteral(":mode"), Text(r.mode));
    q.bindValue(QStringLiteral(":station"), Text(r.station));
    q.bindValue(QStringLiteral(":language"), Text(r.language));
    q.bindValue(QStringLiteral(":target"), Text(r.target));
    // An unknown level is stored as NULL and stays distinct from a measured 0; FromRow makes the
    // same distinction when reading.
    q.bindValue(QStringLiteral(":level"),
                r.signalLevel ? QVariant(*r.signalLevel) : QVariant(QMetaType(QMetaType::Int)));
    q.bindValue(QStringLiteral(":sinpo"), Text(r.sinpo));
    q.bindValue(QStringLiteral(":notes"), Text(r.notes));
}

Reception FromRow(const QSqlQuery& q) {
    Reception r;
    r.id = q.value(0).toLongLong();
    r.utc = q.value(1).toString();
    r.frequencyHz = q.value(2).toLongLong();
    r.mode = q.value(3).toString();
    r.station = q.value(4).toString();
    r.language = q.value(5).toString();
    r.target = q.value(6).toString();
    if (!q.value(7).isNull()) {
        r.signalLevel = q.value(7).toInt();
    }
    r.sinpo = q.value(8).toString();
    r.notes = q.value(9).toString();
    return r;
}

// The steps from each version to the next; step i brings version i to i + 1
// (version 0 is an empty file).
const char* const kMigrations[][3] = {
    {"CREATE TABLE schema_version (version INTEGER NOT NULL)",
     "CREATE TABLE receptions (id INTEGER PRIMARY KEY, utc TEXT NOT NULL,"
     " frequency_hz INTEGER NOT NULL, mode TEXT NOT NULL, station TEXT NOT NULL DEFAULT '',"
     " language TEXT NOT NULL DEFAULT '', target TEXT NOT NULL DEFAULT '',"
     " signal_level INTEGER, sinpo TEXT NOT NULL DEFAULT '', notes TEXT NOT NULL DEFAULT '')",
     "INSERT INTO schema_version (version) VALUES (0)"},
    {"CREATE INDEX receptions_by_time ON receptions (utc, frequency_hz)", nullptr, nullptr},
};
// Ties the version number to the table: raising one without the other stops the build. A new step
// goes at the end, because Migrate starts at the file's own version and a changed older step would
// not reach files already past it.
static_assert(sizeof(kMigrations) / sizeof(kMigrations[0]) == ReceptionStore::kSchemaVersion);

}  // namespace

QString LogPathIn(const QString& folder) {
    return QDir(folder.isEmpty() ? QDir::currentPath() : folder)
        .filePath(QStringLiteral("receptions.db"));
}

ReceptionStore::ReceptionStore()
    : m_Connection(QStringLiteral("varnel-log-%1").arg(g_connectionCount.fetchAndAddOrdered(1))) {}

ReceptionStore::~ReceptionStore() {
    Close();
}

// May be called at any time and repeatedly; Open calls it first to drop an earlier file.
void ReceptionStore::Close() {
    if (QSqlDatabase::contains(m_Connection)) {
        // The handle is a temporary that is gone at the end of this statement, as removeDatabase
        // needs a connection that nobody holds any more. The false keeps Qt from opening the
        // database just to close it.
        QSqlDatabase::database(m_Connection, false).close();
        QSqlDatabase::removeDatabase(m_Connection);
    }
    m_Open = false;
    m_OpenStatus = {StoreStatus::NotOpen, QString()};
}

// Names the file from m_Path, which Open therefore sets before its first check.
StoreStatus ReceptionStore::Fail(StoreStatus::Code code, const QString& detail) {
    StoreStatus s;
    s.code = code;
    s.message = QStringLiteral("The reception log %1 cannot be used because %2.")
                    .arg(QDir::toNativeSeparators(m_Path), Reason(code, detail));
    return s;
}

// Looks at the file before the driver does, because SQLite would create a missing file and report
// a wrong one only later. The statuses carry just a code; Open has Fail add the text.
StoreStatus ReceptionStore::CheckFile(const QString& path) const {
    const QFileInfo info(path);
    if (!info.exists()) {
        // A missing file is fine as long as it can be created, which takes an existing folder with
        // write access.
        const QFileInfo folder(info.absolutePath());
        if (!folder.isDir() || !folder.isWritable()) {
            return {StoreStatus::ReadOnly, QString()};
        }
        return {};
    }
    if (!info.isFile()) {
        return {StoreStatus::Corrupt, QString()};
    }
    // A file without any write permission was made read-only on purpose; that holds
    // for a program running with the rights to write it anyway.
    constexpr QFile::Permissions anyWrite =
        QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // The folder has to be writable as well, since SQLite puts its journal files beside the
    // database.
    if (!(info.permissions() & anyWrite) || !info.isWritable() ||
        !QFileInfo(info.absolutePath()).isWritable()) {
        return {StoreStatus::ReadOnly, QString()};
    }
    // An empty file passes and is treated like a new one, at version 0.
    if (info.size() > 0) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            return {StoreStatus::ReadOnly, QString()};
        }
        // The length is given because the signature ends in a zero byte: 15 characters and the
        // zero make 16, and without it the array would stop at 15 and never match. A file shorter
        // than that fails too.
        if (f.read(16) != QByteArray("SQLite format 3\0", 16)) {
            return {StoreStatus::Corrupt, QString()};
        }
    }
    return {};
}

StoreStatus ReceptionStore::Open(const QString& path, int busyTimeoutMs) {
    Close();
    m_Path = path;
    const StoreStatus file = CheckFile(path);
    StoreStatus s = file.ok() ? OpenChecked(path, busyTimeoutMs) : Fail(file.code, QString());
    // OpenChecked has returned by now, so its handle and query are gone and Close can remove the
    // connection.
    if (!s.ok()) {
        Close();
    }
    m_Open = s.ok();
    // Set after Close, which resets the status to NotOpen. Later writes can then report why the
    // log could not be opened.
    m_OpenStatus = s;
    return s;
}

StoreStatus ReceptionStore::OpenChecked(const QString& path, int busyTimeoutMs) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_Connection);
    db.setDatabaseName(path);
    // Has to be set before open() to take effect. SQLite then waits up to this long for another
    // program's lock before it reports the file as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!db.open()) {
        return Fail(CodeOf(db.lastError()), db.lastError().text());
    }
    QSqlQuery q(db);
    // The way out for each failure after the database is open: ends the running statement, undoes
    // the transaction and closes. If BEGIN itself failed there is nothing to undo, and the failing
    // ROLLBACK is ignored. The status is built before this runs, so the ROLLBACK cannot overwrite
    // the error it describes.
    auto giveUp = [&](StoreStatus s) {
        q.finish();
        q.exec(QStringLiteral("ROLLBACK"));
        q.clear();
        db.close();
        return s;
    };
    auto failWith = [&](const QSqlError& e) { return giveUp(Fail(CodeOf(e), e.text())); };
    // The write lock first, so that nothing is read from a file another program is in
    // the middle of changing, and nothing is written before the checks.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        return failWith(q.lastError());
    }
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = "
                               "'schema_version'")) ||
        !q.next()) {
        return failWith(q.lastError());
    }
    // Stays 0 for a file without tables, which makes Migrate run all the steps.
    int version = 0;
    if (q.value(0).toInt() > 0) {
        if (!q.exec(QStringLiteral("SELECT max(version) FROM schema_version")) || !q.next()) {
            return failWith(q.lastError());
        }
        version = q.value(0).toInt();
    } else {
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next()) {
            return failWith(q.lastError());
        }
        if (q.value(0).toInt() > 0) {
            // Tables, but not ours: some other program's database.
            return giveUp(Fail(StoreStatus::Corrupt, QString()));
        }
    }
    // Tested before Migrate, so a file with a later layout is left unchanged.
    if (version > kSchemaVersion) {
        return giveUp(Fail(StoreStatus::NewerVersion, QString()));
    }
    // A new file has nothing to check. In an existing one, a first row other than "ok" names the
    // damage.
    if (version > 0) {
        if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next()) {
            return failWith(q.lastError());
        }
        if (q.value(0).toString() != QLatin1String("ok")) {
            return giveUp(Fail(StoreStatus::Corrupt, QString()));
        }
    }
    // Ends the last SELECT, so that no read is pending while Migrate changes the tables.
    q.finish();
    // Runs inside the transaction begun above: if a later step fails, the earlier ones are undone
    // with it and the file keeps its old version.
    const StoreStatus migrated = Migrate(version);
    if (!migrated.ok()) {
        return giveUp(migrated);
    }
    if (!q.exec(QStringLiteral("COMMIT"))) {
        return failWith(q.lastError());
    }
    // Write-ahead logging: a commit is whole on disk before it returns, and a kill at
    // any moment leaves the committed receptions and nothing half-written.
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    // Both settings follow the COMMIT because SQLite does not change them inside a transaction. In
    // this journal mode FULL syncs the log at each commit, while a lower level could lose the
    // latest ones in a power failure.
    q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    return {};
}

// Runs a prepared statement for a Write body and keeps its error, since the query is gone by the
// time Write builds the message.
bool ReceptionStore::Ran(QSqlQuery& q) {
    if (q.exec()) {
        return true;
    }
    m_BodyError = q.lastError();
    return false;
}

// Needs the caller's open transaction. A new file runs step 0 and is marked 1, then step 1 and is
// marked 2; a file already at kSchemaVersion skips the loop.
StoreStatus ReceptionStore::Migrate(int fromVersion) {
    QSqlQuery q(QSqlDatabase::database(m_Connection, false));
    for (int v = fromVersion; v < kSchemaVersion; ++v) {
        for (const char* statement : kMigrations[v]) {
            // Steps with fewer than three statements are filled up with null pointers, which are
            // passed over.
            if (statement && !q.exec(QString::fromLatin1(statement))) {
                return Fail(CodeOf(q.lastError()), q.lastError().text());
            }
        }
        // No WHERE is needed, as the table holds the single row that step 0 inserts.
        q.prepare(QStringLiteral("UPDATE schema_version SET version = :v"));
        q.bindValue(QStringLiteral(":v"), v + 1);
        if (!q.exec()) {
            return Fail(CodeOf(q.lastError()), q.lastError().text());
        }
    }
    return {};
}

// Runs body between BEGIN and COMMIT, so either all of its changes are kept or none. The body
// returns false to have them undone, after putting its error in m_BodyError. It must not begin a
// transaction of its own, because SQLite does not nest them.
StoreStatus ReceptionStore::Write(const std::function<bool()>& body, const QString& what) {
    if (!m_Open) {
        return m_OpenStatus.ok() ? StoreStatus{StoreStatus::NotOpen,
                                               QStringLiteral("The reception log is not open.")}
                                 : m_OpenStatus;
    }
    QSqlDatabase db = QSqlDatabase::database(m_Connection, false);
    QSqlQuery q(db);
    // Takes the write lock at once, so waiting for another program happens here and not halfway
    // through the body.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        return Fail(CodeOf(q.lastError()), q.lastError().text());
    }
    // Cleared so that an error from an earlier call cannot be reported for this one.
    m_BodyError = QSqlError();
    if (!body()) {
        const QSqlError e = m_BodyError;
        q.exec(QStringLiteral("ROLLBACK"));
        StoreStatus s = Fail(CodeOf(e), e.text());
        // Puts the consequence before the cause, such as "The change was not saved." followed by
        // Fail's sentence.
        s.message = QStringLiteral("%1 %2").arg(what, s.message);
        return s;
    }
    if (!q.exec(QStringLiteral("COMMIT"))) {
        // Copied first, because the ROLLBACK on the same query replaces its last error.
        const QSqlError e = q.lastError();
        q.exec(QStringLiteral("ROLLBACK"));
        StoreStatus s = Fail(CodeOf(e), e.text());
        s.message = QStringLiteral("%1 %2").arg(what, s.message);
        return s;
    }
    return {};
}

// Sorting the text sorts by time, since the stored form has a fixed width with the largest unit
// first; the id settles equal times. An empty result may also mean that the log is not open or the
// query failed.
std::vector<Reception> ReceptionStore::All() const {
    std::vector<Reception> all;
    if (!m_Open) {
        return all;
    }
    QSqlQuery q(QSqlDatabase::database(m_Connection, false));
    // Rows are read once from first to last, so the driver need not keep the earlier ones in
    // memory.
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("SELECT %1 FROM receptions ORDER BY utc, id")
                   .arg(QLatin1String(kColumns)))) {
        while (q.next()) {
            all.push_back(FromRow(q));
        }
    }
    return all;
}

// None stands for an unknown id as well as for a log that is not open or a failed query.
std::optional<Reception> ReceptionStore::Find(int64_t id) const {
    if (!m_Open) {
        return std::nullopt;
    }
    QSqlQuery q(QSqlDatabase::database(m_Connection, false));
    q.prepare(
        QStringLiteral("SELECT %1 FROM receptions WHERE id = :id").arg(QLatin1String(kColumns)));
    q.bindValue(QStringLiteral(":id"), QVariant::fromValue<qlonglong>(id));
    if (q.exec() && q.next()) {
        return FromRow(q);
    }
    return std::nullopt;
}

int ReceptionStore::Count() const {
    if (!m_Open) {
        return 0;
    }
    QSqlQuery q(QSqlDatabase::database(m_Connection, false));
    if (q.exec(QStringLiteral("SELECT count(*) FROM receptions")) && q.next()) {
        return q.value(0).toInt();
    }
    return 0;
}

// The new id goes to a local first and reaches r only after the commit, so a failed call leaves
// the caller's reception untouched.
StoreStatus ReceptionStore::Add(Reception& r) {
    int64_t id = 0;
    const StoreStatus s = Write(
        [&] {
            QSqlQuery q(QSqlDatabase::database(m_Connection, false));
            q.prepare(QStringLiteral(
                "INSERT INTO receptions (utc, frequency_hz, mode, station, language, target,"
                " signal_level, sinpo, notes) VALUES (:utc, :hz, :mode, :station, :language,"
                " :target, :level, :sinpo, :notes)"));
            Bind(q, r);
            if (!q.exec()) {
                m_BodyError = q.lastError();
                return false;
            }
            id = q.lastInsertId().toLongLong();
            return true;
        },
        QStringLiteral("The reception was not logged."));
    if (s.ok()) {
        r.id = id;
    }
    return s;
}

// Overwrites all columns of the row with r.id, so r has to be complete. An id that is not in the
// log changes no row and still returns ok.
StoreStatus ReceptionStore::Update(const Reception& r) {
    return Write(
        [&] {
            QSqlQuery q(QSqlDatabase::database(m_Connection, false));
            q.prepare(QStringLiteral(
                "UPDATE receptions SET utc = :utc, frequency_hz = :hz, mode = :mode,"
                " station = :station, language = :language, target = :target,"
                " signal_level = :level, sinpo = :sinpo, notes = :notes WHERE id = :id"));
            Bind(q, r);
            q.bindValue(QStringLiteral(":id"), QVariant::fromValue<qlonglong>(r.id));
            return Ran(q);
        },
        QStringLiteral("The change was not saved."));
}

StoreStatus ReceptionStore::Remove(int64_t id, Reception* removed) {
    // Read before the row is gone. The copy is handed out only when the deletion was committed and
    // the row existed, and it has what Restore needs; removed may be null.
    std::optional<Reception> old = Find(id);
    const StoreStatus s = Write(
        [&] {
            QSqlQuery q(QSqlDatabase::database(m_Connection, false));
            q.prepare(QStringLiteral("DELETE FROM receptions WHERE id = :id"));
            q.bindValue(QStringLiteral(":id"), QVariant::fromValue<qlonglong>(id));
            return Ran(q);
        },
        QStringLiteral("The reception was not deleted."));
    if (s.ok() && removed && old) {
        *removed = *old;
    }
    return s;
}

// Inserts with the id the reception had before, so references to it hold again after an undo. If
// that id is in use, the primary key makes the insert fail and nothing changes.
StoreStatus ReceptionStore::Restore(const Reception& r) {
    return Write(
        [&] {
            QSqlQuery q(QSqlDatabase::database(m_Connection, false));
            q.prepare(QStringLiteral(
                "INSERT INTO receptions (id, utc, frequency_hz, mode, station, language,"
                " target, signal_level, sinpo, notes) VALUES (:id, :utc, :hz, :mode, :station,"
                " :language, :target, :level, :sinpo, :notes)"));
            Bind(q, r);
            q.bindValue(QStringLiteral(":id"), QVariant::fromValue<qlonglong>(r.id));
            return Ran(q);
        },
        QStringLiteral("The reception was not put back."));
}

// Works on its own copy of the list, so the ids set below do not reach the caller. One failing row
// undoes the whole import.
ReceptionStore::AddManyOutcome ReceptionStore::AddMany(std::vector<Reception> receptions) {
    AddManyOutcome outcome;
    int added = 0;
    int duplicates = 0;
    outcome.status = Write(
        [&] {
            QSqlDatabase db = QSqlDatabase::database(m_Connection, false);
            QSqlQuery find(db);
            // The four fields of SameReception. Rows inserted earlier in this transaction are
            // found as well, so the same new reception twice in the list counts as one added and
            // one duplicate. The index on time and frequency keeps the search quick in a long log.
            find.prepare(QStringLiteral(
                "SELECT count(*) FROM receptions WHERE utc = :utc AND frequency_hz = :hz"
                " AND mode = :mode AND station = :station"));
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral(
                "INSERT INTO receptions (utc, frequency_hz, mode, station, language, target,"
                " signal_level, sinpo, notes) VALUES (:utc, :hz, :mode, :station, :language,"
                " :target, :level, :sinpo, :notes)"));
            for (Reception& r : receptions) {
                find.bindValue(QStringLiteral(":utc"), Text(r.utc));
                find.bindValue(QStringLiteral(":hz"),
                               QVariant::fromValue<qlonglong>(r.frequencyHz));
                find.bindValue(QStringLiteral(":mode"), Text(r.mode));
                find.bindValue(QStringLiteral(":station"), Text(r.station));
                if (!Ran(find) || !find.next()) {
                    return false;
                }
                const bool known = find.value(0).toInt() > 0;
                // Ends the search so the statement can be bound again for the next reception; the
                // count has to be read before this.
                find.finish();
                if (known) {
                    ++duplicates;
                    continue;
                }
                Bind(insert, r);
                if (!Ran(insert)) {
                    return false;
                }
                r.id = insert.lastInsertId().toLongLong();
                ++added;
            }
            return true;
        },
        QStringLiteral("Nothing was imported."));
    // The counters also ran during an import that was then undone, so they are passed on only
    // after a commit.
    if (outcome.status.ok()) {
        outcome.added = added;
        outcome.duplicates = duplicates;
    }
    return outcome;
}

}  // namespace logbook
