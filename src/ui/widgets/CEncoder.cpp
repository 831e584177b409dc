/*
 * Turns presses, holds and keys on a knob into step requests, and draws the knob with its dot. A
 * press goes through Press to StartRepeat, which emits one turned at once and starts the
 * first-delay timer; that timer hands over to the repeat timer, and OnTimer emits the rest until a
 * release stops both. Nothing here moves the dot by itself: the owner answers turned by calling
 * MoveEncoder. The knob face is cached in m_Face and redrawn only after it has been dropped or the
 * pixel ratio has changed.
 */
#include "ui/widgets/CEncoder.h"
#include "ui/widgets/WidgetAccessibility.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "ui/widgets/WidgetArt.h"
#include "ui/widgets/WidgetPaint.h"

namespace {

QCursor PictureCursor(const QString& name, const QImage& fallback, QPoint hot) {
    QPixmap pm = widgets::LoadPicture(name, 2.0);
    if (pm.isNull())
        pm = QPixmap::fromImage(fallback);
    return QCursor(pm, hot.x(), hot.y());
}

// Ellipse and arcs in the rectangle the way the knob was designed: the rectangle's
// right and bottom edges excluded.
QRectF Inner(const QRect& r) {
    // The half-pixel inset puts a pen of width 1 on pixel centres, so antialiasing doesn't spread
    // it over two rows. A width of 10 at left 0 runs from 0.5 to 9.5.
    return QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1.0, r.height() - 1.0);
}

void Disc(QPainter& p, const QRect& r, const QColor& fill, const QColor& outline) {
    p.setPen(QPen(outline, 1));
    p.setBrush(fill);
    p.drawEllipse(Inner(r));
}

// Arcs from the top-right corner point counter-clockwise to the bottom-left one (the
// upper-left half) and back (the lower-right half).
void UpperLeftArc(QPainter& p, const QRect& r, const QColor& c) {
    p.setPen(QPen(c, 1));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, hence
    // the factor 16.
    p.drawArc(Inner(r), 45 * 16, 180 * 16);
}

void LowerRightArc(QPainter& p, const QRect& r, const QColor& c) {
    p.setPen(QPen(c, 1));
    p.setBrush(Qt::NoBrush);
    p.drawArc(Inner(r), 225 * 16, 180 * 16);
}

const QColor kGrey128(128, 128, 128), kGrey130(130, 130, 130), kBlack(0, 0, 0),
    kWhite(255, 255, 255);

}  // namespace

CEncoder::CEncoder(QWidget* parent) : QWidget(parent) {
    // Without tracking, moves arrive only while a button is down and the zone arrows would not
    // follow a hovering pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::TabFocus);
    widgets::TrackFocusReason(this);
    widgets::EnsureAccessibility();
    m_FirstTimer.setTimerType(Qt::PreciseTimer);
    m_RepeatTimer.setTimerType(Qt::PreciseTimer);
    // While the knob is locked both timers keep running but emit nothing, so a button still held
    // when the knob is unlocked goes on stepping.
    connect(&m_FirstTimer, &QTimer::timeout, this, [this] {
        if (m_nState == 0)
            return;
        m_FirstTimer.stop();
        m_RepeatTimer.start(m_nRepeatDelay);
        OnTimer();
    });
    connect(&m_RepeatTimer, &QTimer::timeout, this, [this] {
        if (m_nState == 0)
            return;
        OnTimer();
    });
}

bool CEncoder::Create(QRect rect, QWidget* parent, int id, int notches, const QColor& face) {
    if (parent && parent != parentWidget())
        setParent(parent);
    m_nID = id;
    // Integer division: 8 notches give 45 degrees, 7 give 51. Zero or a negative count gives a
    // full turn.
    m_nNotchAngle = notches > 0 ? 360 / notches : 360;
    m_FaceColor = face;
    setGeometry(rect);
    // The face colour may have changed without a resize, so the cached picture has to go.
    m_Face = QPixmap();
    // Needed even for a visible knob, as setParent hides the widget.
    show();
    return true;
}

QCursor CEncoder::ZoneCursor(int zone) {
    // Built on the first call, since pixmaps and cursors need the application object. The order
    // follows the zones: three up arrows with size index 0, 1, 2, then three down arrows with 2,
    // 1, 0, so index 0 belongs to the large steps of zones 1 and 6.
    static const QCursor cursors[6] = {
        PictureCursor(widgets::ArrowCursorName(true, 0), widgets::DrawArrowCursor(true, 0, 2.0),
                      widgets::ArrowHotSpot(true, 0)),
        PictureCursor(widgets::ArrowCursorName(true, 1), widgets::DrawArrowCursor(true, 1, 2.0),
                      widgets::ArrowHotSpot(true, 1)),
        PictureCursor(widgets::ArrowCursorName(true, 2), widgets::DrawArrowCursor(true, 2, 2.0),
                      widgets::ArrowHotSpot(true, 2)),
        PictureCursor(widgets::ArrowCursorName(false, 2), widgets::DrawArrowCursor(false, 2, 2.0),
                      widgets::ArrowHotSpot(false, 2)),
        PictureCursor(widgets::ArrowCursorName(false, 1), widgets::DrawArrowCursor(false, 1, 2.0),
                      widgets::ArrowHotSpot(false, 1)),
        PictureCursor(widgets::ArrowCursorName(false, 0), widgets::DrawArrowCursor(false, 0, 2.0),
                      widgets::ArrowHotSpot(false, 0)),
    };
    if (zone < 1 || zone > 6)
        return QCursor(Qt::ArrowCursor);
    return cursors[zone - 1];
}

QCursor CEncoder::HandCursor(bool second) {
    static const QCursor hands[2] = {
        PictureCursor(QStringLiteral("IDC_HAND"), widgets::DrawHandCursor(false, 2.0),
                      widgets::HandHotSpot()),
        PictureCursor(QStringLiteral("IDC_HAND2"), widgets::DrawHandCursor(true, 2.0),
                      widgets::HandHotSpot()),
    };
    return hands[second ? 1 : 0];
}

void CEncoder::Step(int zone) {
    if (m_nState == 0 || zone < 1 || zone > 6)
        return;
    emit turned(m_nID, zone);
}

bool CEncoder::event(QEvent* event) {
    if (widgets::ClaimSteppingKey(event, true)) {
        return true;
    }
    return QWidget::event(event);
}

void CEncoder::keyPressEvent(QKeyEvent* event) {
    // Works while locked too, like the right click itself. In the left-right scheme the right
    // button tunes, so there the key falls through to the switch.
    if (widgets::IsContextKey(event) && !m_bLeftRight) {
        // As a right click: the owner offers the tuning steps.
        event->accept();
        emit rightClicked(m_nID, 3);
        return;
    }
    const bool large = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Right:
            Step(large ? 1 : 3);
            break;
        case Qt::Key_Down:
        case Qt::Key_Left:
            Step(large ? 6 : 4);
            break;
        case Qt::Key_PageUp:
            Step(2);
            break;
        case Qt::Key_PageDown:
            Step(5);
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

// Ignored while locked and for directions other than 3 and 4. With a notch of 45, direction 3 at
// angle 0 gives -45, which wraps to 315.
void CEncoder::MoveEncoder(int direction) {
    if (m_nState == 0)
        return;
    if (direction == 3) {
        m_nAngle -= m_nNotchAngle;
        if (m_nAngle < 0)
            m_nAngle += 360;
    } else if (direction == 4) {
        m_nAngle += m_nNotchAngle;
        if (m_nAngle > 360)
            m_nAngle -= 360;
    } else {
        return;
    }
    update();
    widgets::AnnounceValue(this);
}

void CEncoder::SetEncoderState(int state) {
    m_nState = state;
}

void CEncoder::SetLeftRightKnob(bool on) {
    m_bLeftRight = on;
    UpdateCursor();
}

void CEncoder::SetSecondHand(bool on) {
    m_bSecondHand = on;
    UpdateCursor();
}

void CEncoder::SetShowDot(bool on) {
    if ((m_bShowDot != 0) == on)
        return;
    m_bShowDot = on ? 1 : 0;
    update();
}

// A timer already running keeps its interval: the first delay is read at a press, the repeat delay
// when the first timer fires.
void CEncoder::SetRepeatDelays(int firstMs, int repeatMs) {
    m_nFirstDelay = firstMs;
    m_nRepeatDelay = repeatMs;
}

// The dot is a quarter of the knob wide. For a knob of 80 by 80 at angle 0 the radius is 30 - 5 =
// 25, the centre (40, 15) and the rectangle covers 30 to 49 across and 5 to 24 down.
QRect CEncoder::LocateIndicator(int, double angle) const {
    const int w = width(), h = height();
    const int r = static_cast<int>(w * 0.375) - 5;
    const double a = angle * 0.017453225356;
    const int cx = h / 2 - static_cast<int>(std::sin(a) * r);
    const int cy = w / 2 - static_cast<int>(std::cos(a) * r);
    return QRect(QPoint(cx - w / 8, cy - h / 8), QPoint(cx + w / 8 - 1, cy + h / 8 - 1));
}

int CEncoder::PointToQuadrant(QPoint p) const {
    const int w = width(), h = height();
    const int t = w / 3, m = h / 2;
    const int x = p.x(), y = p.y();
    // The right column and the lower row reach to the edges; only points off the
    // knob are in no zone.
    if (x < 0 || y < 0 || x >= w || y >= h)
        return 0;
    // With a width of 100 the columns are 0 to 32, 33 to 65 and 66 to 99; the last takes the
    // remainder of the division.
    const int column = x < t ? 0 : (x < 2 * t ? 1 : 2);
    if (y < m)
        return 3 - column;  // 3, 2, 1 from left to right
    return 4 + column;      // 4, 5, 6
}

void CEncoder::resizeEvent(QResizeEvent*) {
    m_Face = QPixmap();
}

// Fills the whole pixmap first, because the widget is marked opaque and Qt clears nothing behind
// it.
void CEncoder::DrawFace() {
    m_Face = widgets::BackingPixmap(this, size());
    m_Face.fill(m_FaceColor);
    QPainter p(&m_Face);
    p.setRenderHint(QPainter::Antialiasing);
    QRect r = rect().adjusted(2, 2, -2, -2);
    Disc(p, r, kGrey128, kBlack);
    r.adjust(1, 1, -1, -1);
    Disc(p, r, kGrey128, kGrey130);
    r.adjust(1, 1, -1, -1);
    Disc(p, r, kGrey128, kGrey128);
    // Back out to the second disc's rectangle, where the white and black arcs make the raised rim.
    r.adjust(-1, -1, 1, 1);
    UpperLeftArc(p, r, kWhite);
    LowerRightArc(p, r, kBlack);
}

void CEncoder::paintEvent(QPaintEvent*) {
    // The ratio differs after a move to a screen with another scaling.
    if (m_Face.isNull() || m_Face.devicePixelRatio() != widgets::PixelRatio(this))
        DrawFace();
    QPixmap pm = m_Face;  // shares the face until the dot is drawn on it
    if (m_bShowDot) {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QRect d = LocateIndicator(0, m_nAngle);
        const QRect full = d;
        Disc(p, d, kGrey128, kBlack);
        d.adjust(1, 1, -1, -1);
        Disc(p, d, kGrey128, kGrey130);
        d.adjust(1, 1, -1, -1);
        Disc(p, d, kGrey128, kGrey128);
        UpperLeftArc(p, full, kWhite);
        LowerRightArc(p, full, kBlack);
        const QRect small = full.adjusted(4, 4, -4, -4);
        LowerRightArc(p, small, kBlack);
        UpperLeftArc(p, small, kWhite);
    }
    QPainter out(this);
    out.drawPixmap(0, 0, pm);
    widgets::FocusRing(out, this, rect(), kBlack);
}

// Counts the pointer as inside, otherwise a value of 2 left from an earlier drag would mute the
// repeats until the next move.
void CEncoder::StartRepeat(int firstZone, int repeatZone) {
    m_nQuad = repeatZone;
    emit turned(m_nID, firstZone);
    // Qt holds the mouse for the widget while a button is down.
    m_nMouseState = 1;
    // In the left-right scheme the second button can go down while the first still repeats; the
    // old repeats must end before the new first delay.
    m_RepeatTimer.stop();
    m_FirstTimer.start(m_nFirstDelay);
}

void CEncoder::Press(Qt::MouseButton button, QPoint pos) {
    if (button == Qt::LeftButton) {
        if (m_nState == 0)
            return;
        if (m_bLeftRight) {
            m_nZone = 4;
            StartRepeat(4, 5);
        } else {
            const int z = PointToQuadrant(pos);
            if (z == 0)
                return;
            // Shows the small arrow of the pressed direction. A press in zone 1 sets 3, and the
            // next move within zone 1 finds the difference and brings its own arrow back.
            m_nZone = z <= 3 ? 3 : 4;
            StartRepeat(z, z);
        }
        UpdateCursor();
    } else if (button == Qt::RightButton) {
        if (m_bLeftRight) {
            if (m_nState == 0)
                return;
            m_nZone = 3;
            StartRepeat(3, 2);
            UpdateCursor();
        } else {
            emit rightClicked(m_nID, 3);
        }
    }
}

void CEncoder::mousePressEvent(QMouseEvent* event) {
    Press(event->button(), event->position().toPoint());
    event->accept();
}

void CEncoder::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click is a second press of the same button.
    Press(event->button(), event->position().toPoint());
    event->accept();
}

void CEncoder::mouseReleaseEvent(QMouseEvent* event) {
    // In the normal scheme a right release is ignored, so it can't end the repeats of a held left
    // button. In the left-right scheme either release ends them.
    if (event->button() == Qt::LeftButton || (event->button() == Qt::RightButton && m_bLeftRight)) {
        m_FirstTimer.stop();
        m_RepeatTimer.stop();
        update();
    }
    event->accept();
}

void CEncoder::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    m_nMouseState = rect().contains(pos) ? 1 : 2;
    if (m_bLeftRight) {
        UpdateCursor();
        return;
    }
    // Changes only the cursor; the repeats keep the zone of the press in m_nQuad. Off the knob the
    // last arrow stays.
    const int z = PointToQuadrant(pos);
    if (z != m_nZone) {
        m_nZone = z;
        if (z != 0)
            UpdateCursor();
    }
}

void CEncoder::UpdateCursor() {
    if (m_bLeftRight) {
        setCursor(HandCursor(m_bSecondHand));
        return;
    }
    if (m_nZone >= 1 && m_nZone <= 6)
        setCursor(ZoneCursor(m_nZone));
}

void CEncoder::OnTimer() {
    // The timer runs on while the pointer is outside, so stepping resumes at the next tick after
    // it returns, without a new first delay.
    if (m_nMouseState != 2)
        emit turned(m_nID, m_nQuad);
}

CEncoder::Reading CEncoder::CurrentReading() const {
    if (m_ReadingSource)
        return m_ReadingSource();
    return Reading{double(m_nAngle), 0.0, 359.0, QString::number(m_nAngle)};
}
