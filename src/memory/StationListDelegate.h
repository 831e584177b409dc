#pragma once
// Draws the memory list's lines with their tab-separated fields at the order's tab
// stops (dialog units), as a list box with tab stops does: a field that would start
// left of its stop starts there; one that the field before it overruns moves on to
// the next stop.
#include <QStyledItemDelegate>
#include <array>

class StationListDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void SetTabStops(const std::array<int, 3>& stopsDu);
    const std::array<int, 3>& TabStops() const { return m_stops; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  private:
    int NextStopPx(int x) const;
    std::array<int, 3> m_stops{{80, 120, 160}};
};
