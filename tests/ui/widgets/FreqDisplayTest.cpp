// Frequency readout text, the in-place entry and its notifications, and the unit
// keys of the numeric edit.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "WidgetTestSupport.h"
#include "ui/widgets/CFreqDisplay.h"
#include "ui/widgets/CNumericEdit.h"
#include "ui/widgets/CSpecialEdit.h"

namespace {

// Covers both layouts. Without noExtra the text has dots after the MHz and kHz groups and a blank
// in front of a one-digit MHz value. From 100 MHz up the last group drops to two digits, so
// 144.12345 gives "144.123.45". With noExtra the second dot goes and the blank becomes a zero, so
// 7.05 gives "07.050000".
TEST(FreqDisplayText, FormatsWithAndWithoutTheExtraSeparator) {
    struct Case {
        double mhz;
        bool noExtra;
        const char* shown;
    } cases[] = {
        {7.05, false, " 7.050.000"},      {7.05, true, "07.050000"},
        {14.123456, false, "14.123.456"}, {144.39, false, "144.390.00"},
        {144.12345, false, "144.123.45"}, {144.39, true, "144.39000"},
        {0.5, false, " 0.500.000"},       {1000.0, false, "1000.000.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFreqDisplay::DisplayText(c.mhz, c.noExtra).toStdString(), c.shown) << c.mhz;
}

// Reading stops at the second dot, so "14.123.456" yields 14.123. Unit letters multiply in either
// case and may be combined: "2km" is 2 * 1e3 * 1e6 = 2e9. A character outside blanks, digits, dots
// and units makes the whole text 0, even after a good number as in "1.5x"; a minus sign and a
// comma count as such.
TEST(NumericEditParse, ReadsLikeAtofWithUnitsAndRejectsStrayCharacters) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {" 7.050.000", 7.05},
        {"14.123.456", 14.123},
        {"999", 999},
        {"1.500 K", 1500},
        {"3 k", 3000},
        {"1m", 1e6},
        {"2km", 2e9},
        {"abc", 0},
        {"1.5x", 0},
        {"-5", 0},
        {"", 0},
        {"12,5", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CNumericEdit::ParseNumeric(QString::fromLatin1(c.text)), c.value)
            << c.text;
    // Values from 1000 up are shown in K with three decimals, a form that ParseNumeric above reads
    // back to the same number.
    EXPECT_EQ(CNumericEdit::FormatNumeric(999).toStdString(), "999");
    EXPECT_EQ(CNumericEdit::FormatNumeric(1500).toStdString(), "1.500 K");
}

// A host window with a display and a second field to click away to.
class FreqDisplayEntry : public ::testing::Test {
  protected:
    // The host owns both child widgets, so display and other are plain pointers that live as long
    // as it does. The spy is created last, after the set-up has settled, so it counts just what a
    // test itself causes.
    void SetUp() override {
        wtest::App();
        host = std::make_unique<QWidget>();
        host->resize(400, 120);
        display = new CFreqDisplay(host.get());
        display->Create(QRect(10, 10, 300, 60), host.get(), 200, 14.123456);
        other = new QLineEdit(host.get());
        other->setGeometry(10, 80, 100, 20);
        host->show();
        host->activateWindow();
        // Focus moves reach the widgets only in an active window, and the entry opens and ends by
        // focus. A failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        spy = std::make_unique<QSignalSpy>(display, &CFreqDisplay::entered);
    }

    std::unique_ptr<QWidget> host;
    CFreqDisplay* display = nullptr;
    QLineEdit* other = nullptr;
    // Declared after host, so it is destroyed before the display it listens to.
    std::unique_ptr<QSignalSpy> spy;
};

// The prefilled text has all the digits, but parsing ends at its second dot, so Enter on the
// untouched entry takes the display from 14.123456 to 14.123. Enter counts two notifications,
// where leaving the field counts one.
TEST_F(FreqDisplayEntry, EnterOnThePrefilledTextNotifiesTwiceWithTheParsedValue) {
    QTest::mouseClick(display, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    CNumericEdit* edit = display->Edit();
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text().toStdString(), "14.123.456");
    // The select-all is posted when the entry opens and takes effect only once events are
    // processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->selectedText(), edit->text());  // typing replaces the whole text
    EXPECT_EQ(spy->count(), 0);

    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(spy->count(), 2);
    EXPECT_EQ(spy->at(0).at(0).toInt(), 200);
    EXPECT_DOUBLE_EQ(display->GetFrequency(), 14.123);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(host->hasFocus());
}

TEST_F(FreqDisplayEntry, TypedCharacterStartsANewEntryAndClickingAwayNotifiesOnce) {
    display->setFocus();
    // The key goes to the display, which opens the editor and passes the character on; later keys
    // are sent to the editor directly.
    QTest::keyClick(display, '7');
    QCoreApplication::processEvents();  // the select-all, then the character
    CNumericEdit* edit = display->Edit();
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text().toStdString(), "7");
    QTest::keyClicks(edit, ".05");
    // The focus change is delivered at once, so the notification can be counted without processing
    // events.
    other->setFocus();
    EXPECT_EQ(spy->count(), 1);
    EXPECT_DOUBLE_EQ(display->GetFrequency(), 7.05);
    EXPECT_FALSE(edit->isVisible());
}

TEST_F(FreqDisplayEntry, UnitKeyInTheDisplayTakesTheScaledValue) {
    QTest::mouseClick(display, Qt::LeftButton);
    // Lets the select-all run first, so that the typed digits replace the prefilled text.
    QCoreApplication::processEvents();
    QTest::keyClicks(display->Edit(), "1.5");
    // The unit key ends the entry without Enter: 1.5 becomes 1500, with the same two
    // notifications.
    QTest::keyClick(display->Edit(), 'k');
    EXPECT_EQ(spy->count(), 2);
    EXPECT_DOUBLE_EQ(display->GetFrequency(), 1500.0);
}

TEST_F(FreqDisplayEntry, SetFrequencyDropsAnOpenEntryWithoutNotifying) {
    QTest::mouseClick(display, Qt::LeftButton);
    QCoreApplication::processEvents();
    QTest::keyClicks(display->Edit(), "9.999");
    // Hiding the editor takes the focus from it, which must not count as leaving the entry: 9.999
    // is dropped.
    display->SetFrequency(7.0);
    EXPECT_FALSE(display->Edit()->isVisible());
    // Moves the focus and drains the queue, so a late or posted notification would show up in the
    // count.
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(spy->count(), 0);
    EXPECT_DOUBLE_EQ(display->GetFrequency(), 7.0);
}

TEST_F(FreqDisplayEntry, AMenuOpenedDuringAnEntryLeavesItOpen) {
    QTest::mouseClick(display, Qt::LeftButton);
    QCoreApplication::processEvents();
    CNumericEdit* edit = display->Edit();
    QTest::keyClicks(edit, "9.9");
    QMenu menu;
    menu.addAction(QStringLiteral("Quit"));
    // popup() returns at once, where exec() would block the test until the menu closed.
    menu.popup(host->mapToGlobal(QPoint(0, 0)));
    QCoreApplication::processEvents();
    EXPECT_EQ(spy->count(), 0);
    EXPECT_TRUE(edit->isVisible());
    menu.close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text().toStdString(), "9.9");  // not re-selected, typing goes on
    // Appending gives 9.95; had the text been selected again on the focus's return, the 5 would
    // have replaced it.
    QTest::keyClick(edit, '5');
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(spy->count(), 2);
    EXPECT_DOUBLE_EQ(display->GetFrequency(), 9.95);
}

TEST_F(FreqDisplayEntry, PaintsTheDigitsInTheTextColourOnBlack) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(25);
    display->SetFont(&font);
    display->SetColor(QColor(0, 192, 0));
    const QImage img = wtest::Render(*display);
    const QFontMetrics fm(font);
    // The scan covers the width of the widest template in the same font and size as the display
    // was given, so the metrics match what is painted.
    const int w = fm.horizontalAdvance(QStringLiteral("00.000.00000"));
    int green = 0, yellow = 0;
    for (int y = 0; y < fm.height(); ++y)
        for (int x = 0; x < w; ++x) {
            green += wtest::Is(img, x, y, QColor(0, 192, 0));
            yellow += wtest::Is(img, x, y, QColor(255, 255, 0));
        }
    // Only pixels of the exact colour count; anti-aliased edges are blends, hence a modest
    // minimum.
    EXPECT_GT(green, 50);
    EXPECT_EQ(yellow, 0);
    EXPECT_TRUE(wtest::Is(img, w - 1, 0, Qt::black));  // the template area is filled black
}

class NumericEditKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        wtest::App();
        host = std::make_unique<QWidget>();
        // 42 is the id that entered carries as its first argument.
        edit = new CNumericEdit(host.get(), 42);
        edit->setGeometry(0, 0, 120, 20);
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        edit->setFocus();
    }
    std::unique_ptr<QWidget> host;
    CNumericEdit* edit = nullptr;
};

// The unit key rewrites the text in display form. There is no form above K, so 2 with m shows
// "2000.000 K", and a result below 1000 shows no unit: 0.5 with k gives "500".
TEST_F(NumericEditKeys, UnitKeysScaleShowAndReport) {
    struct Case {
        const char* typed;
        char key;
        const char* shown;
        double value;
    } cases[] = {
        {"1.5", 'k', "1.500 K", 1500},
        {"250", 'K', "250.000 K", 250000},
        {"2", 'm', "2000.000 K", 2e6},
        {"0.5", 'k', "500", 500},
    };
    for (const Case& c : cases) {
        edit->clear();
        // The unit key of the round before handed the focus to the host, so each round takes it
        // back.
        edit->setFocus();
        QSignalSpy spy(edit, &CNumericEdit::entered);
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        QTest::keyClick(edit, c.key);
        EXPECT_EQ(edit->text().toStdString(), c.shown) << c.typed;
        EXPECT_DOUBLE_EQ(edit->GetNumeric(), c.value) << c.typed;
        ASSERT_EQ(spy.count(), 1) << c.typed;
        EXPECT_EQ(spy.at(0).at(0).toInt(), 42);
        EXPECT_TRUE(host->hasFocus()) << c.typed;
    }
}

// A letter that is no unit is typed like any other, which makes the value 0. Enter still reports,
// once here and not twice as in the display.
TEST_F(NumericEditKeys, PlainNumbersAndOtherLettersAreTyped) {
    QSignalSpy spy(edit, &CNumericEdit::entered);
    QTest::keyClicks(edit, "999");
    EXPECT_EQ(spy.count(), 0);
    EXPECT_DOUBLE_EQ(edit->GetNumeric(), 999);
    QTest::keyClick(edit, 'x');
    EXPECT_EQ(edit->text().toStdString(), "999x");
    EXPECT_DOUBLE_EQ(edit->GetNumeric(), 0);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(spy.count(), 1);
}

// Uses the keypad's Enter key. Letters are plain text in this edit, so the K of the call sign does
// not act as a unit.
TEST(SpecialEdit, EnterGivesTheFocusBackAndReports) {
    wtest::App();
    QWidget host;
    auto* edit = new CSpecialEdit(&host, 7);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    edit->setFocus();
    QSignalSpy spy(edit, &CSpecialEdit::entered);
    QTest::keyClicks(edit, "K1ABC");
    EXPECT_EQ(edit->text().toStdString(), "K1ABC");
    QTest::keyClick(edit, Qt::Key_Enter);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 7);
    EXPECT_TRUE(host.hasFocus());
}

}  // namespace
