#pragma once
// Glyph heights as the screen shows them: a text's digits and capitals drawn alone in
// its font into an image and the rows their ink covers counted. Also gathers the texts of a window
// with their fonts.
#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWidget>
#include <vector>

#include "ui/widgets/TextFit.h"

namespace wtest {

// Rows covered by the digits and capitals of text in font, at scale 1; 0 when the text
// has none.
inline int CapitalHeight(const QString& text, const QFont& font) {
    QString tall;
    for (QChar c : text)
        if (c.isDigit() || (c.isUpper() && c.unicode() < 128))
            tall += c;
    if (tall.isEmpty())
        return 0;
    const QFontMetrics fm(font);
    QImage img(fm.horizontalAdvance(tall) + 8, fm.height() + 8, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(4, 4 + fm.ascent(), tall);
    }
    // A row is covered when its ink adds up to at least half a pixel: a thin stem split
    // between two columns by anti-aliasing still counts.
    int rows = 0;
    for (int y = 0; y < img.height(); ++y) {
        double ink = 0;
        for (int x = 0; x < img.width(); ++x)
            ink += (255 - qGray(img.pixel(x, y))) / 255.0;
        rows += ink >= 0.5;
    }
    return rows;
}

struct ShownText {
    const QWidget* owner;
    QString text;
    QFont font;
};

// Every text of root's self-drawn controls, labels and buttons, with its font.
inline std::vector<ShownText> ShownTexts(const QWidget& root) {
    std::vector<ShownText> out;
    std::vector<const QWidget*> all{&root};
    for (const QWidget* w : root.findChildren<QWidget*>())
        if (w->isVisibleTo(&root))
            all.push_back(w);
    for (const QWidget* w : all) {
        if (auto* layout = dynamic_cast<const widgets::ITextLayout*>(w)) {
            for (const widgets::TextBox& box : layout->TextBoxes())
                out.push_back({w, box.text, box.font});
        } else if (auto* label = qobject_cast<const QLabel*>(w)) {
            out.push_back({w, label->text(), label->font()});
        } else if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
            out.push_back({w, button->text(), button->font()});
        }
    }
    return out;
}

}  // namespace wtest
