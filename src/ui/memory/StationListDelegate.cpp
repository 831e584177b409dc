#include "ui/memory/StationListDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "ui/widgets/DialogUnits.h"

namespace {

constexpr int kMargin = 2;  // between the row's edge and its text

}  // namespace

void StationListDelegate::SetTabStops(const std::array<int, 3>& stopsDu) {
    m_stops = stopsDu;
    m_starts = {0, dlu::X(m_stops[0]), dlu::X(m_stops[1])};
}

void StationListDelegate::FitColumns(const QStringList& lines, const QFont& font) {
    const QFontMetrics fm(font);
    // Measuring every field of a full memory list takes long; the sum of the characters'
    // own advances comes within a few pixels of a field's width, so only the fields whose
    // sum comes near the column's largest are measured as a whole.
    QHash<QChar, int> advances;
    auto estimate = [&](QStringView field) {
        int sum = 0;
        for (QChar c : field) {
            auto it = advances.constFind(c);
            if (it == advances.constEnd())
                it = advances.insert(c, fm.horizontalAdvance(c));
            sum += *it;
        }
        return sum;
    };
    struct Field {
        int line, from, length, estimate;
    };
    std::array<std::vector<Field>, 3> fields;
    std::array<int, 3> largest{{0, 0, 0}};
    for (int l = 0; l < lines.size(); ++l) {
        const QString& line = lines[l];
        int from = 0;
        for (int column = 0; column < 3; ++column) {
            const int tab = column < 2 ? line.indexOf(QLatin1Char('\t'), from) : -1;
            const int length = (tab < 0 ? line.size() : tab) - from;
            const int e = estimate(QStringView(line).mid(from, length));
            fields[column].push_back(Field{l, from, length, e});
            largest[column] = std::max(largest[column], e);
            if (tab < 0)
                break;
            from = tab + 1;
        }
    }
    // The widest texts by that sum are measured whole (kerning makes the true widths
    // differ by a pixel or two); a column's width is the largest of the sums and the
    // measured widths, so it is never narrower than a field in it.
    constexpr std::size_t kMeasured = 48;
    std::array<int, 3> widest{{0, 0, 0}};
    for (int column = 0; column < 3; ++column) {
        std::vector<Field>& list = fields[column];
        const std::size_t n = std::min(kMeasured, list.size());
        std::partial_sort(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n), list.end(),
                          [](const Field& a, const Field& b) { return a.estimate > b.estimate; });
        widest[column] = largest[column];
        for (std::size_t i = 0; i < n; ++i) {
            const Field& f = list[i];
            widest[column] =
                std::max(widest[column], fm.horizontalAdvance(lines[f.line].mid(f.from, f.length)));
        }
    }
    const int gap = 2 * fm.horizontalAdvance(QLatin1Char(' '));
    m_starts[0] = 0;
    for (int i = 1; i < 3; ++i)
        m_starts[i] = std::max(dlu::X(m_stops[i - 1]), m_starts[i - 1] + widest[i - 1] + gap);
    m_width = m_starts[2] + widest[2];
}

QVector<QRect> StationListDelegate::FieldRects(const QString& line, const QRect& rect,
                                               const QFont& font) const {
    const QFontMetrics fm(font);
    QVector<QRect> out;
    const QStringList fields = line.split(QLatin1Char('\t'));
    const QRect r = rect.adjusted(kMargin, 0, -kMargin, 0);
    for (int i = 0; i < fields.size() && i < 3; ++i) {
        // A field beyond the third is not part of any order's line; it follows the
        // third as a list box would, one space on.
        const QString field =
            i == 2 ? QStringList(fields.mid(2)).join(QLatin1Char(' ')) : fields[i];
        out.push_back(
            QRect(r.left() + m_starts[i], r.top(), fm.horizontalAdvance(field), r.height()));
    }
    return out;
}

void StationListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString line = opt.text;
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    painter->save();
    painter->setFont(opt.font);
    const bool selected = opt.state & QStyle::State_Selected;
    // A line's own colour (a station the receiver cannot tune is greyed) unless selected.
    const QVariant own = index.data(Qt::ForegroundRole);
    painter->setPen(selected || !own.isValid()
                        ? opt.palette.color(QPalette::Normal,
                                            selected ? QPalette::HighlightedText : QPalette::Text)
                        : own.value<QBrush>().color());
    const QStringList fields = line.split(QLatin1Char('\t'));
    const QVector<QRect> cells = FieldRects(line, opt.rect, opt.font);
    const QVariantList cut = index.data(kCutFieldsRole).toList();
    for (int i = 0; i < cells.size(); ++i) {
        QString field = i == 2 ? QStringList(fields.mid(2)).join(QLatin1Char(' ')) : fields[i];
        QRect cell = cells[i];
        if (cut.contains(i)) {
            // The ellipsis takes the place of the last letter, so the column keeps its
            // width and its gap to the next.
            field = field.trimmed();
            field.chop(1);
            field += QChar(0x2026);
            cell.setWidth(std::max(cell.width(), QFontMetrics(opt.font).horizontalAdvance(field)));
        }
        painter->drawText(cell.adjusted(0, 0, 1, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, field);
    }
    painter->restore();
}

QSize StationListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    // As wide as the widest line, so that the list scrolls sideways instead of cutting
    // a long country or name at its edge.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(std::max(size.width(), m_width + 2 * kMargin));
    return size;
}
