/*
 * Keeps a vertical slider's setting and thumb row together and reports changes made by the user.
 * The mouse path takes the row from the pointer and derives the setting from it; the keyboard path
 * steps the setting and derives the row through SetSliderPos. Both end in NotifyParentOfSetting,
 * whereas a direct call of SetSliderPos emits no settingChanged. Painting puts the thumb over a
 * cached picture of the track.
 */
#include "ui/widgets/CSlider.h"
#include "ui/widgets/WidgetAccessibility.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ui/widgets/WidgetPaint.h"

using widgets::HLine;
using widgets::VLine;

CSlider::CSlider(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);  // moves with Shift or Ctrl held count as drags
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::TabFocus);
    widgets::TrackFocusReason(this);
    widgets::EnsureAccessibility();
}

void CSlider::StepBy(int steps) {
    // The limits may be given in either order, so they are sorted before clamping. A step that
    // changes nothing, as at the end of the range, is not reported.
    const int lo = std::min<int>(m_nMin, m_nMax), hi = std::max<int>(m_nMin, m_nMax);
    const int s = std::clamp(m_nSetting + steps, lo, hi);
    if (s == m_nSetting)
        return;
    SetSliderPos(s);
    NotifyParentOfSetting();
}

bool CSlider::event(QEvent* event) {
    if (widgets::ClaimSteppingKey(event, false)) {
        return true;
    }
    return QWidget::event(event);
}

void CSlider::keyPressEvent(QKeyEvent* event) {
    // A page is a tenth of the range but at least 1: 25 for 0 to 255, and 1 for 0 to 5.
    const int page = std::max(1, std::abs(m_nMax - m_nMin) / 10);
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Right:
            StepBy(1);
            break;
        case Qt::Key_Down:
        case Qt::Key_Left:
            StepBy(-1);
            break;
        case Qt::Key_PageUp:
            StepBy(page);
            break;
        case Qt::Key_PageDown:
            StepBy(-page);
            break;
        case Qt::Key_Home:
            // The step is the exact distance to the lower limit, so StepBy lands on it; End does
            // the same with the upper one.
            StepBy(std::min<int>(m_nMin, m_nMax) - m_nSetting);
            break;
        case Qt::Key_End:
            StepBy(std::max<int>(m_nMin, m_nMax) - m_nSetting);
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

bool CSlider::Create(QRect rect, QWidget* parent, int id, int) {
    if (parent && parent != parentWidget())
        setParent(parent);
    m_nID = id;
    setGeometry(rect);
    show();
    return true;
}

// The setting and the thumb row stay as they are, so a position meant for the new limits has to be
// set after them.
void CSlider::SetSliderLimits(int min, int max) {
    if (m_nMin == min && m_nMax == max)
        return;
    m_nMin = static_cast<int16_t>(min);
    m_nMax = static_cast<int16_t>(max);
    update();
}

void CSlider::SetSliderPos(int s) {
    // The row depends on the present height and limits, so both should be in place before this
    // call.
    m_ThumbPoint.setY(SettingToPoint(s));
    const int16_t before = m_nSetting;
    m_nSetting = static_cast<int16_t>(s < 0 ? 0 : s);
    update();
    if (before != m_nSetting)
        widgets::AnnounceValue(this);
}

// The top stands for m_nMax and the bottom for m_nMin, with six-pixel end zones that make the
// exact limits easy to hit. With a height of 100 and limits 0 to 100, row 3 gives 100, row 25
// gives 75 and row 97 gives 0. Results below zero become 0.
int CSlider::PointToSetting(QPoint p) {
    const int h = height();
    double f;
    if (p.y() < 6)
        f = 0;
    else if (p.y() > h - 6)
        f = 1;
    else
        f = static_cast<double>(p.y()) / h;
    int s = static_cast<int>(std::trunc(m_nMax - f * (m_nMax - m_nMin)));
    if (s < 0)
        s = 0;
    m_nSetting = static_cast<int16_t>(s);
    return s;
}

int CSlider::SettingToPoint(int s) const {
    const int h = height();
    if (m_nMax == m_nMin)
        return h;  // no range: the thumb rests at the bottom
    // The inverse of PointToSetting outside the end zones: with the same height and limits,
    // setting 75 goes back to row 25.
    return static_cast<int>(
        std::trunc(h - static_cast<double>(h) * (s - m_nMin) / (m_nMax - m_nMin)));
}

void CSlider::NotifyParentOfSetting() {
    emit settingChanged(m_nID, static_cast<int32_t>(m_nSetting));
}

void CSlider::Press(QPoint p) {
    // The thumb takes the pointer's own row, not the row of the rounded setting, so it moves
    // smoothly even when the range is small.
    m_ThumbPoint = p;
    update();
    PointToSetting(p);
    NotifyParentOfSetting();
}

void CSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Press(event->position().toPoint());  // Qt keeps the mouse until the release
    event->accept();
}

void CSlider::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void CSlider::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const bool keyState = event->buttons() != Qt::NoButton ||
                          (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    // Outside the widget the last setting stays, even with the button still held.
    if (rect().contains(p) && keyState)
        Press(p);
}

void CSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        update();
    event->accept();
}

void CSlider::resizeEvent(QResizeEvent*) {
    // The cached track has the old size; a null pixmap makes the next paint rebuild it.
    m_Track = QPixmap();
}

void CSlider::paintEvent(QPaintEvent*) {
    const int w = width(), h = height();
    // The track is also redrawn when the pixel ratio changes, as it can when the window moves to
    // another screen.
    if (m_Track.isNull() || m_Track.devicePixelRatio() != widgets::PixelRatio(this)) {
        m_Track = widgets::BackingPixmap(this, size());
        m_Track.fill(QColor(192, 192, 192));
        QPainter p(&m_Track);
        widgets::SunkenFrame(p, w, h, QColor(128, 128, 128), QColor(63, 63, 63), QColor(63, 63, 63),
                             QColor(255, 255, 255));
        // Below a height of 16 the step is 0, and the loop would never advance without the check.
        const int step = h / 16;
        if (step > 0)
            for (int y = 5; y < h - 5; y += step)
                HLine(p, w / 2 - 2, w / 2 + 2, y, QColor(63, 63, 63));
    }
    // The thumb stays inside the end zones.
    if (m_ThumbPoint.y() < 6)
        m_ThumbPoint.setY(6);
    if (m_ThumbPoint.y() > h - 6)
        m_ThumbPoint.setY(h - 6);
    // Only the drawn row was limited, not the setting: at a height of 100 the ends, rows 0 and
    // 100, are drawn at 6 and 94.
    const int t = m_ThumbPoint.y();

    // The thumb is painted on a copy, so the cached track stays free of it.
    QPixmap pm = m_Track;
    {
        QPainter p(&pm);
        const int l = 2, r = w - 3, top = t - 7, b = t + 7;
        p.fillRect(QRect(l, top, r - l, b - top), m_ThumbBrush);
        const QColor light(192, 192, 192), mid(128, 128, 128), dark(63, 63, 63);
        HLine(p, l, r, b - 1, dark);
        VLine(p, r - 1, top, b, dark);
        HLine(p, l + 1, r - 1, b - 2, dark);
        VLine(p, r - 2, top + 1, b - 1, dark);
        HLine(p, l, r - 1, top, light);
        VLine(p, l, top, b - 1, light);
        HLine(p, l + 1, r - 2, top + 1, mid);
        VLine(p, l + 1, top + 1, b - 2, mid);
    }
    QPainter out(this);
    out.drawPixmap(0, 0, pm);
    // Inside the sunken frame, over the thumb too.
    widgets::FocusRing(out, this, rect().adjusted(2, 2, -2, -2), QColor(0, 0, 0));
}
