// The sweep control panel and the plot as widgets: every list and text, the width and
// filter tables, the start-frequency field, the settings, the plot's pixels on both
// scales and styles, the marker, the mouse, the station marks, and saving a pass.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <vector>

#include "receiver/sweep/SweepTables.h"
#include "ui/sweep/CSweepPanel.h"
#include "ui/sweep/CSweepWnd.h"
#include "ui/widgets/ArialFont.h"
#include "ui/widgets/TextFit.h"

namespace {

QStringList Entries(const QComboBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

class SweepPanelTest : public ::testing::Test {
  protected:
    sweep::SweepData data;
    double receiver = 14.2;
    CSweepPanel panel{data, [this] { return receiver; }};
};

TEST_F(SweepPanelTest, ControlsTextsAndStatesAtCreation) {
    EXPECT_EQ(panel.SweepButton()->text(), "Sweep");
    EXPECT_EQ(panel.StopButton()->text(), "Stop");
    EXPECT_TRUE(panel.SweepButton()->isEnabled());
    EXPECT_FALSE(panel.StopButton()->isEnabled());
    EXPECT_TRUE(panel.CenterEdit()->isHidden());
    EXPECT_EQ(panel.CenterEdit()->text(), "14.200000");
    EXPECT_TRUE(panel.TrackReceiver());
    EXPECT_DOUBLE_EQ(panel.Plot()->GetIndicatorFrequency(), 3.9005);
    EXPECT_TRUE(panel.Plot()->Solid());
    EXPECT_TRUE(panel.Plot()->LogScale());
    struct List {
        QComboBox* list;
        QStringList entries;
        int selected;
    };
    for (const List& l : {
             List{panel.FormatCombo(), {"Log", "Linear"}, 0},
             List{panel.StyleCombo(), {"Solid", "Line"}, 0},
             List{panel.CenterCombo(), {"Track Receiver", "Manual Setting"}, 0},
             List{panel.ThreshCombo(),
                  {"One Pass", "Continuous", "Treshhold S3", "Treshhold S5", "Treshhold S7",
                   "Treshhold S9", "Treshhold S9+10", "Treshhold S9+20"},
                  0},
             List{panel.FilterCombo(), {"Auto", "8.0", "6.0", "4.8", "3.0", "2.5"}, 0},
             List{panel.RangeCombo(),
                  {"1.5 MHz", "750 kHz", "300 kHz", "150 kHz", "75 kHz", "30 KHz", "3 kHz"},
                  2},
         }) {
        EXPECT_EQ(Entries(l.list), l.entries);
        EXPECT_EQ(l.list->currentIndex(), l.selected) << l.entries.front().toStdString();
    }
    // The labels, and the places of the default panel (controls from its bottom edge).
    QStringList labels;
    for (const QLabel* label : panel.findChildren<QLabel*>())
        labels << label->text();
    labels.sort();
    // The threshold list's label is for a screen reader only.
    EXPECT_EQ(labels, QStringList({"Center Frequency", "Filter", "Format", "Passes and threshold",
                                   "Range", "Style"}));
    const int dy = CSweepPanel::kDefaultHeight - 240;
    // "Stop" and "Sweep" share the edge at x 290 and stand apart there.
    EXPECT_EQ(panel.SweepButton()->geometry(), QRect(QPoint(292, 205 + dy), QPoint(349, 229 + dy)));
    EXPECT_EQ(panel.StopButton()->geometry(), QRect(QPoint(230, 205 + dy), QPoint(287, 229 + dy)));
    // The plot window holds its 80-pixel plot and the readout line below it.
    const QRect plot = panel.Plot()->geometry();
    EXPECT_EQ(plot.topLeft(), QPoint(10, 10));
    EXPECT_EQ(plot.width(), CSweepPanel::kDefaultWidth - 20);
    EXPECT_GE(plot.height(), 100 + QFontMetrics(widgets::ArialFont(14)).height());
    EXPECT_EQ(panel.Plot()->PlotRect(), QRect(30, 20, 300, 80));
}

// The labels beside one another read as one set, and so do the lists: one face and one
// size each, with every label's text inside its own place.
TEST_F(SweepPanelTest, LabelsAndListsEachShareOneFaceAndSize) {
    const auto face = [](const QFont& f) {
        const QFontInfo info(f);
        return QStringLiteral("%1 %2 px").arg(info.family()).arg(info.pixelSize());
    };
    QSet<QString> labelFaces;
    for (const QLabel* label : panel.findChildren<QLabel*>()) {
        if (label->isHidden())
            continue;
        labelFaces.insert(face(label->font()));
        const widgets::TextBox box{label->text(), QRectF(QPointF(0, 0), QSizeF(label->size())),
                                   Qt::AlignLeft | Qt::AlignVCenter, label->font()};
        const QRectF ink = widgets::InkBounds(box);
        EXPECT_GE(ink.left(), -0.01) << label->text().toStdString();
        EXPECT_LE(ink.right(), label->width() + 0.01) << label->text().toStdString();
    }
    EXPECT_EQ(labelFaces.size(), 1) << QStringList(labelFaces.values()).join(", ").toStdString();
    QSet<QString> listFaces;
    for (const QComboBox* list : {panel.FormatCombo(), panel.StyleCombo(), panel.CenterCombo(),
                                  panel.ThreshCombo(), panel.FilterCombo(), panel.RangeCombo()})
        listFaces.insert(face(list->font()));
    EXPECT_EQ(listFaces.size(), 1) << QStringList(listFaces.values()).join(", ").toStdString();
}

TEST_F(SweepPanelTest, WidthAndFilterListsGiveTheSweepParameters) {
    struct Width {
        double step;
        int filter, pix;
    };
    const Width widths[] = {{10000, 1, 2}, {5000, 2, 2}, {5000, 5, 5}, {2500, 15, 5},
                            {1000, 25, 4}, {500, 30, 5}, {100, 34, 10}};
    for (int w = 0; w < 7; ++w) {
        for (int f = 0; f < 6; ++f) {
            panel.RangeCombo()->setCurrentIndex(w);
            panel.FilterCombo()->setCurrentIndex(f);
            const sweep::SweepParameters p = panel.StartParameters();
            EXPECT_DOUBLE_EQ(p.stepHz, widths[w].step) << w;
            EXPECT_EQ(p.pix, widths[w].pix) << w;
            EXPECT_EQ(p.filter, f == 0 ? widths[w].filter : f + 1) << w << " " << f;
            // Half of the 300 columns below the receiver.
            EXPECT_NEAR(p.startFreq, 14.2 - 150 * widths[w].step / (widths[w].pix * 1e6), 1e-12);
        }
    }
    // "300 kHz" around 14.2 MHz starts at 14.05 MHz; "Sweep" asks for exactly that.
    panel.RangeCombo()->setCurrentIndex(2);
    panel.FilterCombo()->setCurrentIndex(0);
    QSignalSpy start(&panel, &CSweepPanel::startRequested);
    panel.SweepButton()->click();
    ASSERT_EQ(start.count(), 1);
    const auto p = start.at(0).at(0).value<sweep::SweepParameters>();
    EXPECT_NEAR(p.startFreq, 14.05, 1e-12);
    EXPECT_EQ(p.filter, 5);

    // Manual centre: the field, whatever the receiver does.
    panel.CenterCombo()->setCurrentIndex(1);
    panel.OnSweepCenterChange();
    EXPECT_FALSE(panel.CenterEdit()->isHidden());
    panel.CenterEdit()->setText("7.1");
    receiver = 21.0;
    panel.RangeCombo()->setCurrentIndex(4);
    EXPECT_NEAR(panel.StartParameters().startFreq, 7.1 - 0.0375, 1e-12);
}

TEST_F(SweepPanelTest, StartFieldAcceptsOnlyTheReceiversRanges) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    for (const Case c :
         {Case{"7.1", "07.100000"}, Case{"30", "30.000000"}, Case{"30.01", "14.200000"},
          Case{"0", "14.200000"}, Case{"49", "14.200000"}, Case{"49.5", "49.500000"},
          Case{"54", "54.000000"}, Case{"143", "14.200000"}, Case{"148.9", "148.900000"},
          Case{"149", "14.200000"}, Case{"45", "14.200000"}, Case{"abc", "14.200000"}}) {
        panel.CenterEdit()->setText(c.typed);
        panel.OnChangeStartFreq();
        EXPECT_EQ(panel.CenterEdit()->text(), c.shown) << c.typed;
    }
}

TEST_F(SweepPanelTest, SweepingAndIdleStates) {
    panel.SetSweeping();
    EXPECT_FALSE(panel.SweepButton()->isEnabled());
    EXPECT_TRUE(panel.StopButton()->isEnabled());
    for (QComboBox* off : {panel.FilterCombo(), panel.RangeCombo(), panel.CenterCombo()})
        EXPECT_FALSE(off->isEnabled());
    for (QComboBox* on : {panel.FormatCombo(), panel.StyleCombo(), panel.ThreshCombo()})
        EXPECT_TRUE(on->isEnabled());
    QSignalSpy stop(&panel, &CSweepPanel::stopRequested);
    panel.StopButton()->click();
    EXPECT_EQ(stop.count(), 1);
    panel.SetIdle();
    EXPECT_TRUE(panel.SweepButton()->isEnabled());
    EXPECT_FALSE(panel.StopButton()->isEnabled());
    EXPECT_TRUE(panel.RangeCombo()->isEnabled());
}

TEST_F(SweepPanelTest, SettingsRestoreIgnoresIndicesOutsideTheListsAndSaveBack) {
    sweep::SweepSettings s;
    s.thresh = 4;
    s.range = 5;
    s.style = 1;
    s.freq = "07.100000";
    s.center = 1;
    s.format = 1;
    panel.ApplySettings(s);
    EXPECT_EQ(panel.ThreshCombo()->currentIndex(), 4);
    EXPECT_EQ(panel.RangeCombo()->currentIndex(), 5);
    EXPECT_FALSE(panel.Plot()->Solid());
    EXPECT_FALSE(panel.Plot()->LogScale());
    EXPECT_FALSE(panel.TrackReceiver());
    EXPECT_FALSE(panel.CenterEdit()->isHidden());

    sweep::SweepSettings bad;
    bad.thresh = 8;
    bad.range = -1;
    bad.style = 2;
    bad.center = 7;
    bad.format = 99;
    bad.freq = "07.100000";
    panel.ApplySettings(bad);
    sweep::SweepSettings out;
    panel.CaptureSettings(out);
    EXPECT_EQ(out.thresh, 4);
    EXPECT_EQ(out.range, 5);
    EXPECT_EQ(out.style, 1);
    EXPECT_EQ(out.center, 1);
    EXPECT_EQ(out.format, 1);
    EXPECT_EQ(out.freq, "07.100000");
}

// ---- the plot ----

class SweepPlotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        data.m_SweepStartFreq = 9.5;
        data.m_SweepStepFreq = 5000.0;
        data.g_pix = 5;
        data.m_SweepEndFreq = 9.8;
        data.hasWindow = true;
        plot.resize(360, 120);
    }
    // Every column holds level s.
    void Fill(unsigned s, int full = 300) {
        data.Sarray.fill(static_cast<uint16_t>(s));
        data.fullindex = full;
    }
    QImage Render() { return plot.Picture(1.0).convertToFormat(QImage::Format_RGB32); }
    static std::vector<int> WhiteRows(const QImage& img, int x, int top, int bottom) {
        std::vector<int> rows;
        for (int y = top; y < bottom; ++y)
            if (img.pixelColor(x, y) == QColor(Qt::white))
                rows.push_back(y);
        return rows;
    }
    QPoint At(int column, int height) const {
        const QRect r = plot.PlotRect();
        return QPoint(r.left() + column, r.top() + r.height() - height);
    }

    sweep::SweepData data;
    CSweepWnd plot{data};
};

TEST_F(SweepPlotTest, PlotPlacementFollowsTheWindowWidth) {
    EXPECT_EQ(CSweepWnd::PlotRectFor(QSize(300, 120)), QRect(0, 20, 300, 80));
    EXPECT_EQ(CSweepWnd::PlotRectFor(QSize(340, 120)), QRect(20, 20, 300, 80));
    // A larger window stretches the plot, keeping room for the labels.
    const QRect big = CSweepWnd::PlotRectFor(QSize(760, 440));
    EXPECT_EQ(big.width(), 700);
    EXPECT_EQ(big.height(), 400);
}

// The receiver's marker on a station passes behind the station's name; the name
// stays whole.
TEST_F(SweepPlotTest, TheMarkerPassesBehindAStationsName) {
    Fill(300);
    plot.SetStationMarks({{9.65, QStringLiteral("Radio Kashmir")}});
    const QVector<widgets::TextBox> labels = plot.StationLabels();
    ASSERT_EQ(labels.size(), 1);
    // The marker right through the middle of the name.
    const QRectF ink = widgets::InkBounds(labels.front());
    const QRect r = plot.PlotRect();
    const double column = (ink.center().x() - r.left()) * CSweepWnd::kPlotWidth / r.width();
    plot.SetIndicator(9.5 + column * 0.001);
    const QImage img = Render();
    const QRect inside = ink.toAlignedRect().adjusted(1, 1, -1, -1);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ASSERT_NE(img.pixelColor(x, y), QColor(0, 0, 200)) << x << "," << y;
    // Above and below the name the marker is drawn.
    bool marker = false;
    for (int x = inside.left(); x <= inside.right(); ++x)
        marker = marker || img.pixelColor(x, r.bottom() - 2) == QColor(0, 0, 200);
    EXPECT_TRUE(marker);
}

TEST_F(SweepPlotTest, SampleHeightsOnEveryScaleAndStyle) {
    // S9 (2304): 36 pixels logarithmic, 18 linear line, 4 linear solid.
    EXPECT_EQ(CSweepWnd::SampleHeight(2304, true, true), 36);
    EXPECT_EQ(CSweepWnd::SampleHeight(2304, true, false), 36);
    EXPECT_EQ(CSweepWnd::SampleHeight(2304, false, false), 18);
    EXPECT_EQ(CSweepWnd::SampleHeight(2304, false, true), 4);

    struct Case {
        bool log, solid;
        int topRow;     // the highest white pixel of a column
        bool toBottom;  // a bar down to the plot bottom
    };
    Fill(2304);
    const int x = plot.PlotRect().left() + 100;
    for (const Case c : {Case{true, true, 64, true}, Case{true, false, 64, false},
                         Case{false, true, 96, true}, Case{false, false, 82, false}}) {
        plot.SetLogScale(c.log);
        plot.SetSolid(c.solid);
        const std::vector<int> rows = WhiteRows(Render(), x, 20, 100);
        ASSERT_FALSE(rows.empty()) << c.log << c.solid;
        EXPECT_EQ(rows.front(), c.topRow) << c.log << c.solid;
        EXPECT_EQ(rows.back() == 99, c.toBottom) << c.log << c.solid;
    }
}

// The linear line joins each column to the previous column's level without lighting
// that level again: a flat pass lights exactly one pixel in every column but the first,
// and nothing in column 0. Raw readings of 4 and of 2 to the ninth (levels 512 and 2304).
TEST_F(SweepPlotTest, LinearLineLightsOnePixelPerColumnOfAFlatPass) {
    plot.SetLogScale(false);
    plot.SetSolid(false);
    const int left = plot.PlotRect().left();
    const int bottom = plot.PlotRect().top() + plot.PlotRect().height();
    for (const unsigned level : {512u, 2304u}) {
        Fill(level);
        const QImage img = Render();
        const int row = bottom - CSweepWnd::SampleHeight(level, false, false);
        EXPECT_TRUE(WhiteRows(img, left, 0, bottom + 1).empty()) << level;
        for (int column = 1; column < 300; ++column) {
            ASSERT_EQ(WhiteRows(img, left + column, 0, bottom + 1), std::vector<int>{row})
                << "level " << level << ", column " << column;
        }
    }
}

TEST_F(SweepPlotTest, ColumnZeroAndUnfilledColumnsAreNotDrawn) {
    const int left = plot.PlotRect().left();
    for (int full : {0, 1}) {
        Fill(2304, full);
        EXPECT_TRUE(WhiteRows(Render(), left, 20, 100).empty()) << full;
    }
    Fill(2304, 120);
    const QImage img = Render();
    EXPECT_TRUE(WhiteRows(img, left, 64, 100).empty());
    EXPECT_FALSE(WhiteRows(img, left + 1, 64, 100).empty());
    EXPECT_FALSE(WhiteRows(img, left + 119, 64, 100).empty());
    EXPECT_TRUE(WhiteRows(img, left + 120, 64, 100).empty());
}

TEST_F(SweepPlotTest, MarkerShowsTheReceiverInsideTheWindowOnly) {
    const QColor blue(0, 0, 200);
    const int left = plot.PlotRect().left();
    const auto blueColumns = [&] {
        std::vector<int> xs;
        const QImage img = Render();
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, 60) == blue)
                xs.push_back(x);
        return xs;
    };
    plot.SetIndicator(9.65);  // column 150
    const std::vector<int> xs = blueColumns();
    ASSERT_FALSE(xs.empty());
    EXPECT_LE(xs.front(), left + 150);
    EXPECT_GE(xs.back(), left + 150);
    EXPECT_LE(xs.size(), 3u);
    for (double outside : {9.5, 9.49, 9.8, 10.0}) {
        plot.SetIndicator(outside);
        EXPECT_TRUE(blueColumns().empty()) << outside;
    }
}

TEST_F(SweepPlotTest, ReadoutTexts) {
    EXPECT_EQ(plot.ReadoutText(9.65, 30), "Log Scale  F= 09.650000 MHz    SS=  30 dB");
    plot.SetLogScale(false);
    EXPECT_EQ(plot.ReadoutText(9.65, 30), "Linear Scale  F= 09.650000 MHz    SS= 0.3750");
    // The crosshair is drawn in red where the mouse is.
    plot.SetLogScale(true);
    QMouseEvent move(QEvent::MouseMove, At(100, 35), plot.mapToGlobal(At(100, 35)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&plot, &move);
    const QImage img = Render();
    EXPECT_EQ(img.pixelColor(At(100, 35).x(), 25), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(At(205, 35)), QColor(255, 0, 0));
}

TEST_F(SweepPlotTest, OnlyTheLeftButtonTunesAndOnlyInsideTheWindow) {
    QSignalSpy picked(&plot, &CSweepWnd::frequencyPicked);
    // Before any sweep the axis stands for nothing: no tuning.
    data.hasWindow = false;
    QTest::mouseClick(&plot, Qt::LeftButton, {}, At(150, 40));
    EXPECT_EQ(picked.count(), 0);
    data.hasWindow = true;

    QTest::mouseClick(&plot, Qt::LeftButton, {}, At(150, 40));
    ASSERT_EQ(picked.count(), 1);
    EXPECT_NEAR(plot.GetIndicatorFrequency(), 9.65, 1e-9);
    QTest::mouseClick(&plot, Qt::RightButton, {}, At(10, 40));
    EXPECT_EQ(picked.count(), 1);

    // Moves with Shift or Ctrl held do not tune.
    for (Qt::KeyboardModifier key : {Qt::ShiftModifier, Qt::ControlModifier}) {
        QMouseEvent move(QEvent::MouseMove, At(60, 40), plot.mapToGlobal(At(60, 40)), Qt::NoButton,
                         Qt::NoButton, key);
        QApplication::sendEvent(&plot, &move);
    }
    EXPECT_EQ(picked.count(), 1);

    // A drag with the left button tunes along, and past the plot's edge it stops at
    // the last column.
    const auto drag = [&](QPoint p) {
        QMouseEvent move(QEvent::MouseMove, p, plot.mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&plot, &move);
    };
    drag(At(200, 40));
    EXPECT_NEAR(plot.GetIndicatorFrequency(), 9.7, 1e-9);
    drag(At(200, 40) + QPoint(500, 300));
    EXPECT_NEAR(plot.GetIndicatorFrequency(), 9.5 + 299 * 0.001, 1e-9);
    drag(QPoint(-400, 10));
    EXPECT_NEAR(plot.GetIndicatorFrequency(), 9.5, 1e-9);
    EXPECT_EQ(picked.count(), 4);

    // A window at the bottom of the coverage never picks below 0 MHz.
    data.m_SweepStartFreq = 0.0;
    drag(QPoint(-400, 10));
    EXPECT_GE(plot.GetIndicatorFrequency(), 0.0);
}

TEST_F(SweepPlotTest, GrowsWithItsWindowAndDrawsSharpAtHighDensity) {
    Fill(2304);
    plot.resize(720, 260);
    const QRect r = plot.PlotRect();
    EXPECT_EQ(r, QRect(30, 20, 660, 220));
    // The S9 bar keeps its share of the plot height (36 of 80).
    const std::vector<int> rows = WhiteRows(Render(), r.left() + 330, r.top(), r.bottom() + 1);
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(r.bottom() + 1 - rows.front(), 36 * 220 / 80.0, 1.0);
    const QImage sharp = plot.Picture(2.0);
    EXPECT_EQ(sharp.size(), QSize(1440, 520));
    EXPECT_DOUBLE_EQ(sharp.devicePixelRatio(), 2.0);
}

TEST_F(SweepPlotTest, MemoryStationsInsideTheWindowAreMarkedWithTheirNames) {
    const QColor mark(255, 210, 0);
    const auto markColumns = [&] {
        std::vector<int> xs;
        const QImage img = Render();
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, 22) == mark)
                xs.push_back(x);
        return xs;
    };
    EXPECT_TRUE(markColumns().empty());
    plot.SetStationMarks({{9.58, "Radio A"}, {9.9, "Outside"}, {9.2, "Below"}});
    const std::vector<int> xs = markColumns();
    const int x = plot.PlotRect().left() + 80;  // 9.58 MHz
    ASSERT_FALSE(xs.empty());
    EXPECT_EQ(xs.front(), x);
    // Only the one inside the window, and its name beside it (pixels of the mark's
    // colour to the right of the line, below the tick).
    const QImage img = Render();
    int named = 0;
    for (int y = 26; y < 45; ++y)
        for (int dx = 2; dx < 40; ++dx) {
            const QColor c = img.pixelColor(x + dx, y);
            named += c.red() > 120 && c.green() > 90 && c.blue() < 60;
        }
    EXPECT_GT(named, 10);
    for (int px : xs)
        EXPECT_LT(px, x + 45);
}

// The plot's labels, measured with the font's metrics: on every band and at the default
// and a large size, no two labels touch and each stays inside the window; station
// names stay inside the plot, in rows, whole or shortened with an ellipsis.
TEST_F(SweepPlotTest, LabelsNeverRunTogetherAndNamesStayInsideThePlot) {
    struct Case {
        double start, stepHz;
        int pix;
        QSize size;
        bool log;
    } cases[] = {
        {0.53, 10000, 2, {360, 130}, true},   // medium wave, 1.5 MHz wide
        {9.5, 5000, 5, {360, 130}, true},     // 31 m, the default width
        {14.76, 10000, 2, {360, 130}, true},  // above 10 MHz: wider labels
        {29.2, 5000, 2, {360, 130}, false},   // linear levels
        {144.0, 10000, 2, {360, 130}, true},  // 2 m: the widest labels
        {14.76, 10000, 2, {760, 440}, true},  // a large window
    };
    for (const Case& c : cases) {
        data.m_SweepStartFreq = c.start;
        data.m_SweepStepFreq = c.stepHz;
        data.g_pix = c.pix;
        plot.resize(c.size);
        plot.SetLogScale(c.log);
        const double span = 300 * data.ColumnSpacing();
        plot.SetStationMarks({{c.start + span * 0.30, "China Radio International"},
                              {c.start + span * 0.31, "WRMI"},
                              {c.start + span * 0.32, "BBC World Service"},
                              {c.start + span * 0.33, "Radio Exterior de Espana"},
                              {c.start + span * 0.97, "Voice of Turkey"}});
        const QVector<widgets::TextBox> boxes = plot.TextBoxes();
        const std::string which = std::to_string(c.start) + " at " + std::to_string(c.size.width());
        ASSERT_GE(boxes.size(), 4) << which;
        for (int i = 0; i < boxes.size(); ++i) {
            const QRectF ink = widgets::InkBounds(boxes[i]);
            EXPECT_TRUE(QRectF(plot.rect()).contains(ink))
                << which << ": \"" << boxes[i].text.toStdString() << "\" leaves the window";
            for (int j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(ink.adjusted(-1, -1, 1, 1).intersects(widgets::InkBounds(boxes[j])))
                    << which << ": \"" << boxes[i].text.toStdString() << "\" touches \""
                    << boxes[j].text.toStdString() << "\"";
        }
        const QVector<widgets::TextBox> names = plot.StationLabels();
        EXPECT_GE(names.size(), 3) << which;  // the crowded four share rows
        for (const widgets::TextBox& n : names) {
            EXPECT_TRUE(QRectF(plot.PlotRect()).contains(widgets::InkBounds(n)))
                << which << ": " << n.text.toStdString();
            const bool whole = n.text == "China Radio International" || n.text == "WRMI" ||
                               n.text == "BBC World Service" ||
                               n.text == "Radio Exterior de Espana" || n.text == "Voice of Turkey";
            EXPECT_TRUE(whole || n.text.endsWith(QChar(0x2026))) << n.text.toStdString();
        }
    }
}

// Before any sweep the axis shows the window the next sweep would cover: around the
// receiver while the panel tracks it, around the typed centre otherwise.
TEST_F(SweepPanelTest, BeforeTheFirstSweepTheAxisShowsTheNextWindow) {
    const auto centre = [this] { return panel.Plot()->Axis().ColumnFrequency(150); };
    EXPECT_NEAR(centre(), 14.2, 1e-9);
    receiver = 9.6;
    panel.SetIndicator(9.6);
    EXPECT_NEAR(centre(), 9.6, 1e-9);
    EXPECT_NEAR(panel.Plot()->Axis().ColumnFrequency(300) - panel.Plot()->Axis().ColumnFrequency(0),
                0.3, 1e-9);                   // "300 kHz"
    panel.CenterCombo()->setCurrentIndex(1);  // "Manual Setting"
    emit panel.CenterCombo()->activated(1);
    panel.CenterEdit()->setText("7.100000");
    panel.OnChangeStartFreq();
    EXPECT_NEAR(centre(), 7.1, 1e-9);
    receiver = 11.7;
    panel.SetIndicator(11.7);
    EXPECT_NEAR(centre(), 7.1, 1e-9);
    // A sweep's own window takes over.
    data.m_SweepStartFreq = 5.9;
    data.hasWindow = true;
    EXPECT_NEAR(panel.Plot()->Axis().ColumnFrequency(0), 5.9, 1e-9);
    EXPECT_TRUE(panel.Plot()->Description().startsWith("5.900000 to "));
}

// ---- saving a pass ----

TEST_F(SweepPanelTest, SavesThePassAsPictureAndTableAndSaysWhySavingFailed) {
    QTemporaryDir dir;
    QString asked;
    QStringList errors;
    QString answer;
    panel.SetFileDialogs({[&](const QString& suffix, const QString&) {
                              asked = suffix;
                              return answer;
                          },
                          [&](const QString& text) { errors << text; }});
    // Nothing measured yet: nothing to save, nothing asked.
    emit panel.Plot()->saveTableRequested();
    EXPECT_TRUE(asked.isEmpty());

    data.m_SweepStartFreq = 9.5;
    data.m_SweepStepFreq = 5000.0;
    data.g_pix = 5;
    data.hasWindow = true;
    for (int i = 0; i < 300; ++i)
        data.Sarray[i] = static_cast<uint16_t>(i < 150 ? 300 : 2304);
    data.fullindex = 300;

    answer = dir.filePath("pass.csv");
    emit panel.Plot()->saveTableRequested();
    EXPECT_EQ(asked, "csv");
    QFile csv(answer);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = csv.readAll().split('\n');
    ASSERT_EQ(rows.size(), 62);  // header, 60 points, and the empty text after the last line end
    EXPECT_EQ(rows[0], "Frequency (MHz),Level,S units\r");
    EXPECT_EQ(rows[1], "9.500000,300,1.17\r");
    EXPECT_EQ(rows[60], "9.795000,2304,9.00\r");

    answer = dir.filePath("pass.png");
    emit panel.Plot()->savePictureRequested();
    EXPECT_EQ(asked, "png");
    QImage png(answer);
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(),
              panel.Plot()->size() * std::max<qreal>(1.0, panel.Plot()->devicePixelRatioF()));
    EXPECT_TRUE(errors.isEmpty());

    // A folder that does not exist: a message, and the old file stays.
    answer = dir.filePath("missing/pass.csv");
    emit panel.Plot()->saveTableRequested();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("missing/pass.csv")) << errors[0].toStdString();
    // Cancel writes nothing.
    answer.clear();
    emit panel.Plot()->savePictureRequested();
    EXPECT_EQ(errors.size(), 1);
}

}  // namespace
