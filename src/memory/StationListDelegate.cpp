/*
 * Paints a list line in two passes: the style draws the row without text, then the tab-separated
 * fields are drawn over it one by one. Positions are pixels from the row's text edge, and the end
 * of one field decides the stop where the next starts. The stops must ascend, as the first one
 * beyond x is taken.
 */
#include "memory/StationListDelegate.h"

#include <QApplication>
#include <QPainter>

#include "widgets/DialogUnits.h"

void StationListDelegate::SetTabStops(const std::array<int, 3>& stopsDu) {
    m_stops = stopsDu;
}

int StationListDelegate::NextStopPx(int x) const {
    for (int du : m_stops) {
        const int px = dlu::X(du);
        if (px > x)
            return px;
    }
    // Past the last stop the distance between the last two repeats.
    const int last = dlu::X(m_stops[2]);
    // With stops at 120, 180 and 240 pixels the step is 60, so x 240 and x 250 both give 300. The
    // minimum of 1 prevents a division by zero when the last two stops coincide.
    const int step = std::max(1, last - dlu::X(m_stops[1]));
    return last + ((x - last) / step + 1) * step;
}

void StationListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString line = opt.text;
    // Emptied so that the style does not draw the raw line with its tabs.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    painter->save();
    painter->setFont(opt.font);
    const bool selected = opt.state & QStyle::State_Selected;
    painter->setPen(
        opt.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect r = opt.rect.adjusted(2, 0, -2, 0);
    const QFontMetrics fm(opt.font);
    int x = 0;
    const QStringList fields = line.split(QLatin1Char('\t'));
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0)
            x = NextStopPx(x);
        const QRect cell(r.left() + x, r.top(), r.width() - x, r.height());
        // x only grows, so no later field would fit either.
        if (cell.width() <= 0)
            break;
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, fields[i]);
        x += fm.horizontalAdvance(fields[i]);
    }
    painter->restore();
}
