#pragma once
// Walks a window and measures, with the fonts' real metrics, every text it shows: the
// self-drawn widgets report their text boxes, the platform's labels, buttons, group
// frames and drop-down lists are measured through their style. A text whose ink leaves
// its control, or that overlaps another text, is reported; a group caption that does
// not sit on its frame line is reported too.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <vector>

#include "ui/widgets/TextFit.h"

namespace wtest {

struct PlacedText {
    QString owner;  // the control's class and text or object name
    QString text;
    QRectF ink;  // in the root window's coordinates
};

inline QString Describe(const QWidget* w) {
    QString name = w->objectName();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        name = b->text();
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(w->metaObject()->className()), name);
}

// The ink of a single-line text drawn in rect with the given flags and font.
inline QRectF InkIn(const QString& text, const QRectF& rect, int flags, const QFont& font) {
    return widgets::InkBounds(widgets::TextBox{text, rect, flags, font});
}

inline bool Contains(const QRectF& outer, const QRectF& inner) {
    constexpr qreal slack = 0.01;
    return inner.left() >= outer.left() - slack && inner.right() <= outer.right() + slack &&
           inner.top() >= outer.top() - slack && inner.bottom() <= outer.bottom() + slack;
}

// Texts of one control in its own coordinates; problems found inside it go to problems.
inline std::vector<PlacedText> TextsOf(const QWidget* w, std::vector<QString>& problems) {
    std::vector<PlacedText> out;
    const QString who = Describe(w);
    const QRectF whole(w->rect());
    auto add = [&](const QString& text, const QRectF& ink, const QRectF& room) {
        if (text.trimmed().isEmpty())
            return;
        if (!Contains(room, ink))
            problems.push_back(QStringLiteral("%1: \"%2\" ink (%3,%4 %5x%6) leaves (%7,%8 %9x%10)")
                                   .arg(who, text)
                                   .arg(ink.x())
                                   .arg(ink.y())
                                   .arg(ink.width())
                                   .arg(ink.height())
                                   .arg(room.x())
                                   .arg(room.y())
                                   .arg(room.width())
                                   .arg(room.height()));
        out.push_back(PlacedText{who, text, ink});
    };

    if (auto* layout = dynamic_cast<const widgets::ITextLayout*>(w)) {
        for (const widgets::TextBox& box : layout->TextBoxes())
            add(box.text, widgets::InkBounds(box), whole);
        return out;
    }
    QStyle* style = w->style();
    if (auto* group = qobject_cast<const QGroupBox*>(w)) {
        QStyleOptionGroupBox opt;
        opt.initFrom(group);
        opt.text = group->title();
        opt.lineWidth = 1;
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label =
            style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, group);
        const QRect frame =
            style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxFrame, group);
        const QRectF ink = InkIn(group->title(), QRectF(label), Qt::AlignHCenter | Qt::AlignVCenter,
                                 group->font());
        add(group->title(), ink, whole);
        // The caption interrupts the frame's top line: that line runs through its ink.
        if (!group->title().isEmpty() && (frame.top() < ink.top() || frame.top() > ink.bottom()))
            problems.push_back(QStringLiteral("%1: caption ink rows %2..%3, frame line at %4")
                                   .arg(who)
                                   .arg(ink.top())
                                   .arg(ink.bottom())
                                   .arg(frame.top()));
        return out;
    }
    if (auto* check = qobject_cast<const QCheckBox*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(check);
        opt.text = check->text();
        const QRect room = style->subElementRect(QStyle::SE_CheckBoxContents, &opt, check);
        add(check->text(),
            InkIn(check->text(), QRectF(room), Qt::AlignLeft | Qt::AlignVCenter, check->font()),
            QRectF(room.left(), 0, whole.width() - room.left(), whole.height()));
        return out;
    }
    if (auto* radio = qobject_cast<const QRadioButton*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(radio);
        opt.text = radio->text();
        const QRect room = style->subElementRect(QStyle::SE_RadioButtonContents, &opt, radio);
        add(radio->text(),
            InkIn(radio->text(), QRectF(room), Qt::AlignLeft | Qt::AlignVCenter, radio->font()),
            QRectF(room.left(), 0, whole.width() - room.left(), whole.height()));
        return out;
    }
    if (auto* push = qobject_cast<const QPushButton*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(push);
        opt.text = push->text();
        const QRect room = style->subElementRect(QStyle::SE_PushButtonContents, &opt, push);
        add(push->text(), InkIn(push->text(), QRectF(room), Qt::AlignCenter, push->font()),
            QRectF(room));
        return out;
    }
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->wordWrap() || label->textFormat() == Qt::RichText ||
            label->text().contains(QLatin1Char('<')) || label->text().contains(QLatin1Char('\n')))
            return out;  // flowing text: laid out by the label itself
        const QRect room = label->contentsRect();
        add(label->text(),
            InkIn(label->text(), QRectF(room), static_cast<int>(label->alignment()), label->font()),
            QRectF(room));
        return out;
    }
    if (auto* combo = qobject_cast<const QComboBox*>(w)) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.currentText = combo->currentText();
        const QRect room =
            style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
        // The style draws the text one pixel in from each side and clips it to the field.
        add(combo->currentText(),
            InkIn(combo->currentText(), QRectF(room.adjusted(1, 0, -1, 0)),
                  Qt::AlignLeft | Qt::AlignVCenter, combo->font()),
            QRectF(room));
        return out;
    }
    return out;
}

// Every problem with the texts of root and the controls inside it; empty when each
// text is whole and none overlaps another.
inline std::vector<QString> CheckTexts(const QWidget* root) {
    std::vector<QString> problems;
    std::vector<PlacedText> all;
    std::vector<const QWidget*> widgets{root};
    for (QWidget* child : root->findChildren<QWidget*>()) {
        // Dialogs owned by the window are windows of their own and checked on their own.
        bool ownWindow = false;
        for (const QWidget* w = child; w && w != root; w = w->parentWidget())
            ownWindow = ownWindow || w->isWindow();
        if (!ownWindow && child->isVisibleTo(root))
            widgets.push_back(child);
    }
    for (const QWidget* w : widgets) {
        const QPoint at = w == root ? QPoint() : w->mapTo(root, QPoint());
        for (PlacedText t : TextsOf(w, problems)) {
            t.ink.translate(at);
            all.push_back(t);
        }
    }
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            if (all[i].ink.intersects(all[j].ink))
                problems.push_back(QStringLiteral("%1 \"%2\" overlaps %3 \"%4\"")
                                       .arg(all[i].owner, all[i].text, all[j].owner, all[j].text));
    return problems;
}

inline QString Joined(const std::vector<QString>& lines) {
    QString s;
    for (const QString& l : lines)
        s += l + QLatin1Char('\n');
    return s;
}

}  // namespace wtest
