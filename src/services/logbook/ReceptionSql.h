#pragma once
// What the reception log's parts share of its SQL: the columns of a reception, how one is
// bound and read, and the statements of a window's view.
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <vector>

#include "services/logbook/ReceptionStore.h"

namespace logbook::receptionsql {

inline constexpr const char* kColumns =
    "id, utc, frequency_hz, mode, station, language, target, signal_level, sinpo, notes";

QString DetailOf(const QSqlError& error);
QString WithDetail(QString sentence, const QString& detail);
// Empty texts are stored as empty texts, never as NULL.
QString Text(const QString& text);
void Bind(QSqlQuery& q, const Reception& r);
Reception FromRow(const QSqlQuery& q);
std::vector<Reception> ReadRows(QSqlQuery& q);

// What each order sorts by before the time (nullptr for the time itself).
const char* KeyExpression(ReceptionView::Key key);

// The parts of a view's statements.
struct ViewSql {
    QString where;  // "WHERE ..." or empty
    QString order;  // "ORDER BY ..."
    QString tuple;  // "(key, utc, id)"
};
ViewSql SqlOf(const ReceptionView& v);

// The receptions on one side of a reception in a view's order, as a condition the
// order's index finds by a range (a row value with a collation is not one): those of the
// same key on that side of its time and id, or those of a key beyond its key. Without a
// key the time and id are the order.
enum class Side { SameKey, BeyondKey };
QString RangeFrom(const ReceptionView& v, const ViewSql& sql, bool after, Side side);
void BindView(QSqlQuery& q, const ReceptionView& v);
void BindFrom(QSqlQuery& q, const ReceptionView& v, const Reception& r, Side side);

}  // namespace logbook::receptionsql
