#pragma once
// The reception log on disk: an SQLite database ("receptions.db" next to the settings
// file) in write-ahead-log mode, so a reception is either wholly in the log once it is
// committed or not at all, whenever the program is killed. Every change is one
// transaction; values always travel as bound parameters.
//
// The file carries its schema version in a table of its own, and an older file is
// brought up to date when it is opened for writing. What a file is (ours, another
// program's, a newer version's, damaged) is found out on a read-only connection that
// changes nothing on disk, neither the file nor its -wal and -shm: a file that is refused
// stays exactly as it was. Only then is it opened for writing. A log that cannot be
// written (a read-only file or folder, another user's) can still be opened for reading.
//
// No file of the database is ever opened here other than through SQLite: the locks
// SQLite holds are the process's, and closing any other descriptor of the file would
// drop them all. For the same reason a store that only reads a log nothing else has open
// (read as it lies, on a connection that takes no locks) is not kept open beside another
// store of the same file in this process.
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "base/files/HeldFiles.h"
#include "services/logbook/Reception.h"

class QSqlDatabase;
class QSqlQuery;

namespace logbook {

struct StoreStatus {
    enum Code { Ok, NotOpen, Locked, ReadOnly, Corrupt, NewerVersion, OtherError };
    Code code = Ok;
    QString message;  // for the operator, in words; empty when Ok
    bool ok() const { return code == Ok; }
};

// How the log window orders and narrows the log: by one column (ties in the order the
// receptions were logged: by time, then as they were stored), ascending or wholly
// reversed, and only the receptions whose texts (SearchText) hold every word.
struct ReceptionView {
    enum Key { Utc, Frequency, Mode, Station, Language, Target, Signal, Sinpo, Notes };
    Key key = Utc;
    bool descending = false;
    QStringList words;  // case-folded

    // The same receptions in the opposite order.
    ReceptionView Reversed() const {
        ReceptionView v = *this;
        v.descending = !descending;
        return v;
    }
    // True when a reception comes before another in this order (texts compared as the
    // database compares them: ASCII letters without case, then by their UTF-8 bytes).
    bool Before(const Reception& a, const Reception& b) const;
    bool Shows(const Reception& reception) const;
};

class ReceptionStore {
  public:
    // The schema this program writes. Version 1 is the first log; version 2 adds the
    // index by time and frequency that the list order and the import's duplicate
    // check use. Version 3 adds the recording a reception links to.
    static constexpr int kSchemaVersion = 3;
    static constexpr int kRecordingVersion = 3;

    enum class Access {
        ReadWrite,          // written (created when missing); refused when it cannot be
        ReadOnly,           // only read: nothing is created, brought up to date or locked
        WriteWhenPossible,  // written when it can be, otherwise read (IsWritable says which)
    };

    ReceptionStore();
    ~ReceptionStore();
    ReceptionStore(const ReceptionStore&) = delete;
    ReceptionStore& operator=(const ReceptionStore&) = delete;

    // Opens (or creates) the log at path for writing. writeWaitMs: how long a change
    // (and bringing an old file up to date) waits for another program that is writing
    // the log before it gives up with Locked.
    StoreStatus Open(const QString& path, int writeWaitMs = 2000) {
        return Open(path, Access::ReadWrite, writeWaitMs);
    }
    StoreStatus Open(const QString& path, Access access, int writeWaitMs = 2000);
    // The same after CheckFile has found the file whole: what it is is still asked on a
    // connection that only reads, but it is not read through once more.
    StoreStatus OpenChecked(const QString& path, Access access, int writeWaitMs = 2000);
    // Reads an existing log through, as Open does before anything else, on a connection
    // of its own that only reads and is closed again (any thread; a large log takes a
    // while): Ok when the file is a whole log this program can read.
    static StoreStatus CheckFile(const QString& path);
    // Whether an existing log that can be written lacks what its first opening for
    // writing adds (a newer schema, the indexes of the window's orders), asked on a
    // connection that only reads. Making them takes seconds at a million receptions.
    static bool NeedsPreparing(const QString& path);
    // Brings such a log up to date and gives it those indexes on a connection of its own
    // that is closed again (any thread; the file is then opened at once). Ok when done
    // or when the log turns out not to be writable (then nothing changed).
    // true from stop (asked now and then) ends the indexing, which is then made at a
    // later opening.
    static StoreStatus PrepareFile(const QString& path, int writeWaitMs = 2000,
                                   std::function<bool()> stop = {});
    void Close();
    bool IsOpen() const { return m_Open; }
    // Open and the changes can be written.
    bool IsWritable() const { return m_Open && m_Writable; }
    // Why an open log can only be read, as a sentence (Ok while writable or closed).
    const StoreStatus& WriteRefusal() const { return m_WriteRefusal; }
    // The open log has the indexes of the window's orders. Without them (an older log
    // that can only be read) each page of a large log is read by going through it.
    bool HasViewIndexes() const { return m_Indexed; }
    const QString& Path() const { return m_Path; }
    // The outcome of the last Open (Ok while open).
    const StoreStatus& OpenStatus() const { return m_OpenStatus; }
    // Changes the wait of writeWaitMs while the log is open (the exit waits a while
    // for another program that holds the log; the window never does).
    void SetWriteWait(int ms) { m_WriteWaitMs = ms; }

    // Every reception, oldest first (ties in the order they were logged).
    std::vector<Reception> All() const;
    // The count latest receptions by time, newest first (of one second, the last logged first).
    std::vector<Reception> Latest(int count) const;
    std::optional<Reception> Find(int64_t id) const;
    int Count() const;

    // ---- a copy for another thread (a connection is used on one thread only) ----
    // What a copy needs, taken on this store's thread while it is open.
    struct CopySource {
        QString connection;
        QString path;
        int version = 0;
        bool open = false;
        bool writable = false;
    };
    CopySource Source() const;
    // Makes this store, on the calling thread, a copy of an open store's connection: it
    // reads the same log, and writes it when that store can (waiting up to writeWaitMs
    // for the lock). The original keeps the file held; the copy is closed before it.
    StoreStatus OpenCopy(const CopySource& source, int writeWaitMs = 2000);
    // While the store is open: stop() is asked now and then during a long statement,
    // and true from it ends the statement (its reading comes back short or empty). For
    // work nobody waits for any more, such as a search overtaken by a newer one.
    void SetStop(std::function<bool()> stop);

    // Adds a reception; its id is set from the store.
    StoreStatus Add(Reception& reception);
    // Replaces the stored reception of the same id.
    StoreStatus Update(const Reception& reception);
    // Removes a reception; removed receives it as it was (for an undo).
    StoreStatus Remove(int64_t id, Reception* removed = nullptr);
    // Puts a removed reception back under its old id.
    StoreStatus Restore(const Reception& reception);

    // The paged reads of the window's view are ReceptionPages', the changes of many
    // receptions at once ReceptionBulk's and the links to recordings
    // ReceptionRecordings', each on this store's connection.

  private:
    // The parts that read and change the log through this store's connection.
    friend class ReceptionPages;
    friend class ReceptionBulk;
    friend class ReceptionRecordings;

    // The links of receptions removed since the log was opened, for Restore.
    std::map<int64_t, QString> m_RemovedRecordings;

    StoreStatus OpenFile(Access access);
    StoreStatus OpenForReading();
    bool m_FullCheck = true;   // the file is read through when it is opened
    bool m_AddIndexes = true;  // the opening for writing adds the window's indexes
    std::function<bool()> m_Stop;
    StoreStatus OpenForWriting();
    StoreStatus Connect(const QString& name, const QString& options);
    StoreStatus Identify(QSqlDatabase& db, bool fullCheck);
    StoreStatus Migrate(int fromVersion);
    void AddViewIndexes();
    int MissingViewIndexes() const;  // -1 when that cannot be asked
    void Disconnect();
    StoreStatus OpenFailure(StoreStatus::Code code, const QString& reason,
                            const QString& detail = QString()) const;
    StoreStatus OpenFailure(const QSqlError& error) const;
    StoreStatus WriteFailure(const QString& what, const QSqlError& error) const;
    StoreStatus Write(const std::function<bool()>& body, const QString& what);
    bool SetBusyTimeout(int ms);

    bool Ran(QSqlQuery& query);
    QSqlError m_BodyError;  // why the last write's statement failed
    QString m_Connection;
    QString m_Path;
    bool m_Open = false;
    bool m_Writable = false;
    bool m_Indexed = false;
    int m_Version = 0;  // of the open file; 0: no tables yet
    int m_WriteWaitMs = 2000;
    StoreStatus m_OpenStatus{StoreStatus::NotOpen, QString()};
    StoreStatus m_WriteRefusal;
    QString m_ReadOnlyBecause;  // the reason in WriteRefusal, for the messages of changes
    // While the engine may have the file open, the program's own readers and writers
    // leave it and its companions alone (opening them would drop the engine's locks).
    safefile::HeldFile m_Held;
};

// The log's file in a folder: "receptions.db".
QString LogPathIn(const QString& folder);

}  // namespace logbook
