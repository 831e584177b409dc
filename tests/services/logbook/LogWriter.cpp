// Another program at work on a reception log, for the tests that need one beside them:
//
//   log_writer DB FIRST [COUNT]   logs receptions numbered from FIRST as fast as it can
//                                 (COUNT of them, or until it is killed) and prints the
//                                 number of each one once its transaction has committed.
//                                 The crash test kills it with SIGKILL in the middle.
//   log_writer DB --hold [MS]     takes the log's write lock with one reception (number 0)
//                                 in its transaction, prints "held", and commits when a
//                                 line or the end of its input arrives (or MS
//                                 milliseconds have passed).
//   log_writer DB --sql SQL...    runs the statements in write-ahead-log mode, prints
//                                 "done" and ends without closing the database, as a
//                                 killed program would: the changes stay unmerged in the
//                                 -wal beside an -shm.
#include <poll.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>

#include "services/logbook/ReceptionStore.h"

// The reception number n, with every field filled so that a half row shows.
logbook::Reception Numbered(int n) {
    logbook::Reception r;
    r.utc = QStringLiteral("2026-12-26T%1:%2:%3Z")
                .arg(n / 3600 % 24, 2, 10, QLatin1Char('0'))
                .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
                .arg(n % 60, 2, 10, QLatin1Char('0'));
    r.frequencyHz = 5000000 + n;
    r.mode = QStringLiteral("AM");
    r.station = QStringLiteral("Station %1").arg(n);
    r.language = QStringLiteral("Language %1").arg(n);
    r.target = QStringLiteral("Target %1").arg(n);
    r.signalLevel = n;
    r.sinpo = QStringLiteral("45444");
    r.notes = QStringLiteral("Notes of reception %1 ").arg(n).repeated(20);
    return r;
}

#ifndef LOG_WRITER_NO_MAIN
namespace {

int Fail(const QString& what) {
    std::fprintf(stderr, "%s\n", qPrintable(what));
    return 1;
}

int Burst(const QString& path, int first, int count) {
    logbook::ReceptionStore store;
    const logbook::StoreStatus opened = store.Open(path);
    if (!opened.ok()) {
        return Fail(opened.message);
    }
    for (int n = first; count < 0 || n < first + count; ++n) {
        logbook::Reception r = Numbered(n);
        const logbook::StoreStatus added = store.Add(r);
        if (!added.ok()) {
            return Fail(added.message);
        }
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
    return 0;
}

// A connection of its own, as another program has.
QSqlDatabase Connect(const QString& path) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(path);
    db.open();
    return db;
}

int Hold(const QString& path, int releaseAfterMs) {
    QSqlDatabase db = Connect(path);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        return Fail(q.lastError().text());
    }
    const logbook::Reception r = Numbered(0);
    q.prepare(
        QStringLiteral("INSERT INTO receptions (utc, frequency_hz, mode, station)"
                       " VALUES (?, ?, ?, ?)"));
    q.addBindValue(r.utc);
    q.addBindValue(QVariant::fromValue<qlonglong>(r.frequencyHz));
    q.addBindValue(r.mode);
    q.addBindValue(r.station);
    if (!q.exec()) {
        return Fail(q.lastError().text());
    }
    std::printf("held\n");
    std::fflush(stdout);
    pollfd input{STDIN_FILENO, POLLIN, 0};
    (void)::poll(&input, 1, releaseAfterMs);
    if (!q.exec(QStringLiteral("COMMIT"))) {
        return Fail(q.lastError().text());
    }
    return 0;
}

int RunAndVanish(const QString& path, const QStringList& statements) {
    QSqlDatabase db = Connect(path);
    QSqlQuery q(db);
    for (const QString& s : QStringList{QStringLiteral("PRAGMA journal_mode=WAL"),
                                        QStringLiteral("PRAGMA wal_autocheckpoint=0")} +
                                statements) {
        if (!q.exec(s)) {
            return Fail(s + QStringLiteral(": ") + q.lastError().text());
        }
    }
    q.finish();
    std::printf("done\n");
    std::fflush(stdout);
    // Without closing: nothing merges the -wal into the file or removes it.
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        return 2;
    }
    const QString& path = args[0];
    if (args[1] == QLatin1String("--hold")) {
        return Hold(path, args.size() > 2 ? args[2].toInt() : -1);
    }
    if (args[1] == QLatin1String("--sql")) {
        return RunAndVanish(path, args.mid(2));
    }
    return Burst(path, args[1].toInt(), args.size() > 2 ? args[2].toInt() : -1);
}
#endif
