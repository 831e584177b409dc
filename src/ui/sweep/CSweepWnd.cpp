/*
 * Paints the spectrum plot and turns pointer positions back into frequencies. Draw does all the
 * painting, for the screen and for Picture alike, using a PlotScale that maps 300 columns by 80
 * levels onto the present size. The samples are read by reference from sweep data that is filled
 * elsewhere; until that data has a window, a preview window set by the panel gives the axis. Label
 * boxes are computed apart from drawing, so the marker can make way for them. Mouse input moves
 * the crosshair, picks a frequency or opens the save menu, and the results leave as signals.
 */
#include "ui/sweep/CSweepWnd.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/text/CNumbers.h"
#include "ui/widgets/ArialFont.h"
#include "ui/widgets/WidgetAccessibility.h"
#include "ui/widgets/WidgetPaint.h"

namespace {

const QColor kGridColour(0, 192, 0);
const QColor kLabelColour(190, 190, 190);
const QColor kMarkerColour(0, 0, 200);
const QColor kStationColour(255, 210, 0);

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The plot as a screen reader meets it: a chart named for what it shows, described by
// its range and its strongest signals.
class PlotAccessible : public QAccessibleWidget {
  public:
    explicit PlotAccessible(CSweepWnd* plot) : QAccessibleWidget(plot, QAccessible::Chart) {}
    // A name or description set on the widget wins; these texts only fill the gap. The description
    // is composed on each query, so it follows the current sweep.
    QString text(QAccessible::Text t) const override {
        const auto* plot = static_cast<const CSweepWnd*>(widget());
        if (t == QAccessible::Name && plot->accessibleName().isEmpty())
            return QStringLiteral("Spectrum plot");
        if (t == QAccessible::Description && plot->accessibleDescription().isEmpty())
            return plot->Description();
        return QAccessibleWidget::text(t);
    }
};

// Qt offers class names to its factories; a null result lets it go on looking. The name and widget
// tests come before the cast, which is unchecked. Qt takes over the returned object.
QAccessibleInterface* PlotFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("CSweepWnd") && object && object->isWidgetType())
        return new PlotAccessible(static_cast<CSweepWnd*>(object));
    return nullptr;
}

// Labels of one row closer than this (pixels) would read as one.
constexpr qreal kLabelGap = 6.0;

}  // namespace

// The plot's scale from the default 300 x 80 pixels to its present size.
struct CSweepWnd::PlotScale {
    // The shift and factors all derive from plot, so a PlotScale is valid for one window size only
    // and is made anew through ScaleFor.
    QRect plot;
    double sx = 1.0;
    double sy = 1.0;
    int left() const { return plot.left(); }
    int top() const { return plot.top(); }
    // One past the last pixel row, unlike QRect::bottom(); right() is likewise exclusive. Lines
    // that must stay inside the plot therefore end at minus 1.
    int bottom() const { return plot.top() + plot.height(); }
    int right() const { return plot.left() + plot.width(); }
    int X(double column) const { return plot.left() + static_cast<int>(std::lround(column * sx)); }
    // Levels count upwards from the bottom edge while pixels count downwards, hence the
    // subtraction: level 0 lies at bottom() and level 80 at top().
    int Y(int height) const { return bottom() - static_cast<int>(std::lround(height * sy)); }
};

// A 660 x 200 window gives a 600 x 160 plot starting at x 30, so both factors are 2 and column 10
// lands on x 50. PlotRectFor never goes below the default size, so the factors are at least 1 and
// can be divided by.
CSweepWnd::PlotScale CSweepWnd::ScaleFor(const QSize& client) {
    PlotScale s;
    s.plot = PlotRectFor(client);
    s.sx = s.plot.width() / double(kPlotWidth);
    s.sy = s.plot.height() / double(kPlotHeight);
    return s;
}

CSweepWnd::CSweepWnd(const sweep::SweepData& data, QWidget* parent)
    : QWidget(parent), m_Data(data) {
    setObjectName(QStringLiteral("SweepPanel"));
    m_LabelFont = widgets::ArialFont(14);
    m_MarkFont = widgets::ArialFont(12);
    // Without tracking, move events would come only while a button is held, and the crosshair
    // would not follow a free pointer.
    setMouseTracking(true);
    // Tells Qt not to clear the background, so Draw has to cover the whole widget itself; its
    // opening fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The static makes the installation happen once per process, however many plots are created;
    // the comma expression just gives the variable a value.
    static const bool accessible = (QAccessible::installFactory(&PlotFactory), true);
    (void)accessible;
    m_Preview.hasWindow = false;
}

// Repaints only while the sweep data has no window, as the preview is not on show after that. A
// pix of zero or less is raised to 1.
void CSweepWnd::SetPreviewWindow(double startFreq, double stepHz, int pix) {
    m_Preview.m_SweepStartFreq = startFreq;
    m_Preview.m_SweepStepFreq = stepHz;
    m_Preview.g_pix = pix > 0 ? pix : 1;
    // Comes last because the end is computed from the start, step and pix just stored.
    m_Preview.m_SweepEndFreq = m_Preview.ColumnFrequency(kPlotWidth);
    if (!m_Data.hasWindow)
        update();
}

QString CSweepWnd::Description() const {
    const sweep::SweepData& a = Axis();
    QString text =
        Q(text::c_format("%.6f to %.6f MHz", a.ColumnFrequency(0), a.ColumnFrequency(kPlotWidth)));
    // Limits the count to kColumns before it is used to index the samples.
    const int full = std::min(m_Data.fullindex, sweep::kColumns);
    if (!m_Data.hasWindow || full <= 0)
        return text + QStringLiteral(", not swept yet");
    // The strongest local peaks, at least a tenth of the plot apart.
    std::vector<int> order(static_cast<std::size_t>(full));
    for (int i = 0; i < full; ++i)
        order[static_cast<std::size_t>(i)] = i;
    // Sorts column numbers, not samples, strongest first. Being stable, it leaves equal samples in
    // column order, so the lower frequency is named first.
    std::stable_sort(order.begin(), order.end(),
                     [this](int x, int y) { return m_Data.Sarray[x] > m_Data.Sarray[y]; });
    std::vector<int> peaks;
    for (int i : order) {
        if (peaks.size() == 3)
            break;
        // Takes up to three columns greedily, each at least 30 away from those already taken. With
        // the strongest at 100, its neighbours 99 and 101 are passed over, while 130 would do.
        bool apart = true;
        for (int p : peaks)
            apart = apart && std::abs(p - i) >= kPlotWidth / 10;
        if (apart)
            peaks.push_back(i);
    }
    text += QStringLiteral("; strongest");
    for (std::size_t k = 0; k < peaks.size(); ++k) {
        const int i = peaks[k];
        text += (k ? QStringLiteral(", ") : QStringLiteral(" ")) +
                Q(text::c_format("%.6f MHz ", m_Data.ColumnFrequency(i))) +
                widgets::MeterReading(4, m_Data.Sarray[i], 0, 0, 0);
    }
    return text;
}

// Leaves 30 pixels on each side for the level labels and 40 in height for the frequency labels and
// readout. Below 360 x 120 the plot keeps its 300 x 80 and the margins shrink instead.
QRect CSweepWnd::PlotRectFor(const QSize& client) {
    const int width = std::max(kPlotWidth, client.width() - 60);
    const int height = std::max(kPlotHeight, client.height() - 40);
    return QRect((client.width() - width) / 2, kPlotTop, width, height);
}

// Turns a raw sample into a level on the 0 to 80 scale, dropping fractions. The solid flag matters
// on the linear scale only, where filled and outlined plots use different curves. A sample of 3000
// gives 46 logarithmic, 26 linear solid and 24 linear outlined.
int CSweepWnd::SampleHeight(unsigned int s, bool logScale, bool solid) {
    if (logScale) {
        return static_cast<int>(s / 64);
    }
    if (solid) {
        return static_cast<int>(std::pow(10.0, s * 0.001171875) * 0.008);
    }
    return static_cast<int>(s / 125);
}

void CSweepWnd::SetIndicator(double freq) {
    m_IndicatorFreq = freq;
    update();
}

void CSweepWnd::SetSolid(bool solid) {
    m_bSolid = solid;
    update();
}

void CSweepWnd::SetLogScale(bool log) {
    m_bLogScale = log;
    update();
}

// Replaces the whole list. The order is free, since StationLabels sorts its own copy, and marks
// outside the window are skipped when drawing.
void CSweepWnd::SetStationMarks(std::vector<StationMark> marks) {
    m_Marks = std::move(marks);
    update();
}

// The height is a plot level, not a sample: it reads directly as dB on the log scale, and times
// 0.0125 on the linear one, so level 40 shows 0.5000 and the top shows 1.0000.
QString CSweepWnd::ReadoutText(double f, int height) const {
    if (m_bLogScale) {
        return Q(text::c_format("Log Scale  F= %09.6f MHz    SS= %3d dB", f, height));
    }
    return Q(text::c_format("Linear Scale  F= %09.6f MHz    SS= %4.4f", f, height * 0.0125));
}

// The image has size times dpr pixels, 720 x 240 for a 360 x 120 window at 2, but its pixel ratio
// lets Draw go on working in widget coordinates. It shows what the window shows, including the
// crosshair while the pointer is over the plot.
QImage CSweepWnd::Picture(qreal dpr) const {
    QImage image(size() * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    QPainter painter(&image);
    Draw(painter);
    return image;
}

void CSweepWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Draw(painter);
}

namespace {

// The sunken frame around the whole plot window.
void DrawSunkenFrame(QPainter& p, int w, int h) {
    // Dark strokes at the top and left with light ones at the bottom and right give the sunken
    // look. The order settles the shared corners: white is drawn last and keeps the outer two.
    p.setPen(QColor(128, 128, 128));
    p.drawLine(0, h - 1, 0, 0);
    p.drawLine(0, 0, w - 1, 0);
    p.setPen(QColor(63, 63, 63));
    p.drawLine(1, h - 2, 1, 1);
    p.drawLine(1, 1, w - 2, 1);
    p.setPen(QColor(192, 192, 192));
    p.drawLine(w - 2, 1, w - 2, h - 2);
    p.drawLine(w - 2, h - 2, 1, h - 2);
    p.setPen(Qt::white);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.drawLine(w - 1, h - 1, 0, h - 1);
}

}  // namespace

// Works from the bottom layer up, each step painting over the one before. Antialiasing is off so
// that one-pixel lines stay sharp on whole pixels.
void CSweepWnd::Draw(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(rect(), Qt::black);
    DrawSunkenFrame(p, width(), height());
    const PlotScale s = ScaleFor(size());
    DrawGrid(p, s);
    DrawSamples(p, s);
    // The stations' names over the receiver's marker, which passes behind them.
    DrawReceiverMarker(p, s);
    DrawStationMarks(p, s);
    DrawCrosshair(p, s);
}

// Frequency labels above the plot at every n-th grid line, n chosen so that the
// widest label of the window fits between two of them.
QVector<widgets::TextBox> CSweepWnd::FrequencyLabels(const PlotScale& s) const {
    // Starts at column 10 and goes by 20 to 290, the same 15 columns where DrawGrid draws its
    // lines; the two must be changed together.
    const sweep::SweepData& a = Axis();
    const QFontMetricsF fm(m_LabelFont);
    QVector<QPair<QString, qreal>> texts;
    qreal widest = 0;
    for (int column = 10; column <= 290; column += 20) {
        const QString label = Q(text::c_format("%6.3f", a.ColumnFrequency(column))).trimmed();
        widest = std::max(widest, fm.horizontalAdvance(label));
        texts.push_back({label, qreal(s.X(column))});
    }
    // Raises the interval until the gap between labelled lines holds the widest text plus 6
    // pixels. At scale 1 with a 40-pixel label, 20 and 40 are too little for 46, so every third
    // line, 60 pixels apart, is labelled.
    int every = 1;
    while (every < texts.size() && every * 20 * s.sx < widest + kLabelGap)
        ++every;
    QVector<widgets::TextBox> out;
    for (int i = 0; i < texts.size(); i += every) {
        const qreal w = fm.horizontalAdvance(texts[i].first);
        // Centred on its line, kept inside the window.
        const qreal x = std::clamp(texts[i].second - w / 2, 2.0, width() - 2.0 - w);
        out.push_back(widgets::TextBox{texts[i].first, QRectF(x, 0, w, fm.height()),
                                       Qt::AlignCenter, m_LabelFont});
    }
    return out;
}

// Level labels beside the plot on both sides, every grid line or fewer, so that two
// labels never touch.
QVector<widgets::TextBox> CSweepWnd::LevelLabels(const PlotScale& s) const {
    const QFontMetricsF fm(m_LabelFont);
    const int gridStep = m_bLogScale ? 10 : 20;
    // Measures the digits' ink rather than the font height, whose spare room would thin the labels
    // out too early. With 10 pixels of ink at scale 1, log steps of 10 are under the needed 13 and
    // become 20, while linear steps of 20 stay. Growing by whole grid steps keeps each label on a
    // grid line.
    const qreal ink = fm.tightBoundingRect(QStringLiteral("80")).height();
    int step = gridStep;
    while (step < kPlotHeight && step * s.sy < ink + 3)
        step += gridStep;
    QVector<widgets::TextBox> out;
    for (int g = 0; g <= kPlotHeight; g += step) {
        const QString label =
            m_bLogScale ? Q(text::c_format("%2d", g)) : Q(text::c_format("%2.2f", g * 0.0125));
        const QString shown = label.trimmed();
        const qreal w = fm.horizontalAdvance(shown);
        const qreal y = s.Y(g) - fm.height() / 2;
        out.push_back(widgets::TextBox{shown, QRectF(s.left() - w - 2, y, w, fm.height()),
                                       Qt::AlignCenter, m_LabelFont});
        out.push_back(widgets::TextBox{shown, QRectF(s.right() + 2, y, w, fm.height()),
                                       Qt::AlignCenter, m_LabelFont});
    }
    return out;
}

// Station names below their marks, in rows: each name goes to the first row where it
// clears the name before it; one that finds no row, or no room before the plot's right
// edge even when shortened, is left out (its mark stays).
QVector<widgets::TextBox> CSweepWnd::StationLabels(const PlotScale& s) const {
    QVector<widgets::TextBox> out;
    const sweep::SweepData& a = Axis();
    // Without a positive spacing there is no axis to place marks on, and the division below would
    // have no meaning. Writing the test as a negation also catches a NaN.
    if (m_Marks.empty() || !(a.ColumnSpacing() > 0))
        return out;
    const QFontMetricsF fm(m_MarkFont);
    const qreal rowHeight = fm.height();
    // One to three rows, as many as the plot's height allows under the ticks: with 14-pixel rows
    // in an 80-pixel plot five would fit, so three are used.
    const int rows = std::max(1, std::min(3, int((s.plot.height() - 6) / rowHeight)));
    std::vector<std::pair<double, QString>> marks;
    for (const StationMark& mark : m_Marks) {
        // A fractional column: a mark at 7.05 MHz on an axis that starts at 7.0 with 0.001 MHz
        // spacing falls on 50.
        const double column = (mark.freq - a.m_SweepStartFreq) / a.ColumnSpacing();
        if (column >= 0.0 && column < kPlotWidth)
            marks.emplace_back(column, mark.name.simplified());
    }
    // Going from left to right lets one number per row, the end of its last name, decide whether
    // the next name fits. The starting value of -1e9 stands for an empty row.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<qreal> rowEnd(static_cast<std::size_t>(rows), -1e9);
    const qreal limit = s.right() - 2;
    for (const auto& [column, name] : marks) {
        if (name.isEmpty())
            continue;
        const qreal x = s.X(column) + 2;
        for (int r = 0; r < rows; ++r) {
            if (x < rowEnd[static_cast<std::size_t>(r)] + kLabelGap)
                continue;
            // Reached in the first row that is clear. If the name cannot be shown there, lower
            // rows would not help, as they share the same start and right limit, so the search
            // ends. A shortened name must keep four characters, its ellipsis included.
            QString shown = name;
            if (x + fm.horizontalAdvance(shown) > limit)
                shown = fm.elidedText(name, Qt::ElideRight, limit - x);
            // A name cut to its first letter or two says nothing.
            if (shown.isEmpty() || (shown != name && shown.size() < 4))
                break;
            const qreal w = fm.horizontalAdvance(shown);
            out.push_back(widgets::TextBox{shown,
                                           QRectF(x, s.top() + 6 + r * rowHeight, w, rowHeight),
                                           Qt::AlignLeft | Qt::AlignTop, m_MarkFont});
            rowEnd[static_cast<std::size_t>(r)] = x + w;
            break;
        }
    }
    return out;
}

QVector<widgets::TextBox> CSweepWnd::StationLabels() const {
    return StationLabels(ScaleFor(size()));
}

// Builds the same boxes that painting uses at the present size, so a caller can examine the text
// layout without drawing.
QVector<widgets::TextBox> CSweepWnd::TextBoxes() const {
    const PlotScale s = ScaleFor(size());
    return FrequencyLabels(s) + LevelLabels(s) + StationLabels(s);
}

// Frequency grid labelled above, level grid labelled on both sides.
void CSweepWnd::DrawGrid(QPainter& p, const PlotScale& s) const {
    // The level 0 line lies at bottom(), one pixel below the last row that samples fill, so it
    // stays visible under a full trace.
    p.setPen(kGridColour);
    for (int k = 0; k <= 28; k += 2) {
        const int x = s.X((k + 1) * 10);
        p.drawLine(x, s.top(), x, s.bottom() - 1);
    }
    const int gridStep = m_bLogScale ? 10 : 20;
    for (int g = 0; g <= kPlotHeight; g += gridStep) {
        const int y = s.Y(g);
        p.drawLine(s.left(), y, s.right() - 1, y);
    }
    p.setPen(kLabelColour);
    for (const widgets::TextBox& box : FrequencyLabels(s) + LevelLabels(s))
        widgets::Draw(p, box);
}

// Stations of the memory file inside the window: a tick at each, and the names that
// find room.
void CSweepWnd::DrawStationMarks(QPainter& p, const PlotScale& s) const {
    const sweep::SweepData& a = Axis();
    if (m_Marks.empty() || !(a.ColumnSpacing() > 0))
        return;
    // The clip keeps ticks and names inside the plot. It has to be undone at the end, because
    // DrawCrosshair comes next and writes its readout below the plot.
    p.save();
    p.setClipRect(s.plot);
    p.setPen(kStationColour);
    for (const StationMark& mark : m_Marks) {
        const double column = (mark.freq - a.m_SweepStartFreq) / a.ColumnSpacing();
        if (column < 0.0 || column >= kPlotWidth)
            continue;
        const int x = s.X(column);
        p.drawLine(x, s.top(), x, s.top() + 5);
    }
    for (const widgets::TextBox& box : StationLabels(s))
        widgets::Draw(p, box);
    p.restore();
}

// A line from `from` to `to` without the pixel at `to`, stepping one pixel at a time
// along the longer axis.
void CSweepWnd::DrawLineWithoutEnd(QPainter& p, const QPoint& from, const QPoint& to) {
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    // Equal points give zero steps: the loop does not run, nothing is drawn and the division by
    // steps is never reached. From (5, 10) to (4, 14) there are four steps, lighting (5, 10), (5,
    // 11), (4, 12) and (4, 13).
    const int steps = std::max(std::abs(dx), std::abs(dy));
    for (int k = 0; k < steps; ++k) {
        const int x = from.x() + static_cast<int>(std::lround(double(k) * dx / steps));
        const int y = from.y() + static_cast<int>(std::lround(double(k) * dy / steps));
        p.drawPoint(x, y);
    }
}

// The last pass; column 0 is never drawn.
void CSweepWnd::DrawSamples(QPainter& p, const PlotScale& s) const {
    p.setPen(Qt::white);
    const int full = std::min(m_Data.fullindex, sweep::kColumns);
    int previousY = s.bottom();
    for (int i = 1; i < full; ++i) {
        const int y = s.Y(SampleHeight(m_Data.Sarray[i], m_bLogScale, m_bSolid));
        const int x = s.X(i);
        // Stretches the column to just before the next one, so an enlarged plot shows no gaps; at
        // a scale of 2 each column is two pixels wide.
        const int x2 = std::max(x, s.X(i + 1) - 1);
        if (i == 1) {
            // Column 0 is not drawn itself, but its level is where the linear outline of column 1
            // has to lead.
            previousY = s.Y(SampleHeight(m_Data.Sarray[0], m_bLogScale, m_bSolid));
        }
        // Solid columns are filled down to the bottom row, and a level of 0 gives an empty
        // rectangle, so nothing appears. The log outline is a flat cap per column, the linear one
        // a joined trace.
        if (m_bSolid) {
            p.fillRect(QRect(QPoint(x, y), QPoint(x2, s.bottom() - 1)), Qt::white);
        } else if (m_bLogScale) {
            p.drawLine(x, y, x2, y);
        } else {
            // From this column towards the previous column's level, whose own pixel
            // belongs to that column: a flat trace lights one pixel per column.
            DrawLineWithoutEnd(p, QPoint(x, y), QPoint(s.X(i - 1), previousY + 1));
        }
        previousY = y;
    }
}

// The receiver's frequency.
void CSweepWnd::DrawReceiverMarker(QPainter& p, const PlotScale& s) const {
    const sweep::SweepData& a = Axis();
    if (!(a.ColumnSpacing() > 0))
        return;
    // The cast cuts towards zero, so a frequency just below the start also yields 0. The test for
    // a column above 0 keeps such a marker off the plot, along with one in column 0 itself.
    const int markerColumn =
        static_cast<int>((m_IndicatorFreq - a.m_SweepStartFreq) / a.ColumnSpacing());
    if (markerColumn > 0 && markerColumn < kPlotWidth) {
        QPen pen(kMarkerColour);
        pen.setWidth(3);
        p.setPen(pen);
        const int x = s.X(markerColumn);
        p.drawLine(x, s.top(), x, s.bottom() - 1);
        // Blanks the marker where station names will stand. It needs the same boxes that
        // DrawStationMarks draws afterwards, so both take them from StationLabels with the same
        // scale.
        widgets::ClearMarkerBehindTexts(p, StationLabels(s), x, 3, Qt::black);
    }
}

// Crosshair under the pointer and its readout below the plot.
void CSweepWnd::DrawCrosshair(QPainter& p, const PlotScale& s) const {
    p.setFont(m_LabelFont);
    const QFontMetrics fm(m_LabelFont);
    const int textHeight = fm.height();
    const QPoint c = m_CursorPoint;
    if (s.plot.contains(c)) {
        // Rounded down to a whole column as in Pick, so the readout and a click at the same spot
        // refer to the same column.
        const double f = Axis().ColumnFrequency(std::floor(ColumnAt(c.x())));
        // The reverse of PlotScale::Y: at a vertical scale of 2, a pointer 40 pixels above the
        // bottom reads level 20. It is the pointer's level, not that of the sample beneath it.
        const int level = static_cast<int>(std::lround((s.bottom() - c.y()) / s.sy));
        const QString readout = ReadoutText(f, level);
        const int tw = fm.horizontalAdvance(readout);
        // Under the middle of the plot, clear of the level labels at its sides, and
        // whole inside the window's frame.
        const int centre = s.plot.center().x();
        const int top = std::max(s.top(), std::min(s.bottom(), height() - 2 - textHeight));
        p.setPen(kLabelColour);
        p.setFont(m_LabelFont);
        p.drawText(QRect(centre - tw / 2, top, tw, textHeight), Qt::AlignCenter, readout);
        p.setPen(QColor(255, 0, 0));
        p.drawLine(s.left(), c.y(), s.right() - 1, c.y());
        p.drawLine(c.x(), s.top(), c.x(), s.bottom() - 1);
    }
}

// The reverse of PlotScale::X, held to 0 through 299 so that a position beside the plot gives its
// nearest edge column. With the plot at x 30 and a scale of 2, x 131 gives 50.5.
double CSweepWnd::ColumnAt(int x) const {
    const PlotScale s = ScaleFor(size());
    const double column = (x - s.plot.left()) / s.sx;
    return std::clamp(column, 0.0, kPlotWidth - 1.0);
}

void CSweepWnd::Pick(int x) {
    const double f = m_Data.ColumnFrequency(std::floor(ColumnAt(x)));
    // Stored before the signal, which carries no value; a listener has to read the picked
    // frequency from the plot.
    m_IndicatorFreq = sweep::ClampToCoverage(f);
    emit frequencyPicked();
}

void CSweepWnd::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QRect plot = PlotRect();
    // Picking needs a swept window. The preview axis shows what a sweep would cover, but Pick
    // takes its frequency from the sweep data.
    if (event->button() == Qt::LeftButton && m_Data.hasWindow && plot.contains(pos)) {
        Pick(pos.x());
    }
}

void CSweepWnd::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // Only the left button drags the tuning along; Shift or Ctrl alone do not.
    if ((event->buttons() & Qt::LeftButton) && m_Data.hasWindow) {
        // Unlike a press, a drag is not tested against the plot's bounds: past the right edge it
        // keeps picking column 299, because ColumnAt clamps.
        Pick(pos.x());
    }
    m_CursorPoint = PlotRect().contains(pos) ? pos : QPoint(-1, -1);
    update();
}

// Left empty on purpose: QWidget's own version calls mousePressEvent, which would pick a second
// time on a double click.
void CSweepWnd::mouseDoubleClickEvent(QMouseEvent*) {}

void CSweepWnd::leaveEvent(QEvent*) {
    // The same mark mouseMoveEvent uses for a pointer outside the plot; without it the crosshair
    // would stay behind after the pointer has left.
    m_CursorPoint = QPoint(-1, -1);
    update();
}

void CSweepWnd::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* picture = menu.addAction(QStringLiteral("Save Picture..."));
    QAction* table = menu.addAction(QStringLiteral("Save Table..."));
    const bool haveData = m_Data.fullindex > 0;
    picture->setEnabled(haveData);
    table->setEnabled(haveData);
    // Waits until the menu closes and returns null when it is dismissed, which matches neither
    // action. The plot writes no file itself; the panel does so on these signals and checks again
    // that there is data.
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == picture) {
        emit savePictureRequested();
    } else if (chosen == table) {
        emit saveTableRequested();
    }
}
