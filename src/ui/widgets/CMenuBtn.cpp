#include "ui/widgets/CMenuBtn.h"

#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPolygon>

#include "ui/widgets/CEtc.h"
#include "ui/widgets/WidgetPaint.h"

using widgets::HLine;
using widgets::VLine;

CMenuBtn::CMenuBtn(QWidget* parent) : QPushButton(parent) {
    Init();
}

CMenuBtn::CMenuBtn(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    Init();
}

void CMenuBtn::Init() {
    setAutoDefault(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The menu opens on the press itself, when the button holds the focus.
    connect(this, &QPushButton::pressed, this, [this] {
        if (hasFocus())
            DisplayMenu();
    });
}

QMenu* CMenuBtn::Popup() const {
    if (!m_Menu)
        return nullptr;
    for (QAction* a : m_Menu->actions())
        if (a->menu())
            return a->menu();
    return nullptr;
}

QAction* CMenuBtn::ExecPopup(QMenu* popup, const QPoint& globalPos) {
    return popup->exec(globalPos);
}

void CMenuBtn::DisplayMenu() {
    QMenu* popup = Popup();
    if (!popup)
        return;
    m_pPopup = popup;
    const QPoint at = mapToGlobal(QPoint(0, height() - 1));
    QAction* chosen = ExecPopup(popup, at);
    m_pPopup = nullptr;
    setDown(false);
    if (chosen)
        emit menuCommand(chosen->data().toInt());
}

void CMenuBtn::DrawTriangle(QPainter& p, int x, int y) {
    // The filled triangle (x, y), (x + 10, y), (x + 5, y + 5), row by row.
    for (int row = 0; row < 5; ++row)
        HLine(p, x + row, x + 10 - row, y + row, QColor(0, 0, 0));
}

void CMenuBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const CEtc& etc = CEtc::Instance();
    const bool pressed = isDown();
    QRect r = rect();
    p.fillRect(r, etc.FaceBrush());
    const QColor black(0, 0, 0);
    {
        const int l = r.left(), t = r.top(), rt = r.right() + 1, b = r.bottom() + 1;
        HLine(p, l + 1, rt - 1, t, black);
        VLine(p, rt - 1, t + 1, b - 1, black);
        HLine(p, rt - 2, l, b - 1, black);
        VLine(p, l, b - 2, t, black);
        r.adjust(1, 1, -1, -1);
    }
    if (hasFocus()) {
        p.setPen(black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    const int l = r.left(), t = r.top(), rt = r.right() + 1, b = r.bottom() + 1;
    if (pressed) {
        VLine(p, l, b - 1, t, etc.Shadow());
        HLine(p, l, rt, t, etc.Shadow());
    } else {
        p.fillRect(QRect(l, t, rt - l, 2), etc.Highlight());
        p.fillRect(QRect(l, t, 2, b - t), etc.Highlight());
        HLine(p, l, rt - 1, b - 1, etc.Shadow());
        VLine(p, rt - 1, b - 1, t - 1, etc.Shadow());
        HLine(p, l + 1, rt - 2, b - 2, etc.Shadow());
        VLine(p, rt - 2, b - 2, t, etc.Shadow());
    }
    const widgets::TextBox box = Caption(r, pressed);
    p.setPen(palette().color(QPalette::ButtonText));
    widgets::Draw(p, box);
    const int tw = qRound(QFontMetricsF(box.font).horizontalAdvance(box.text));
    DrawTriangle(p, qRound(box.rect.left()) + tw, qRound(box.rect.top()) + 3);
}

widgets::TextBox CMenuBtn::Caption(const QRect& r, bool pressed) const {
    // Caption and triangle share the face inside the bevel: a caption too wide for it
    // gets a smaller font.
    const QRect face = r.adjusted(2, 2, -2, -2);
    widgets::TextBox box{text(), QRectF(), Qt::AlignLeft | Qt::AlignTop, font()};
    for (;;) {
        const QFontMetrics fm(box.font);
        const int tw = fm.horizontalAdvance(text());
        const int bw = tw + fm.horizontalAdvance(QLatin1Char('M'));
        const int bh = fm.height();
        QRect rbox(r.left() + (r.width() - bw) / 2, r.top() + (r.height() - bh) / 2, bw, bh);
        if (pressed)
            rbox.translate(1, 1);
        box.rect = QRectF(rbox);
        const QRectF ink = widgets::InkBounds(box);
        const QRectF room = QRectF(face).translated(pressed ? 1 : 0, pressed ? 1 : 0);
        const bool fits = ink.isNull() ||
                          (ink.left() >= room.left() && rbox.left() + tw + 11 <= room.right() + 1 &&
                           ink.top() >= room.top() && ink.bottom() <= room.bottom());
        const int px =
            box.font.pixelSize() > 0 ? box.font.pixelSize() : QFontInfo(box.font).pixelSize();
        if (fits || px <= 5)
            return box;
        box.font.setPixelSize(px - 1);
    }
}

QVector<widgets::TextBox> CMenuBtn::TextBoxes() const {
    QRect r = rect().adjusted(1, 1, -1, -1);
    if (hasFocus())
        r.adjust(1, 1, -1, -1);
    return {Caption(r, isDown())};
}
