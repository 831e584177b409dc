// The value controls from the keyboard: the knob steps in the zones a press would ask
// for, the sliders and the offset controls move and report as a drag does.
#include <gtest/gtest.h>

#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include "WidgetTestSupport.h"
#include "ui/widgets/CDragit.h"
#include "ui/widgets/CEncoder.h"
#include "ui/widgets/CSlider.h"

namespace {

// The zones mirror each other: 1 to 3 answer the upward keys and 4 to 6 the downward ones, with
// the outer zones for Ctrl and the inner ones for the plain arrows. The knob is never shown, as
// the test sends its keys straight to it.
TEST(Keyboard, KnobStepsInTheZonesOfItsKeysAndNotWhileLocked) {
    wtest::App();
    CEncoder knob;
    knob.Create(QRect(0, 0, 50, 50), nullptr, 132, 18, QColor(192, 192, 192));
    knob.SetEncoderState(1);
    QSignalSpy turned(&knob, &CEncoder::turned);
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        int zone;
    } cases[] = {{Qt::Key_Up, Qt::NoModifier, 3},      {Qt::Key_Down, Qt::NoModifier, 4},
                 {Qt::Key_PageUp, Qt::NoModifier, 2},  {Qt::Key_PageDown, Qt::NoModifier, 5},
                 {Qt::Key_Up, Qt::ControlModifier, 1}, {Qt::Key_Down, Qt::ControlModifier, 6}};
    for (const auto& c : cases) {
        // Starts the count afresh, so each key must give exactly one step.
        turned.clear();
        QTest::keyClick(&knob, static_cast<Qt::Key>(c.key), c.mods);
        ASSERT_EQ(turned.count(), 1) << c.zone;
        EXPECT_EQ(turned.first().at(0).toInt(), 132);
        EXPECT_EQ(turned.first().at(1).toInt(), c.zone);
    }
    // State 0 locks the knob: the key that stepped it before now reports nothing.
    knob.SetEncoderState(0);
    turned.clear();
    QTest::keyClick(&knob, Qt::Key_Up);
    EXPECT_EQ(turned.count(), 0);
    // Tab reaches the knob, but a click does not give it the focus.
    EXPECT_EQ(knob.focusPolicy(), Qt::TabFocus);
}

// The cases build on each other and must keep their order: 10, 11, 10, 16, 63, 63, 0, 0. Page Up
// moves by 6, and Up at 63 or Down at 0 stays put.
TEST(Keyboard, SlidersMoveWithinTheirLimitsAndReport) {
    wtest::App();
    CSlider slider;
    slider.Create(QRect(0, 0, 20, 115), nullptr, 360, 0);
    slider.SetSliderLimits(0, 63);
    slider.SetSliderPos(10);
    QSignalSpy changed(&slider, &CSlider::settingChanged);
    const struct {
        int key;
        int setting;
    } cases[] = {{Qt::Key_Up, 11}, {Qt::Key_Down, 10}, {Qt::Key_PageUp, 16}, {Qt::Key_End, 63},
                 {Qt::Key_Up, 63}, {Qt::Key_Home, 0},  {Qt::Key_Down, 0}};
    int reports = 0;
    int before = 10;
    for (const auto& c : cases) {
        QTest::keyClick(&slider, static_cast<Qt::Key>(c.key));
        EXPECT_EQ(slider.GetSetting(), c.setting);
        // Counts the keys that changed the setting: five of the seven, as the two pressed at an
        // end leave it alone.
        if (c.setting != before)
            ++reports;
        before = c.setting;
        // The thumb follows the setting.
        EXPECT_EQ(slider.ThumbPoint().y(), slider.SettingToPoint(c.setting));
    }
    // At an end a further key reports nothing.
    EXPECT_EQ(changed.count(), reports);
    EXPECT_EQ(changed.last().at(0).toInt(), 360);
}

// An arrow moves by the zoom, 100 + 8 = 108, and Page Down by 400, to -292, well inside the
// limits.
TEST(Keyboard, OffsetControlStepsByItsZoomAndResets) {
    wtest::App();
    CDragit drag;
    drag.Create(QRect(0, 0, 116, 29), nullptr, 382, 200.0f);
    drag.SetLimits(-9999, 9999);
    drag.SetZoom(8);
    drag.SetIndicator(100.0);
    QSignalSpy slid(&drag, &CDragit::slid);
    QSignalSpy clicked(&drag, &CDragit::clicked);
    QTest::keyClick(&drag, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(drag.GetIndicatorFrequency(), 108.0);
    QTest::keyClick(&drag, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(drag.GetIndicatorFrequency(), 108.0 - 400.0);
    EXPECT_EQ(slid.count(), 0);  // posted, as after a drag step
    QCoreApplication::processEvents();
    // Both posted reports arrive; two steps before the queue runs are not merged into one.
    EXPECT_EQ(slid.count(), 2);
    // Home puts both the indicator and the point at 0 and reports through clicked, at once and not
    // posted.
    QTest::keyClick(&drag, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(drag.GetIndicatorFrequency(), 0.0);
    EXPECT_DOUBLE_EQ(drag.GetPointFrequency(), 0.0);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.first().at(0).toInt(), 382);
}

// The main window tunes and steps with the same keys; a control the operator tabbed to
// takes them first, and with the focus elsewhere the window's keys work as before.

TEST(Keyboard, AFocusedControlTakesItsKeysBeforeTheWindowsShortcuts) {
    // Qt offers a key to the focused widget before it looks for a shortcut, and a widget that
    // claims the key keeps the shortcut from firing. The Up key is therefore sent to three widgets
    // in turn, with one counter for the window's action.
    wtest::App();
    QWidget window;
    window.resize(200, 200);
    int windowSteps = 0;
    // Declared after the window, so it is destroyed first and leaves its parent before the parent
    // deletes its children.
    QAction stepUp(&window);
    stepUp.setShortcut(QKeySequence(Qt::Key_Up));
    stepUp.setShortcutContext(Qt::WindowShortcut);
    QObject::connect(&stepUp, &QAction::triggered, [&] { ++windowSteps; });
    window.addAction(&stepUp);
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    auto* knob = new CEncoder(&window);
    knob->Create(QRect(0, 0, 50, 50), &window, 132, 18, QColor(192, 192, 192));
    knob->SetEncoderState(1);
    auto* slider = new CSlider(&window);
    slider->Create(QRect(60, 0, 20, 115), &window, 360, 0);
    slider->SetSliderLimits(0, 63);
    slider->SetSliderPos(10);
    window.show();
    window.activateWindow();
    // A window shortcut fires only while its window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy turned(knob, &CEncoder::turned);

    // A plain widget does not claim the key, so the window's action runs and the knob stays still.
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Up);
    EXPECT_EQ(windowSteps, 1);
    EXPECT_EQ(turned.count(), 0);

    // The knob claims the key: it turns once and the window's count stays at 1.
    knob->setFocus();
    QTest::keyClick(knob, Qt::Key_Up);
    EXPECT_EQ(windowSteps, 1);
    EXPECT_EQ(turned.count(), 1);

    // The same for the slider, which goes from 10 to 11.
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Up);
    EXPECT_EQ(windowSteps, 1);
    EXPECT_EQ(slider->GetSetting(), 11);
}

}  // namespace
