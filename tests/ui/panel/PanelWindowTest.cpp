// The front panel as a window: its layout and cursors, typed digits, the sub-window it
// lives in, the keyboard focus and the settings it takes and gives back.
#include <functional>

#include "ui/panel/PanelFixture.h"

namespace paneltest {
namespace {

TEST_F(PanelTest, DesignRectanglesScaleAfterRemovingTheLeftMargin) {
    struct Case {
        float scx, scy;
        QRect am;
    } cases[] = {
        {1.0f, 1.0f, QRect(QPoint(151, 110), QPoint(190, 126))},
        {1.5f, 1.0f, QRect(QPoint(226, 110), QPoint(285, 126))},
        {1.5f, 1.5f, QRect(QPoint(226, 165), QPoint(285, 189))},
    };
    for (const Case& c : cases) {
        CSwlPanel::Options o;
        o.scx = c.scx;
        o.scy = c.scy;
        Make(o);
        EXPECT_EQ(panel->Child(Id::ModeAM)->geometry(), c.am) << c.scx << " " << c.scy;
        EXPECT_EQ(panel->crecta(195, 110, 235, 127), c.am);
        EXPECT_EQ(panel->size(), QSize(int(659 * c.scx), int(350 * c.scy) - int(100 * c.scy)));
    }
    // The knob is placed around its centre.
    Make(CSwlPanel::Options());
    EXPECT_EQ(panel->Child(Id::TuningKnob)->geometry(), QRect(QPoint(201, 110), QPoint(310, 219)));
}

// Where controls touch, the later one in the face's stacking lies on top.
TEST_F(PanelTest, TouchingReadoutsLieInTheirOrder) {
    const QObjectList& stack = panel->children();
    struct Case {
        Id below, above;
    } cases[] = {
        {Id::VfoADisplay, Id::AgcReadout},
        {Id::VfoADisplay, Id::StationReadout},
        {Id::StepReadout, Id::XitReadout},
    };
    for (const Case& c : cases) {
        QWidget* below = panel->Child(c.below);
        QWidget* above = panel->Child(c.above);
        EXPECT_TRUE(below->geometry().intersects(above->geometry())) << int(c.above);
        EXPECT_LT(stack.indexOf(below), stack.indexOf(above)) << int(c.above);
    }
}

TEST_F(PanelTest, HandCursorOverTheDraggableControls) {
    for (Id id : {Id::FilterGraph, Id::DialScale, Id::VolumeSlider, Id::LineSlider, Id::RitDrag,
                  Id::PbtDrag})
        EXPECT_NE(panel->Child(id)->cursor().shape(), Qt::ArrowCursor) << int(id);
    EXPECT_EQ(panel->Child(Id::ModeAM)->cursor().shape(), Qt::ArrowCursor);
}

struct KeyRecorder : QObject {
    QString typed;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress)
            typed += static_cast<QKeyEvent*>(e)->text();
        return false;
    }
};

TEST_F(PanelTest, TypedDigitsGoToTheVfoAReadout) {
    KeyRecorder recorder;
    panel->Entry().MainDisplay()->installEventFilter(&recorder);
    QTest::keyClick(panel.get(), Qt::Key_7, Qt::NoModifier);
    QTest::keyClick(panel.get(), Qt::Key_K, Qt::NoModifier);
    QTest::keyClick(panel.get(), Qt::Key_Period, Qt::NoModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.typed, "7.");
}

TEST_F(PanelTest, SubWindowHidesOnCloseAndDragsByItsFace) {
    QMdiArea area;
    area.resize(1000, 600);
    CSwlPanel* raw = panel.release();
    QMdiSubWindow* sub = area.addSubWindow(raw);
    area.show();
    sub->move(10, 10);
    raw->EnableNotifications();
    raw->ShowMode('2');
    raw->ShowFrequency(7.05);
    sub->close();
    EXPECT_FALSE(sub->isVisible());
    EXPECT_EQ(area.subWindowList().size(), 1);  // hidden, not destroyed
    sub->show();
    EXPECT_DOUBLE_EQ(raw->Values().m_VfoAFreq, 7.05);

    // A press on the free face (left of the meter) moves the sub-window.
    const QPoint free(2, 240);
    ASSERT_EQ(raw->childAt(free), nullptr);
    const QPoint before = sub->pos();
    QTest::mousePress(raw, Qt::LeftButton, Qt::NoModifier, free);
    QMouseEvent move(QEvent::MouseMove, QPointF(free + QPoint(30, 20)),
                     QPointF(raw->mapToGlobal(free + QPoint(30, 20))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(raw, &move);
    QTest::mouseRelease(raw, Qt::LeftButton, Qt::NoModifier, free + QPoint(30, 20));
    EXPECT_EQ(sub->pos(), before + QPoint(30, 20));
}

// Undocked, the panel is a window of its own: a press on the free face hands the
// keyboard back to the main window and drags the panel until the button is released.
TEST_F(PanelTest, AsAWindowOfItsOwnThePanelDragsByItsFace) {
    QSignalSpy toMain(panel.get(), &CSwlPanel::focusToMainRequested);
    panel->move(50, 50);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    QCoreApplication::processEvents();
    const qsizetype handedBack = toMain.count();  // the activation hands it back too
    const QPoint free(2, 240);
    ASSERT_EQ(panel->childAt(free), nullptr);
    const QPoint before = panel->pos();
    QTest::mousePress(panel.get(), Qt::LeftButton, Qt::NoModifier, free);
    EXPECT_EQ(toMain.count(), handedBack + 1);
    QMouseEvent move(QEvent::MouseMove, QPointF(free + QPoint(30, 20)),
                     QPointF(panel->mapToGlobal(free + QPoint(30, 20))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel.get(), &move);
    QTest::mouseRelease(panel.get(), Qt::LeftButton, Qt::NoModifier, free + QPoint(30, 20));
    EXPECT_EQ(panel->pos(), before + QPoint(30, 20));

    // Released, a move drags no more.
    const QPoint further = free + QPoint(10, 10);
    QMouseEvent after(QEvent::MouseMove, QPointF(further), QPointF(panel->mapToGlobal(further)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel.get(), &after);
    EXPECT_EQ(panel->pos(), before + QPoint(30, 20));
}

TEST_F(PanelTest, SettingsAreAppliedSilentlyAndSavedBack) {
    OperatingSettings in;
    in.status.Volume = 33;
    in.status.TuneStep = 1000;
    in.status.AgcMode = '2';
    in.status.m_Attenuator = 5;
    in.status.m_RitFreq = -1500;
    in.status.m_RitActive = 1;
    in.status.m_PbtFreq = 300;
    in.status.m_XitFreq = 40;
    in.status.m_SqlLevel = 7;
    in.status.m_FilterNumber = 24;
    in.status.CallSign = "DL1ABC";
    in.windows.aux = "PBT";
    in.preference.filterButtons[5] = 24;
    state.step4 = 1500;
    panel->ApplySettings(in);
    EXPECT_EQ(spy->count(), 0);
    EXPECT_EQ(V().m_Volume, 33);
    EXPECT_EQ(panel->Entry().VolumeSlider()->GetSetting(), 33);
    EXPECT_EQ(panel->ReadoutText(Id::StepReadout), "1.0 kHz");
    EXPECT_EQ(V().m_Agc, '2');
    EXPECT_TRUE(Lit(Id::AgcMed));
    EXPECT_EQ(V().m_Attenuator, 1);
    EXPECT_EQ(V().m_Filter, 24);
    EXPECT_EQ(qobject_cast<CBiStateButton*>(panel->Child(FilterButtonId(6)))->GetSelected(), 1);
    EXPECT_EQ(panel->Button(Id::Step4)->text(), "1 kHz");
    EXPECT_EQ(panel->Button(Id::Step1)->text(), "1 Hz");

    OperatingSettings out;
    panel->CaptureSettings(out);
    EXPECT_EQ(out.status.m_Attenuator, 1);
    EXPECT_EQ(out.status.m_RitFreq, -1500);
    EXPECT_EQ(out.status.m_RitActive, 1);
    EXPECT_EQ(out.status.m_PbtFreq, 300);
    EXPECT_EQ(out.status.m_XitFreq, 40);
    EXPECT_EQ(out.status.m_SqlLevel, 7);
    EXPECT_EQ(out.windows.aux, "PBT");
    EXPECT_EQ(out.preference.filterButtons, in.preference.filterButtons);
}

// A panel that goes while a frequency is half typed hears nothing from its readouts
// any more: no question about the value, no notification.
TEST_F(PanelTest, GoingWithAHalfTypedFrequencyDropsIt) {
    Enable();
    QWidget top;
    top.resize(900, 400);
    CSwlPanel* raw = panel.release();
    raw->setParent(&top);
    top.show();
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    CFreqDisplay* display = raw->Entry().MainDisplay();
    QTest::mouseClick(display, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    ASSERT_TRUE(display->IsEditing());
    QTest::keyClicks(display->Edit(), "999");  // not a valid frequency
    int notifications = 0;
    QObject::connect(raw, &CSwlPanel::changed, [&] { ++notifications; });
    ModalCloser closer;  // its polling ends with the test
    closer.Arm();
    delete raw;
    QCoreApplication::processEvents();
    EXPECT_EQ(closer.boxes, 0);
    EXPECT_EQ(notifications, 0);
}

// Without a host nobody hears the panel, and it still works: the band and the
// VFO B filter it would report stay where they are, and a band button, which asks
// the receiver for its register, leaves the panel showing what it showed.
TEST_F(PanelTest, WithoutAHostThePanelStillWorks) {
    CSwlPanel alone(state, bands, CSwlPanel::Options(), nullptr);
    QSignalSpy changed(&alone, &CSwlPanel::changed);
    alone.EnableNotifications();
    state.g_current_band = 4;
    state.OppFilter = 15;
    const double shown = alone.Values().m_VfoAFreq;
    alone.OnCommand(Id::Band20Ssb);
    EXPECT_EQ(alone.Values().m_VfoAFreq, shown);
    EXPECT_EQ(state.g_current_band, 4);
    alone.OnCommand(Id::SwapVfos);
    EXPECT_EQ(alone.Values().m_Filter, 15);
    EXPECT_EQ(state.OppFilter, 15);
    EXPECT_TRUE(alone.OnCommand(Id::TxAudio));
    EXPECT_FALSE(alone.OnCommand(Id::None));
    EXPECT_GT(changed.count(), 0);
}

TEST_F(PanelTest, EntryOpenedByTheActivatingClickKeepsTheFocus) {
    QWidget top;
    top.resize(900, 400);
    auto* area = new QMdiArea(&top);
    area->setGeometry(0, 0, 900, 400);
    CSwlPanel* raw = panel.release();
    area->addSubWindow(raw);
    QWidget other;
    top.show();
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // A click on the VFO B readout of the inactive program: the press opens the entry,
    // and the window's activation only follows it.
    QTest::mouseClick(raw->Entry().VfoBDisplay(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    EXPECT_TRUE(raw->Entry().VfoBDisplay()->IsEditing());
    EXPECT_EQ(QApplication::focusWidget(),
              static_cast<QWidget*>(raw->Entry().VfoBDisplay()->Edit()));
    // Without an entry, activation still hands the keyboard to the main window.
    raw->Entry().VfoBDisplay()->SetFrequency(7.0);
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    raw->setFocus();
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    EXPECT_EQ(QApplication::focusWidget(), &top);
}

}  // namespace
}  // namespace paneltest
