/*
 * Draws a tuning tape around the current frequency and turns mouse actions into new frequencies.
 * Painting converts the frequency and the band edges into tick units, finds the value of the
 * leftmost column and derives everything else from it. A drag changes the frequency at once but
 * leaves the repaint to the owner, who answers slid by calling SetIndicator. A double click leaves
 * the indicator alone and stores a separate point frequency before it emits clicked.
 */
#include "ui/widgets/CScale.h"
#include "ui/widgets/WidgetAccessibility.h"

#include "ui/widgets/ArialFont.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

#include "base/text/CNumbers.h"
#include "ui/widgets/WidgetPaint.h"

using widgets::VLine;

CScale::CScale(QWidget* parent) : QWidget(parent) {
    m_Font = widgets::ArialFont(14);
    // Render fills the whole area, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    widgets::EnsureAccessibility();
}

bool CScale::Create(QRect rect, QWidget* parent, int id, float scale) {
    if (parent && parent != parentWidget())
        setParent(parent);
    m_nID = id;
    m_Scale = scale;
    // Create puts the zoom back to 1, so a different zoom has to be set after it. The frequency,
    // bands and font are kept.
    m_nZoom = 1;
    setGeometry(rect);
    show();
    return true;
}

void CScale::SetIndicator(double mhz) {
    const bool changed = mhz != m_IndicatorFreq;
    m_IndicatorFreq = mhz;
    if (changed)
        widgets::AnnounceValue(this);
    // Always repainted: a drag moves the value without painting, and the owner's
    // answer is what brings the tape up to date.
    update();
}

void CScale::SetZoom(int zoom) {
    const uint16_t z = static_cast<uint16_t>(zoom > 0 ? zoom : 1);
    if (z == m_nZoom)
        return;
    m_nZoom = z;
    update();
}

void CScale::SetBands(std::vector<ScaleBand> bands) {
    m_Bands = std::move(bands);
    update();
}

void CScale::SetFont(const QFont& font) {
    m_Font = font;
    update();
}

// Dividing by 1000 times the zoom turns ticks into MHz: 14100 at zoom 1 gives "14.1", 141000 at
// zoom 10 gives "14.10" and 1407400 at zoom 100 gives "14.074".
QString CScale::TickLabel(int64_t v, int zoom) {
    switch (zoom) {
        case 1:
            return QString::fromStdString(text::c_format("%2.1f", v * 0.001));
        case 10: {
            const int64_t k = (10 * v) / 1000;
            return QString::fromStdString(text::c_format("%2.2f", k / 100.0));
        }
        case 100: {
            const int64_t k = (100 * v) / 1000;
            return QString::fromStdString(text::c_format("%2.3f", k * 0.0001));
        }
        default:
            return QString();
    }
}

void CScale::Render(QPainter& p) const {
    const int w = width(), h = height();
    const int c = (w - 2) / 2;

    DrawFace(p);
    p.setFont(m_Font);

    const double units = static_cast<double>(m_nZoom) * 1000.0;
    // Chosen so that column c, under the pointer, shows the rounded frequency. With a width of
    // 202, c is 100; 14.1 MHz at zoom 1 is tick 14100, so column 2 gets 14002 and column 100 gets
    // 14100.
    const int64_t vL = static_cast<int64_t>(std::trunc(units * m_IndicatorFreq + 0.5)) - c + 2;
    const BandEdges edges = BandEdgesInTicks(units);
    // The order matters: names go over the strips, and the pointer comes last so that nothing
    // covers it.
    DrawTape(p, vL, edges);
    DrawBandNames(p, vL, edges);

    // The pointer.
    VLine(p, c, (h - 4) / 2, h - 4, QColor(255, 0, 0));
}

void CScale::DrawFace(QPainter& p) const {
    const int w = width(), h = height();
    p.fillRect(QRect(0, 0, w, h), Qt::black);
    // Sunken frame: the bottom and right in white outside, light grey inside.
    widgets::SunkenFrame(p, w, h, QColor(128, 128, 128), QColor(63, 63, 63), QColor(192, 192, 192),
                         QColor(255, 255, 255));
}

// Band edges in tick units, once per paint.
CScale::BandEdges CScale::BandEdgesInTicks(double units) const {
    BandEdges edges;
    edges.reserve(m_Bands.size());
    for (const ScaleBand& b : m_Bands)
        edges.emplace_back(units * b.m_LowEdge, units * b.m_HighEdge);
    return edges;
}

// A smaller y is a taller tick, so min keeps the tallest mark that applies. With h = 44 and base =
// 40, even values reach up to 35, tens to 29, fifties to 26 and labelled hundreds to 18. Odd
// values return base, which means no tick.
int CScale::TickTop(int64_t v, int base, int h) {
    int top = base;
    if (v % 2 == 0)
        top = base - h / 8;
    if (v % 50 == 0)
        top = std::min(top, base - h / 3);
    if (v % 10 == 0)
        top = std::min(top, base - h / 4);
    if (IsMajorTick(v))
        top = std::min(top, base - h / 2);
    return top;
}

// Column by column from the left, tick value vL in the first: the band strip, the tick
// and, over a major tick, its label.
void CScale::DrawTape(QPainter& p, int64_t vL, const BandEdges& edges) const {
    const int w = width(), h = height();
    const int base = h - 4;
    const QColor blue(0, 0, 192), green(0, 192, 0), labelGrey(190, 190, 190);
    const QFontMetrics fm(m_Font);
    // Two columns on each side are left to the frame, which is why tick values count from x - 2.
    for (int x = 2; x < w - 2; ++x) {
        const int64_t v = vL + (x - 2);
        const double dv = static_cast<double>(v);
        for (const auto& e : edges) {
            if (e.first < dv && dv < e.second) {
                // Several bands over one column paint the same strip.
                VLine(p, x, base - h / 3, base - h / 8, blue);
                break;
            }
        }
        const int top = TickTop(v, base, h);
        if (top < base)
            VLine(p, x, top, base, green);
        if (IsMajorTick(v)) {
            const QString label = TickLabel(v, m_nZoom);
            if (!label.isEmpty()) {
                p.setPen(labelGrey);
                const int tw = fm.horizontalAdvance(label);
                // The box is twice the text width plus one, so its centre is exactly column x and
                // the label fits whole.
                p.drawText(QRect(x - tw, 0, 2 * tw + 1, fm.height()),
                           Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, label);
            }
        }
    }
}

// Band names, centred between the band's edges.
void CScale::DrawBandNames(QPainter& p, int64_t vL, const BandEdges& edges) const {
    const int h = height();
    const int base = h - 4;
    const QFontMetrics fm(m_Font);
    p.setPen(QColor(0, 192, 192));
    const int nameTop = base - h / 3 - fm.height() / 2;
    const double left = static_cast<double>(vL);
    // The edges were built from m_Bands in the same order, so one index serves both.
    for (size_t i = 0; i < m_Bands.size(); ++i) {
        const double lo = edges[i].first, hi = edges[i].second;
        // A band takes part when the tape's left end lies within 400 ticks of it. For 14.0 to 14.5
        // MHz at zoom 1 and a left end of 13900, the edges fall on columns 102 and 602 and the
        // name is centred on 352.
        if (lo - 400 <= left && left <= hi + 400) {
            const int xlo = static_cast<int>(std::trunc(lo - left)) + 2;
            const int xhi = static_cast<int>(std::trunc(hi - left)) + 2;
            const int mid = xlo + (xhi - xlo) / 2;
            const QString& name = m_Bands[i].m_Name;
            const int tw = fm.horizontalAdvance(name);
            p.drawText(QRect(mid - tw, nameTop, 2 * tw + 1, fm.height()),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, name);
        }
    }
}

void CScale::paintEvent(QPaintEvent*) {
    QPixmap pm = widgets::BackingPixmap(this, size());
    {
        // The inner scope ends this painter before the finished pixmap is copied to the widget.
        QPainter p(&pm);
        Render(p);
    }
    QPainter out(this);
    out.drawPixmap(0, 0, pm);
}

void CScale::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_LastX = static_cast<int16_t>(event->position().toPoint().x());
    event->accept();
}

void CScale::mouseMoveEvent(QMouseEvent* event) {
    // Only the left button alone, without Shift or Ctrl, drags the tape.
    const bool onlyLeft = event->buttons() == Qt::LeftButton &&
                          !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    if (!onlyLeft) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const int x = event->position().toPoint().x();
    // Moving right lowers the frequency, because the tape moves with the pointer: 25 pixels to the
    // right at zoom 10 take off 0.0025 MHz. Each step starts from the last position, so m_LastX
    // must follow.
    m_IndicatorFreq += (m_LastX - x) / (1000.0 * m_nZoom);
    m_LastX = static_cast<int16_t>(x);
    // Queued, so the owner's SetIndicator runs after this handler has returned. With the dial as
    // context object, a pending call is dropped if the dial is destroyed.
    QMetaObject::invokeMethod(
        this, [this] { emit slid(m_nID); }, Qt::QueuedConnection);
}

void CScale::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    const int x = event->position().toPoint().x();
    const int z = m_nZoom;
    const int c = (width() - 2) / 2;
    // The tick under the pointer divided by the zoom gives whole kHz, with the fraction cut off.
    // At 14.5 MHz, zoom 10 and c = 100, a click on column 150 gives 145050 / 10 = 14505. Values
    // below zero become 0.
    const int64_t q = (static_cast<int64_t>(std::trunc(z * m_IndicatorFreq * 1000.0)) - c + x) / z;
    m_PointFreq = q < 0 ? 0.0 : static_cast<double>(q);
    emit clicked(m_nID);
}
