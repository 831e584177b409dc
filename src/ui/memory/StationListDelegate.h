#pragma once
// Draws the memory list's lines with their tab-separated fields in columns. Each column
// starts at its tab stop (dialog units) of the order, as a list box with tab stops
// does, unless a field of the column before it is wider than the room up to that stop:
// then the column starts just after the widest such field, for every line alike, so the
// columns stay straight and no field runs into the next.
#include <QFont>
#include <QStyledItemDelegate>
#include <QVector>
#include <array>

class StationListDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // An item's fields that were cut to their column's characters (a list of field
    // indexes) are drawn with an ellipsis after them.
    static constexpr int kCutFieldsRole = Qt::UserRole + 1;

    void SetTabStops(const std::array<int, 3>& stopsDu);
    const std::array<int, 3>& TabStops() const { return m_stops; }

    // Widens the columns to the widest field of each among lines, drawn in font.
    void FitColumns(const QStringList& lines, const QFont& font);
    // Where each field starts (pixels from the text's left edge); the first is 0.
    const std::array<int, 3>& ColumnStarts() const { return m_starts; }
    // The rectangles the fields of line take when drawn in a row at rect.
    QVector<QRect> FieldRects(const QString& line, const QRect& rect, const QFont& font) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    std::array<int, 3> m_stops{{80, 120, 160}};
    std::array<int, 3> m_starts{{0, 120, 180}};
    int m_width = 0;  // the widest line, in pixels
};
