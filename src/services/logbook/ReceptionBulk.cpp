/*
 * Deletes, restores and imports receptions in bulk, each operation as a body handed to the store's
 * Write, where returning false gives up the whole change. Short lists go row by row through
 * RemoveMany, RestoreMany and AddMany. Ranges of a view take another path: RemoveRows collects
 * their ids in temp.moving, and MoveChunked carries the rows into an attached database file, from
 * which RestoreKept later moves them back. Attach has to come before Write and Detach after it.
 * Why a body stopped is noted in local flags, which replace the status afterwards with a message
 * of their own.
 */
#include "services/logbook/ReceptionBulk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>

#include "services/logbook/ReceptionSql.h"

namespace logbook {

using namespace receptionsql;

StoreStatus ReceptionBulk::RemoveMany(const std::vector<int64_t>& ids,
                                      std::vector<Reception>* removed) {
    // Filled within the transaction but handed to the caller only on success, so a failed delete
    // leaves removed as it was.
    std::vector<Reception> gone;
    const StoreStatus s = m_Store.Write(
        [&] {
            QSqlDatabase db = QSqlDatabase::database(m_Store.m_Connection, false);
            QSqlQuery find(db);
            find.setForwardOnly(true);
            find.prepare(QStringLiteral("SELECT %1 FROM receptions WHERE id = :id")
                             .arg(QLatin1String(kColumns)));
            QSqlQuery remove(db);
            remove.prepare(QStringLiteral("DELETE FROM receptions WHERE id = :id"));
            // Each row is read before it is deleted, as the undo needs its contents. An id that is
            // listed twice is not found the second time and is kept only once.
            for (int64_t id : ids) {
                find.bindValue(QStringLiteral(":id"), QVariant::fromValue<qlonglong>(id));
                if (!m_Store.Ran(find)) {
                    return false;
                }
                const bool there = find.next();
                if (there) {
                    gone.push_back(FromRow(find));
                }
                // Ends the read before the delete runs on the same table, and readies the
                // statement for the next id.
                find.finish();
                if (!there) {
                    continue;  // gone already
                }
                remove.bindValue(QStringLiteral(":id"), QVariant::fromValue<qlonglong>(id));
                if (!m_Store.Ran(remove)) {
                    return false;
                }
            }
            return true;
        },
        ids.size() == 1 ? QStringLiteral("The reception was not deleted")
                        : QStringLiteral("The receptions were not deleted"));
    if (s.ok() && removed) {
        *removed = std::move(gone);
    }
    return s;
}

StoreStatus ReceptionBulk::RestoreMany(const std::vector<Reception>& receptions) {
    return m_Store.Write(
        [&] {
            QSqlQuery q(QSqlDatabase::database(m_Store.m_Connection, false));
            q.prepare(QStringLiteral(
                "INSERT INTO receptions (id, utc, frequency_hz, mode, station, language,"
                " target, signal_level, sinpo, notes) VALUES (:id, :utc, :hz, :mode, :station,"
                " :language, :target, :level, :sinpo, :notes)"));
            for (const Reception& r : receptions) {
                Bind(q, r);
                // Bound apart from Bind, which AddMany uses as well for rows that have no id yet.
                q.bindValue(QStringLiteral(":id"), QVariant::fromValue<qlonglong>(r.id));
                if (!m_Store.Ran(q)) {
                    return false;
                }
            }
            return true;
        },
        receptions.size() == 1 ? QStringLiteral("The reception was not put back")
                               : QStringLiteral("The receptions were not put back"));
}

ReceptionBulk::AddManyOutcome ReceptionBulk::AddMany(
    std::vector<Reception> receptions, const std::function<bool(int done, int total)>& going) {
    AddManyOutcome outcome;
    int added = 0;
    int duplicates = 0;
    bool cancelled = false;
    const int total = static_cast<int>(receptions.size());
    outcome.status = m_Store.Write(
        [&] {
            QSqlDatabase db = QSqlDatabase::database(m_Store.m_Connection, false);
            QSqlQuery find(db);
            // Runs on the same connection as the inserts and so sees the rows this import has
            // already added. That is how repeats within the list count as duplicates.
            find.prepare(QStringLiteral(
                "SELECT count(*) FROM receptions WHERE utc = :utc AND frequency_hz = :hz"
                " AND mode = :mode AND station = :station"));
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral(
                "INSERT INTO receptions (utc, frequency_hz, mode, station, language, target,"
                " signal_level, sinpo, notes) VALUES (:utc, :hz, :mode, :station, :language,"
                " :target, :level, :sinpo, :notes)"));
            int done = 0;
            for (Reception& r : receptions) {
                // Asks before the first reception and then after each 1000, with the number
                // already handled: 0, 1000, 2000. The counter runs only when going is given.
                if (going && done++ % 1000 == 0 && !going(done - 1, total)) {
                    cancelled = true;
                    return false;
                }
                find.bindValue(QStringLiteral(":utc"), Text(r.utc));
                find.bindValue(QStringLiteral(":hz"),
                               QVariant::fromValue<qlonglong>(r.frequencyHz));
                find.bindValue(QStringLiteral(":mode"), Text(r.mode));
                find.bindValue(QStringLiteral(":station"), Text(r.station));
                // count(*) gives one row even when nothing matches, so having no row is a failure
                // and not a new reception.
                if (!m_Store.Ran(find) || !find.next()) {
                    return false;
                }
                const bool known = find.value(0).toInt() > 0;
                find.finish();
                if (known) {
                    ++duplicates;
                    continue;
                }
                Bind(insert, r);
                if (!m_Store.Ran(insert)) {
                    return false;
                }
                r.id = insert.lastInsertId().toLongLong();
                ++added;
            }
            return true;
        },
        QStringLiteral("Nothing was imported"));
    // The body returned false for the cancel, so whatever Write reported is replaced: the caller
    // is to see a cancel and not a database error.
    if (cancelled) {
        outcome.cancelled = true;
        outcome.status = {StoreStatus::OtherError,
                          QStringLiteral("Nothing was imported: the import was cancelled.")};
        return outcome;
    }
    // Reports the end only once the import is committed. The answer is ignored, because nothing is
    // left to cancel.
    if (going && outcome.status.ok()) {
        going(total, total);
    }
    // The counts are passed on only on success; after a failure they would tell of rows that were
    // not kept.
    if (outcome.status.ok()) {
        outcome.added = added;
        outcome.duplicates = duplicates;
    }
    return outcome;
}

// ---- deleting many receptions at once ----

namespace {

// How many receptions move in one statement of a long delete or undo: the progress
// and the check for a cancel come between them.
constexpr int kMoveStep = 20000;

// Has to hold every column of kMovedColumns, since MoveChunked copies by those names in both
// directions. IF NOT EXISTS lets Attach serve a new file as well as one that already holds
// receptions.
constexpr const char* kKeptTable =
    "CREATE TABLE IF NOT EXISTS kept.receptions (id INTEGER PRIMARY KEY, utc TEXT NOT NULL,"
    " frequency_hz INTEGER NOT NULL, mode TEXT NOT NULL, station TEXT NOT NULL DEFAULT '',"
    " language TEXT NOT NULL DEFAULT '', target TEXT NOT NULL DEFAULT '',"
    " signal_level INTEGER, sinpo TEXT NOT NULL DEFAULT '', notes TEXT NOT NULL DEFAULT '',"
    " recording TEXT NOT NULL DEFAULT '')";

// What a long delete moves and its undo brings back: every column, the link to the
// recording among them.
constexpr const char* kMovedColumns =
    "id, utc, frequency_hz, mode, station, language, target, signal_level, sinpo, notes, "
    "recording";

}  // namespace

// Makes the file known to the connection as "kept" and readies an empty temp.moving. The temporary
// table lives as long as the connection, so it may still be there from an earlier call and is
// emptied here. On failure problem gets the database's text and everything is detached again;
// after success the caller has to call Detach.
bool ReceptionBulk::Attach(const QString& keepPath, QString* problem) {
    QSqlQuery q(QSqlDatabase::database(m_Store.m_Connection, false));
    q.prepare(QStringLiteral("ATTACH DATABASE :path AS kept"));
    // Bound as a value, so quotes in the path need no escaping.
    q.bindValue(QStringLiteral(":path"), keepPath);
    if (!q.exec() || !q.exec(QLatin1String(kKeptTable)) ||
        !q.exec(
            QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS moving (id INTEGER PRIMARY KEY)")) ||
        !q.exec(QStringLiteral("DELETE FROM temp.moving"))) {
        *problem = DetailOf(q.lastError());
        Detach();
        return false;
    }
    return true;
}

// Looks at no errors, so that Attach can call it even when the ATTACH itself failed. Call it after
// Write has returned: SQLite does not detach a database that an open transaction is using.
void ReceptionBulk::Detach() {
    QSqlQuery q(QSqlDatabase::database(m_Store.m_Connection, false));
    q.exec(QStringLiteral("DELETE FROM temp.moving"));
    q.exec(QStringLiteral("DETACH DATABASE kept"));
}

// Goes through temp.moving in order of id, one step at a time: find the last id of the step, copy
// its rows, delete them from the source. Returns true when no ids are left, and false on a cancel
// or a database error; only a cancel sets cancelled. It neither commits nor undoes anything
// itself, so a false has to reach Write.
bool ReceptionBulk::MoveChunked(const QString& from, const QString& to, int total,
                                const std::function<bool(int, int)>& going, bool* cancelled,
                                int* done) {
    QSqlDatabase db = QSqlDatabase::database(m_Store.m_Connection, false);
    QSqlQuery bound(db);
    bound.setForwardOnly(true);
    // The inner SELECT takes the next ids up to the step's size and max gives the last of them.
    // Gaps between the ids therefore do not make a step smaller.
    bound.prepare(QStringLiteral("SELECT max(id) FROM (SELECT id FROM temp.moving WHERE id > "
                                 ":after ORDER BY id LIMIT %1)")
                      .arg(kMoveStep));
    QSqlQuery copy(db);
    // Table and column names cannot be bound as values, so they are put into the text; the callers
    // pass fixed names only.
    copy.prepare(QStringLiteral("INSERT INTO %1 (%3) SELECT %3 FROM %2 WHERE id IN (SELECT id "
                                "FROM temp.moving WHERE id > :after AND id <= :upto)")
                     .arg(to, from, QLatin1String(kMovedColumns)));
    QSqlQuery remove(db);
    remove.prepare(QStringLiteral("DELETE FROM %1 WHERE id IN (SELECT id FROM temp.moving WHERE "
                                  "id > :after AND id <= :upto)")
                       .arg(from));
    // Starts at the lowest value so that the first step has no lower limit to speak of. After that
    // each step takes the ids above after up to and including upto, so none is moved twice or left
    // out.
    qlonglong after = std::numeric_limits<qlonglong>::min();
    *done = 0;
    while (true) {
        // Also asked once after the last step, when a cancel still undoes everything because the
        // transaction is open.
        if (going && !going(*done, total)) {
            *cancelled = true;
            return false;
        }
        bound.bindValue(QStringLiteral(":after"), after);
        if (!m_Store.Ran(bound) || !bound.next()) {
            return false;
        }
        // max over no rows is NULL, which means all ids have been dealt with. With an empty
        // temp.moving this happens at once and nothing is moved.
        if (bound.value(0).isNull()) {
            return true;
        }
        const qlonglong upto = bound.value(0).toLongLong();
        bound.finish();
        // The order matters: the copy reads the rows that the delete then takes away.
        for (QSqlQuery* q : {&copy, &remove}) {
            q->bindValue(QStringLiteral(":after"), after);
            q->bindValue(QStringLiteral(":upto"), upto);
            if (!m_Store.Ran(*q)) {
                return false;
            }
        }
        *done += remove.numRowsAffected();
        after = upto;
    }
}

// Checks and collects all ranges first and moves the rows afterwards. The kept file stays only
// when the delete succeeded; done then tells how many rows went.
ReceptionBulk::ManyOutcome ReceptionBulk::RemoveRows(const ReceptionView& view,
                                                     const std::vector<RowRange>& ranges,
                                                     const QString& keepPath,
                                                     const std::function<bool(int, int)>& going) {
    ManyOutcome outcome;
    const QString what = QStringLiteral("The receptions were not deleted");
    if (!m_Store.IsWritable()) {
        // The empty body changes nothing; the call is there to get the status from the store.
        // Returning here also spares the file of an earlier delete.
        outcome.status = m_Store.Write([] { return true; }, what);
        return outcome;
    }
    // The file to keep them in is made anew: what an earlier delete kept goes.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        // The side files go as well, since SQLite could take a leftover journal as belonging to
        // the new database of that name.
        QFile::remove(keepPath + QLatin1String(suffix));
    }
    QString problem;
    if (!Attach(keepPath, &problem)) {
        outcome.status = {StoreStatus::OtherError,
                          WithDetail(QStringLiteral("%1: the deleted receptions could not be "
                                                    "kept for an undo in %2.")
                                         .arg(what, QDir::toNativeSeparators(keepPath)),
                                     problem)};
        return outcome;
    }
    // Set in the body and read after Write, to tell these two ends apart from a database error.
    bool changed = false;
    bool cancelled = false;
    int total = 0;
    int done = 0;
    outcome.status = m_Store.Write(
        [&] {
            QSqlDatabase db = QSqlDatabase::database(m_Store.m_Connection, false);
            // The same WHERE and ORDER BY serve both at and pick, so a position means the same row
            // in the check and in the collecting.
            const ViewSql sql = SqlOf(view);
            QSqlQuery at(db);
            at.setForwardOnly(true);
            at.prepare(QStringLiteral("SELECT id FROM receptions %1 %2 LIMIT 1 OFFSET :offset")
                           .arg(sql.where, sql.order));
            QSqlQuery pick(db);
            pick.prepare(QStringLiteral("INSERT OR IGNORE INTO temp.moving (id) SELECT id FROM "
                                        "receptions %1 %2 LIMIT :limit OFFSET :offset")
                             .arg(sql.where, sql.order));
            // Has three results: none when the query failed, -1 when the view has no row at that
            // position, otherwise the id. The -1 matches no id the window shows, so a view that
            // has become shorter counts as changed and not as an error.
            auto idAt = [&](int offset) -> std::optional<int64_t> {
                BindView(at, view);
                at.bindValue(QStringLiteral(":offset"), offset);
                if (!m_Store.Ran(at)) {
                    return std::nullopt;
                }
                const std::optional<int64_t> id =
                    at.next() ? std::optional<int64_t>(at.value(0).toLongLong()) : -1;
                at.finish();
                return id;
            };
            // No row is deleted within this loop. Positions count in the view as it stands, and a
            // delete after the first range would shift those of the next.
            for (const RowRange& r : ranges) {
                // A default RowRange (0 to -1) is empty and is passed over.
                if (r.last < r.first || r.first < 0) {
                    continue;
                }
                const std::optional<int64_t> first = idAt(r.first);
                const std::optional<int64_t> last = idAt(r.last);
                if (!first || !last) {
                    return false;
                }
                // If a reception has come in ahead of the range 10 to 19, position 10 now holds
                // what was at 9. Its id differs from firstId and the whole delete stops.
                if (*first != r.firstId || *last != r.lastId) {
                    changed = true;
                    return false;
                }
                BindView(pick, view);
                // Both ends count: 10 to 19 gives a limit of 10 at offset 10. Where ranges
                // overlap, OR IGNORE keeps each id once.
                pick.bindValue(QStringLiteral(":limit"), r.last - r.first + 1);
                pick.bindValue(QStringLiteral(":offset"), r.first);
                if (!m_Store.Ran(pick)) {
                    return false;
                }
            }
            QSqlQuery count(db);
            if (!count.exec(QStringLiteral("SELECT count(*) FROM temp.moving")) || !count.next()) {
                // This statement does not go through Ran, so its error is handed to the store
                // here.
                m_Store.m_BodyError = count.lastError();
                return false;
            }
            // Counted from the collected ids and not from the ranges, so that overlaps do not
            // inflate the total that going hears.
            total = count.value(0).toInt();
            count.finish();
            return MoveChunked(QStringLiteral("main.receptions"), QStringLiteral("kept.receptions"),
                               total, going, &cancelled, &done);
        },
        what);
    // Runs whether the delete succeeded or not, and before the files are removed below, as the
    // connection holds the file open until then.
    Detach();
    if (changed) {
        outcome.status = {StoreStatus::OtherError,
                          QStringLiteral("%1: the log has changed since they were selected. "
                                         "Nothing was deleted.")
                              .arg(what)};
    } else if (cancelled) {
        outcome.cancelled = true;
        outcome.status = {StoreStatus::OtherError,
                          QStringLiteral("The delete was cancelled; nothing was deleted.")};
    }
    // The receptions are still in the log, so the copy is of no use for an undo.
    if (!outcome.status.ok()) {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
            QFile::remove(keepPath + QLatin1String(suffix));
        }
        return outcome;
    }
    if (going) {
        going(total, total);
    }
    outcome.done = done;
    return outcome;
}

// Reverses RemoveRows: checks that the old ids are free, lists all kept ids and moves the rows
// back. Unlike RemoveRows it leaves the file in place on a cancel or a failure, so that the undo
// can be tried again.
ReceptionBulk::ManyOutcome ReceptionBulk::RestoreKept(const QString& keepPath,
                                                      const std::function<bool(int, int)>& going) {
    ManyOutcome outcome;
    const QString what = QStringLiteral("The receptions were not put back");
    if (!m_Store.IsWritable()) {
        outcome.status = m_Store.Write([] { return true; }, what);
        return outcome;
    }
    QString problem;
    // ATTACH would create a missing file, and the undo would then succeed with nothing put back.
    // When the file is missing, problem stays empty.
    if (!QFileInfo::exists(keepPath) || !Attach(keepPath, &problem)) {
        outcome.status = {StoreStatus::OtherError,
                          WithDetail(QStringLiteral("%1: what was kept of them in %2 cannot be "
                                                    "read.")
                                         .arg(what, QDir::toNativeSeparators(keepPath)),
                                     problem)};
        return outcome;
    }
    bool cancelled = false;
    bool taken = false;
    int total = 0;
    int done = 0;
    outcome.status = m_Store.Write(
        [&] {
            QSqlQuery q(QSqlDatabase::database(m_Store.m_Connection, false));
            // A reception logged since the delete may have been given the id of one of
            // them (a log emptied starts again at 1): then none goes back.
            if (!q.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM kept.receptions WHERE id "
                                       "IN (SELECT id FROM main.receptions))")) ||
                !q.next()) {
                m_Store.m_BodyError = q.lastError();
                return false;
            }
            // With 1 to 5 kept and a new reception logged as 1, even 2 to 5 stay in the file: the
            // undo is all or none.
            taken = q.value(0).toBool();
            q.finish();
            if (taken) {
                return false;
            }
            // Every kept row is to go back, so all ids are listed. Attach has emptied the table,
            // so none can clash.
            if (!q.exec(QStringLiteral("INSERT INTO temp.moving (id) SELECT id FROM "
                                       "kept.receptions")) ||
                !q.exec(QStringLiteral("SELECT count(*) FROM temp.moving")) || !q.next()) {
                m_Store.m_BodyError = q.lastError();
                return false;
            }
            total = q.value(0).toInt();
            q.finish();
            // The same move as in RemoveRows with the tables exchanged; the rows leave the kept
            // file in the same transaction.
            return MoveChunked(QStringLiteral("kept.receptions"), QStringLiteral("main.receptions"),
                               total, going, &cancelled, &done);
        },
        what);
    Detach();
    if (cancelled) {
        outcome.cancelled = true;
        outcome.status = {StoreStatus::OtherError,
                          QStringLiteral("The undo was cancelled; nothing was put back.")};
        return outcome;
    }
    if (taken) {
        outcome.status = {StoreStatus::OtherError,
                          QStringLiteral("%1: receptions logged since the delete hold the "
                                         "places of some of them in the log.")
                              .arg(what)};
        return outcome;
    }
    if (!outcome.status.ok()) {
        return outcome;
    }
    // Only now, with the rows committed to the log and the file detached, is the copy no longer
    // needed.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        QFile::remove(keepPath + QLatin1String(suffix));
    }
    if (going) {
        going(total, total);
    }
    outcome.done = done;
    return outcome;
}

}  // namespace logbook
