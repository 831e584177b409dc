/*
 * Tests the time-station dialog and the call lookup window by themselves, with no main window or
 * receiver behind them. Each test calls App() before it builds a widget, then drives the widget
 * with clicks and key presses and reads back its signals, texts, dialog result and geometry. The
 * last test draws two buttons into images and compares their grey levels, because a greyed look
 * cannot be read from a property.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "support/TestApp.h"
#include "ui/widgets/CSpecialEdit.h"
#include "ui/widgets/DialogUnits.h"
#include "ui/windows/CLookupCallWnd.h"
#include "ui/windows/CWorldTime.h"
#include "ui/windows/TimeStations.h"

namespace {

using testsupport::App;

TEST(WorldTime, StationButtonsTuneAndTheExitsGiveTheirResults) {
    App();
    CWorldTime dialog;
    EXPECT_EQ(dialog.windowTitle(), "UTC World Time Stations");
    EXPECT_EQ(dialog.size(), QSize(dlu::X(183), dlu::Y(210)));
    QSignalSpy chosen(&dialog, &CWorldTime::stationChosen);
    const struct {
        int id;
        const char* caption;
        double mhz;
        int x, y;
    } expected[] = {
        {3232, "2.5 MHz", 2.5, 15, 25},      {3233, "5 MHz", 5.0, 15, 50},
        {3234, "10 MHz", 10.0, 15, 75},      {3235, "15 MHz", 15.0, 15, 100},
        {3236, "20 MHz", 20.0, 15, 125},     {3237, "3.33 MHz", 3.33, 100, 21},
        {3238, "7.335 MHz", 7.335, 100, 46}, {3239, "14.670 MHz", 14.67, 100, 71},
    };
    for (const auto& e : expected) {
        QPushButton* button = dialog.StationButton(e.id);
        ASSERT_NE(button, nullptr) << e.id;
        EXPECT_EQ(button->text(), e.caption);
        EXPECT_EQ(button->geometry(), dlu::Rect(e.x, e.y, 60, 20)) << e.id;
        // Emptied before each click, so that the count of one belongs to this button alone.
        chosen.clear();
        button->click();
        ASSERT_EQ(chosen.count(), 1);
        // The comparison has no tolerance: the dialog must emit the very double that the table's
        // literal gives, for example 3.33.
        EXPECT_EQ(chosen.at(0).at(0).toDouble(), e.mhz);
    }
    // The dialog is opened afresh for each way out. Only the Keep button may give result 1;
    // Restore and Escape must give something else, so that a caller can tell keeping from
    // restoring.
    dialog.open();
    dialog.KeepButton()->click();
    EXPECT_EQ(dialog.result(), 1);
    dialog.open();
    dialog.RestoreButton()->click();
    EXPECT_NE(dialog.result(), 1);
    dialog.open();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_NE(dialog.result(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(LookupWindow, CallFieldFindAndResultBox) {
    App();
    CLookupCallWnd window;
    window.show();
    QSignalSpy lookups(&window, &CLookupCallWnd::lookupRequested);
    EXPECT_FALSE(window.FindButton()->isEnabled());
    EXPECT_EQ(window.ResultBox()->geometry(), QRect(5, 20, 295, 185));
    // QRect::bottom() is y + height - 1, here 20 + 185 - 1 = 204, so the window must be at least
    // 205 pixels high to show the whole box.
    EXPECT_GE(window.height(), window.ResultBox()->geometry().bottom() + 1);

    window.CallEdit()->setFocus();
    // Typed in lower case on purpose: the field itself has to turn the letters into capitals.
    QTest::keyClicks(window.CallEdit(), "w1aw");
    EXPECT_EQ(window.Call(), "W1AW");
    EXPECT_EQ(window.CallEdit()->text(), "W1AW");
    EXPECT_TRUE(window.FindButton()->isEnabled());
    window.FindButton()->click();
    EXPECT_EQ(lookups.count(), 1);
    QTest::keyClick(window.CallEdit(), Qt::Key_Return);  // Enter does the same
    EXPECT_EQ(lookups.count(), 2);
    window.ClearCall();
    EXPECT_TRUE(window.Call().isEmpty());
    EXPECT_FALSE(window.FindButton()->isEnabled());
    QTest::keyClick(window.CallEdit(), Qt::Key_Return);  // nothing to look up
    EXPECT_EQ(lookups.count(), 2);

    window.AddString(QStringLiteral("W1AW"));
    window.AddString(QStringLiteral("Callsign Not Found!"));
    // The stored text ends every string with CR LF, the last one too, while the box shows the same
    // lines without a trailing break.
    EXPECT_EQ(window.ResultText(), "W1AW\r\nCallsign Not Found!\r\n");
    EXPECT_EQ(window.ResultBox()->toPlainText(), "W1AW\nCallsign Not Found!");
    window.ResetContent();
    EXPECT_TRUE(window.ResultText().isEmpty());
    EXPECT_TRUE(window.ResultBox()->toPlainText().isEmpty());
}

// The darkest pixel inside a button's frame as drawn: its caption's ink.
int DarkestGrey(QWidget* button) {
    const QImage img = button->grab().toImage();
    // White is the starting value, so a button of 12 pixels or less in either direction, which
    // leaves nothing inside the 6-pixel margins, gives 255.
    int darkest = 255;
    for (int y = 6; y < img.height() - 6; ++y)
        for (int x = 6; x < img.width() - 6; ++x)
            darkest = std::min(darkest, qGray(img.pixel(x, y)));
    return darkest;
}

// A disabled "Find" is drawn greyed, as a disabled button on the control bar is, and
// an enabled one in black.
TEST(LookupWindow, DisabledFindLooksDisabled) {
    App();
    CLookupCallWnd window;
    window.show();
    QWidget bar;
    QPushButton call(QStringLiteral("Find"), &bar);
    // Both buttons get the same size and caption, so that their darkest pixels can be compared for
    // equality.
    call.setGeometry(window.FindButton()->geometry());
    call.setEnabled(false);
    bar.show();

    ASSERT_FALSE(window.FindButton()->isEnabled());
    const int disabled = DarkestGrey(window.FindButton());
    EXPECT_EQ(disabled, DarkestGrey(&call));
    QTest::keyClicks(window.CallEdit(), "W1AW");
    ASSERT_TRUE(window.FindButton()->isEnabled());
    const int enabled = DarkestGrey(window.FindButton());
    EXPECT_LT(enabled, 40);
    // An enabled caption at grey 30, for example, requires the disabled one to be lighter than 90.
    EXPECT_GT(disabled, enabled + 60) << "a disabled Find must not look like an enabled one";
}

}  // namespace
