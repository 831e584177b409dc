#include "ui/widgets/CMeter.h"
#include "ui/widgets/WidgetAccessibility.h"

#include "ui/widgets/ArialFont.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "base/text/CNumbers.h"
#include "ui/widgets/WidgetArt.h"
#include "ui/widgets/WidgetPaint.h"

using widgets::VLine;

CMeter::CMeter(QWidget* parent) : QWidget(parent) {
    m_Font = widgets::ArialFont(14);
    setAttribute(Qt::WA_OpaquePaintEvent);
    widgets::EnsureAccessibility();
}

bool CMeter::Create(QRect rect, QWidget* parent, int id, int min, int max) {
    if (parent && parent != parentWidget())
        setParent(parent);
    m_SignalMin = min;
    m_SignalMax = max;
    m_nID = id;
    setGeometry(rect);
    show();
    return true;
}

void CMeter::Show(int type) {
    m_MeterType = static_cast<uint8_t>(type);
}

void CMeter::SetIndicator(long value, int type) {
    const int32_t v = static_cast<int32_t>(value);
    const uint8_t before = m_MeterType;
    int32_t* slot = nullptr;
    switch (type) {
        case 1:
            slot = &m_FwdValue;
            break;
        case 2:
            slot = &m_RefValue;
            break;
        case 3:
            slot = &m_SwrValue;
            break;
        case 4:
            slot = &m_SignalValue;
            break;
        default:
            break;
    }
    Show(type);
    const int32_t stored = type == 4 ? std::max<int32_t>(v, 1) : v;
    if (slot && *slot != stored) {
        // The reading is announced when its words change (a new S unit, a new watt),
        // not at every poll.
        const QString before =
            widgets::MeterReading(m_MeterType, m_SignalValue, m_FwdValue, m_RefValue, m_SwrValue);
        *slot = stored;
        update();
        if (widgets::MeterReading(m_MeterType, m_SignalValue, m_FwdValue, m_RefValue, m_SwrValue) !=
            before)
            widgets::AnnounceValue(this);
    } else if (before != m_MeterType) {
        update();
    }
}

void CMeter::SetPeakIndicator(long value, int type) {
    const uint8_t before = m_MeterType;
    Show(type);
    if (type == 4) {
        const int32_t stored = std::max<int32_t>(static_cast<int32_t>(value), 1);
        if (stored != m_PeakValue) {
            m_PeakValue = stored;
            update();
            return;
        }
    }
    if (before != m_MeterType)
        update();
}

void CMeter::SetMeterLimits(int min, long max, int type) {
    const uint8_t before = m_MeterType;
    Show(type);
    int32_t *lo = nullptr, *hi = nullptr;
    switch (type) {
        case 1:
            lo = &m_FwdMin, hi = &m_FwdMax;
            break;
        case 2:
            lo = &m_RefMin, hi = &m_RefMax;
            break;
        case 3:
            lo = &m_SwrMin, hi = &m_SwrMax;
            break;
        case 4:
            lo = &m_SignalMin, hi = &m_SignalMax;
            break;
        default:
            break;
    }
    bool changed = before != m_MeterType;
    if (lo && (*lo != min || *hi != static_cast<int32_t>(max))) {
        *lo = min;
        *hi = static_cast<int32_t>(max);
        changed = true;
    }
    if (changed)
        update();
}

void CMeter::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void CMeter::SetFont(const QFont& font) {
    m_Font = font;
    update();
}

int32_t CMeter::Value(int type) const {
    switch (type) {
        case 1:
            return m_FwdValue;
        case 2:
            return m_RefValue;
        case 3:
            return m_SwrValue;
        case 4:
            return m_SignalValue;
        default:
            return 0;
    }
}

int CMeter::SignalOffset(int32_t level, bool valueAtMostS9, int w, int32_t signalMax) {
    const int span = w - 12;
    const int s9 = static_cast<int>(span * 0.667);
    const int over = static_cast<int>(span * 0.333);
    if (valueAtMostS9)
        return static_cast<int>(static_cast<int64_t>(level) * s9 / 2304);
    if (signalMax == 2304)
        return -1000000;  // no scale above S9: draw nothing
    return static_cast<int>(s9 + 2.0 * (level - 2304) / (signalMax - 2304) * over);
}

QString CMeter::ReadingText() const {
    switch (m_MeterType) {
        case 1:
            return QString::fromStdString(text::c_format("%d", m_FwdValue));
        case 2:
            return QString::fromStdString(text::c_format("%d", m_RefValue));
        case 3:
            return QString::fromStdString(text::c_format("%2.2f : 1", m_SwrValue * 0.01));
        default:
            return QString();
    }
}

widgets::TextBox CMeter::Reading() const {
    // Centred over the scale above the axis; a long reading in a narrow meter gets a
    // smaller face rather than losing its ends.
    const widgets::TextBox box{ReadingText(), QRectF(0, 5, width(), 15), Qt::AlignCenter, m_Font};
    return widgets::Fitted(box, QRectF(2, 2, width() - 4, (height() - 6) / 2 - 2));
}

QVector<widgets::TextBox> CMeter::TextBoxes() const {
    QVector<widgets::TextBox> out;
    for (const widgets::FaceText& t : widgets::MeterFaceTexts(m_MeterType, FaceScale()))
        out.push_back(t.box);
    if (m_MeterType >= 1 && m_MeterType <= 3)
        out.push_back(Reading());
    return out;
}

QSizeF CMeter::FaceScale() const {
    // The panel's meter at scale 1 is 106 x 55 and shows the printed faces as they are;
    // a meter enlarged by the panel's scale gets its face drawn at its own size.
    const QSizeF scale((width() - 12) / 94.0, height() / 55.0);
    const bool natural =
        std::abs(scale.width() - 1.0) < 0.02 && std::abs(scale.height() - 1.0) < 0.02;
    return natural ? QSizeF(1.0, 1.0) : scale;
}

const QPixmap& CMeter::Face(int type) {
    const qreal dpr = widgets::PixelRatio(this);
    const QSizeF scale = FaceScale();
    if (dpr != m_FaceRatio || scale != m_FaceScale) {
        for (QPixmap& f : m_Faces)
            f = QPixmap();
        m_FaceRatio = dpr;
        m_FaceScale = scale;
    }
    QPixmap& face = m_Faces[type];
    if (face.isNull()) {
        if (scale == QSizeF(1.0, 1.0))
            face = widgets::LoadPicture(widgets::MeterFaceName(type), dpr);
        if (face.isNull())
            face = QPixmap::fromImage(widgets::DrawMeterFace(type, dpr, scale));
    }
    return face;
}

void CMeter::paintEvent(QPaintEvent*) {
    const int w = width(), h = height();
    QPixmap pm = widgets::BackingPixmap(this, size());
    pm.fill(Qt::white);
    {
        QPainter p(&pm);
        const int type = m_MeterType;
        if (type >= 1 && type <= 4)
            p.drawPixmap(0, 0, Face(type));
        p.setFont(m_Font);
        const int span = w - 12;
        const int mid = (h - 6) / 2;
        const QColor red(192, 0, 0);
        if (type >= 1 && type <= 3) {
            int32_t value = 0, range = 0;
            if (type == 1) {
                value = m_FwdValue, range = m_FwdMax - m_FwdMin;
            } else if (type == 2) {
                value = m_RefValue, range = m_RefMax - m_RefMin;
            } else {
                value = m_SwrValue / 10, range = m_SwrMax - m_SwrMin;
            }
            if (range != 0) {
                const int x = static_cast<int>(static_cast<int64_t>(value) * span / range) + 3;
                if (x > 0 && x < w - 2)
                    VLine(p, x, h - 5, mid + 3, red, 3);
            }
            p.setPen(QColor(64, 64, 255));
            widgets::Draw(p, Reading());
        } else if (type == 4) {
            m_PeakValue = std::max(m_PeakValue, m_SignalValue);
            const bool low = m_SignalValue <= 2304;
            const int xp = SignalOffset(m_PeakValue, low, w, m_SignalMax) + 3;
            const int xv = SignalOffset(m_SignalValue, low, w, m_SignalMax) + 3;
            if (xp > 0 && xp < w - 2)
                VLine(p, xp, mid, static_cast<int>((h - 6) * 0.6), QColor(0, 192, 0), 3);
            if (xv > 0 && xv < w - 2)
                VLine(p, xv, mid, static_cast<int>((h - 6) * 0.75), red, 3);
        }
        // Sunken frame.
        const QColor grey(128, 128, 128), dark(63, 63, 63), light(192, 192, 192);
        widgets::HLine(p, 0, w, h - 1, light);
        widgets::VLine(p, w - 1, 0, h, light);
        widgets::HLine(p, 1, w - 1, h - 2, light);
        widgets::VLine(p, w - 2, 1, h - 1, light);
        widgets::VLine(p, 0, h - 1, -1, grey);
        widgets::HLine(p, 0, w - 1, 0, grey);
        widgets::VLine(p, 1, h - 2, 0, dark);
        widgets::HLine(p, 1, w - 2, 1, dark);
    }
    QPainter out(this);
    out.drawPixmap(0, 0, pm);
}
