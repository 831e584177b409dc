#pragma once
// Dialog units of the 8-point "MS Sans Serif" base: 4 horizontal units are 6 pixels
// and 8 vertical units 13 pixels.
#include <QRect>

namespace memoryui {

constexpr int DuX(int du) {
    return du * 6 / 4;
}
constexpr int DuY(int du) {
    return du * 13 / 8;
}
inline QRect DuRect(int x, int y, int w, int h) {
    return QRect(DuX(x), DuY(y), DuX(w), DuY(h));
}

}  // namespace memoryui
