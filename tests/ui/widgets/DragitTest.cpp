// Drag control (RIT / PBT): tape and labels, bar and marker, value per pixel, and
// the press, drag, double click and right click.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>

#include "WidgetTestSupport.h"
#include "ui/widgets/CDragit.h"
#include "ui/widgets/TextFit.h"

namespace {

const QColor kTick(0, 192, 0), kLabel(190, 190, 190), kBlue(0, 0, 255);

// The front panel's RIT control: 116 x 29, -9999 ... 9999, zoom 8.
class DragitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wtest::App();
        drag = std::make_unique<CDragit>();
        drag->Create(QRect(0, 0, 116, 29), nullptr, 382, 200.0f);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(14);
        font.setStyleStrategy(QFont::NoAntialias);
        drag->SetFont(font);
        drag->SetLimits(-9999, 9999);
        drag->SetZoom(8);
        drag->SetIndicator(0.0);
        clicked = std::make_unique<QSignalSpy>(drag.get(), &CDragit::clicked);
        slid = std::make_unique<QSignalSpy>(drag.get(), &CDragit::slid);
    }
    int TickTop(const QImage& img, int x) {
        const auto rows = wtest::RowsWith(img, kTick, x);
        for (int y : rows)
            if (y > 14)  // below the bar
                return y;
        return 25;
    }
    std::unique_ptr<CDragit> drag;
    std::unique_ptr<QSignalSpy> clicked, slid;
};

TEST_F(DragitTest, TapeShowsMinus400Zero400At7_57_107) {
    EXPECT_EQ(drag->FirstTapeValue(), -440);
    const QImage img = wtest::Render(*drag);
    // Base 25: every tenth tick from 25 - 3, every other column from 25 - 1; a
    // labelled tick (from 25 - 7) stops under its label like the tenth ticks.
    EXPECT_EQ(TickTop(img, 17), 22);
    EXPECT_EQ(TickTop(img, 97), 22);
    EXPECT_EQ(TickTop(img, 7), 22);
    EXPECT_EQ(TickTop(img, 9), 24);
    EXPECT_EQ(TickTop(img, 8), 25);  // no tick in even columns
    // The labels sit between the bar (its edge in row 9) and the ticks: their digits'
    // upper rows, above the minus: "0" centred on 57, and the texts at 7 and 107
    // reaching in from the edges.
    const auto label = wtest::ColumnsWith(img, kLabel, 11, 13);
    const auto runs = wtest::RunCentres(label, 3);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_NEAR(runs[1], 57, 1.5);
    EXPECT_LT(label.front(), 12);
    EXPECT_GT(label.back(), 104);
    EXPECT_TRUE(wtest::ColumnsWith(img, kLabel, 10, 10).empty());
    // The end labels keep the full face and move inwards: the minus of "-400" is drawn
    // whole, two black columns clear of the frame, left of the label's first digit; the
    // last digit of "400" as far from the right edge.
    const auto withMinus = wtest::ColumnsWith(img, kLabel, 11, 21);
    ASSERT_FALSE(withMinus.empty());
    EXPECT_GE(withMinus.front(), 4);
    EXPECT_LT(withMinus.front(), label.front() - 2);
    EXPECT_LE(withMinus.back(), 111);
    // No tick reaches a label's ink, nor the row under it.
    for (const widgets::TextBox& box : drag->TextBoxes()) {
        const QRect ink = widgets::InkBounds(box).toAlignedRect();
        for (int x = ink.left(); x <= ink.right(); ++x)
            for (int y : wtest::RowsWith(img, kTick, x))
                if (y > 9) {
                    EXPECT_GT(y, ink.bottom() + 1) << box.text.toStdString() << " at " << x;
                }
    }
    // The pointer in column (116 - 2) / 2 from 25 / 2 down to the base, behind the "0".
    const auto red = wtest::RowsWith(img, QColor(255, 0, 0), 57);
    ASSERT_FALSE(red.empty());
    EXPECT_GE(red.front(), 12);
    EXPECT_EQ(red.back(), 24);
    // It passes behind the "0" under it: no red where the digit's ink is.
    for (const widgets::TextBox& box : drag->TextBoxes()) {
        const QRect ink = widgets::InkBounds(box).toAlignedRect();
        for (int y = ink.top(); y <= ink.bottom(); ++y)
            for (int x = ink.left(); x <= ink.right(); ++x)
                EXPECT_FALSE(wtest::Is(img, x, y, QColor(255, 0, 0)))
                    << box.text.toStdString() << " at " << x << "," << y;
    }
}

TEST_F(DragitTest, BarAndMarker) {
    EXPECT_DOUBLE_EQ(drag->ValuePerPixel(), 178.0);
    EXPECT_EQ(drag->BarRect(), QRect(QPoint(2, 2), QPoint(113, 9)));
    EXPECT_EQ(drag->MarkerX(), 58);
    const QImage img = wtest::Render(*drag);
    EXPECT_TRUE(wtest::Is(img, 30, 5, QColor(192, 192, 192)));
    EXPECT_TRUE(wtest::Is(img, 30, 2, kTick));
    EXPECT_TRUE(wtest::Is(img, 30, 9, kTick));
    // The blue frame (56, 2)-(60, 10).
    EXPECT_TRUE(wtest::Is(img, 56, 5, kBlue));
    EXPECT_TRUE(wtest::Is(img, 59, 5, kBlue));
    EXPECT_TRUE(wtest::Is(img, 57, 2, kBlue));
    EXPECT_FALSE(wtest::Is(img, 57, 5, kBlue));
    drag->SetIndicator(9999);
    EXPECT_EQ(drag->MarkerX(), 114);
}

TEST_F(DragitTest, TapeRoundsDownToTheZoomForPowersOfTwo) {
    struct Case {
        int zoom;
        double value;
        int64_t first;
    } cases[] = {
        {8, 3, -440}, {8, -3, -448}, {1, 3, -52}, {5, 3, -272}, {32, 100, -1664},
    };
    for (const Case& c : cases) {
        drag->SetZoom(c.zoom);
        drag->SetIndicator(c.value);
        EXPECT_EQ(drag->FirstTapeValue(), c.first) << c.zoom << " " << c.value;
    }
}

TEST_F(DragitTest, PressOnTheBarPicksAValueElsewhereOnlySetsTheOrigin) {
    wtest::Press(drag.get(), {2, 5});
    ASSERT_EQ(clicked->count(), 1);
    EXPECT_EQ(clicked->at(0).at(0).toInt(), 382);
    EXPECT_DOUBLE_EQ(drag->GetPointFrequency(), -9643);
    wtest::Release(drag.get(), {2, 5});

    wtest::Press(drag.get(), {60, 20});  // on the tape
    EXPECT_EQ(clicked->count(), 1);
    wtest::Move(drag.get(), {59, 20}, Qt::LeftButton);  // one pixel left: up by the zoom
    EXPECT_DOUBLE_EQ(drag->GetIndicatorFrequency(), 8);
    wtest::Move(drag.get(), {61, 20}, Qt::LeftButton);  // two right
    EXPECT_DOUBLE_EQ(drag->GetIndicatorFrequency(), -8);
    EXPECT_EQ(slid->count(), 0);  // posted
    QCoreApplication::processEvents();
    EXPECT_EQ(slid->count(), 2);
}

TEST_F(DragitTest, DraggingOnTheBarFollowsThePointerOverTheRange) {
    wtest::Press(drag.get(), {20, 5});
    wtest::Move(drag.get(), {30, 5}, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(drag->GetIndicatorFrequency(), -9999 + 178 * 30);
    // Then on to the tape: the tape step counts from the last bar x.
    wtest::Move(drag.get(), {28, 20}, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(drag->GetIndicatorFrequency(), -9999 + 178 * 30 + 16);
    // Other buttons or Shift: nothing.
    wtest::Move(drag.get(), {10, 20}, Qt::LeftButton, Qt::ShiftModifier);
    wtest::Move(drag.get(), {10, 20}, Qt::LeftButton | Qt::RightButton);
    EXPECT_DOUBLE_EQ(drag->GetIndicatorFrequency(), -9999 + 178 * 30 + 16);
    QCoreApplication::processEvents();
    EXPECT_EQ(slid->count(), 2);
}

TEST_F(DragitTest, DoubleClickPicksTheTapeValueAndRightClickResets) {
    drag->SetIndicator(100.7);
    wtest::DoubleClick(drag.get(), {60, 20});
    ASSERT_EQ(clicked->count(), 1);
    EXPECT_DOUBLE_EQ(drag->GetPointFrequency(), 100 + 8 * 60 - 456);
    wtest::Press(drag.get(), {60, 20}, Qt::RightButton);
    ASSERT_EQ(clicked->count(), 2);
    EXPECT_DOUBLE_EQ(drag->GetIndicatorFrequency(), 0.0);
    EXPECT_DOUBLE_EQ(drag->GetPointFrequency(), 0.0);
}

TEST(DragitLimits, NarrowControlOrEqualLimitsDrawAndTakeInputSafely) {
    wtest::App();
    CDragit drag;
    drag.Create(QRect(0, 0, 4, 10), nullptr, 1, 0.0f);
    drag.SetLimits(5, 5);
    EXPECT_DOUBLE_EQ(drag.ValuePerPixel(), 0.0);
    EXPECT_EQ(drag.MarkerX(), -1);
    wtest::Render(drag);
    wtest::Press(&drag, {2, 2});
    SUCCEED();
}

}  // namespace
