/*
 * Measures single-line texts with font metrics and picks a font, and for rows also positions, that
 * keep them within bounds. LineBounds places the line by the alignment flags, InkBounds sets the
 * tight glyph box on that line, and Fitted repeats InkBounds for its trial fonts. LayOutRow works
 * on advance widths instead of ink. Draw uses the same rectangle, flags and font that were
 * measured, so a fitted box must be passed to it unchanged.
 */
#include "ui/widgets/TextFit.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace widgets {
namespace {

int PixelSizeOf(const QFont& font) {
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return QFontInfo(font).pixelSize();
}

bool Inside(const QRectF& inner, const QRectF& outer) {
    constexpr qreal slack = 0.01;
    return inner.left() >= outer.left() - slack && inner.right() <= outer.right() + slack &&
           inner.top() >= outer.top() - slack && inner.bottom() <= outer.bottom() + slack;
}

}  // namespace

QFont NarrowFace(QFont font) {
    font.setFamilies({QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow")});
    // AnyStretch drops any stretch the caller's font asked for, so that it does not stand in the
    // way of matching a condensed family.
    font.setStretch(QFont::AnyStretch);
    return font;
}

// Returns the first size from 5 upwards at which both glyphs reach the minimum height, or 40 if
// none below that does.
int ReadablePixelSize(const QFont& font) {
    // Measured on the glyphs' outlines, which do not depend on the screen's hinting.
    QFont f = font;
    for (int px = 5; px < 40; ++px) {
        f.setPixelSize(px);
        QPainterPath digit, capital;
        digit.addText(0, 0, f, QStringLiteral("0"));
        capital.addText(0, 0, f, QStringLiteral("H"));
        if (digit.boundingRect().height() >= kMinGlyphHeight &&
            capital.boundingRect().height() >= kMinGlyphHeight)
            return px;
    }
    return 40;
}

// A text wider than its box keeps its alignment and sticks out: width 120 centred in a box from 10
// to 110 starts at 0. Without alignment flags the line sits at the top left.
QRectF LineBounds(const TextBox& box) {
    const QFontMetricsF fm(box.font);
    const qreal w = fm.horizontalAdvance(box.text);
    const qreal h = fm.height();
    const QRectF& r = box.rect;
    qreal x = r.left();
    if (box.flags & Qt::AlignHCenter)
        x = r.left() + (r.width() - w) / 2;
    else if (box.flags & Qt::AlignRight)
        x = r.right() - w;
    qreal y = r.top();
    if (box.flags & Qt::AlignVCenter)
        y = r.top() + (r.height() - h) / 2;
    else if (box.flags & Qt::AlignBottom)
        y = r.bottom() - h;
    return QRectF(x, y, w, h);
}

QRectF InkBounds(const TextBox& box) {
    if (box.text.trimmed().isEmpty())
        return QRectF();
    const QFontMetricsF fm(box.font);
    const QRectF line = LineBounds(box);
    const QRectF ink = fm.tightBoundingRect(box.text);
    // The tight rectangle is relative to the baseline, with negative y above it, so the line's top
    // plus the ascent brings it into widget coordinates.
    return ink.translated(line.left(), line.top() + fm.ascent());
}

TextBox Fitted(TextBox box, const QRectF& room) {
    const QRectF limit = room.isNull() ? box.rect : room;
    if (box.text.trimmed().isEmpty())
        return box;
    int px = PixelSizeOf(box.font);
    if (Inside(InkBounds(box), limit))
        return box;
    {
        TextBox narrow = box;
        narrow.font = NarrowFace(box.font);
        narrow.font.setPixelSize(px);
        if (Inside(InkBounds(narrow), limit))
            return narrow;
        // The narrow face did not fit at full size either, but it is the starting point for
        // shrinking.
        box.font = narrow.font;
    }
    // A smaller face stays centred on the line the full face would take, so that its
    // ink moves inwards from every side as it shrinks.
    const QRectF line = LineBounds(box);
    box.rect = QRectF(box.rect.left(), line.top(), box.rect.width(), line.height());
    box.flags = (box.flags & ~Qt::AlignVertical_Mask) | Qt::AlignVCenter;
    // At 5 pixels the box is returned even if its ink still leaves the limit.
    while (px > 5 && !Inside(InkBounds(box), limit)) {
        // Jump close to the size that fits, then step down by single pixels.
        const QRectF ink = InkBounds(box);
        const qreal scale = std::min(limit.width() / std::max<qreal>(ink.width(), 1.0),
                                     limit.height() / std::max<qreal>(ink.height(), 1.0));
        int next = px - 1;
        // With px 20 and scale 0.5 the next size is 11, one above the estimate, so that a fitting
        // size is not skipped. The cap at px - 1 guarantees progress: 6 at scale 0.85 would
        // otherwise stay at 6.
        if (scale < 0.9)
            next = std::max(5, std::min(next, static_cast<int>(px * scale) + 1));
        px = next;
        box.font.setPixelSize(px);
    }
    return box;
}

void Draw(QPainter& p, const TextBox& box) {
    p.setFont(box.font);
    p.drawText(box.rect, box.flags | Qt::TextSingleLine, box.text);
}

// Each pair holds a text and its centre x. Labels should come in left-to-right order, since the
// spacing passes follow the list order.
QVector<TextBox> LayOutRow(const QVector<QPair<QString, qreal>>& labels, QFont font, qreal top,
                           qreal height, int flags, qreal left, qreal right, qreal gap) {
    QVector<TextBox> out;
    const QFont regular = font;
    const QFont narrow = NarrowFace(font);
    const int full = PixelSizeOf(font);
    // The full size in the regular face, then the narrow face from the full size down.
    for (int step = full + 1; step >= 5; --step) {
        const int px = std::min(step, full);
        font = step > full ? regular : narrow;
        font.setPixelSize(px);
        const QFontMetricsF fm(font);
        out.clear();
        qreal total = 0;
        for (const auto& l : labels) {
            const qreal w = fm.horizontalAdvance(l.first);
            total += w + gap;
            out.push_back(TextBox{l.first, QRectF(l.second - w / 2, top, w, height),
                                  flags | Qt::AlignHCenter, font});
        }
        // The total counts a gap after every label, so one is taken off: three labels of 30 with
        // gap 2 need 94. The last step is accepted even if the row is too wide.
        if (total - gap > right - left && step > 5)
            continue;
        // Push right from the left edge, then back left from the right edge.
        qreal edge = left;
        for (TextBox& b : out) {
            if (b.rect.left() < edge)
                b.rect.moveLeft(edge);
            edge = b.rect.right() + gap;
        }
        // When the row fits, this pass cannot push the first label beyond left, because the widths
        // and gaps together are no wider than the space.
        edge = right;
        for (int i = out.size() - 1; i >= 0; --i) {
            if (out[i].rect.right() > edge)
                out[i].rect.moveRight(edge);
            edge = out[i].rect.left() - gap;
        }
        break;
    }
    return out;
}

}  // namespace widgets
