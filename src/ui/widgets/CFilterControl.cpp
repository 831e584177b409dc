#include "ui/widgets/CFilterControl.h"

#include "ui/widgets/ArialFont.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "base/text/CNumbers.h"
#include "ui/widgets/WidgetPaint.h"

using widgets::HLine;
using widgets::VLine;

CFilterControl::CFilterControl(QWidget* parent) : QWidget(parent) {
    m_Font = widgets::ArialFont(14);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CFilterControl::Create(QRect rect, QWidget* parent, int id) {
    if (parent && parent != parentWidget())
        setParent(parent);
    m_Id = id;
    m_LowLimit = -6000;
    m_HighLimit = 6000;
    setGeometry(rect);
    UpdateScale();
    show();
    return true;
}

void CFilterControl::SetBandwidth(int hz) {
    if (m_Bandwidth == hz)
        return;
    m_Bandwidth = static_cast<int16_t>(hz);
    update();
}

void CFilterControl::SetCenter(int hz) {
    // Always repainted: a drag moves the centre without painting.
    m_Center = static_cast<int16_t>(hz);
    update();
}

void CFilterControl::SetFont(const QFont& font) {
    m_Font = font;
    update();
}

void CFilterControl::UpdateScale() {
    const int t = width() - 4;
    const int span = m_HighLimit - m_LowLimit;
    m_PixelsPerHz = span != 0 ? static_cast<double>(t) / span : 0.0;
    m_HzPerPixel = t != 0 ? static_cast<double>(span) / t : 0.0;
}

void CFilterControl::resizeEvent(QResizeEvent*) {
    UpdateScale();
    m_Grid = QPixmap();
}

int CFilterControl::PassbandPixels(int hz) const {
    const int t = width() - 4;
    int b = static_cast<int>(std::trunc(hz / 12000.0 * t));
    if (b % 2 != 0)
        b += 1;
    return b;
}

void CFilterControl::DrawGrid() {
    const int w = width(), h = height();
    const int t = w - 4, o = t / 2, m = h - 4;
    m_Grid = widgets::BackingPixmap(this, size());
    m_Grid.fill(Qt::black);
    QPainter p(&m_Grid);
    widgets::SunkenFrame(p, w, h, QColor(128, 128, 128), QColor(63, 63, 63), QColor(192, 192, 192),
                         QColor(255, 255, 255));
    const QColor grey(128, 128, 128);
    for (int f = 0; f < 6000; f += 1000) {
        const int dx = static_cast<int>(std::trunc(f * m_PixelsPerHz));
        VLine(p, o + dx, 3, m, grey);
        VLine(p, o - dx, 3, m, grey);
    }
    for (int y = 0; y < m; y += 10)
        HLine(p, 2, w - 2, y, grey);
}

QVector<widgets::TextBox> CFilterControl::TextBoxes() const {
    // The bandwidth, centred on the passband, its bottom at m. A passband moved far to
    // one side keeps the figure inside the frame.
    const int w = width(), h = height();
    const int t = w - 4, o = t / 2, m = h - 4;
    const int c = static_cast<int>(std::trunc(m_Center / 12000.0 * t));
    const QString label =
        QString::fromStdString(text::c_format("%4.0d", static_cast<int>(m_Bandwidth)));
    const QFontMetricsF fm(m_Font);
    const qreal tw = fm.horizontalAdvance(label);
    widgets::TextBox box{label, QRectF(o + c - tw / 2, m - fm.height(), tw, fm.height()),
                         Qt::AlignHCenter | Qt::AlignBottom, m_Font};
    const QRectF inside(2, 2, w - 4, h - 4);
    box = widgets::Fitted(box, inside);
    const QRectF ink = widgets::InkBounds(box);
    if (ink.left() < inside.left())
        box.rect.translate(inside.left() - ink.left(), 0);
    else if (ink.right() > inside.right())
        box.rect.translate(inside.right() - ink.right(), 0);
    return {box};
}

void CFilterControl::paintEvent(QPaintEvent*) {
    UpdateScale();
    if (m_Grid.isNull() || m_Grid.devicePixelRatio() != widgets::PixelRatio(this))
        DrawGrid();
    const int w = width(), h = height();
    const int t = w - 4, o = t / 2, m = h - 4;
    const int b = PassbandPixels(m_Bandwidth);
    const int c = static_cast<int>(std::trunc(m_Center / 12000.0 * t));
    const int y0 = static_cast<int>(std::trunc(0.2 * h));
    const int lo = o + c - b / 2, hi = o + c + b / 2;

    QPixmap pm = m_Grid;
    {
        QPainter p(&pm);
        // Handles: light grey frames (x - 2, y0 - 3)-(x + 3, y0 + 3).
        auto handle = [&](int x) {
            const QRect r(QPoint(x - 2, y0 - 3), QPoint(x + 2, y0 + 2));
            const QColor light(192, 192, 192);
            HLine(p, r.left(), r.right() + 1, r.top(), light);
            HLine(p, r.left(), r.right() + 1, r.bottom(), light);
            VLine(p, r.left(), r.top(), r.bottom() + 1, light);
            VLine(p, r.right(), r.top(), r.bottom() + 1, light);
            return r;
        };
        m_CenterHandle = handle(o + c);
        m_LowHandle = handle(lo);
        m_HighHandle = handle(hi);

        // The passband: b pixels wide at y0, two pixels thick, and its skirts
        // running 10 pixels outwards down to m - 4.
        const QColor yellow(255, 255, 0);
        p.fillRect(QRect(lo, y0, b, 2), yellow);
        p.setRenderHint(QPainter::Antialiasing, false);
        QPen pen(yellow, 2);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(QPointF(lo, y0 + 2), QPointF(lo - 10, m - 4));
        p.drawLine(QPointF(hi, y0 + 2), QPointF(hi + 10, m - 4));

        // The zero mark, behind the bandwidth figure.
        const QVector<widgets::TextBox> labels = TextBoxes();
        VLine(p, o, m / 2, m, QColor(128, 0, 0), 3);
        widgets::ClearMarkerBehindTexts(p, labels, o, 3, Qt::black);

        p.setPen(Qt::white);
        for (const widgets::TextBox& label : labels)
            widgets::Draw(p, label);
    }
    QPainter out(this);
    out.drawPixmap(0, 0, pm);
}

void CFilterControl::mousePressEvent(QMouseEvent* event) {
    const int x = event->position().toPoint().x();
    event->accept();
    if (event->button() == Qt::LeftButton) {
        m_LastX = static_cast<int16_t>(x);
        return;
    }
    if (event->button() != Qt::RightButton)
        return;
    int n;
    if (x > 85) {
        n = m_Filter + 1;  // narrower
        if (n > m_FilterCount)
            n = 1;
    } else if (x < 30) {
        n = m_Filter - 1;  // wider
        if (n < 1)
            n = m_FilterCount;
    } else {
        return;
    }
    m_Filter = n;
    emit filterRequested(n);
}

void CFilterControl::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() != Qt::LeftButton ||
        (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    UpdateScale();
    const int x = event->position().toPoint().x();
    m_Center = static_cast<int16_t>(std::trunc(m_HzPerPixel * x + m_LowLimit));
    m_LastX = static_cast<int16_t>(x);
    QMetaObject::invokeMethod(
        this, [this] { emit slid(m_Id); }, Qt::QueuedConnection);
}

void CFilterControl::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click does nothing of its own; a right one is a second right press.
    if (event->button() == Qt::RightButton)
        mousePressEvent(event);
    else
        event->accept();
}
