#pragma once
// Dialog layouts are given in dialog units of an 8-point "MS Sans Serif" dialog:
// one horizontal unit is 6/4 pixels, one vertical unit 13/8 pixels.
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

}  // namespace dlu
