/*
 * Paints lines, dots, frames and focus rings for the self-drawn widgets by filling whole logical
 * pixels, and supplies their off-screen pixmaps and stored pictures. SunkenFrame is built from
 * HLine and VLine, FocusRing from Dot. The ring also needs TrackFocusReason to have been called on
 * the widget: an event filter then records in a property how the focus arrived, and FocusRing
 * reads it while painting.
 */
#include "ui/widgets/WidgetPaint.h"

#include <cmath>

#include "ui/widgets/TextFit.h"

#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

// Outside any namespace, as the resource system requires. The picture generator
// builds without the pictures it is about to make.
static void InitWidgetResources() {
#ifndef VARNEL_NO_WIDGET_RESOURCES
    Q_INIT_RESOURCE(widgets);
#endif
}

namespace widgets {

void HLine(QPainter& p, int x1, int x2, int y, const QColor& c, int width) {
    if (x1 == x2)
        return;
    // Drawn leftwards, the start pixel still counts and the end does not: from 5 to 2 fills 3, 4
    // and 5.
    const int left = x1 < x2 ? x1 : x2 + 1;
    const int len = x1 < x2 ? x2 - x1 : x1 - x2;
    p.fillRect(QRect(left, y, len, width), c);
}

void VLine(QPainter& p, int x, int y1, int y2, const QColor& c, int width) {
    if (y1 == y2)
        return;
    const int top = y1 < y2 ? y1 : y2 + 1;
    const int len = y1 < y2 ? y2 - y1 : y1 - y2;
    p.fillRect(QRect(x - (width - 1) / 2, top, width, len), c);
}

void Dot(QPainter& p, int x, int y, const QColor& c) {
    p.fillRect(QRect(x, y, 1, 1), c);
}

namespace {

constexpr const char* kFocusFromKeyboard = "varnelFocusFromKeyboard";

// Notes each focus gain's reason on the control: a click hides the ring, the keyboard
// or the program shows it, a window coming back keeps what the control had.
class FocusReasonFilter : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::MouseFocusReason)
                watched->setProperty(kFocusFromKeyboard, false);
            else if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                watched->setProperty(kFocusFromKeyboard, true);
        }
        // The filter only watches: returning true would keep the event from the widget, which
        // would then miss its own focus handling.
        return false;
    }
};

}  // namespace

void TrackFocusReason(QWidget* w) {
    // One filter serves every tracked widget, since the state lives in each widget's property and
    // not in the filter.
    static FocusReasonFilter* filter = new FocusReasonFilter;
    w->installEventFilter(filter);
}

void FocusRing(QPainter& p, const QWidget* w, const QRect& r, const QColor& c) {
    // A widget with no recorded reason yet has an invalid property, which reads as false, so it
    // gets no ring.
    if (!w || !w->hasFocus() || r.width() < 2 || r.height() < 2 ||
        !w->property(kFocusFromKeyboard).toBool())
        return;
    for (int x = r.left(); x <= r.right(); x += 2) {
        Dot(p, x, r.top(), c);
        Dot(p, x, r.bottom(), c);
    }
    // Starts at top + 2 to carry on the rhythm from the dot in the top-left corner, and leaves the
    // bottom row to the loop above.
    for (int y = r.top() + 2; y < r.bottom(); y += 2) {
        Dot(p, r.left(), y, c);
        Dot(p, r.right(), y, c);
    }
}

bool IsContextKey(const QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
           (event->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
}

void SunkenFrame(QPainter& p, int w, int h, const QColor& outerTopLeft, const QColor& innerTopLeft,
                 const QColor& innerBottomRight, const QColor& outerBottomRight) {
    if (w <= 0 || h <= 0)
        return;
    // Bottom and right first, so the top-left colours own the shared corners.
    HLine(p, 0, w, h - 1, outerBottomRight);
    VLine(p, w - 1, 0, h, outerBottomRight);
    HLine(p, 1, w - 1, h - 2, innerBottomRight);
    VLine(p, w - 2, 1, h - 1, innerBottomRight);
    // These lines stop one pixel short of the far edge: with w = 10 the top row covers x = 0 to 8,
    // so the pixel at x = 9 keeps the bottom-right colour, as does the lowest pixel of the left
    // column.
    HLine(p, 0, w - 1, 0, outerTopLeft);
    VLine(p, 0, 0, h - 1, outerTopLeft);
    HLine(p, 1, w - 2, 1, innerTopLeft);
    VLine(p, 1, 1, h - 2, innerTopLeft);
}

qreal PixelRatio(const QWidget* w) {
    const qreal dpr = w ? w->devicePixelRatioF() : 1.0;
    return dpr > 0 ? dpr : 1.0;
}

QPixmap BackingPixmap(const QWidget* w, QSize logicalSize) {
    const qreal dpr = PixelRatio(w);
    // At ratio 1.5 a width of 101 gives 152 device pixels. The minimum of 1 keeps an empty size
    // from making a null pixmap. The pixels are undefined until painted.
    const QSize device(std::max(1, qRound(logicalSize.width() * dpr)),
                       std::max(1, qRound(logicalSize.height() * dpr)));
    QPixmap pm(device);
    pm.setDevicePixelRatio(dpr);
    return pm;
}

QPixmap LoadPicture(const QString& name, qreal dpr) {
    // Runs once, at the first call: resources linked in from a static library must be registered
    // before a path under :/ is found.
    static const bool initialised = (InitWidgetResources(), true);
    (void)initialised;
    if (dpr > 1.0) {
        QPixmap hi(QStringLiteral(":/widgets/%1@2x.png").arg(name));
        if (!hi.isNull()) {
            // Ratio 2 describes the picture, not the screen: at 1.25 the same file is used and
            // scaled down when painted.
            hi.setDevicePixelRatio(2.0);
            return hi;
        }
    }
    return QPixmap(QStringLiteral(":/widgets/%1.png").arg(name));
}

void ClearMarkerBehindTexts(QPainter& p, const QVector<TextBox>& texts, int x, int width,
                            const QColor& background) {
    const int left = x - width / 2, right = left + width - 1;
    for (const TextBox& t : texts) {
        const QRectF ink = InkBounds(t).adjusted(-1, 0, 1, 0);
        if (ink.isEmpty() || ink.right() < left || ink.left() > right + 1)
            continue;
        // Rounded outwards so that partly covered rows are cleared too: ink from 3.2 to 11.5
        // clears rows 3 to 11, since QRect includes both corner points.
        const int top = static_cast<int>(std::floor(ink.top()));
        const int bottom = static_cast<int>(std::ceil(ink.bottom()));
        p.fillRect(QRect(QPoint(left, top), QPoint(right, bottom - 1)), background);
    }
}

}  // namespace widgets
