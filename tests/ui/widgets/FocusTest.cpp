// Where the keyboard is on the self-drawn controls: a control that holds the focus
// looks different from one that does not, at whatever device pixel ratio the test runs
// (this file is built into the ratio 1 and the ratio 2 programs), and the menu key or
// Shift+F10 does what a right click does.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "WidgetTestSupport.h"
#include "ui/widgets/CBiStateButton.h"
#include "ui/widgets/CDragit.h"
#include "ui/widgets/CEncoder.h"
#include "ui/widgets/CFilterButton.h"
#include "ui/widgets/CFilterDlg.h"
#include "ui/widgets/CFreqDisplay.h"
#include "ui/widgets/CSlider.h"

namespace {

QImage Picture(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Device pixels that differ between the two pictures.
int Changed(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

TEST(Focus, EveryFocusableSelfDrawnControlShowsTheFocus) {
    wtest::App();
    QWidget host;
    host.resize(300, 300);
    auto* button = new CBiStateButton(QStringLiteral("USB"), &host);
    button->setGeometry(0, 0, 40, 18);
    auto* knob = new CEncoder(&host);
    knob->Create(QRect(50, 0, 60, 60), &host, 132, 18, QColor(192, 192, 192));
    auto* slider = new CSlider(&host);
    slider->Create(QRect(120, 0, 20, 115), &host, 360, 0);
    auto* drag = new CDragit(&host);
    drag->Create(QRect(0, 120, 116, 29), &host, 382, 200.0f);
    auto* readout = new CFreqDisplay(&host);
    readout->Create(QRect(0, 160, 280, 50), &host, 200, 9.405);
    host.show();
    QApplication::setActiveWindow(&host);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    const qreal ratio = host.devicePixelRatioF();

    const struct {
        const char* name;
        QWidget* control;
    } cases[] = {{"button", button},
                 {"knob", knob},
                 {"slider", slider},
                 {"offset tape", drag},
                 {"readout", readout}};
    for (const auto& c : cases) {
        host.setFocus();
        QApplication::processEvents();
        ASSERT_FALSE(c.control->hasFocus()) << c.name;
        const QImage without = Picture(*c.control);
        EXPECT_EQ(without.width(), qRound(c.control->width() * ratio)) << c.name;
        c.control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(c.control->hasFocus()) << c.name;
        const QImage with = Picture(*c.control);
        // A ring round the control: at least a dot every other pixel along two sides,
        // each dot a whole logical pixel.
        const int dots = (c.control->width() + c.control->height()) / 2;
        EXPECT_GE(Changed(without, with), qRound(dots * ratio * ratio)) << c.name;
        // Tabbing on takes the ring away again.
        host.setFocus();
        QApplication::processEvents();
        EXPECT_EQ(Changed(without, Picture(*c.control)), 0) << c.name;
    }
    // A click gives a button the focus but no ring: the ring marks the keyboard.
    const QImage plain = Picture(*button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(button->hasFocus());
    EXPECT_EQ(Changed(plain, Picture(*button)), 0);
    // The readouts are in the Tab chain as well as opened by a click; Enter on one
    // that has the focus opens its entry.
    EXPECT_EQ(readout->focusPolicy(), Qt::StrongFocus);
    readout->setFocus(Qt::TabFocusReason);
    QTest::keyClick(readout, Qt::Key_Return);
    EXPECT_TRUE(readout->IsEditing());
}

class CountingFilterButton : public CFilterButton {
  public:
    int dialogs = 0;

  protected:
    int RunDialog(CFilterDlg&) override {
        ++dialogs;
        return QDialog::Rejected;
    }
};

TEST(Focus, MenuKeyAndShiftF10DoWhatARightClickDoes) {
    wtest::App();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int expected;  // actions taken
    } keys[] = {{Qt::Key_Menu, Qt::NoModifier, 1},
                {Qt::Key_F10, Qt::ShiftModifier, 1},
                {Qt::Key_F10, Qt::NoModifier, 0},
                {Qt::Key_Menu, Qt::ControlModifier, 0}};
    for (const auto& k : keys) {
        CBiStateButton button(QStringLiteral("RIT"));
        QSignalSpy right(&button, &CBiStateButton::rightClicked);
        QTest::keyClick(&button, k.key, k.mods);
        EXPECT_EQ(right.count(), k.expected) << "button, key " << k.key;

        CountingFilterButton filter;
        QTest::keyClick(&filter, k.key, k.mods);
        EXPECT_EQ(filter.dialogs, k.expected) << "filter button, key " << k.key;

        CEncoder knob;
        knob.Create(QRect(0, 0, 50, 50), nullptr, 132, 18, QColor(192, 192, 192));
        knob.SetEncoderState(1);
        QSignalSpy knobRight(&knob, &CEncoder::rightClicked);
        QTest::keyClick(&knob, k.key, k.mods);
        ASSERT_EQ(knobRight.count(), k.expected) << "knob, key " << k.key;
        if (k.expected)
            EXPECT_EQ(knobRight.first().at(1).toInt(), 3);
    }
}

}  // namespace
