/*
 * Reads and writes the recording column of the receptions table. Changes are passed as a body to
 * the store's Write, which takes the write lock, commits, or rolls back and words the failure from
 * m_BodyError. Reads go straight to the connection, so they check the log's version themselves.
 */
#include "services/logbook/ReceptionRecordings.h"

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

// ---- the recording a reception links to ----

StoreStatus ReceptionRecordings::SetRecording(int64_t id, const QString& path) {
    // An id that is not in the log changes no row and still counts as success, since only a
    // failing statement makes the body return false.
    return m_Store.Write(
        [&] {
            QSqlQuery q(QSqlDatabase::database(m_Store.m_Connection, false));
            q.prepare(QStringLiteral("UPDATE receptions SET recording = :path WHERE id = :id"));
            q.bindValue(QStringLiteral(":path"), path);
            q.bindValue(QStringLiteral(":id"), QVariant::fromValue<qlonglong>(id));
            return m_Store.Ran(q);
        },
        QStringLiteral("The link to the recording was not saved"));
}

// The new id stays in a local until Write has committed, so r is unchanged when the insert or the
// commit fails.
StoreStatus ReceptionRecordings::AddWithRecording(Reception& r, const QString& path) {
    int64_t id = 0;
    const StoreStatus s = m_Store.Write(
        [&] {
            QSqlQuery q(QSqlDatabase::database(m_Store.m_Connection, false));
            q.prepare(QStringLiteral(
                "INSERT INTO receptions (utc, frequency_hz, mode, station, language, target,"
                " signal_level, sinpo, notes, recording) VALUES (:utc, :hz, :mode, :station,"
                " :language, :target, :level, :sinpo, :notes, :path)"));
            // Bind fills the nine placeholders of a plain reception by name, so the names in the
            // statement must match its own; only :path is left to bind here.
            Bind(q, r);
            q.bindValue(QStringLiteral(":path"), path);
            if (!q.exec()) {
                // Kept before returning false, because Write builds its message from it after
                // rolling back.
                m_Store.m_BodyError = q.lastError();
                return false;
            }
            id = q.lastInsertId().toLongLong();
            return true;
        },
        QStringLiteral("The recorded reception was not logged"));
    if (s.ok()) {
        r.id = id;
    }
    return s;
}

// An unknown id, a reception without a link and a failed query all give an empty string. The
// store's Remove asks here before deleting, so that Restore can put the link back.
QString ReceptionRecordings::RecordingOf(int64_t id) const {
    if (!m_Store.m_Open || m_Store.m_Version < ReceptionStore::kRecordingVersion) {
        return {};
    }
    QSqlQuery q(QSqlDatabase::database(m_Store.m_Connection, false));
    q.prepare(QStringLiteral("SELECT recording FROM receptions WHERE id = :id"));
    q.bindValue(QStringLiteral(":id"), QVariant::fromValue<qlonglong>(id));
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

std::map<int64_t, QString> ReceptionRecordings::Recordings() const {
    std::map<int64_t, QString> out;
    if (!m_Store.m_Open || m_Store.m_Version < ReceptionStore::kRecordingVersion) {
        return out;
    }
    QSqlQuery q(QSqlDatabase::database(m_Store.m_Connection, false));
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("SELECT id, recording FROM receptions WHERE recording <> ''"))) {
        while (q.next()) {
            out.emplace(q.value(0).toLongLong(), q.value(1).toString());
        }
    }
    return out;
}

}  // namespace logbook
