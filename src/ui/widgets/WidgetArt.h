#pragma once
// The pictures of the widgets, drawn by code: the four meter faces and the knob's
// arrow and hand cursors. The shipped PNG files in resources/widgets are made from
// these (varnel_widget_art), and the widgets fall back to drawing them here when a
// picture is missing.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVector>

#include "ui/widgets/TextFit.h"

namespace widgets {

// Meter face by meter type (1 forward power, 2 reflected power, 3 SWR, 4 signal):
// white, a black axis across the middle and the printed scale. Sizes 106 x 55
// (types 1, 2), 105 x 55 (type 3), 109 x 55 (type 4). A null image for other types.
// scale enlarges the face with a meter larger than the panel's at scale 1: x by
// (meter width - 12) / 94 from the scale's start at x = 3, y by meter height / 55.
QImage DrawMeterFace(int type, qreal dpr = 1.0, QSizeF scale = QSizeF(1.0, 1.0));
QSize MeterFaceSize(int type, QSizeF scale = QSizeF(1.0, 1.0));
// The printed texts of a face, in its logical coordinates, with their colours: each
// label centred on its tick unless that would bring it within two pixels of another.
struct FaceText {
    TextBox box;
    QColor color;
};
QVector<FaceText> MeterFaceTexts(int type, QSizeF scale = QSizeF(1.0, 1.0));
// Resource base name of a face ("meter2129" ...), empty for other types.
QString MeterFaceName(int type);

// Cursor pictures, 32 x 32 logical pixels. Arrows point right or left; size 0 is the
// large arrow, 1 medium, 2 small. The hand is an open hand, the second hand a
// pointing one.
QImage DrawArrowCursor(bool right, int size, qreal dpr = 1.0);
QImage DrawHandCursor(bool second, qreal dpr = 1.0);
// Resource base names: "IDC_RIGHTARROW", "IDC_RIGHTARROWMED", "IDC_RIGHTARROWSMALL",
// the same with LEFT, "IDC_HAND" and "IDC_HAND2"; and the hot spot of each.
QString ArrowCursorName(bool right, int size);
QPoint ArrowHotSpot(bool right, int size);
QPoint HandHotSpot();

}  // namespace widgets
