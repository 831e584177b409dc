#pragma once
// Dialog layouts are given in dialog units of an 8-point "MS Sans Serif" dialog:
// one horizontal unit is 6/4 pixels, one vertical unit 13/8 pixels. Dialogs laid out
// this way use DialogFont(), whose text fits the rectangles those units give.
#include <QFont>
#include <QRect>

namespace dlu {

constexpr int X(int du) {
    return du * 6 / 4;
}
constexpr int Y(int du) {
    return du * 13 / 8;
}
// A control at (x, y) of width w and height h, all in dialog units.
inline QRect Rect(int x, int y, int w, int h) {
    return QRect(X(x), Y(y), X(w), Y(h));
}

// The dialogs' text face: an 8-point sans-serif at 96 dots per inch, 11 pixels to the em.
inline QFont DialogFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    return font;
}

}  // namespace dlu
