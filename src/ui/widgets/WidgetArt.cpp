#include "ui/widgets/WidgetArt.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "ui/widgets/WidgetPaint.h"

namespace widgets {
namespace {

QImage Blank(int w, int h, qreal dpr, const QColor& fill) {
    QImage img(qRound(w * dpr), qRound(h * dpr), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(fill);
    return img;
}

QFont FaceFont(int px, bool bold = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// Scale positions follow the meter's own marker arithmetic for a 106-pixel meter
// (span 94, S9 at 62 + 3), so the printed ticks sit under the needle.
constexpr int kSpan = 94;
int SignalX(double level) {
    const int s9 = static_cast<int>(kSpan * 0.667);
    const int over = static_cast<int>(kSpan * 0.333);
    if (level <= 2304)
        return static_cast<int>(level * s9 / 2304) + 3;
    return static_cast<int>(s9 + 2.0 * (level - 2304) / (6500 - 2304) * over) + 3;
}

}  // namespace

QString MeterFaceName(int type) {
    switch (type) {
        case 1:
        case 2:
            return type == 1 ? QStringLiteral("meter2133") : QStringLiteral("meter2135");
        case 3:
            return QStringLiteral("meter2131");
        case 4:
            return QStringLiteral("meter2129");
        default:
            return QString();
    }
}

namespace {

// A face enlarged with its meter: x grows from the scale's start at 3 so that the ticks
// stay under the needle (whose arithmetic uses the meter's width), y with the height.
struct FaceGeometry {
    FaceGeometry(int type, QSizeF scale)
        : sx(scale.width() > 0 ? scale.width() : 1.0),
          sy(scale.height() > 0 ? scale.height() : 1.0),
          w(X(type == 4 ? 109 : (type == 3 ? 105 : 106))),
          h(qRound(55 * sy)),
          axis((h - 6) / 2) {}
    int X(qreal x) const { return qRound(3 + (x - 3) * sx); }
    int L(qreal length) const { return std::max(1, qRound(length * sy)); }
    // Never so small that the printed digits drop below the readable height.
    QFont Font(int px, bool bold = false) const {
        const QFont face = FaceFont(std::max(5, qRound(px * sy)), bold);
        return FaceFont(std::max(face.pixelSize(), ReadablePixelSize(face)), bold);
    }
    qreal sx, sy;
    int w, h, axis;
};

}  // namespace

QSize MeterFaceSize(int type, QSizeF scale) {
    if (type < 1 || type > 4)
        return QSize();
    const FaceGeometry g(type, scale);
    return QSize(g.w, g.h);
}

QVector<FaceText> MeterFaceTexts(int type, QSizeF scale) {
    QVector<FaceText> out;
    if (type < 1 || type > 4)
        return out;
    const FaceGeometry g(type, scale);
    const QColor black(0, 0, 0), red(255, 0, 0);
    // Inside the meter's own width, its scale's span and 12 pixels (the signal face is
    // drawn a little wider).
    const qreal right = std::min<qreal>(g.w, 12 + kSpan * g.sx) - 2;
    // One row of labels centred on their ticks, moved apart where they would touch.
    auto layOut = [&](const QVector<QPair<QString, qreal>>& labels, const QFont& font, qreal top,
                      qreal left = 2, qreal gap = 0) {
        const qreal height = QFontMetricsF(font).height();
        return LayOutRow(labels, font, top, height, Qt::AlignTop, left, right,
                         (gap > 0 ? gap : 2.0) * g.sx);
    };
    auto add = [&](const QVector<TextBox>& boxes, const QVector<QColor>& colours) {
        for (int i = 0; i < boxes.size(); ++i)
            out.push_back(FaceText{boxes[i], colours[i]});
    };
    auto row = [&](const QVector<QPair<QString, qreal>>& labels, const QVector<QColor>& colours,
                   const QFont& font, qreal top) { add(layOut(labels, font, top), colours); };
    if (type == 4) {
        const QFont caption = g.Font(9, true);
        out.push_back(FaceText{
            TextBox{QStringLiteral("S UNITS"), QRectF(g.X(4), g.L(2), g.X(64) - g.X(4), g.L(12)),
                    Qt::AlignLeft | Qt::AlignTop, caption},
            black});
        // The value needle reaches from the axis to row (h - 6) * 0.75, so the labels
        // below the axis start under its tip and stay readable at any reading.
        const qreal below = static_cast<int>((g.h - 6) * 0.75) + 1;
        QVector<QPair<QString, qreal>> digits, decibels, over;
        QVector<QColor> underColours, overColours;
        for (int s = 1; s <= 9; s += 2) {
            digits.push_back({QString::number(s), g.X(SignalX(256.0 * s))});
            underColours.push_back(black);
        }
        for (int db : {10, 20, 30, 40}) {
            const qreal x = g.X(SignalX(2304 + db * 256.0 / 6.0206));
            const bool above = db == 10 || db == 30;
            (above ? over : decibels).push_back({QStringLiteral("+%1").arg(db), x});
            (above ? overColours : underColours).push_back(red);
        }
        // Below the axis the S units' ticks stand 7 pixels apart, so each digit stays on
        // its own tick (pushed aside it would name the next one). The decibel labels
        // share the rest of the row after the "9", a wider gap apart from it so that
        // "9" and "+20" read as two numbers; where they do not fit there in the regular
        // face they take the narrow one.
        const auto underRow = [&](const QFont& f) {
            QVector<TextBox> row = layOut(digits, f, below);
            const qreal start = LineBounds(row.back()).right() + 3.5 * g.sx;
            const QVector<TextBox> db = layOut(decibels, f, below, start, 3.0);
            const QFont& used = db.front().font;
            if (used.pixelSize() != row.front().font.pixelSize() ||
                used.family() != row.front().font.family())
                row = layOut(digits, used, below);
            return row + db;
        };
        // The two rows of the scale in one face and size: the one either row needs.
        QFont font = g.Font(9);
        const auto overTop = [&](const QFont& f) {
            return g.axis - g.L(6) - QFontMetricsF(f).height();
        };
        QVector<TextBox> low = underRow(font);
        QVector<TextBox> high = layOut(over, font, overTop(font), 2, 3);
        if (!low.isEmpty() && !high.isEmpty()) {
            const QFont& a = low.back().font;
            const QFont& b = high.front().font;
            if (a.pixelSize() != b.pixelSize() || a.family() != b.family()) {
                font = a.pixelSize() <= b.pixelSize() ? a : b;
                if (a.family() != b.family())
                    font = NarrowFace(font);
                low = underRow(font);
                high = layOut(over, font, overTop(font), 2, 3);
            }
        }
        add(low, underColours);
        add(high, overColours);
        return out;
    }
    QVector<QPair<QString, qreal>> labels;
    if (type == 3) {
        // Standing-wave ratio in tenths: the marker is (value / 10) * span / 50 + 3
        // with the panel's limits 0 ... 50, so n : 1 sits at 10 n * span / 50 + 3.
        for (int n = 1; n <= 4; ++n)
            labels.push_back({QString::number(n), g.X(10 * n * kSpan / 50 + 3)});
        row(labels, QVector<QColor>(labels.size(), black), g.Font(9), g.axis + g.L(7));
        return out;
    }
    // Watts on the panel's 0 ... 150 scale: value * span / 150 + 3.
    for (int wt : {10, 25, 50, 75, 100})
        labels.push_back({QString::number(wt), g.X(wt * kSpan / 150 + 3)});
    row(labels, QVector<QColor>(labels.size(), black), g.Font(8), g.axis + g.L(7));
    return out;
}

QImage DrawMeterFace(int type, qreal dpr, QSizeF scale) {
    if (type < 1 || type > 4)
        return QImage();
    const FaceGeometry g(type, scale);
    const int w = g.w, h = g.h, axis = g.axis;  // the needles start at the axis
    QImage img = Blank(w, h, dpr, Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The printed red is brighter than the needle red, so the needle stands out.
    const QColor black(0, 0, 0), red(255, 0, 0), grey(160, 160, 160);
    HLine(p, 2, w - 2, axis, black, g.L(1));

    if (type == 4) {
        for (int s = 1; s <= 9; ++s)
            VLine(p, g.X(SignalX(256.0 * s)), axis + 1, axis + g.L(s % 2 ? 6 : 4), black, g.L(1));
        // Decibels over S9 in the logarithmic unit: 256 per doubling, about 6.02 dB.
        for (int db : {10, 20, 30, 40}) {
            const int x = g.X(SignalX(2304 + db * 256.0 / 6.0206));
            if (db == 10 || db == 30)
                VLine(p, x, axis, axis - g.L(5), red, g.L(2));
            else
                VLine(p, x, axis + 1, axis + g.L(6), red, g.L(2));
        }
        HLine(p, g.X(SignalX(2304)), w - 2, axis, red, g.L(2));
    } else {
        HLine(p, 0, w, 0, grey);
        HLine(p, 0, w, h - 1, grey);
        if (type == 3) {
            for (int n = 1; n <= 4; ++n)
                VLine(p, g.X(10 * n * kSpan / 50 + 3), axis + 1, axis + g.L(6), black, g.L(1));
        } else {
            for (int wt : {10, 25, 50, 75, 100})
                VLine(p, g.X(wt * kSpan / 150 + 3), axis + 1, axis + g.L(6), black, g.L(1));
            const int bar = g.X(100 * kSpan / 150 + 3);
            p.fillRect(QRect(bar, axis - g.L(1), w - bar - 2, g.L(3)), red);
        }
    }
    for (const FaceText& t : MeterFaceTexts(type, scale)) {
        p.setPen(t.color);
        Draw(p, t.box);
    }
    return img;
}

QString ArrowCursorName(bool right, int size) {
    static const char* const kSuffix[] = {"", "MED", "SMALL"};
    return QStringLiteral("IDC_%1ARROW%2")
        .arg(right ? QStringLiteral("RIGHT") : QStringLiteral("LEFT"))
        .arg(QLatin1String(kSuffix[size < 0 ? 0 : (size > 2 ? 2 : size)]));
}

QPoint ArrowHotSpot(bool right, int) {
    return right ? QPoint(28, 16) : QPoint(3, 16);
}

QPoint HandHotSpot() {
    return QPoint(12, 3);
}

QImage DrawArrowCursor(bool right, int size, qreal dpr) {
    QImage img = Blank(32, 32, dpr, Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Large, medium and small: the arrow's length and its shaft's thickness.
    static const int kLength[] = {26, 19, 12};
    static const int kHead[] = {10, 8, 6};
    static const qreal kShaft[] = {3.0, 2.5, 2.0};
    const int s = size < 0 ? 0 : (size > 2 ? 2 : size);
    const qreal tip = right ? 29.0 : 3.0;
    const qreal dir = right ? -1.0 : 1.0;  // from the tip back along the arrow
    const qreal tail = tip + dir * kLength[s];
    const qreal neck = tip + dir * kHead[s];
    const qreal half = kHead[s] * 0.7;
    QPolygonF arrow;
    arrow << QPointF(tip, 16) << QPointF(neck, 16 - half) << QPointF(neck, 16 - kShaft[s])
          << QPointF(tail, 16 - kShaft[s]) << QPointF(tail, 16 + kShaft[s])
          << QPointF(neck, 16 + kShaft[s]) << QPointF(neck, 16 + half);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
    return img;
}

QImage DrawHandCursor(bool second, qreal dpr) {
    QImage img = Blank(32, 32, dpr, Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(second ? QColor(255, 255, 160) : QColor(Qt::white));
    QPainterPath hand;
    // Palm and the pointing finger; the open hand adds three more fingers.
    hand.addRoundedRect(QRectF(8, 14, 15, 14), 4, 4);
    hand.addRoundedRect(QRectF(10, 2, 5, 16), 2.5, 2.5);
    if (!second) {
        hand.addRoundedRect(QRectF(15, 6, 4.5, 12), 2.2, 2.2);
        hand.addRoundedRect(QRectF(19.5, 8, 4.5, 11), 2.2, 2.2);
        hand.addRoundedRect(QRectF(4, 15, 5, 9), 2.4, 2.4);
    } else {
        hand.addRoundedRect(QRectF(15, 11, 4.5, 7), 2.2, 2.2);
        hand.addRoundedRect(QRectF(19.5, 12, 4.5, 7), 2.2, 2.2);
    }
    p.drawPath(hand.simplified());
    return img;
}

}  // namespace widgets
