// Dial scale (tape, labels, band strips, pointer, drag, double click) and slider
// (mapping, end zones, notifications, thumb).
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cmath>
#include <memory>

#include "WidgetTestSupport.h"
#include "ui/widgets/CScale.h"
#include "ui/widgets/CSlider.h"

namespace {

// Checks both widgets from outside: by the pixels they paint, the values their getters return and
// the signals they emit under synthetic mouse events. The fixtures build a fresh widget for each
// test, so a test starts from a known state: the scale at 7.1, the slider at 63. The scale tests
// rest on one mapping: column 199 shows the indicator and one column is one unit, so at 7.1 and
// zoom 1 column x shows 6901 + x. The colours here must equal the painted ones exactly, because
// the pixel scans allow no tolerance.
const QColor kLabel(190, 190, 190), kTick(0, 192, 0), kBand(0, 0, 192), kName(0, 192, 192),
    kPointer(255, 0, 0);

// The front panel's dial: 400 x 25 at zoom 1, with plain (not smoothed) text so
// the label colour is exact.
class ScaleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wtest::App();
        scale = std::make_unique<CScale>();
        // The id 358 comes back as the first argument of slid, which the drag test checks.
        scale->Create(QRect(0, 0, 400, 25), nullptr, 358, 200.0f);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(14);
        font.setStyleStrategy(QFont::NoAntialias);
        scale->SetFont(font);
        scale->SetIndicator(7.1);
    }
    // Top row of the green tick in column x (h - 4 when there is none).
    int TickTop(const QImage& img, int x) {
        // RowsWith scans from the top, so the first entry is the tick's upper end. The fallback 21
        // is the base row, so a missing tick reads as one of length zero.
        const auto rows = wtest::RowsWith(img, kTick, x);
        return rows.empty() ? 21 : rows.front();
    }
    std::unique_ptr<CScale> scale;
};

TEST_F(ScaleTest, LabelsTicksAndPointerAt7100kHz) {
    const QImage img = wtest::Render(*scale);
    // Labels 7.0, 7.1, 7.2 centred on 99, 199, 299 (their upper rows, above the ticks).
    const auto centres = wtest::RunCentres(wtest::ColumnsWith(img, kLabel, 0, 8), 8);
    // Gaps of up to 8 columns join the characters of one label into one run, while labels 100
    // columns apart stay separate. The assertion is fatal because the lines below index three
    // entries.
    ASSERT_EQ(centres.size(), 3u);
    EXPECT_NEAR(centres[0], 99, 1.5);
    EXPECT_NEAR(centres[1], 199, 1.5);
    EXPECT_NEAR(centres[2], 299, 1.5);
    // Tick lengths: base 21; 100 kHz from 21 - 12, 50 from 21 - 8, 10 from 21 - 6,
    // even from 21 - 3, odd none.
    EXPECT_EQ(TickTop(img, 99), 9);    // 7000
    EXPECT_EQ(TickTop(img, 149), 13);  // 7050
    EXPECT_EQ(TickTop(img, 109), 15);  // 7010
    EXPECT_EQ(TickTop(img, 101), 18);  // 7002
    EXPECT_EQ(TickTop(img, 102), 21);  // 7003
    // The pointer: column 199 from (25 - 4) / 2 down to the base.
    const auto red = wtest::RowsWith(img, kPointer, 199);
    ASSERT_FALSE(red.empty());
    // (25 - 4) / 2 is 10 in whole numbers, and the last red row is 20, just above base row 21.
    EXPECT_EQ(red.front(), 10);
    EXPECT_EQ(red.back(), 20);
    EXPECT_TRUE(wtest::RowsWith(img, kPointer, 198).empty());
}

TEST_F(ScaleTest, LabelTextsAtEachZoom) {
    struct Case {
        int64_t v;
        int zoom;
        const char* text;
    } cases[] = {
        {7100, 1, "7.1"},       {14300, 1, "14.3"}, {70900, 10, "7.09"},
        {701100, 100, "7.011"}, {7100, 5, ""},      {100, 1, "0.1"},
    };
    // The value counts steps of 1 / zoom kHz, so the label in MHz is v / (1000 * zoom): 70900 at
    // zoom 10 is 7090 kHz, shown as "7.09".
    for (const Case& c : cases)
        EXPECT_EQ(CScale::TickLabel(c.v, c.zoom).toStdString(), c.text) << c.v;
}

TEST_F(ScaleTest, BandStripsAndNamesFromTheBandList) {
    std::vector<ScaleBand> bands(1000);
    for (size_t i = 0; i < bands.size(); ++i)  // many bands far away
        bands[i] = {20.0 + i * 0.01, 20.005 + i * 0.01, QStringLiteral("far")};
    // The one visible band comes last, behind 1000 entries that start at 20.0, far right of the
    // 6.901 to 7.300 on show, so the drawing must not stop at the first entries.
    bands.push_back({7.0, 7.2, QStringLiteral("40m")});
    scale->SetBands(bands);
    const QImage img = wtest::Render(*scale);
    const int strip = 21 - 25 / 3;                    // 13
    // The probed columns stand for odd kHz, which have no tick, so no green can cover the strip
    // colour.
    EXPECT_TRUE(wtest::Is(img, 100, strip, kBand));   // 7001
    EXPECT_TRUE(wtest::Is(img, 298, strip, kBand));   // 7199
    EXPECT_FALSE(wtest::Is(img, 300, strip, kBand));  // 7201
    EXPECT_FALSE(wtest::Is(img, 50, strip, kBand));
    const auto name = wtest::ColumnsWith(img, kName, 0, 24);
    ASSERT_FALSE(name.empty());
    EXPECT_NEAR((name.front() + name.back()) / 2.0, 199, 2.0);
}

TEST_F(ScaleTest, NoLabelsOrLongTicksAtOrBelowZero) {
    scale->SetIndicator(0.05);  // columns show -147 ... 248
    const QImage img = wtest::Render(*scale);
    EXPECT_EQ(TickTop(img, 49), 13);   // -100: a 50 tick, not a 100 one
    EXPECT_EQ(TickTop(img, 149), 13);  // 0
    EXPECT_EQ(TickTop(img, 50), 21);   // -99: odd, no tick
    EXPECT_EQ(TickTop(img, 51), 18);   // -98: even
    EXPECT_EQ(TickTop(img, 249), 9);   // 100
    const auto labels = wtest::ColumnsWith(img, kLabel, 0, 8);
    ASSERT_FALSE(labels.empty());
    // Labels for -100 or 0 would be centred near columns 49 and 149, so one of them would bring
    // the first label column below 200.
    EXPECT_GT(labels.front(), 200);  // only "0.1"
}

TEST_F(ScaleTest, DraggingWithTheLeftButtonMovesOneUnitPerPixel) {
    struct Case {
        int zoom;
        double perPixel;
    } cases[] = {{1, 0.001}, {10, 0.0001}, {100, 0.00001}};
    for (const Case& c : cases) {
        scale->SetZoom(c.zoom);
        scale->SetIndicator(7.1);
        QSignalSpy slid(scale.get(), &CScale::slid);
        wtest::Press(scale.get(), {100, 10});
        wtest::Move(scale.get(), {101, 10}, Qt::LeftButton);
        EXPECT_NEAR(scale->GetIndicatorFrequency(), 7.1 - c.perPixel, 1e-12) << c.zoom;
        EXPECT_EQ(slid.count(), 0);  // posted, not sent
        QCoreApplication::processEvents();
        ASSERT_EQ(slid.count(), 1);
        EXPECT_EQ(slid.at(0).at(0).toInt(), 358);
        wtest::Move(scale.get(), {96, 10}, Qt::LeftButton);
        // From column 101 to 96 is five pixels left, which raises the frequency by five steps;
        // with the one step lost before, the net is four above 7.1.
        EXPECT_NEAR(scale->GetIndicatorFrequency(), 7.1 + 4 * c.perPixel, 1e-12) << c.zoom;
        // Delivers the posted slid of the second move now; left in the queue, it would reach the
        // next round's spy and make its count 2.
        QCoreApplication::processEvents();
    }
}

TEST_F(ScaleTest, DraggingWithAnotherButtonOrShiftOrCtrlDoesNothing) {
    wtest::Press(scale.get(), {100, 10});
    QSignalSpy slid(scale.get(), &CScale::slid);
    wtest::Move(scale.get(), {110, 10}, Qt::LeftButton | Qt::RightButton);
    wtest::Move(scale.get(), {120, 10}, Qt::LeftButton, Qt::ShiftModifier);
    wtest::Move(scale.get(), {130, 10}, Qt::LeftButton, Qt::ControlModifier);
    wtest::Move(scale.get(), {140, 10}, Qt::NoButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(slid.count(), 0);
    EXPECT_DOUBLE_EQ(scale->GetIndicatorFrequency(), 7.1);
    // The origin stayed at the press: the next real drag step counts from there.
    wtest::Move(scale.get(), {98, 10}, Qt::LeftButton);
    // Two pixels left of the press at 100 gives 7.1 + 0.002. Had an ignored move shifted the
    // origin to 140, the result would be 7.142.
    EXPECT_NEAR(scale->GetIndicatorFrequency(), 7.102, 1e-12);
}

TEST_F(ScaleTest, DoubleClickPicksWholeKilohertz) {
    struct Case {
        int zoom;
        double mhz;
        int x;
        double khz;
    } cases[] = {
        {1, 7.1, 250, 7151}, {10, 7.1, 250, 7105}, {100, 7.1, 250, 7100},
        {10, 7.1, 0, 7080},  {1, 0.05, 10, 0},  // left of zero gives 0
    };
    // The result is cut to whole kHz, not rounded: at zoom 100, column 250 is 51 steps right of
    // the pointer, so 710051 / 100 = 7100.51 gives 7100. In the last case column 10 stands for 50
    // - 189 = -139, which becomes 0.
    for (const Case& c : cases) {
        scale->SetZoom(c.zoom);
        scale->SetIndicator(c.mhz);
        QSignalSpy clicked(scale.get(), &CScale::clicked);
        wtest::DoubleClick(scale.get(), {c.x, 10});
        ASSERT_EQ(clicked.count(), 1);  // sent at once
        EXPECT_DOUBLE_EQ(scale->GetPointFrequency(), c.khz) << c.zoom << " " << c.x;
    }
}

// The front panel's volume slider: 20 x 115, limits 0 ... 63.
class SliderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wtest::App();
        slider = std::make_unique<CSlider>();
        slider->Create(QRect(0, 0, 20, 115), nullptr, 360, 0);
        slider->SetSliderLimits(0, 63);
        slider->SetSliderPos(63);
        // Created last, so the spy records only what the test itself causes.
        spy = std::make_unique<QSignalSpy>(slider.get(), &CSlider::settingChanged);
    }
    std::unique_ptr<CSlider> slider;
    // Declared after the slider, so it is destroyed first, while the object it watches still
    // exists.
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(SliderTest, PressesMapToSettingsWithSnappingEndZones) {
    struct Case {
        int y;
        int setting;
    } cases[] = {
        {0, 63}, {5, 63}, {6, 59}, {57, 31}, {109, 3}, {110, 0}, {114, 0},
    };
    // Between the end zones the settings follow (115 - y) * 63 / 115, cut to a whole number: y = 6
    // gives 59.7, so 59. At y = 5 that would be 60 and at y = 110 it would be 2, but the zones
    // snap them to 63 and 0.
    for (const Case& c : cases) {
        wtest::Press(slider.get(), {10, c.y});
        wtest::Release(slider.get(), {10, c.y});
        EXPECT_EQ(slider->GetSetting(), c.setting) << c.y;
        // Takes the entry out of the spy, so the next round cannot read an old notification in
        // place of its own.
        EXPECT_EQ(spy->takeLast().at(1).toInt(), c.setting) << c.y;
    }
    EXPECT_EQ(slider->SettingToPoint(0), 115);
    EXPECT_EQ(slider->SettingToPoint(63), 0);
    // The way back runs from the bottom up: 115 - 31 * 115 / 63 is 58.4, so 58. It is not an exact
    // inverse, since a press at 57 also gives 31.
    EXPECT_EQ(slider->SettingToPoint(31), 58);
}

TEST_F(SliderTest, NotifiesOncePerPressAndPerMoveInsideNotOnRelease) {
    wtest::Press(slider.get(), {10, 50});
    wtest::Move(slider.get(), {10, 60}, Qt::LeftButton);
    wtest::Move(slider.get(), {10, 70}, Qt::LeftButton);
    wtest::Move(slider.get(), {40, 80}, Qt::LeftButton);  // outside: nothing
    wtest::Release(slider.get(), {40, 80});
    // One for the press and two for the moves inside; x = 40 lies beyond the 20 pixel width, and
    // the release adds none.
    ASSERT_EQ(spy->count(), 3);
    EXPECT_EQ(spy->at(0).at(0).toInt(), 360);
    EXPECT_EQ(slider->ThumbPoint().y(), 70);            // the last point inside
    wtest::Move(slider.get(), {10, 20}, Qt::NoButton);  // a plain hover
    EXPECT_EQ(spy->count(), 3);
    // With Shift held, a move inside notifies even though no button is down.
    wtest::Move(slider.get(), {10, 20}, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(spy->count(), 4);
}

TEST_F(SliderTest, SetSliderPosStoresWithoutNotifyingAndTheThumbStaysInside) {
    slider->SetSliderPos(-5);
    EXPECT_EQ(slider->GetSetting(), 0);
    // A value above the upper limit of 63 is kept as given, unlike the -5 above, which became 0;
    // only the drawn thumb is held inside.
    slider->SetSliderPos(100);
    EXPECT_EQ(slider->GetSetting(), 100);
    EXPECT_EQ(spy->count(), 0);
    const QImage img = wtest::Render(*slider);
    EXPECT_EQ(slider->ThumbPoint().y(), 6);
    // Thumb rows 6 - 7 ... 6 + 6, filled grey; a mark below it at 5 + 2 * 7.
    EXPECT_TRUE(wtest::Is(img, 8, 10, QColor(128, 128, 128)));
    // Row 19 is clear of the thumb, which ends at row 12; the mark is dark at its left and light
    // at its right.
    EXPECT_TRUE(wtest::Is(img, 8, 19, QColor(63, 63, 63)));
    EXPECT_TRUE(wtest::Is(img, 12, 19, QColor(192, 192, 192)));
    EXPECT_TRUE(wtest::Is(img, 0, 60, QColor(128, 128, 128)));
    EXPECT_TRUE(wtest::Is(img, 19, 60, QColor(255, 255, 255)));
}

}  // namespace
