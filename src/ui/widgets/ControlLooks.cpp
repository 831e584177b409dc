/*
 * Measures the captions of standard Qt controls against the room their style leaves and changes
 * fonts until the ink fits. Measure turns a control into Placed records and AllFit tests them with
 * InkBounds. The font routines set each trial font on the real control and measure again, since
 * the style's rectangles can depend on the font. FinishControlLooks applies this to a whole window
 * and leaves an event filter behind that repeats it on show.
 */
#include "ui/widgets/ControlLooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

#include "ui/widgets/TextFit.h"
#include "ui/widgets/WidgetAccessibility.h"

namespace widgets {
namespace {

// The slack absorbs floating-point rounding, so ink that touches an edge still counts as inside: a
// left of -0.005 passes against 0, while -0.02 fails.
bool Inside(const QRectF& inner, const QRectF& outer) {
    constexpr qreal slack = 0.01;
    return inner.left() >= outer.left() - slack && inner.right() <= outer.right() + slack &&
           inner.top() >= outer.top() - slack && inner.bottom() <= outer.bottom() + slack;
}

// A control's text as its style lays it out: where the text is drawn, with which
// alignment, and the room its ink must stay in.
struct Placed {
    QString text;
    QRectF rect;
    int flags = 0;
    QRectF room;
};

// Appends to out and returns true for a control it can measure. False means there is nothing to
// judge, which AllFit takes as fitting. A combo box without entries returns true with nothing
// appended.
bool Measure(QWidget* w, std::vector<Placed>& out) {
    QStyle* style = w->style();
    const QRectF whole(w->rect());
    if (auto* check = qobject_cast<QCheckBox*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(check);
        opt.text = check->text();
        const QRect r = style->subElementRect(QStyle::SE_CheckBoxContents, &opt, check);
        // The room is wider than the style's contents rectangle: contents starting at x = 20 in a
        // control of 100 by 16 pixels give a room from 20 to 100 over the full height.
        out.push_back({check->text(), QRectF(r), Qt::AlignLeft | Qt::AlignVCenter,
                       QRectF(r.left(), 0, whole.width() - r.left(), whole.height())});
        return true;
    }
    if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(radio);
        opt.text = radio->text();
        const QRect r = style->subElementRect(QStyle::SE_RadioButtonContents, &opt, radio);
        out.push_back({radio->text(), QRectF(r), Qt::AlignLeft | Qt::AlignVCenter,
                       QRectF(r.left(), 0, whole.width() - r.left(), whole.height())});
        return true;
    }
    if (auto* push = qobject_cast<QPushButton*>(w)) {
        if (dynamic_cast<ITextLayout*>(w))
            return false;  // draws and fits its own caption
        QStyleOptionButton opt;
        opt.initFrom(push);
        opt.text = push->text();
        const QRect r = style->subElementRect(QStyle::SE_PushButtonContents, &opt, push);
        out.push_back({push->text(), QRectF(r), Qt::AlignCenter, QRectF(r)});
        return true;
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
        // InkBounds measures one plain line, so wrapped, rich and multi-line labels are left
        // alone. The test for '<' catches markup under automatic text detection, and also skips
        // plain text that contains the character.
        if (label->wordWrap() || label->textFormat() == Qt::RichText ||
            label->text().contains(QLatin1Char('<')) || label->text().contains(QLatin1Char('\n')))
            return false;
        const QRect r = label->contentsRect();
        out.push_back({label->text(), QRectF(r), static_cast<int>(label->alignment()), QRectF(r)});
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        const QRect r =
            style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
        // Every entry may become the shown one. The style draws it one pixel in from
        // each side of the field and clips it to the field.
        for (int i = 0; i < combo->count(); ++i)
            out.push_back({combo->itemText(i), QRectF(r.adjusted(1, 0, -1, 0)),
                           Qt::AlignLeft | Qt::AlignVCenter, QRectF(r)});
        return true;
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        QStyleOptionGroupBox opt;
        opt.initFrom(group);
        opt.text = group->title();
        opt.lineWidth = 1;
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect r =
            style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, group);
        // The title is judged against the whole group box, not its label rectangle, so it fails
        // only when its ink would leave the widget.
        out.push_back({group->title(), QRectF(r), Qt::AlignCenter, whole});
        return true;
    }
    return false;
}

// Reads the font currently set on the control, so a trial font must be set before the call. Blank
// texts are passed over because InkBounds gives a null rectangle for them.
bool AllFit(QWidget* w) {
    std::vector<Placed> texts;
    if (!Measure(w, texts))
        return true;
    for (const Placed& t : texts)
        if (!t.text.trimmed().isEmpty() &&
            !Inside(InkBounds(TextBox{t.text, t.rect, t.flags, w->font()}), t.room))
            return false;
    return true;
}

}  // namespace

// Starts from the control's current font and never enlarges it, so a control reduced on an earlier
// call stays reduced even if its text has become shorter.
void FitControlText(QWidget* w) {
    if (AllFit(w))
        return;
    // The narrow face of the same size first; a smaller one only when that is too wide.
    QFont font = w->font();
    // pixelSize() is -1 for a font given in points; QFontInfo then supplies the size actually
    // resolved.
    int px = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    font = NarrowFace(font);
    font.setPixelSize(px);
    w->setFont(font);
    // Stops at 7 pixels whether or not the text fits there. A font of 12 is tried as narrow 12,
    // then 11, 10 and so on.
    while (px > 7 && !AllFit(w)) {
        font.setPixelSize(--px);
        w->setFont(font);
    }
}

void ShareControlFont(const QVector<QWidget*>& controls, const QFont& base) {
    // Returns the largest size from the font's own downwards at which every control fits, or the
    // floor if none does. It leaves its trial font on the controls, so the closing loop must set
    // the chosen one.
    auto largestFitting = [&controls](QFont font) {
        int px = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
        for (;; --px) {
            font.setPixelSize(px);
            bool all = true;
            for (QWidget* w : controls) {
                w->setFont(font);
                // Measuring stops at the first control that fails, but the trial font is still set
                // on the rest.
                all = all && AllFit(w);
            }
            if (all || px <= 7)
                return px;
        }
    };
    const int regular = largestFitting(base);
    const QFont narrowBase = NarrowFace(base);
    const int narrow = largestFitting(narrowBase);
    // The narrow face must win by at least a pixel: regular 9 against narrow 11 gives narrow 11,
    // while 10 against 10 keeps the regular face.
    QFont shared = narrow > regular ? narrowBase : base;
    shared.setPixelSize(std::max(regular, narrow));
    for (QWidget* w : controls)
        w->setFont(shared);
}

// Exchanges positions only. The buttons must share a parent, because geometry() is relative to it;
// buttons at different heights are left untouched.
void OrderDialogButtons(QWidget* affirmative, QWidget* dismissive) {
    if (!affirmative || !dismissive || affirmative->y() != dismissive->y())
        return;
    const int layout = affirmative->style()->styleHint(QStyle::SH_DialogButtonLayout);
    const bool affirmativeLeft =
        layout == QDialogButtonBox::WinLayout || layout == QDialogButtonBox::KdeLayout;
    QRect left = affirmative->geometry(), right = dismissive->geometry();
    // After this, left and right are slots sorted by x, whichever button held them. With OK at 100
    // and Cancel at 20 under WinLayout, OK takes the slot at 20, including that slot's size.
    if (left.x() > right.x())
        std::swap(left, right);
    QWidget* first = affirmativeLeft ? affirmative : dismissive;
    QWidget* second = affirmativeLeft ? dismissive : affirmative;
    first->setGeometry(left);
    second->setGeometry(right);
    QWidget::setTabOrder(first, second);
}

void CaptionOnFrameLine(QGroupBox* group) {
    // The frame's top line runs through the middle of the caption's line.
    const int half = group->fontMetrics().height() / 2;
    // The margin pushes the border down by half a line while the title is placed from the margin's
    // top. A font height of 14 gives a margin of 7, so the border meets the title's middle.
    group->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); "
                                        "border-radius: 2px; margin-top: %1px; }"
                                        "QGroupBox::title { subcontrol-origin: margin; "
                                        "subcontrol-position: top left; left: 6px; "
                                        "padding: 0px 2px; }")
                             .arg(half));
}

namespace {

// The search is recursive, and root itself is not fitted.
void FitAll(QWidget* root) {
    for (QWidget* w : root->findChildren<QWidget*>())
        FitControlText(w);
}

// Lists filled and captions changed after construction are fitted again each time the
// window is shown.
class RefitOnShow : public QObject {
  public:
    // Being a child of root, the filter is deleted with it, so m_Root needs no separate cleanup.
    explicit RefitOnShow(QWidget* root) : QObject(root), m_Root(root) {
        root->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_Root && event->type() == QEvent::Show)
            FitAll(m_Root);
        // False lets the show event continue to root's own handling.
        return false;
    }

  private:
    QWidget* m_Root;
};

}  // namespace

void FinishControlLooks(QWidget* root) {
    if (!root)
        return;
    for (QGroupBox* group : root->findChildren<QGroupBox*>())
        if (!group->title().isEmpty())
            CaptionOnFrameLine(group);
    // Must follow the caption step, because the style sheet changes the title rectangle that
    // Measure asks the style for.
    FitAll(root);
    NameFieldsByTheirLabels(root);
    static const char kRefits[] = "varnelRefitsTextsOnShow";
    // The mark on root keeps a second call from installing another filter; that call still repeats
    // the styling, fitting and naming.
    if (!root->property(kRefits).toBool()) {
        root->setProperty(kRefits, true);
        new RefitOnShow(root);
    }
}

}  // namespace widgets
