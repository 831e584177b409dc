#include "ui/widgets/CBiStateButton.h"

#include <algorithm>
#include "ui/widgets/WidgetAccessibility.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/widgets/CEtc.h"
#include "ui/widgets/WidgetPaint.h"

using widgets::HLine;
using widgets::VLine;

CBiStateButton::CBiStateButton(QWidget* parent) : QPushButton(parent) {
    Init();
}

CBiStateButton::CBiStateButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
    Init();
}

void CBiStateButton::Init() {
    setAutoDefault(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    widgets::TrackFocusReason(this);
    widgets::EnsureAccessibility();
}

void CBiStateButton::SetSelected(int on) {
    if (m_bSelected == on)
        return;
    m_bSelected = on;
    update();
    widgets::AnnounceState(this);
}

void CBiStateButton::SetSelectedColor(const QColor& c) {
    if (m_SelectedColor == c)
        return;
    m_SelectedColor = c;
    update();
}

void CBiStateButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // Taken here, so the press does not travel on to the panel underneath.
        event->accept();
        emit rightClicked();
        return;
    }
    QPushButton::mousePressEvent(event);
}

void CBiStateButton::keyPressEvent(QKeyEvent* event) {
    if (widgets::IsContextKey(event)) {
        event->accept();
        ContextAction();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CBiStateButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    DrawItem(p, rect(), isDown());
    // On the face, inside the border and the bevel.
    widgets::FocusRing(p, this, rect().adjusted(3, 3, -3, -3), QColor(0, 0, 0));
}

void CBiStateButton::DrawOuterFrame(QPainter& p, QRect& r) {
    const int l = r.left(), t = r.top(), rt = r.right() + 1, b = r.bottom() + 1;
    const QColor black(0, 0, 0);
    HLine(p, l + 1, rt - 1, t, black);
    VLine(p, rt - 1, t + 1, b - 1, black);
    HLine(p, rt - 2, l, b - 1, black);
    VLine(p, l, b - 2, t, black);
    r.adjust(1, 1, -1, -1);
}

void CBiStateButton::DrawBevel(QPainter& p, const QRect& r, bool pressed) {
    const CEtc& etc = CEtc::Instance();
    const int l = r.left(), t = r.top(), rt = r.right() + 1, b = r.bottom() + 1;
    if (pressed) {
        VLine(p, l, b - 1, t, etc.Shadow());
        HLine(p, l, rt, t, etc.Shadow());
        return;
    }
    // A two-pixel highlight along the top and left, two shadow lines along the
    // bottom and right.
    p.fillRect(QRect(l, t, rt - l, 2), etc.Highlight());
    p.fillRect(QRect(l, t, 2, b - t), etc.Highlight());
    HLine(p, l, rt - 1, b - 1, etc.Shadow());
    VLine(p, rt - 1, b - 1, t - 1, etc.Shadow());
    HLine(p, l + 1, rt - 2, b - 2, etc.Shadow());
    VLine(p, rt - 2, b - 2, t, etc.Shadow());
}

QRect CBiStateButton::CaptionBox(const QRect& r, bool pressed) const {
    const QFontMetrics fm(font());
    const int bw = fm.horizontalAdvance(text()) + fm.horizontalAdvance(QLatin1Char('M'));
    const int bh = fm.height();
    QRect box(r.left() + (r.width() - bw) / 2, r.top() + (r.height() - bh) / 2, bw, bh);
    if (pressed)
        box.translate(1, 1);
    return box;
}

widgets::TextBox CBiStateButton::Caption(const QRect& r, bool pressed) const {
    // Inside the border and the bevel; a caption wider than that gets a smaller face
    // rather than losing its first and last letters.
    const QRect face = r.adjusted(2, 2, -2, -2);
    widgets::TextBox box{text(), QRectF(CaptionBox(r, pressed)), Qt::AlignHCenter | Qt::AlignTop,
                         font()};
    return widgets::Fitted(box, QRectF(face).translated(pressed ? 1 : 0, pressed ? 1 : 0));
}

QVector<widgets::TextBox> CBiStateButton::TextBoxes() const {
    QRect r = rect();
    r.adjust(1, 1, -1, -1);  // the outer frame
    return {Caption(r, isDown())};
}

void CBiStateButton::DrawItem(QPainter& p, QRect r, bool pressed) {
    p.fillRect(r, CEtc::Instance().FaceBrush());
    DrawOuterFrame(p, r);
    DrawBevel(p, r, pressed);
    p.setPen(m_bSelected == 1 ? m_SelectedColor : QColor(0, 0, 0));
    widgets::Draw(p, Caption(r, pressed));
}

void CBiStateButton::ShareCaptionSize(const QVector<CBiStateButton*>& buttons, const QFont& base) {
    // The largest size at which every caption fits in one face, for the regular and for
    // the narrow face; the larger of the two wins, the regular face on a tie, so that
    // neighbours never mix faces or sizes.
    auto largestFitting = [&buttons](QFont font) {
        int px = font.pixelSize();
        for (;;) {
            font.setPixelSize(px);
            bool all = true;
            for (CBiStateButton* b : buttons) {
                if (!b || b->text().trimmed().isEmpty())
                    continue;
                b->setFont(font);
                const QVector<widgets::TextBox> boxes = b->TextBoxes();
                if (!boxes.isEmpty() && (boxes.front().font.pixelSize() != px ||
                                         boxes.front().font.family() != font.family())) {
                    all = false;
                    break;
                }
            }
            if (all || px <= 7)
                return px;
            --px;
        }
    };
    const int regular = largestFitting(base);
    const QFont narrowBase = widgets::NarrowFace(base);
    const int narrow = largestFitting(narrowBase);
    QFont shared = narrow > regular ? narrowBase : base;
    shared.setPixelSize(std::max(regular, narrow));
    for (CBiStateButton* b : buttons)
        if (b)
            b->setFont(shared);
}
