#include "services/logbook/ReceptionStore.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>
#include <set>
#include <tuple>

namespace logbook {

namespace {

QAtomicInt g_connectionCount;

constexpr const char* kColumns =
    "id, utc, frequency_hz, mode, station, language, target, signal_level, sinpo, notes";

// Reading never waits for a writer in write-ahead-log mode; this covers the short moments
// another program spends recovering its log after a crash.
constexpr int kReadWaitMs = 1000;

// SQLite's own result codes, as the driver reports them.
constexpr int kSqlitePerm = 3;
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteNoMem = 7;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteIoErr = 10;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteFull = 13;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteProtocol = 15;
constexpr int kSqliteAuth = 23;
constexpr int kSqliteNotADatabase = 26;

constexpr QFile::Permissions kAnyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;

int NativeCode(const QSqlError& error) {
    // Extended codes carry the primary one in their low byte.
    return error.nativeErrorCode().toInt() & 0xff;
}

// An error of the database in words: what it means for opening the log and for a change
// to it, and whether SQLite's own text adds anything worth showing at the end.
struct Trouble {
    StoreStatus::Code code;
    const char* opening;  // "The reception log X cannot be opened: ..."
    const char* writing;  // "The reception was not logged: ..."
    bool detail;
};

Trouble Describe(const QSqlError& error) {
    switch (NativeCode(error)) {
        case kSqliteBusy:
        case kSqliteLocked:
        case kSqliteProtocol:  // lost a race for the lock with another program
            return {StoreStatus::Locked, "it is being used by another program",
                    "the reception log is being used by another program", false};
        case kSqliteReadOnly:
        case kSqlitePerm:
        case kSqliteAuth:
            return {StoreStatus::ReadOnly, "the system does not let it be written",
                    "the system does not let the reception log be written", true};
        case kSqliteCorrupt:
        case kSqliteNotADatabase:
            return {StoreStatus::Corrupt, "it is damaged or not a reception log",
                    "the reception log is damaged", false};
        case kSqliteFull:
            return {StoreStatus::OtherError, "the disk is full", "the disk is full", false};
        case kSqliteIoErr:
            return {StoreStatus::OtherError, "the disk reported an error",
                    "the disk reported an error", true};
        case kSqliteCantOpen:
            return {StoreStatus::OtherError, "the system refused to open it",
                    "the system refused to open the reception log", true};
        case kSqliteNoMem:
            return {StoreStatus::OtherError, "there is not enough memory",
                    "there is not enough memory", false};
        default:
            return {StoreStatus::OtherError, "the database reported an error",
                    "the database reported an error", true};
    }
}

// SQLite's text, for the end of a message.
QString DetailOf(const QSqlError& error) {
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.driverText().trimmed() : text;
}

QString WithDetail(QString sentence, const QString& detail) {
    if (!detail.isEmpty()) {
        sentence += QStringLiteral(" Detail: %1.").arg(detail);
    }
    return sentence;
}

// What keeps the program from writing the log at info, as the file system shows it
// (empty: nothing).
QString WriteObstacle(const QFileInfo& info) {
    if (info.exists()) {
        // A file without any write permission was made read-only on purpose; that holds
        // for a program running with the rights to write it anyway.
        if (!(info.permissions() & kAnyWrite)) {
            return QStringLiteral("the file is read-only");
        }
        if (!info.isWritable()) {
            const QString owner = info.owner();
            return owner.isEmpty()
                       ? QStringLiteral("you are not allowed to write it")
                       : QStringLiteral("you are not allowed to write it (it belongs to %1)")
                             .arg(owner);
        }
    }
    // Writing makes and removes the -wal and -shm files next to the log; the same rule
    // of intent as for the file holds for the folder.
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir() || !(folder.permissions() & kAnyWrite) || !folder.isWritable()) {
        return QStringLiteral("the folder %1 is not writable")
            .arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    }
    return QString();
}

// Empty texts are stored as empty texts, never as NULL.
QString Text(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

void Bind(QSqlQuery& q, const Reception& r) {
    q.bindValue(QStringLiteral(":utc"), Text(r.utc));
    q.bindValue(QStringLiteral(":hz"), QVariant::fromValue<qlonglong>(r.frequencyHz));
    q.bindValue(QStringLiteral(":mode"), Text(r.mode));
    q.bindValue(QStringLiteral(":station"), Text(r.station));
    q.bindValue(QStringLiteral(":language"), Text(r.language));
    q.bindValue(QStringLiteral(":target"), Text(r.target));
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
    // The recording made while the reception was heard: a path, '' for none. An old log
    // gains the column with every reception having none.
    {"ALTER TABLE receptions ADD COLUMN recording TEXT NOT NULL DEFAULT ''", nullptr, nullptr},
};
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

void ReceptionStore::Disconnect() {
    if (QSqlDatabase::contains(m_Connection)) {
        QSqlDatabase::database(m_Connection, false).close();
        QSqlDatabase::removeDatabase(m_Connection);
    }
}

void ReceptionStore::Close() {
    Disconnect();
    m_Held = safefile::HeldFile();
    m_Open = false;
    m_RemovedRecordings.clear();
    m_Writable = false;
    m_Version = 0;
    m_OpenStatus = {StoreStatus::NotOpen, QString()};
    m_WriteRefusal = {};
    m_ReadOnlyBecause.clear();
}

StoreStatus ReceptionStore::OpenFailure(StoreStatus::Code code, const QString& reason,
                                        const QString& detail) const {
    StoreStatus s;
    s.code = code;
    s.message = WithDetail(QStringLiteral("The reception log %1 cannot be opened: %2.")
                               .arg(QDir::toNativeSeparators(m_Path), reason),
                           detail);
    return s;
}

StoreStatus ReceptionStore::OpenFailure(const QSqlError& error) const {
    const Trouble t = Describe(error);
    return OpenFailure(t.code, QString::fromLatin1(t.opening),
                       t.detail ? DetailOf(error) : QString());
}

StoreStatus ReceptionStore::WriteFailure(const QString& what, const QSqlError& error) const {
    const Trouble t = Describe(error);
    StoreStatus s;
    s.code = t.code;
    s.message = WithDetail(QStringLiteral("%1: %2.").arg(what, QString::fromLatin1(t.writing)),
                           t.detail ? DetailOf(error) : QString());
    return s;
}

StoreStatus ReceptionStore::Open(const QString& path, Access access, int writeWaitMs) {
    Close();
    m_Path = path;
    m_Held = safefile::HeldFile(path);
    m_WriteWaitMs = writeWaitMs;
    StoreStatus s = OpenFile(access);
    if (!s.ok()) {
        Close();
    }
    m_Open = s.ok();
    m_OpenStatus = s;
    return s;
}

StoreStatus ReceptionStore::OpenFile(Access access) {
    const QFileInfo info(m_Path);
    if (!info.exists()) {
        if (access == Access::ReadOnly) {
            return OpenFailure(StoreStatus::NotOpen, QStringLiteral("there is no such file"));
        }
        const QString obstacle = WriteObstacle(info);
        if (!obstacle.isEmpty()) {
            return OpenFailure(StoreStatus::ReadOnly, obstacle);
        }
        return OpenForWriting();
    }
    if (!info.isFile()) {
        return OpenFailure(StoreStatus::Corrupt, QStringLiteral("it is not a file"));
    }
    const QString obstacle = access == Access::ReadOnly ? QString() : WriteObstacle(info);
    if (access == Access::ReadWrite && !obstacle.isEmpty()) {
        StoreStatus s;
        s.code = StoreStatus::ReadOnly;
        s.message = QStringLiteral("The reception log %1 cannot be opened for writing: %2.")
                        .arg(QDir::toNativeSeparators(m_Path), obstacle);
        return s;
    }
    // What the file is, found out without changing anything on disk.
    StoreStatus s = OpenForReading();
    if (!s.ok()) {
        return s;
    }
    QString readOnlyBecause = obstacle;
    if (access != Access::ReadOnly && obstacle.isEmpty()) {
        Disconnect();
        s = OpenForWriting();
        if (s.ok() || access == Access::ReadWrite || s.code != StoreStatus::ReadOnly) {
            return s;
        }
        // The file system said yes and the system no (a disk mounted read-only, say):
        // the log is read after all.
        Disconnect();
        s = OpenForReading();
        if (!s.ok()) {
            return s;
        }
        readOnlyBecause = QStringLiteral("the system does not let it be written");
    }
    m_Writable = false;
    m_ReadOnlyBecause = readOnlyBecause;
    m_WriteRefusal.code = StoreStatus::ReadOnly;
    m_WriteRefusal.message =
        readOnlyBecause.isEmpty()
            ? QStringLiteral("The reception log %1 is open for reading only.")
                  .arg(QDir::toNativeSeparators(m_Path))
            : QStringLiteral(
                  "The reception log %1 can only be read: %2. Nothing can be logged "
                  "into it.")
                  .arg(QDir::toNativeSeparators(m_Path), readOnlyBecause);
    return s;
}

StoreStatus ReceptionStore::Connect(const QString& name, const QString& options) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_Connection);
    db.setDatabaseName(name);
    db.setConnectOptions(options);
    if (!db.open()) {
        return OpenFailure(db.lastError());
    }
    return {};
}

StoreStatus ReceptionStore::OpenForReading() {
    const bool wal = QFileInfo::exists(m_Path + QStringLiteral("-wal"));
    const bool shm = QFileInfo::exists(m_Path + QStringLiteral("-shm"));
    const char* mode = nullptr;
    if (wal && shm) {
        // Changes another program has not yet merged are read from the -wal through an
        // index that is only read, so neither file changes by a byte.
        mode = "mode=ro&readonly_shm=1";
    } else if (wal) {
        // Without its index the -wal can only be read once SQLite has made one.
        mode = "mode=ro";
    } else {
        // Nothing but the file: read as it lies, making no -wal or -shm next to it. Such
        // a connection takes no locks, and closing it closes its descriptor at once, so
        // it is never open while another connection of this process holds the file.
        mode = "immutable=1";
    }
    const QString uri =
        QUrl::fromLocalFile(QFileInfo(m_Path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
        QLatin1Char('?') + QLatin1String(mode);
    StoreStatus s = Connect(
        uri, QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1")
                 .arg(kReadWaitMs));
    if (!s.ok()) {
        if (wal && !shm) {
            return OpenFailure(StoreStatus::ReadOnly,
                               QStringLiteral("its latest changes are in %1, which can only be "
                                              "read where the folder is writable")
                                   .arg(QDir::toNativeSeparators(m_Path + QStringLiteral("-wal"))));
        }
        return s;
    }
    QSqlDatabase db = QSqlDatabase::database(m_Connection, false);
    QSqlQuery q(db);
    // One snapshot for every question about the file.
    if (!q.exec(QStringLiteral("BEGIN"))) {
        return OpenFailure(q.lastError());
    }
    s = Identify(db, true);
    q.exec(QStringLiteral("ROLLBACK"));
    return s;
}

StoreStatus ReceptionStore::Identify(QSqlDatabase& db, bool fullCheck) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = "
                               "'schema_version'")) ||
        !q.next()) {
        return OpenFailure(q.lastError());
    }
    int version = 0;
    if (q.value(0).toInt() > 0) {
        if (!q.exec(QStringLiteral("SELECT max(version) FROM schema_version")) || !q.next()) {
            return OpenFailure(q.lastError());
        }
        version = q.value(0).toInt();
    } else {
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next()) {
            return OpenFailure(q.lastError());
        }
        if (q.value(0).toInt() > 0) {
            // Tables, but not ours: some other program's database.
            return OpenFailure(StoreStatus::Corrupt,
                               QStringLiteral("it is damaged or not a reception log"));
        }
    }
    if (version > kSchemaVersion) {
        return OpenFailure(StoreStatus::NewerVersion,
                           QStringLiteral("it was written by a newer version of this program"));
    }
    if (version > 0 && fullCheck) {
        if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next()) {
            return OpenFailure(q.lastError());
        }
        if (q.value(0).toString() != QLatin1String("ok")) {
            return OpenFailure(StoreStatus::Corrupt,
                               QStringLiteral("it is damaged or not a reception log"));
        }
    }
    q.finish();
    m_Version = version;
    return {};
}

bool ReceptionStore::SetBusyTimeout(int ms) {
    QSqlQuery q(QSqlDatabase::database(m_Connection, false));
    return q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms));
}

StoreStatus ReceptionStore::OpenForWriting() {
    StoreStatus s = Connect(m_Path, QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kReadWaitMs));
    if (!s.ok()) {
        return s;
    }
    QSqlDatabase db = QSqlDatabase::database(m_Connection, false);
    QSqlQuery q(db);
    auto giveUp = [&](StoreStatus failure) {
        q.finish();
        q.exec(QStringLiteral("ROLLBACK"));
        return failure;
    };
    // Another program may have changed the file since it was looked at: asked again on
    // this connection, before anything is written.
    if (!q.exec(QStringLiteral("BEGIN"))) {
        return OpenFailure(q.lastError());
    }
    s = Identify(db, false);
    q.finish();
    q.exec(QStringLiteral("ROLLBACK"));
    if (!s.ok()) {
        return s;
    }
    if (m_Version < kSchemaVersion) {
        // The write lock first, so that nothing is written from what another program
        // is in the middle of changing.
        SetBusyTimeout(m_WriteWaitMs);
        const bool locked = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        SetBusyTimeout(kReadWaitMs);
        if (!locked) {
            return OpenFailure(q.lastError());
        }
        s = Identify(db, false);
        if (!s.ok()) {
            return giveUp(s);
        }
        s = Migrate(m_Version);
        if (!s.ok()) {
            return giveUp(s);
        }
        if (!q.exec(QStringLiteral("COMMIT"))) {
            return giveUp(OpenFailure(q.lastError()));
        }
        m_Version = kSchemaVersion;
    }
    // Write-ahead logging: a commit is whole on disk before it returns, and a kill at
    // any moment leaves the committed receptions and nothing half-written.
    if (q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next() &&
        q.value(0).toString() != QLatin1String("wal")) {
        q.finish();
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    q.finish();
    q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    m_Writable = true;
    return {};
}

bool ReceptionStore::Ran(QSqlQuery& q) {
    if (q.exec()) {
        return true;
    }
    m_BodyError = q.lastError();
    return false;
}

StoreStatus ReceptionStore::Migrate(int fromVersion) {
    QSqlQuery q(QSqlDatabase::database(m_Connection, false));
    for (int v = fromVersion; v < kSchemaVersion; ++v) {
        for (const char* statement : kMigrations[v]) {
            if (statement && !q.exec(QString::fromLatin1(statement))) {
                return OpenFailure(q.lastError());
            }
        }
        q.prepare(QStringLiteral("UPDATE schema_version SET version = :v"));
        q.bindValue(QStringLiteral(":v"), v + 1);
        if (!q.exec()) {
            return OpenFailure(q.lastError());
        }
    }
    return {};
}

StoreStatus ReceptionStore::Write(const std::function<bool()>& body, const QString& what) {
    if (!m_Open) {
        return m_OpenStatus.ok()
                   ? StoreStatus{StoreStatus::NotOpen,
                                 QStringLiteral("%1: the reception log is not open.").arg(what)}
                   : m_OpenStatus;
    }
    if (!m_Writable) {
        return {StoreStatus::ReadOnly,
                m_ReadOnlyBecause.isEmpty()
                    ? QStringLiteral("%1: the reception log is open for reading only.").arg(what)
                    : QStringLiteral("%1: the reception log can only be read because %2.")
                          .arg(what, m_ReadOnlyBecause)};
    }
    QSqlDatabase db = QSqlDatabase::database(m_Connection, false);
    QSqlQuery q(db);
    // Only the wait for the write lock is the caller's; reading never waits long.
    const bool ownWait = m_WriteWaitMs != kReadWaitMs;
    if (ownWait) {
        SetBusyTimeout(m_WriteWaitMs);
    }
    const bool locked = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    const QSqlError lockError = q.lastError();
    if (ownWait) {
        SetBusyTimeout(kReadWaitMs);
    }
    if (!locked) {
        return WriteFailure(what, lockError);
    }
    m_BodyError = QSqlError();
    if (!body()) {
        const QSqlError e = m_BodyError;
        q.exec(QStringLiteral("ROLLBACK"));
        return WriteFailure(what, e);
    }
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QSqlError e = q.lastError();
        q.exec(QStringLiteral("ROLLBACK"));
        return WriteFailure(what, e);
    }
    return {};
}

std::vector<Reception> ReceptionStore::All() const {
    std::vector<Reception> all;
    if (!m_Open || m_Version == 0) {
        return all;
    }
    QSqlQuery q(QSqlDatabase::database(m_Connection, false));
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("SELECT %1 FROM receptions ORDER BY utc, id")
                   .arg(QLatin1String(kColumns)))) {
        while (q.next()) {
            all.push_back(FromRow(q));
        }
    }
    return all;
}

std::optional<Reception> ReceptionStore::Find(int64_t id) const {
    if (!m_Open || m_Version == 0) {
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
    if (!m_Open || m_Version == 0) {
        return 0;
    }
    QSqlQuery q(QSqlDatabase::database(m_Connection, false));
    if (q.exec(QStringLiteral("SELECT count(*) FROM receptions")) && q.next()) {
        return q.value(0).toInt();
    }
    return 0;
}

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
        QStringLiteral("The reception was not logged"));
    if (s.ok()) {
        r.id = id;
    }
    return s;
}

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
        QStringLiteral("The change was not saved"));
}

StoreStatus ReceptionStore::Remove(int64_t id, Reception* removed) {
    std::optional<Reception> old = Find(id);
    const QString recording = RecordingOf(id);  // kept for Restore
    const StoreStatus s = Write(
        [&] {
            QSqlQuery q(QSqlDatabase::database(m_Connection, false));
            q.prepare(QStringLiteral("DELETE FROM receptions WHERE id = :id"));
            q.bindValue(QStringLiteral(":id"), QVariant::fromValue<qlonglong>(id));
            return Ran(q);
        },
        QStringLiteral("The reception was not deleted"));
    if (s.ok() && !recording.isEmpty()) {
        m_RemovedRecordings[id] = recording;
    }
    if (s.ok() && removed && old) {
        *removed = *old;
    }
    return s;
}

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
            if (!Ran(q)) {
                return false;
            }
            // With the link to its recording, as it was.
            const auto link = m_RemovedRecordings.find(r.id);
            if (link == m_RemovedRecordings.end()) {
                return true;
            }
            q.prepare(QStringLiteral("UPDATE receptions SET recording = :path WHERE id = :id"));
            q.bindValue(QStringLiteral(":path"), link->second);
            q.bindValue(QStringLiteral(":id"), QVariant::fromValue<qlonglong>(r.id));
            return Ran(q);
        },
        QStringLiteral("The reception was not put back"));
}

ReceptionStore::AddManyOutcome ReceptionStore::AddMany(std::vector<Reception> receptions) {
    AddManyOutcome outcome;
    int added = 0;
    int duplicates = 0;
    outcome.status = Write(
        [&] {
            QSqlDatabase db = QSqlDatabase::database(m_Connection, false);
            QSqlQuery find(db);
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
        QStringLiteral("Nothing was imported"));
    if (outcome.status.ok()) {
        outcome.added = added;
        outcome.duplicates = duplicates;
    }
    return outcome;
}

}  // namespace logbook

namespace logbook {

// ---- the recording a reception links to ----

StoreStatus ReceptionStore::SetRecording(int64_t id, const QString& path) {
    return Write(
        [&] {
            QSqlQuery q(QSqlDatabase::database(m_Connection, false));
            q.prepare(QStringLiteral("UPDATE receptions SET recording = :path WHERE id = :id"));
            q.bindValue(QStringLiteral(":path"), path);
            q.bindValue(QStringLiteral(":id"), QVariant::fromValue<qlonglong>(id));
            return Ran(q);
        },
        QStringLiteral("The link to the recording was not saved"));
}

QString ReceptionStore::RecordingOf(int64_t id) const {
    if (!m_Open || m_Version < kRecordingVersion) {
        return {};
    }
    QSqlQuery q(QSqlDatabase::database(m_Connection, false));
    q.prepare(QStringLiteral("SELECT recording FROM receptions WHERE id = :id"));
    q.bindValue(QStringLiteral(":id"), QVariant::fromValue<qlonglong>(id));
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

std::map<int64_t, QString> ReceptionStore::Recordings() const {
    std::map<int64_t, QString> out;
    if (!m_Open || m_Version < kRecordingVersion) {
        return out;
    }
    QSqlQuery q(QSqlDatabase::database(m_Connection, false));
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("SELECT id, recording FROM receptions WHERE recording <> ''"))) {
        while (q.next()) {
            out.emplace(q.value(0).toLongLong(), q.value(1).toString());
        }
    }
    return out;
}

}  // namespace logbook
