#include "ui/widgets/CDragit.h"
#include "ui/widgets/WidgetAccessibility.h"

#include "ui/widgets/ArialFont.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/text/CNumbers.h"
#include "ui/widgets/WidgetPaint.h"

using widgets::HLine;
using widgets::VLine;

namespace {

// Rounds down to a multiple of z (toward minus infinity).
int64_t FloorTo(int64_t v, int64_t z) {
    int64_t q = v / z;
    if (v % z != 0 && v < 0)
        --q;
    return q * z;
}

}  // namespace

CDragit::CDragit(QWidget* parent) : QWidget(parent) {
    m_Font = widgets::ArialFont(14);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Reached with Tab, so that a click leaves the keyboard with the panel.
    setFocusPolicy(Qt::TabFocus);
    widgets::TrackFocusReason(this);
    widgets::EnsureAccessibility();
}

bool CDragit::Create(QRect rect, QWidget* parent, int id, float scale) {
    if (parent && parent != parentWidget())
        setParent(parent);
    m_nID = id;
    m_Scale = scale;
    m_nZoom = 1;
    setGeometry(rect);
    UpdateBar();
    show();
    return true;
}

void CDragit::SetIndicator(double v) {
    const bool changed = v != m_IndicatorFreq;
    m_IndicatorFreq = v;
    if (changed)
        widgets::AnnounceValue(this);
    // Always repainted: a drag moves the value without painting.
    update();
}

void CDragit::SetLimits(int min, int max) {
    if (min == m_nMin && max == m_nMax)
        return;
    m_nMin = static_cast<int16_t>(min);
    m_nMax = static_cast<int16_t>(max);
    UpdateBar();
    update();
}

void CDragit::SetZoom(int zoom) {
    const uint16_t z = static_cast<uint16_t>(zoom > 0 ? zoom : 1);
    if (z == m_nZoom)
        return;
    m_nZoom = z;
    update();
}

void CDragit::SetFont(const QFont& font) {
    m_Font = font;
    update();
}

void CDragit::resizeEvent(QResizeEvent*) {
    UpdateBar();
}

void CDragit::UpdateBar() {
    // Kept up to date from creation on, so input before the first paint finds the
    // same geometry the paint will use.
    const int w = width(), h = height();
    m_BarRect = QRect(QPoint(2, 2), QPoint(w - 3, h / 2 - 5));
    const int range = m_nMax - m_nMin;
    m_ValuePerPixel = (w - 4 > 0) ? static_cast<double>(range / (w - 4)) : 0.0;
}

int64_t CDragit::FirstTapeValue() const {
    const int64_t z = m_nZoom;
    int64_t vs =
        static_cast<int64_t>(std::trunc(m_IndicatorFreq + 0.5)) + 2 * z - (z * (width() - 2)) / 2;
    if (z == 2 || z == 4 || z == 8 || z == 16 || z == 32)
        vs = FloorTo(vs, z);
    return vs;
}

int CDragit::MarkerX() const {
    const int range = m_nMax - m_nMin;
    if (range == 0)
        return -1;
    return static_cast<int>(std::trunc((m_IndicatorFreq + range / 2) / range * (width() - 4) + 2));
}

QVector<widgets::TextBox> CDragit::TextBoxes() const {
    // The tape's values, centred over their major ticks; a label at an end of the tape
    // moves inwards so that its sign and its last digit stay inside the frame.
    const int w = width(), h = height();
    const int tb = h - 4;
    const int64_t z = m_nZoom;
    // Every label ends in a "0", so the ink of "0" sets the row: from two rows under
    // the bar down to a clear row above the tenth ticks, which therefore never run into
    // the digits. The face is as large as that row allows, never larger than the tape's
    // own.
    const int barBottom = h / 2 - 5;
    const qreal rowTop = barBottom + 2, rowBottom = tb - h / 8 - 1;
    QFont font = m_Font;
    for (int px = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize(); px > 5;
         --px) {
        font.setPixelSize(px);
        if (QFontMetricsF(font).tightBoundingRect(QStringLiteral("0")).height() <=
            rowBottom - rowTop)
            break;
    }
    const QFontMetricsF fm(font);
    const QRectF zero = fm.tightBoundingRect(QStringLiteral("0"));
    const qreal boxTop = rowBottom - zero.bottom() - fm.ascent();
    // Two columns of black between the frame and an end label, so that the minus of a
    // negative value reads as a minus and not as part of the frame.
    const QRectF inside(4, 2, w - 8, h - 4);
    QVector<widgets::TextBox> out;
    const int64_t vs = FirstTapeValue();
    for (int x = 2; x < w - 2; ++x) {
        const int64_t v = vs + z * (x - 2);
        if (v % (50 * z) != 0)
            continue;
        const QString label =
            QString::fromStdString(text::c_format("%2.0f", static_cast<double>(v)));
        const qreal tw = fm.horizontalAdvance(label);
        widgets::TextBox box{label, QRectF(x - tw / 2, boxTop, tw, fm.height()),
                             Qt::AlignHCenter | Qt::AlignTop, font};
        // Moving inwards first keeps the end labels in the full face; the face shrinks
        // only when a label is wider or taller than the tape itself.
        auto moveInside = [&inside](widgets::TextBox& b) {
            const QRectF ink = widgets::InkBounds(b);
            if (ink.left() < inside.left())
                b.rect.translate(inside.left() - ink.left(), 0);
            else if (ink.right() > inside.right())
                b.rect.translate(inside.right() - ink.right(), 0);
        };
        moveInside(box);
        box = widgets::Fitted(
            box, QRectF(inside.left(), rowTop - 0.5, inside.width(), rowBottom - rowTop + 1.0));
        moveInside(box);
        out.push_back(box);
    }
    return out;
}

void CDragit::Render(QPainter& p) {
    const int w = width(), h = height();
    const int tb = h - 4;
    const int64_t z = m_nZoom;
    p.fillRect(QRect(0, 0, w, h), Qt::black);
    widgets::SunkenFrame(p, w, h, QColor(128, 128, 128), QColor(63, 63, 63), QColor(192, 192, 192),
                         QColor(255, 255, 255));
    const QColor green(0, 192, 0);

    const QVector<widgets::TextBox> labels = TextBoxes();
    // A tick under a label stops a clear row below the label's ink.
    std::vector<int> lowest(static_cast<size_t>(std::max(w, 0)), 0);
    for (const widgets::TextBox& label : labels) {
        const QRectF ink = widgets::InkBounds(label);
        const int below = static_cast<int>(std::ceil(ink.bottom())) + 1;
        for (int x = std::max(0, static_cast<int>(std::floor(ink.left())) - 1);
             x < std::min(w, static_cast<int>(std::ceil(ink.right())) + 1); ++x)
            lowest[static_cast<size_t>(x)] = std::max(lowest[static_cast<size_t>(x)], below);
    }
    const int64_t vs = FirstTapeValue();
    for (int x = 2; x < w - 2; ++x) {
        const int64_t v = vs + z * (x - 2);
        int top = tb;
        if (v % (2 * z) == 0)
            top = tb - h / 16;
        if (v % (10 * z) == 0)
            top = std::min(top, tb - h / 8);
        const bool major = v % (50 * z) == 0;
        if (major)
            top = std::min(top, tb - h / 4);
        top = std::max(top, lowest[static_cast<size_t>(x)]);
        if (top < tb)
            VLine(p, x, top, tb, green);
    }
    // The red centre marker passes behind the values, so the "0" under it stays whole.
    VLine(p, (w - 2) / 2, tb / 2, tb, QColor(255, 0, 0));
    widgets::ClearMarkerBehindTexts(p, labels, (w - 2) / 2, 1, Qt::black);
    p.setPen(QColor(190, 190, 190));
    for (const widgets::TextBox& label : labels)
        widgets::Draw(p, label);

    UpdateBar();
    p.fillRect(m_BarRect, QColor(192, 192, 192));
    p.setPen(green);
    p.setBrush(Qt::NoBrush);
    if (m_BarRect.width() > 0 && m_BarRect.height() > 0) {
        const QRect& b = m_BarRect;
        HLine(p, b.left(), b.right() + 1, b.top(), green);
        HLine(p, b.left(), b.right() + 1, b.bottom(), green);
        VLine(p, b.left(), b.top(), b.bottom() + 1, green);
        VLine(p, b.right(), b.top(), b.bottom() + 1, green);
    }
    const int xi = MarkerX();
    if (xi >= 0) {
        // A 1-pixel blue frame around (xi - 2, 2)-(xi + 2, h/2 - 4).
        const QColor blue(0, 0, 255);
        const int l = xi - 2, r = xi + 2, t = 2, b = h / 2 - 4;
        HLine(p, l, r, t, blue);
        HLine(p, l, r, b - 1, blue);
        VLine(p, l, t, b, blue);
        VLine(p, r - 1, t, b, blue);
    }
}

void CDragit::paintEvent(QPaintEvent*) {
    QPixmap pm = widgets::BackingPixmap(this, size());
    {
        QPainter p(&pm);
        Render(p);
    }
    QPainter out(this);
    out.drawPixmap(0, 0, pm);
    // Yellow on the black tape, inside its sunken frame.
    widgets::FocusRing(out, this, rect().adjusted(2, 2, -2, -2), QColor(255, 255, 0));
}

void CDragit::StepBy(int steps) {
    // As dragging the tape by one column per step; the owner limits the value.
    m_IndicatorFreq += static_cast<double>(m_nZoom) * steps;
    update();
    PostSlide();
}

void CDragit::ResetToZero() {
    m_IndicatorFreq = m_PointFreq = 0.0;
    emit clicked(m_nID);
}

bool CDragit::event(QEvent* event) {
    if (widgets::ClaimSteppingKey(event, false)) {
        return true;
    }
    return QWidget::event(event);
}

void CDragit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Right:
        case Qt::Key_Up:
            StepBy(1);
            break;
        case Qt::Key_Left:
        case Qt::Key_Down:
            StepBy(-1);
            break;
        case Qt::Key_PageUp:
            StepBy(50);
            break;
        case Qt::Key_PageDown:
            StepBy(-50);
            break;
        case Qt::Key_Home:
            ResetToZero();
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

void CDragit::PostSlide() {
    QMetaObject::invokeMethod(
        this, [this] { emit slid(m_nID); }, Qt::QueuedConnection);
}

void CDragit::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    event->accept();
    if (event->button() == Qt::RightButton) {
        ResetToZero();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (m_BarRect.contains(pos)) {
        m_PointFreq = m_nMin + m_ValuePerPixel * pos.x();
        emit clicked(m_nID);
    }
    m_LastX = static_cast<int16_t>(pos.x());
}

void CDragit::mouseMoveEvent(QMouseEvent* event) {
    const bool onlyLeft = event->buttons() == Qt::LeftButton &&
                          !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    if (!onlyLeft) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (m_BarRect.contains(pos)) {
        m_LastX = static_cast<int16_t>(pos.x());
        m_IndicatorFreq = m_nMin + m_ValuePerPixel * pos.x();
    } else {
        m_IndicatorFreq += static_cast<double>(m_nZoom) * (m_LastX - pos.x());
        m_LastX = static_cast<int16_t>(pos.x());
    }
    PostSlide();
}

void CDragit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        // A right double click is a second right press.
        if (event->button() == Qt::RightButton)
            mousePressEvent(event);
        return;
    }
    const int x = event->position().toPoint().x();
    const int64_t z = m_nZoom;
    m_PointFreq = std::trunc(m_IndicatorFreq) + static_cast<double>(z * x) -
                  static_cast<double>((z * (width() - 2)) / 2);
    emit clicked(m_nID);
}
