#pragma once
// Texts drawn by the self-drawn widgets. Every text is drawn in a box (a rectangle,
// alignment flags and a font). The panel gives its fonts by cell height, and a font
// that suits most captions is too wide for some; such a text first gets the narrow
// face of the same size (Liberation Sans Narrow, the metric twin of Arial Narrow),
// and only when that is still too wide a smaller size, measured with the font's real
// metrics, so that its ink stays inside the box. The box's horizontal place and
// alignment stay; a shrunk text is centred on the line the full face would have taken.
#include <QFont>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

namespace widgets {

// Digits and capitals are meant to be at least this many pixels tall.
constexpr qreal kMinGlyphHeight = 7.0;

// The narrow face of the same size and weight.
QFont NarrowFace(QFont font);
// The smallest pixel size at which the font's digits and capitals are kMinGlyphHeight
// tall or more.
int ReadablePixelSize(const QFont& font);

struct TextBox {
    QString text;
    QRectF rect;  // where the text is drawn, in the widget's coordinates
    int flags = 0;
    QFont font;
};

// The pixels the text covers when drawn in the box (single line).
QRectF InkBounds(const TextBox& box);
// Where the text's line starts and ends horizontally (advance width), and the full
// line height, for the box's alignment.
QRectF LineBounds(const TextBox& box);

// The box as it is when its ink fits inside `room` (the box's own rectangle when room
// is null); else in the narrow face; else in the narrow face reduced (in whole pixels,
// never below 5) until it fits.
TextBox Fitted(TextBox box, const QRectF& room = QRectF());

void Draw(QPainter& p, const TextBox& box);

// Places labels of one row centred on their x positions, moving them apart just as
// much as needed so that no two come closer than `gap` and all stay between left and
// right; takes the narrow face, then a smaller one, when the row cannot hold them.
// All labels of the row share one face and size. Returns one box per label,
// each as wide as its text.
QVector<TextBox> LayOutRow(const QVector<QPair<QString, qreal>>& labels, QFont font, qreal top,
                           qreal height, int flags, qreal left, qreal right, qreal gap = 2.0);

// Widgets that draw their own texts say where, so that a test can check with the
// font's metrics that each is whole and none overlaps another.
class ITextLayout {
  public:
    virtual ~ITextLayout() = default;
    virtual QVector<TextBox> TextBoxes() const = 0;
};

}  // namespace widgets
