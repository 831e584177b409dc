#pragma once
// The reception log on disk: an SQLite database ("receptions.db" next to the settings
// file) in write-ahead-log mode, so a reception is either wholly in the log once it is
// committed or not at all, whenever the program is killed. Every change is one
// transaction; values always travel as bound parameters.
//
// The file carries its schema version in a table of its own, and an older file is
// brought up to date when it is opened. A file that is locked by another program,
// read-only, damaged or written by a newer version of the program is not touched: the
// store stays closed and says why in one sentence.
#include <QSqlError>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "logbook/Reception.h"

class QSqlQuery;

namespace logbook {

struct StoreStatus {
    enum Code { Ok, NotOpen, Locked, ReadOnly, Corrupt, NewerVersion, OtherError };
    Code code = Ok;
    QString message;  // for the operator; empty when Ok
    bool ok() const { return code == Ok; }
};

class ReceptionStore {
  public:
    // The schema this program writes. Version 1 is the first log; version 2 adds the
    // index by time and frequency that the list order and the import's duplicate
    // check use.
    static constexpr int kSchemaVersion = 2;

    ReceptionStore();
    ~ReceptionStore();
    ReceptionStore(const ReceptionStore&) = delete;
    ReceptionStore& operator=(const ReceptionStore&) = delete;

    // Opens (or creates) the log at path. busyTimeoutMs: how long to wait for another
    // program that holds the file before calling it locked.
    StoreStatus Open(const QString& path, int busyTimeoutMs = 2000);
    void Close();
    bool IsOpen() const { return m_Open; }
    const QString& Path() const { return m_Path; }
    // The outcome of the last Open (Ok while open).
    const StoreStatus& OpenStatus() const { return m_OpenStatus; }

    // Every reception, oldest first (ties in the order they were logged).
    std::vector<Reception> All() const;
    std::optional<Reception> Find(int64_t id) const;
    int Count() const;

    // Adds a reception; its id is set from the store.
    StoreStatus Add(Reception& reception);
    // Replaces the stored reception of the same id.
    StoreStatus Update(const Reception& reception);
    // Removes a reception; removed receives it as it was (for an undo).
    StoreStatus Remove(int64_t id, Reception* removed = nullptr);
    // Puts a removed reception back under its old id.
    StoreStatus Restore(const Reception& reception);

    struct AddManyOutcome {
        StoreStatus status;
        int added = 0;
        int duplicates = 0;  // already in the log (same time, frequency, mode, station)
    };
    // Adds receptions in one transaction (all or none), skipping those the log holds
    // already and repeats within the list itself.
    AddManyOutcome AddMany(std::vector<Reception> receptions);

  private:
    StoreStatus Fail(StoreStatus::Code code, const QString& what);
    StoreStatus CheckFile(const QString& path) const;
    StoreStatus OpenChecked(const QString& path, int busyTimeoutMs);
    StoreStatus Migrate(int fromVersion);
    StoreStatus Write(const std::function<bool()>& body, const QString& what);

    bool Ran(QSqlQuery& query);

    QSqlError m_BodyError;  // why the last write's statement failed
    QString m_Connection;
    QString m_Path;
    bool m_Open = false;
    StoreStatus m_OpenStatus{StoreStatus::NotOpen, QString()};
};

// The log's file in a folder: "receptions.db".
QString LogPathIn(const QString& folder);

}  // namespace logbook
