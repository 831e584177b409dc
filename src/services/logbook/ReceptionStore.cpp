#include "services/logbook/ReceptionStore.h"

#include "services/logbook/ReceptionRecordings.h"
#include "services/logbook/ReceptionSql.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

#include <sqlite3.h>

namespace logbook {

namespace receptionsql {

QAtomicInt g_connectionCount;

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

// The indexes of the window's orders: one per column, with the time after it (and the
// row id, which every index holds last), so that any page of any order is read from an
// index without sorting the log. They change nothing of the table: an older program
// reads a file that has them, and a file without them is given them when it is next
// opened for writing.
const char* const kViewIndexes[][2] = {
    {"receptions_by_utc", "utc"},
    {"receptions_by_frequency", "frequency_hz, utc"},
    {"receptions_by_mode", "mode COLLATE NOCASE, utc"},
    {"receptions_by_station", "station COLLATE NOCASE, utc"},
    {"receptions_by_language", "language COLLATE NOCASE, utc"},
    {"receptions_by_target", "target COLLATE NOCASE, utc"},
    {"receptions_by_signal", "coalesce(signal_level, -1), utc"},
    {"receptions_by_sinpo", "sinpo COLLATE NOCASE, utc"},
    {"receptions_by_notes", "notes COLLATE NOCASE, utc"},
};

// What each order sorts by before the time (none for the time itself), as in the
// indexes above.
const char* KeyExpression(ReceptionView::Key key) {
    switch (key) {
        case ReceptionView::Frequency:
            return "frequency_hz";
        case ReceptionView::Mode:
            return "mode COLLATE NOCASE";
        case ReceptionView::Station:
            return "station COLLATE NOCASE";
        case ReceptionView::Language:
            return "language COLLATE NOCASE";
        case ReceptionView::Target:
            return "target COLLATE NOCASE";
        case ReceptionView::Signal:
            return "coalesce(signal_level, -1)";
        case ReceptionView::Sinpo:
            return "sinpo COLLATE NOCASE";
        case ReceptionView::Notes:
            return "notes COLLATE NOCASE";
        case ReceptionView::Utc:
        default:
            return nullptr;
    }
}

QVariant KeyValue(ReceptionView::Key key, const Reception& r) {
    switch (key) {
        case ReceptionView::Frequency:
            return QVariant::fromValue<qlonglong>(r.frequencyHz);
        case ReceptionView::Mode:
            return Text(r.mode);
        case ReceptionView::Station:
            return Text(r.station);
        case ReceptionView::Language:
            return Text(r.language);
        case ReceptionView::Target:
            return Text(r.target);
        case ReceptionView::Signal:
            return r.signalLevel.value_or(-1);
        case ReceptionView::Sinpo:
            return Text(r.sinpo);
        case ReceptionView::Notes:
            return Text(r.notes);
        case ReceptionView::Utc:
        default:
            return {};
    }
}

// The words of a search, split once per statement: case-folded, and for a word of
// ASCII letters its bytes as well.
struct SearchWords {
    std::vector<QString> folded;
    std::vector<std::string> ascii;  // empty for a word with other characters
};

bool IsAscii(const char* p, int n) {
    for (int i = 0; i < n; ++i) {
        if (static_cast<unsigned char>(p[i]) >= 0x80) {
            return false;
        }
    }
    return true;
}

// One of the texts SearchText joins, as stored (or as shown, for the time, the kHz and
// the S reading). Tab-joined texts and typed words without a blank mean a word is found
// in SearchText exactly when one text holds it (folding goes character by character).
class SearchField {
  public:
    void Set(const char* p, int n) {
        m_Bytes = p;
        m_Size = n;
        m_Ascii = IsAscii(p, n);
        m_Lower.clear();
        m_FoldedMade = false;
    }
    bool Holds(const QString& folded, const std::string& ascii) {
        if (m_Ascii) {
            // ASCII folds to ASCII and only A-Z change: no text of another kind can hold
            // an ASCII word, and this one is compared by its bytes.
            if (ascii.empty()) {
                return false;
            }
            if (m_Lower.empty() && m_Size > 0) {
                m_Lower.assign(m_Bytes, static_cast<size_t>(m_Size));
                for (char& c : m_Lower) {
                    if (c >= 'A' && c <= 'Z') {
                        c = static_cast<char>(c - 'A' + 'a');
                    }
                }
            }
            return m_Lower.find(ascii) != std::string::npos;
        }
        if (!m_FoldedMade) {
            m_Folded = QString::fromUtf8(m_Bytes, m_Size).toCaseFolded();
            m_FoldedMade = true;
        }
        return m_Folded.contains(folded);
    }

  private:
    const char* m_Bytes = nullptr;
    int m_Size = 0;
    bool m_Ascii = true;
    std::string m_Lower;
    QString m_Folded;
    bool m_FoldedMade = false;
};

// The texts of a stored reception hold every word of the last argument (tab-separated,
// case-folded): the window's find, with the same texts and folding as SearchText, read
// straight from the row's bytes (a search looks at every reception of the log).
void ShowsFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (argc != 10) {
        sqlite3_result_error(context, "varnel_shows takes ten arguments", -1);
        return;
    }
    auto bytes = [argv](int i) {
        return reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
    };
    auto* words = static_cast<SearchWords*>(sqlite3_get_auxdata(context, 9));
    if (!words) {
        auto* made = new SearchWords;
        const QString list = QString::fromUtf8(bytes(9), sqlite3_value_bytes(argv[9]));
        for (const QString& w : list.split(QLatin1Char('\t'), Qt::SkipEmptyParts)) {
            made->folded.push_back(w);
            const QByteArray utf8 = w.toUtf8();
            made->ascii.push_back(IsAscii(utf8.constData(), static_cast<int>(utf8.size()))
                                      ? utf8.toStdString()
                                      : std::string());
        }
        sqlite3_set_auxdata(context, 9, made, [](void* p) { delete static_cast<SearchWords*>(p); });
        words = static_cast<SearchWords*>(sqlite3_get_auxdata(context, 9));
        if (!words) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    thread_local SearchField fields[9];
    // The texts as stored first; the time, kHz and S as shown only when needed.
    const int stored[] = {2, 3, 4, 5, 7, 8};  // mode, station, language, target, SINPO, notes
    for (int i = 0; i < 6; ++i) {
        const int column = stored[i];
        const char* p = bytes(column);
        fields[i].Set(p ? p : "", p ? sqlite3_value_bytes(argv[column]) : 0);
    }
    bool shownMade = false;
    QByteArray shown[3];
    auto makeShown = [&] {
        const char* utc = bytes(0);
        shown[0] =
            ShownUtc(QString::fromUtf8(utc ? utc : "", sqlite3_value_bytes(argv[0]))).toUtf8();
        shown[1] = FormatKHz(sqlite3_value_int64(argv[1])).toLatin1();
        if (sqlite3_value_type(argv[6]) != SQLITE_NULL) {
            shown[2] = SText(sqlite3_value_int(argv[6])).toLatin1();
        }
        for (int i = 0; i < 3; ++i) {
            fields[6 + i].Set(shown[i].constData(), static_cast<int>(shown[i].size()));
        }
        shownMade = true;
    };
    for (size_t w = 0; w < words->folded.size(); ++w) {
        bool found = false;
        for (int i = 0; i < 9 && !found; ++i) {
            if (i == 6 && !shownMade) {
                makeShown();
            }
            found = fields[i].Holds(words->folded[w], words->ascii[w]);
        }
        if (!found) {
            sqlite3_result_int(context, 0);
            return;
        }
    }
    sqlite3_result_int(context, 1);
}

// Gives a connection the function the views filter with.
void AddViewFunctions(QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        return;
    }
    sqlite3* sqlite = *static_cast<sqlite3* const*>(handle.constData());
    if (sqlite) {
        sqlite3_create_function_v2(sqlite, "varnel_shows", 10, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   nullptr, &ShowsFunction, nullptr, nullptr, nullptr);
    }
}

ViewSql SqlOf(const ReceptionView& v) {
    ViewSql sql;
    const char* key = KeyExpression(v.key);
    const QString dir = v.descending ? QStringLiteral(" DESC") : QString();
    sql.order = QStringLiteral("ORDER BY ");
    if (key) {
        sql.order += QLatin1String(key) + dir + QStringLiteral(", ");
        sql.tuple = QStringLiteral("(%1, utc, id)").arg(QLatin1String(key));
    } else {
        sql.tuple = QStringLiteral("(utc, id)");
    }
    sql.order += QStringLiteral("utc%1, id%1").arg(dir);
    if (!v.words.isEmpty()) {
        sql.where = QStringLiteral(
            "WHERE varnel_shows(utc, frequency_hz, mode, station, language, target,"
            " signal_level, sinpo, notes, :words)");
    }
    return sql;
}

// The receptions on one side of a reception in a view's order, as a condition the
// order's index finds by a range (a row value with a collation is not one): those of the
// same key on that side of its time and id, or those of a key beyond its key. Without a
// key the time and id are the order.
QString RangeFrom(const ReceptionView& v, const ViewSql& sql, bool after, Side side) {
    const bool greater = after != v.descending;
    const QString op = greater ? QStringLiteral(">") : QStringLiteral("<");
    const QString prefix =
        sql.where.isEmpty() ? QStringLiteral("WHERE") : sql.where + QStringLiteral(" AND");
    const char* key = KeyExpression(v.key);
    if (!key) {
        return QStringLiteral("%1 (utc, id) %2 (:utc, :id)").arg(prefix, op);
    }
    if (side == Side::BeyondKey) {
        return QStringLiteral("%1 %2 %3 :key").arg(prefix, QLatin1String(key), op);
    }
    return QStringLiteral("%1 %2 = :key AND (utc, id) %3 (:utc, :id)")
        .arg(prefix, QLatin1String(key), op);
}

void BindView(QSqlQuery& q, const ReceptionView& v) {
    if (!v.words.isEmpty()) {
        q.bindValue(QStringLiteral(":words"), v.words.join(QLatin1Char('\t')));
    }
}

void BindFrom(QSqlQuery& q, const ReceptionView& v, const Reception& r, Side side) {
    if (KeyExpression(v.key)) {
        q.bindValue(QStringLiteral(":key"), KeyValue(v.key, r));
    }
    if (!KeyExpression(v.key) || side == Side::SameKey) {
        q.bindValue(QStringLiteral(":utc"), Text(r.utc));
        q.bindValue(QStringLiteral(":id"), QVariant::fromValue<qlonglong>(r.id));
    }
}

// UTF-8 bytes compared with ASCII letters folded, as SQLite's NOCASE compares.
int CompareNoCase(const QString& a, const QString& b) {
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    const qsizetype n = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        auto lower = [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u >= 'A' && u <= 'Z' ? u + 32 : u;
        };
        const int p = lower(x[i]), q = lower(y[i]);
        if (p != q) {
            return p < q ? -1 : 1;
        }
    }
    return x.size() < y.size() ? -1 : x.size() > y.size();
}

template <typename T>
int Compare(const T& a, const T& b) {
    return a < b ? -1 : b < a;
}

std::vector<Reception> ReadRows(QSqlQuery& q) {
    std::vector<Reception> rows;
    if (q.exec()) {
        while (q.next()) {
            rows.push_back(FromRow(q));
        }
    }
    return rows;
}

}  // namespace receptionsql

using namespace receptionsql;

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
    m_Indexed = false;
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

StoreStatus ReceptionStore::OpenChecked(const QString& path, Access access, int writeWaitMs) {
    m_FullCheck = false;
    const StoreStatus s = Open(path, access, writeWaitMs);
    m_FullCheck = true;
    return s;
}

StoreStatus ReceptionStore::CheckFile(const QString& path) {
    ReceptionStore reader;
    return reader.Open(path, Access::ReadOnly);
}

bool ReceptionStore::NeedsPreparing(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || !WriteObstacle(info).isEmpty()) {
        return false;
    }
    ReceptionStore reader;
    reader.m_FullCheck = false;
    if (!reader.Open(path, Access::ReadOnly).ok()) {
        return false;  // the opening for writing says what is wrong
    }
    return reader.m_Version < kSchemaVersion || reader.MissingViewIndexes() != 0;
}

StoreStatus ReceptionStore::PrepareFile(const QString& path, int writeWaitMs,
                                        std::function<bool()> stop) {
    // Opening for writing is what brings a log up to date; the indexes follow.
    ReceptionStore writer;
    writer.m_FullCheck = false;
    writer.m_AddIndexes = false;
    const StoreStatus s = writer.Open(path, Access::WriteWhenPossible, writeWaitMs);
    if (!s.ok() || !writer.IsWritable()) {
        return s;
    }
    if (stop) {
        writer.SetStop(std::move(stop));
    }
    writer.SetBusyTimeout(writeWaitMs);
    writer.AddViewIndexes();
    if (writer.MissingViewIndexes() != 0) {
        // Another program held the log meanwhile: made at a later opening.
        return {StoreStatus::Locked, QString()};
    }
    // The new indexes into the file itself here, not at the window's first commit.
    QSqlQuery(QSqlDatabase::database(writer.m_Connection, false))
        .exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return {};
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
    m_Indexed = m_Version > 0 && MissingViewIndexes() == 0;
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
    if (!m_Indexed && m_Version > 0) {
        m_WriteRefusal.message += QStringLiteral(
            " It is of an older version, without the indexes this program sorts and finds "
            "with, so a large log scrolls and sorts slowly; opened once where it can be "
            "written, it is given them.");
    }
    return s;
}

StoreStatus ReceptionStore::Connect(const QString& name, const QString& options) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_Connection);
    db.setDatabaseName(name);
    db.setConnectOptions(options);
    if (!db.open()) {
        return OpenFailure(db.lastError());
    }
    AddViewFunctions(db);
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
    s = Identify(db, m_FullCheck);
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
    if (m_AddIndexes) {
        AddViewIndexes();
    }
    m_Indexed = MissingViewIndexes() == 0;
    return {};
}

namespace {

// The names of the indexes in a log (nullopt when that cannot be read).
std::optional<std::set<QString>> IndexesOf(QSqlDatabase db) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    std::set<QString> present;
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"))) {
        return std::nullopt;
    }
    while (q.next()) {
        present.insert(q.value(0).toString());
    }
    return present;
}

}  // namespace

int ReceptionStore::MissingViewIndexes() const {
    const auto present = IndexesOf(QSqlDatabase::database(m_Connection, false));
    if (!present) {
        return -1;
    }
    int missing = 0;
    for (const auto& index : kViewIndexes) {
        missing += present->count(QString::fromLatin1(index[0])) ? 0 : 1;
    }
    return missing;
}

void ReceptionStore::AddViewIndexes() {
    QSqlDatabase db = QSqlDatabase::database(m_Connection, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const auto found = IndexesOf(db);
    if (!found) {
        return;
    }
    const std::set<QString>& present = *found;
    std::vector<QString> missing;
    for (const auto& index : kViewIndexes) {
        if (!present.count(QString::fromLatin1(index[0]))) {
            missing.push_back(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON receptions (%2)")
                                  .arg(QLatin1String(index[0]), QLatin1String(index[1])));
        }
    }
    if (missing.empty()) {
        return;
    }
    // Without the lock now (another program is writing) they are made next time: the
    // log is read all the same, only more slowly.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        return;
    }
    for (const QString& statement : missing) {
        if (!q.exec(statement)) {
            q.exec(QStringLiteral("ROLLBACK"));
            return;
        }
    }
    if (!q.exec(QStringLiteral("COMMIT"))) {
        q.exec(QStringLiteral("ROLLBACK"));
    }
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

std::vector<Reception> ReceptionStore::Latest(int count) const {
    std::vector<Reception> latest;
    if (!m_Open || m_Version == 0 || count <= 0) {
        return latest;
    }
    QSqlQuery q(QSqlDatabase::database(m_Connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM receptions ORDER BY utc DESC, id DESC LIMIT :n")
                  .arg(QLatin1String(kColumns)));
    q.bindValue(QStringLiteral(":n"), count);
    if (q.exec()) {
        while (q.next()) {
            latest.push_back(FromRow(q));
        }
    }
    return latest;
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

bool ReceptionView::Shows(const Reception& r) const {
    if (words.isEmpty()) {
        return true;
    }
    const QString text = SearchText(r);
    for (const QString& w : words) {
        if (!text.contains(w)) {
            return false;
        }
    }
    return true;
}

bool ReceptionView::Before(const Reception& a, const Reception& b) const {
    const Reception& x = descending ? b : a;
    const Reception& y = descending ? a : b;
    int c = 0;
    switch (key) {
        case Frequency:
            c = Compare(x.frequencyHz, y.frequencyHz);
            break;
        case Signal:
            c = Compare(x.signalLevel.value_or(-1), y.signalLevel.value_or(-1));
            break;
        case Mode:
            c = CompareNoCase(x.mode, y.mode);
            break;
        case Station:
            c = CompareNoCase(x.station, y.station);
            break;
        case Language:
            c = CompareNoCase(x.language, y.language);
            break;
        case Target:
            c = CompareNoCase(x.target, y.target);
            break;
        case Sinpo:
            c = CompareNoCase(x.sinpo, y.sinpo);
            break;
        case Notes:
            c = CompareNoCase(x.notes, y.notes);
            break;
        case Utc:
        default:
            break;
    }
    if (c == 0) {
        c = Compare(x.utc.toUtf8(), y.utc.toUtf8());
    }
    if (c == 0) {
        c = Compare(x.id, y.id);
    }
    return c < 0;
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
    const QString recording = ReceptionRecordings(*this).RecordingOf(id);  // kept for Restore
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

void ReceptionStore::SetStop(std::function<bool()> stop) {
    m_Stop = std::move(stop);
    QSqlDatabase db = QSqlDatabase::database(m_Connection, false);
    const QVariant handle = db.isValid() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        return;
    }
    sqlite3* sqlite = *static_cast<sqlite3* const*>(handle.constData());
    if (!sqlite) {
        return;
    }
    sqlite3_progress_handler(
        sqlite, m_Stop ? 4000 : 0,
        [](void* self) -> int {
            const auto* store = static_cast<const ReceptionStore*>(self);
            return store->m_Stop && store->m_Stop() ? 1 : 0;
        },
        this);
}

ReceptionStore::CopySource ReceptionStore::Source() const {
    return {m_Connection, m_Path, m_Version, m_Open, m_Open && m_Writable};
}

StoreStatus ReceptionStore::OpenCopy(const CopySource& source, int writeWaitMs) {
    Close();
    m_Path = source.path;
    if (!source.open) {
        m_OpenStatus = OpenFailure(StoreStatus::NotOpen, QStringLiteral("it is not open"));
        return m_OpenStatus;
    }
    QSqlDatabase db = QSqlDatabase::cloneDatabase(source.connection, m_Connection);
    if (!db.open()) {
        StoreStatus s = OpenFailure(db.lastError());
        db = QSqlDatabase();
        Close();
        m_OpenStatus = s;
        return s;
    }
    AddViewFunctions(db);
    m_Version = source.version;
    m_Writable = source.writable;
    m_Indexed = MissingViewIndexes() == 0;
    m_WriteWaitMs = writeWaitMs;
    if (m_Writable) {
        // Per connection: every commit of the copy reaches the disk as the original's do.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=FULL"));
    } else {
        m_WriteRefusal = {StoreStatus::ReadOnly,
                          QStringLiteral("The reception log %1 is open for reading only.")
                              .arg(QDir::toNativeSeparators(m_Path))};
    }
    m_Open = true;
    m_OpenStatus = {};
    return {};
}

}  // namespace logbook
