#pragma once
// Shared helpers of the widget tests: the application object, rendering a widget to
// an image, mouse events with an explicit button state, and pixel scans.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <vector>

#include "support/TestApp.h"

namespace wtest {

// The application object made by the test program's main.
using testsupport::App;

// The widget as painted, at a device pixel ratio of 1.
inline QImage Render(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline bool Is(const QImage& img, int x, int y, const QColor& c) {
    return img.pixelColor(x, y).rgb() == c.rgb();
}

// Columns (x) in which some pixel between rows y0 and y1 (inclusive) has colour c.
inline std::vector<int> ColumnsWith(const QImage& img, const QColor& c, int y0, int y1) {
    std::vector<int> xs;
    for (int x = 0; x < img.width(); ++x)
        for (int y = y0; y <= y1 && y < img.height(); ++y)
            if (Is(img, x, y, c)) {
                xs.push_back(x);
                break;
            }
    return xs;
}

// Rows (y) of column x with colour c.
inline std::vector<int> RowsWith(const QImage& img, const QColor& c, int x) {
    std::vector<int> ys;
    for (int y = 0; y < img.height(); ++y)
        if (Is(img, x, y, c))
            ys.push_back(y);
    return ys;
}

// Centres of the runs of neighbouring columns (gaps up to maxGap join a run), as the
// midpoint of each run's first and last column.
inline std::vector<double> RunCentres(const std::vector<int>& xs, int maxGap) {
    std::vector<double> centres;
    size_t i = 0;
    while (i < xs.size()) {
        size_t j = i;
        while (j + 1 < xs.size() && xs[j + 1] - xs[j] <= maxGap + 1)
            ++j;
        centres.push_back((xs[i] + xs[j]) / 2.0);
        i = j + 1;
    }
    return centres;
}

inline void Mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                  Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent ev(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, mods);
    QApplication::sendEvent(w, &ev);
}

inline void Press(QWidget* w, QPoint pos, Qt::MouseButton b = Qt::LeftButton,
                  Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Mouse(w, QEvent::MouseButtonPress, pos, b, b, mods);
}
inline void Release(QWidget* w, QPoint pos, Qt::MouseButton b = Qt::LeftButton) {
    Mouse(w, QEvent::MouseButtonRelease, pos, b, Qt::NoButton);
}
inline void DoubleClick(QWidget* w, QPoint pos, Qt::MouseButton b = Qt::LeftButton) {
    Mouse(w, QEvent::MouseButtonDblClick, pos, b, b);
}
inline void Move(QWidget* w, QPoint pos, Qt::MouseButtons held,
                 Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Mouse(w, QEvent::MouseMove, pos, Qt::NoButton, held, mods);
}

}  // namespace wtest
