#pragma once
// Small drawing helpers shared by the self-drawn widgets. Lines are drawn as filled
// one-pixel rectangles in logical coordinates, so they land on exact pixels at any
// device pixel ratio; like the line drawing the widgets were designed for, a line
// from a to b includes a and excludes b.
#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QVector>

class QKeyEvent;
class QPainter;
class QWidget;

namespace widgets {

struct TextBox;

// Horizontal line at y from x1 to x2 (x2 excluded), either direction, given width
// (the extra width grows downwards).
void HLine(QPainter& p, int x1, int x2, int y, const QColor& c, int width = 1);
// Vertical line at x from y1 to y2 (y2 excluded), either direction. A wider line is
// centred on x (3 pixels: x - 1 ... x + 1).
void VLine(QPainter& p, int x, int y1, int y2, const QColor& c, int width = 1);
// One pixel.
void Dot(QPainter& p, int x, int y, const QColor& c);

// A marker line at x (width pixels, centred) passes behind the texts drawn over it:
// where a text's ink (and a pixel around it) covers the line, the line is painted
// over with the background before the text is drawn.
void ClearMarkerBehindTexts(QPainter& p, const QVector<TextBox>& texts, int x, int width,
                            const QColor& background);

// The sunken two-pixel frame on the edges of a w x h area: outer top and left,
// inner top and left, inner bottom and right, outer bottom and right.
void SunkenFrame(QPainter& p, int w, int h, const QColor& outerTopLeft, const QColor& innerTopLeft,
                 const QColor& innerBottomRight, const QColor& outerBottomRight);

// Where the keyboard is: while w has the focus, a dotted ring (every other logical
// pixel, so two device pixels at ratio 2) along the edges of r, in colour c. Nothing
// while w does not have it, nor while it has it from a click (a clicked button is not
// outlined, the keyboard's next stop is).
void FocusRing(QPainter& p, const QWidget* w, const QRect& r, const QColor& c);
// Has w remember how it got the focus, for FocusRing; the control's constructor calls it.
void TrackFocusReason(QWidget* w);

// The keys that ask a control for what its right click does: the menu key and
// Shift+F10.
bool IsContextKey(const QKeyEvent* event);

// An off-screen picture of the given logical size at the widget's device pixel ratio.
QPixmap BackingPixmap(const QWidget* w, QSize logicalSize);
qreal PixelRatio(const QWidget* w);

// The pictures shipped with the widgets (meter faces, cursors), by base name, e.g.
// "meter2129" or "IDC_LEFTARROW". The sharper "@2x" picture is used on high-density
// screens. A null pixmap when the picture is not there.
QPixmap LoadPicture(const QString& name, qreal dpr);

}  // namespace widgets
