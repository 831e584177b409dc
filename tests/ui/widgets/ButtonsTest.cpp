// Owner-drawn buttons: caption colour, pressed offset, frame, right click; the
// press-and-hold and menu buttons; the auto-repeat timings.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "ui/widgets/CBiStateButton.h"
#include "ui/widgets/CEtc.h"
#include "ui/widgets/CMenuBtn.h"
#include "ui/widgets/CPHButton.h"
#include "ui/widgets/CRepButton.h"

namespace {

// Antialiasing would blend the glyph edges with the face, and CaptionBox finds the caption by
// looking for pixels of one given colour.
QFont PlainFont() {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(14);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// Bounding box of the pixels of colour c inside the border and bevel.
QRect CaptionBox(const QImage& img, const QColor& c) {
    // Starts as a null rectangle, which united() ignores, so the first matching pixel becomes the
    // box. If none matches, the box stays empty, and the tests read that as "no caption in this
    // colour".
    QRect box;
    for (int y = 4; y < img.height() - 4; ++y)
        for (int x = 4; x < img.width() - 4; ++x)
            if (wtest::Is(img, x, y, c))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

class BiStateButtonTest : public ::testing::Test {
  protected:
    // Every test gets a fresh button, so a lit or held state does not carry over. The 60 x 22 size
    // is what the pixel positions in the border test are counted from.
    void SetUp() override {
        wtest::App();
        button = std::make_unique<CBiStateButton>(QStringLiteral("USB"));
        button->setFont(PlainFont());
        button->resize(60, 22);
    }
    std::unique_ptr<CBiStateButton> button;
};

TEST_F(BiStateButtonTest, CaptionIsBlackUnlitAndTheSelectedColourLit) {
    const QColor black(0, 0, 0), blue(0, 0, 255), green(0, 160, 0);
    QImage img = wtest::Render(*button);
    EXPECT_FALSE(CaptionBox(img, black).isEmpty());
    EXPECT_TRUE(CaptionBox(img, blue).isEmpty());
    button->SetSelected(1);
    EXPECT_EQ(button->GetSelected(), 1);
    img = wtest::Render(*button);
    EXPECT_TRUE(CaptionBox(img, black).isEmpty());
    EXPECT_FALSE(CaptionBox(img, blue).isEmpty());
    // The button is still lit here, so a new colour has to show without another SetSelected call.
    button->SetSelectedColor(green);
    img = wtest::Render(*button);
    EXPECT_FALSE(CaptionBox(img, green).isEmpty());
}

TEST_F(BiStateButtonTest, HeldDownCaptionMovesOnePixelRightAndDown) {
    const QRect up = CaptionBox(wtest::Render(*button), Qt::black);
    // setDown changes the state without a mouse event, so only the painting is under test.
    button->setDown(true);
    const QRect down = CaptionBox(wtest::Render(*button), Qt::black);
    ASSERT_FALSE(up.isEmpty());
    EXPECT_EQ(down, up.translated(1, 1));
}

// With a 60 x 22 button the last pixel is (59, 21). Two opposite corners keep the face colour
// while the pixels beside them are black. Inside the right border the shadow is two pixels wide,
// at x = 57 and 58.
TEST_F(BiStateButtonTest, BorderLeavesTheCornersAndBevelsTheFace) {
    const CEtc& etc = CEtc::Instance();
    const QImage img = wtest::Render(*button);
    EXPECT_TRUE(wtest::Is(img, 0, 0, etc.Face()));
    EXPECT_TRUE(wtest::Is(img, 59, 21, etc.Face()));
    EXPECT_TRUE(wtest::Is(img, 1, 0, Qt::black));
    EXPECT_TRUE(wtest::Is(img, 0, 1, Qt::black));
    EXPECT_TRUE(wtest::Is(img, 59, 20, Qt::black));
    EXPECT_TRUE(wtest::Is(img, 2, 2, etc.Highlight()));
    EXPECT_TRUE(wtest::Is(img, 57, 10, etc.Shadow()));
    EXPECT_TRUE(wtest::Is(img, 58, 10, etc.Shadow()));
}

TEST_F(BiStateButtonTest, LeftClickReportsClickedRightPressReportsRightClicked) {
    QSignalSpy clicked(button.get(), &QAbstractButton::clicked);
    QSignalSpy right(button.get(), &CBiStateButton::rightClicked);
    QTest::mouseClick(button.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(right.count(), 0);
    wtest::Press(button.get(), {10, 10}, Qt::RightButton);
    wtest::Release(button.get(), {10, 10}, Qt::RightButton);
    EXPECT_EQ(right.count(), 1);
    // Still the one from the left click: the right button adds none.
    EXPECT_EQ(clicked.count(), 1);
}

// All four slots append to one list as the signals are emitted, so the order between the two pairs
// of signals can be compared, which separate counts would not show.
TEST(PHButton, ReportsPressBeforeAndReleaseAfterTheButtonsOwnHandling) {
    wtest::App();
    CPHButton button(QStringLiteral("PTT"));
    button.resize(50, 20);
    std::vector<std::string> order;
    QObject::connect(&button, &CPHButton::holdStarted, [&] { order.push_back("1405"); });
    QObject::connect(&button, &QAbstractButton::pressed, [&] { order.push_back("down"); });
    QObject::connect(&button, &QAbstractButton::released, [&] { order.push_back("up"); });
    QObject::connect(&button, &CPHButton::holdEnded, [&] { order.push_back("1406"); });
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(order, (std::vector<std::string>{"1405", "down", "up", "1406"}));
}

TEST(RepButton, RepeatsAt0Then200ThenEvery100MsAndPausesOutside) {
    wtest::App();
    QWidget host;
    auto* button = new CRepButton(QStringLiteral("Up"), 225, &host);
    button->resize(40, 20);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    QElapsedTimer clock;
    std::vector<qint64> times;
    std::vector<int> ids, codes;
    QObject::connect(button, &CRepButton::repeated, [&](int id, int code) {
        times.push_back(clock.elapsed());
        ids.push_back(id);
        codes.push_back(code);
    });
    // Runs the event loop so that the repeat timer can fire, for at most five seconds. The result
    // must be asserted before times is indexed, because a timeout leaves it too short.
    auto waitFor = [&](size_t n) {
        QElapsedTimer waited;
        waited.start();
        while (times.size() < n && waited.elapsed() < 5000)
            QTest::qWait(5);
        return times.size() >= n;
    };
    // Must run before the press, since the first report comes during the press and its slot reads
    // the clock.
    clock.start();
    wtest::Press(button, {5, 5});
    ASSERT_EQ(times.size(), 1u);
    ASSERT_TRUE(waitFor(4));
    EXPECT_LE(times[0], 50);
    EXPECT_GE(times[1] - times[0], 198);
    EXPECT_LT(times[1] - times[0], 1500);
    // Checked against the repeat timer's schedule: a late tick makes the next come sooner.
    EXPECT_GE(times[2] - times[1], 98);
    // Measured over two intervals: if the ticks come at 200, 350 and 400 ms, the last gap is only
    // 50 ms, but the sum is still 200.
    EXPECT_GE(times[3] - times[1], 2 * 100 - 2);
    EXPECT_LT(times[3] - times[1], 2 * 200);  // faster than the first delay
    EXPECT_EQ(ids[0], 225);
    EXPECT_EQ(codes[0], 3);

    wtest::Move(button, {100, 5}, Qt::LeftButton);  // off the button
    // Counted after the move, so reports that came before it do not matter. The 300 ms wait would
    // otherwise hold about three repeats.
    const size_t paused = times.size();
    QTest::qWait(300);
    EXPECT_EQ(times.size(), paused);
    EXPECT_TRUE(button->isDown());  // still held
    wtest::Move(button, {5, 5}, Qt::LeftButton);
    ASSERT_TRUE(waitFor(paused + 1));
    wtest::Release(button, {5, 5});
    EXPECT_FALSE(button->IsRepeating());
    EXPECT_TRUE(host.hasFocus());
    const size_t done = times.size();
    // Longer than one 100 ms interval, so a timer left running would show.
    QTest::qWait(150);
    EXPECT_EQ(times.size(), done);
}

// Stands in for the user at the menu: instead of opening the popup it records the call and picks
// the second entry, or null if there are fewer than two.
class ChoosingMenuBtn : public CMenuBtn {
  public:
    using CMenuBtn::CMenuBtn;
    int shown = 0;
    QPoint at;

  protected:
    QAction* ExecPopup(QMenu* popup, const QPoint& globalPos) override {
        ++shown;
        at = globalPos;
        return popup->actions().value(1);
    }
};

TEST(MenuBtn, DrawsTheTriangleAndOpensTheFirstSubmenuWhenFocused) {
    wtest::App();
    QWidget host;
    auto* button = new ChoosingMenuBtn(QStringLiteral("Mode"), &host);
    button->setFont(PlainFont());
    button->setGeometry(10, 10, 80, 24);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));

    // Without a menu nothing opens.
    button->setFocus();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(button->shown, 0);

    QMenu bar;
    QMenu* sub = bar.addMenu(QStringLiteral("sub"));
    sub->addAction(QStringLiteral("one"))->setData(76);
    sub->addAction(QStringLiteral("two"))->setData(77);
    button->SetMenu(&bar);
    EXPECT_EQ(button->Popup(), sub);
    QSignalSpy chosen(button, &CMenuBtn::menuCommand);
    button->setFocus();
    wtest::Press(button, {5, 5});
    EXPECT_EQ(button->shown, 1);
    // The popup's corner goes to the left end of the button's bottom row, y = 23 of 24.
    EXPECT_EQ(button->at, button->mapToGlobal(QPoint(0, 23)));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 77);
    EXPECT_FALSE(button->isDown());  // popped back up

    // The triangle: a 10-pixel black row narrowing to a point five rows down.
    button->clearFocus();
    const QImage img = wtest::Render(*button);
    int widest = 0;
    // Finds the longest unbroken black run in any row of the right half. The limits leave out the
    // outer rows and columns, where a black border line would count as a longer run.
    for (int y = 3; y < 20; ++y) {
        int run = 0, best = 0;
        for (int x = 40; x < 78; ++x) {
            run = wtest::Is(img, x, y, Qt::black) ? run + 1 : 0;
            best = std::max(best, run);
        }
        widest = std::max(widest, best);
    }
    EXPECT_EQ(widest, 10);
}

// The border test compares pixels with these same accessors, so this check is what ties those
// colours to the palette.
TEST(Etc, TakesTheButtonColoursFromThePalette) {
    wtest::App();
    const QPalette pal = QGuiApplication::palette();
    EXPECT_EQ(CEtc::Instance().Face(), pal.color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(CEtc::Instance().Shadow(), pal.color(QPalette::Active, QPalette::Dark));
    EXPECT_EQ(CEtc::Instance().Highlight(), pal.color(QPalette::Active, QPalette::Light));
}

}  // namespace
