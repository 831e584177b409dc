/*
 * Runs the statements behind the log window's paging. The methods that take a view get its WHERE
 * and ORDER BY texts from SqlOf and bind the search words with BindView; nothing is kept between
 * calls. A page is reached by position with Rows, from a known reception with RowsAfter, or by
 * collecting the order once with Ids and fetching slices of it with RowsWithIds.
 */
#include "services/logbook/ReceptionPages.h"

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

int ReceptionPages::Count(const ReceptionView& view) const {
    if (!m_Store.m_Open) {
        return -1;
    }
    // Version 0 is an empty file without a receptions table: the statement would fail there and
    // report -1 for a log that merely holds nothing.
    if (m_Store.m_Version == 0) {
        return 0;
    }
    const ViewSql sql = SqlOf(view);
    QSqlQuery q(QSqlDatabase::database(m_Store.m_Connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT count(*) FROM receptions %1").arg(sql.where));
    BindView(q, view);
    if (q.exec() && q.next()) {
        return q.value(0).toInt();
    }
    return -1;
}

std::vector<Reception> ReceptionPages::Rows(const ReceptionView& view, int offset,
                                            int limit) const {
    // SQLite takes a negative LIMIT as no limit at all, so such a value must not reach the
    // statement.
    if (!m_Store.m_Open || m_Store.m_Version == 0 || limit <= 0) {
        return {};
    }
    const ViewSql sql = SqlOf(view);
    QSqlQuery q(QSqlDatabase::database(m_Store.m_Connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM receptions %2 %3 LIMIT :limit OFFSET :offset")
                  .arg(QLatin1String(kColumns), sql.where, sql.order));
    BindView(q, view);
    q.bindValue(QStringLiteral(":limit"), limit);
    q.bindValue(QStringLiteral(":offset"), std::max(0, offset));
    return ReadRows(q);
}

// Continues a view without an OFFSET. Sorted by ascending frequency with limit 50, the rows of the
// same frequency but a later time or id come first, say 20, then up to 30 of higher frequencies.
// SameKey must run before BeyondKey for the joined list to keep the view's order.
std::vector<Reception> ReceptionPages::RowsAfter(const ReceptionView& view, const Reception& after,
                                                 int limit) const {
    std::vector<Reception> rows;
    if (!m_Store.m_Open || m_Store.m_Version == 0 || limit <= 0) {
        return rows;
    }
    const ViewSql sql = SqlOf(view);
    QSqlDatabase db = QSqlDatabase::database(m_Store.m_Connection, false);
    for (Side side : {Side::SameKey, Side::BeyondKey}) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT %1 FROM receptions %2 %3 LIMIT :limit")
                      .arg(QLatin1String(kColumns), RangeFrom(view, sql, true, side), sql.order));
        BindView(q, view);
        BindFrom(q, view, after, side);
        q.bindValue(QStringLiteral(":limit"), limit - static_cast<int>(rows.size()));
        for (Reception& r : ReadRows(q)) {
            rows.push_back(std::move(r));
        }
        // Without a key RangeFrom ignores the side, so a second pass would append the same rows
        // again.
        if (!KeyExpression(view.key) || static_cast<int>(rows.size()) >= limit) {
            break;
        }
    }
    return rows;
}

std::vector<int64_t> ReceptionPages::Ids(const ReceptionView& view) const {
    std::vector<int64_t> ids;
    if (!m_Store.m_Open || m_Store.m_Version == 0) {
        return ids;
    }
    const ViewSql sql = SqlOf(view);
    QSqlQuery q(QSqlDatabase::database(m_Store.m_Connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT id FROM receptions %1 %2").arg(sql.where, sql.order));
    BindView(q, view);
    if (q.exec()) {
        while (q.next()) {
            ids.push_back(q.value(0).toLongLong());
        }
    }
    return ids;
}

// IN returns rows in no promised order, so they are gathered by id first and then laid out by
// walking ids.
std::vector<Reception> ReceptionPages::RowsWithIds(const std::vector<int64_t>& ids) const {
    std::vector<Reception> rows;
    if (!m_Store.m_Open || m_Store.m_Version == 0 || ids.empty()) {
        return rows;
    }
    QStringList list;
    list.reserve(static_cast<qsizetype>(ids.size()));
    for (int64_t id : ids) {
        list << QString::number(id);  // numbers of our own: no text of anybody's
    }
    QSqlQuery q(QSqlDatabase::database(m_Store.m_Connection, false));
    q.setForwardOnly(true);
    std::unordered_map<int64_t, Reception> found;
    if (q.exec(QStringLiteral("SELECT %1 FROM receptions WHERE id IN (%2)")
                   .arg(QLatin1String(kColumns), list.join(QLatin1Char(','))))) {
        while (q.next()) {
            Reception r = FromRow(q);
            found.emplace(r.id, std::move(r));
        }
    }
    for (int64_t id : ids) {
        auto it = found.find(id);
        if (it != found.end()) {
            rows.push_back(std::move(it->second));
        }
    }
    return rows;
}

// Adds up the two ranges RowsAfter uses, turned to the other side. With 100 receptions of lower
// keys and 4 earlier ones of the same key the result is 104, the zero-based row; the strict
// comparison leaves the reception itself out.
int ReceptionPages::CountBefore(const ReceptionView& view, const Reception& reception) const {
    if (!m_Store.m_Open) {
        return -1;
    }
    if (m_Store.m_Version == 0) {
        return 0;
    }
    const ViewSql sql = SqlOf(view);
    QSqlDatabase db = QSqlDatabase::database(m_Store.m_Connection, false);
    int count = 0;
    for (Side side : {Side::SameKey, Side::BeyondKey}) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT count(*) FROM receptions %1")
                      .arg(RangeFrom(view, sql, false, side)));
        BindView(q, view);
        BindFrom(q, view, reception, side);
        // One failed half fails the whole: a partial sum would look like a valid row.
        if (!q.exec() || !q.next()) {
            return -1;
        }
        count += q.value(0).toInt();
        // Time and id alone are already the whole order here; a second pass would count the same
        // range twice, 40 becoming 80.
        if (!KeyExpression(view.key)) {
            break;
        }
    }
    return count;
}

}  // namespace logbook
