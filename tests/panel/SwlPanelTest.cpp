// The front panel's own side: its values, readouts, lit buttons and change
// notifications after each kind of control. The traffic the notifications cause is
// checked with the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <array>
#include <cmath>
#include <memory>

#include "model/ReceiverState.h"
#include "panel/CSwlPanel.h"
#include "settings/HamBands.h"
#include "settings/OperatingSettings.h"
#include "widgets/CBiStateButton.h"
#include "widgets/CDragit.h"
#include "widgets/CEncoder.h"
#include "widgets/CFilterControl.h"
#include "widgets/CFreqDisplay.h"
#include "widgets/CNumericEdit.h"
#include "widgets/CScale.h"
#include "widgets/CSlider.h"

namespace {

QApplication& App() {
    // Static because QApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "panel_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's input devices must not be torn down after the
    // application object during static destruction.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Fills one band register with split cleared: an opposite frequency of 0 stands for none stored.
void SetRow(Bands& row, double lo, double hi, double freq, char mode, int filter) {
    row.LowEdge = lo;
    row.HighEdge = hi;
    row.Frequency = freq;
    row.OppFrequency = 0.0;
    row.Mode = mode;
    row.Filter = static_cast<int16_t>(filter);
}

// Closes the next modal box that opens and remembers its text.
struct ModalCloser {
    QString text;
    int boxes = 0;
    // Call this before the action that opens the box. The box blocks its caller, and the timer
    // fires inside the box's own event loop.
    void Arm() {
        QTimer::singleShot(0, [this] { Poll(); });
    }
    // Tries again every 5 ms until a message box is up, and stops after closing one. It must
    // therefore be armed only where a box is certain, and the object has to live until then.
    void Poll() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            ++boxes;
            box->accept();
            return;
        }
        QTimer::singleShot(5, [this] { Poll(); });
    }
};

class PanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Qt needs the application object before the first widget is made.
        App();
        for (int i = 0; i < kHamBandCount; ++i)
            SetRow(bands[i], 0, 0, 0, '0', 0);
        // 14.06 lies inside this row and also inside the GEN row, which spans 0 to 150. The tests
        // below expect it to be stored here, in the narrower one.
        SetRow(bands[4], 14.0, 14.15, 14.0, '3', 34);       // 20 Meters CW
        SetRow(bands[12], 7.15, 7.3, 7.2, '2', 17);         // 40 Meters SSB
        SetRow(bands[13], 14.15, 14.35, 14.1953, '1', 17);  // 20 Meters SSB
        SetRow(bands[31], 0, 0, 14.01, '3', 34);            // scratch pad
        SetRow(bands[32], 0, 150, 8.01, '0', 34);           // GEN BAND
        Make(CSwlPanel::Options());
    }
    // Replaces the panel, so the spy has to be made again for the new one. It comes last, after
    // the set-up calls, and starts with a count of zero.
    void Make(const CSwlPanel::Options& options) {
        panel = std::make_unique<CSwlPanel>(state, bands, options);
        panel->ToOstrel(false);
        // Filter button n holds filter n + 10, so button 9 holds 19. This keeps button numbers and
        // filter numbers apart in the checks.
        for (int i = 1; i <= 12; ++i)
            panel->ProgramFilterButton(i, i + 10);
        spy = std::make_unique<QSignalSpy>(panel.get(), &CSwlPanel::changed);
    }
    // What the main window pushes, in its order; a zero leaves that value alone.
    void Push(double freq, char mode, double step, int filter, double vfoBFreq, char vfoBMode) {
        // Comes first because changes made before it are not signalled.
        panel->EnableNotifications();
        // The value that leaves the mode alone is the null character, not '0', which is a real
        // mode set by button 100.
        if (mode != 0)
            panel->ShowMode(mode);
        if (vfoBMode != 0)
            panel->ShowVfoBMode(vfoBMode);
        if (freq != 0.0)
            panel->ShowFrequency(freq);
        if (filter != 0)
            panel->ShowFilter(filter);
        if (step != 0.0)
            panel->ShowStep(step);
        if (vfoBFreq != 0.0)
            panel->ShowVfoBFrequency(vfoBFreq);
    }
    // The main window's first fill enables notifications.
    void Enable() {
        panel->EnableNotifications();
        // Forgets whatever enabling may have signalled, so tests count from zero.
        spy->clear();
    }
    bool Lit(int id) { return panel->Button(id)->GetSelected() == 1; }

    // The panel works directly on these two objects, and tests both change and read them behind
    // its back. They are declared above the panel so that they are destroyed after it.
    ReceiverState state;
    HamBandTable bands{};
    std::unique_ptr<CSwlPanel> panel;
    std::unique_ptr<QSignalSpy> spy;
};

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
        EXPECT_EQ(panel->Child(100)->geometry(), c.am) << c.scx << " " << c.scy;
        // The left margin is 44: 195 becomes 151 and 235 becomes 191. Scaled by 1.5 these are
        // 226.5 and 286.5, cut to 226 and 286. QRect's corner points are inclusive, so the right
        // edge reads 285 and, in the same way, 127 becomes 189 at the bottom.
        EXPECT_EQ(panel->crecta(195, 110, 235, 127), c.am);
        // The two heights are cut to whole pixels separately and then subtracted: 525 - 150 = 375
        // at 1.5. The width 988.5 becomes 988.
        EXPECT_EQ(panel->size(), QSize(int(659 * c.scx), int(350 * c.scy) - int(100 * c.scy)));
    }
    // The knob is placed around its centre.
    Make(CSwlPanel::Options());
    // A square of 110 by 110 pixels whose middle is near (256, 165).
    EXPECT_EQ(panel->Child(132)->geometry(), QRect(QPoint(201, 110), QPoint(310, 219)));
}

TEST_F(PanelTest, HandCursorOverTheDraggableControls) {
    for (int id : {166, 358, 360, 361, 382, 386})
        EXPECT_NE(panel->Child(id)->cursor().shape(), Qt::ArrowCursor) << id;
    // An ordinary button as the counterexample, so the test cannot pass by the whole panel having
    // a hand cursor.
    EXPECT_EQ(panel->Child(100)->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PanelTest, NothingIsNotifiedBeforeTheFirstFill) {
    // These calls do change the panel, but no signal may go out before notifications are enabled.
    panel->ShowStep(1000);
    panel->SetAgcMode('2');
    panel->OnAgcFastSelect();
    EXPECT_EQ(spy->count(), 0);
    Push(0, 0, 500, 0, 0, 0);  // the step notifies once enabled
    EXPECT_EQ(spy->count(), 1);
}

TEST_F(PanelTest, StepReadoutAndButtons) {
    struct Case {
        double step;
        const char* text;
        int lit;  // step button id, 0 for none
    } cases[] = {
        {0.5, "  1 Hz", 701}, {999, "999 Hz", 0},       {1000, "1.0 kHz", 704},
        {2500, "2.5 kHz", 0}, {100000, "100.0 kHz", 0}, {10, " 10 Hz", 702},
    };
    // The readout turns from Hz to kHz at 1000. A step of 0.5 is shown and lit as 1 Hz, and steps
    // that no button holds, such as 2500, leave the six buttons dark.
    for (const Case& c : cases) {
        panel->ShowStep(c.step);
        EXPECT_EQ(panel->ReadoutText(231), QString::fromLatin1(c.text));
        for (int id = 701; id <= 706; ++id)
            EXPECT_EQ(Lit(id), id == c.lit) << c.step << " " << id;
    }
    EXPECT_EQ(panel->m_Step, 1.0 * 10);
    // Two buttons with the same value: the first one lights.
    state.step4 = 10;
    panel->ShowStep(10);
    EXPECT_TRUE(Lit(702));
    EXPECT_FALSE(Lit(704));
}

TEST_F(PanelTest, ModeButtonAppliesStepAndFilterPresetsUnlessManual) {
    Enable();
    state.cwstep = 10;
    state.cwfilter = 9;
    Push(7.012346, '0', 0, 0, 0, 0);
    spy->clear();
    // Tunes to the nearest multiple of the mode's 10 Hz step: 7,012,346 Hz becomes 7,012,350 Hz.
    panel->Button(103)->click();
    EXPECT_NEAR(panel->m_VfoAFreq, 7.01235, 1e-9);
    EXPECT_EQ(panel->m_VfoAMode, '3');
    EXPECT_EQ(panel->m_Step, 10.0);
    EXPECT_EQ(panel->m_Filter, 19);  // button 9 holds filter 19
    EXPECT_TRUE(Lit(103));
    EXPECT_FALSE(Lit(100));
    EXPECT_EQ(panel->ReadoutText(202), "CW");
    EXPECT_EQ(spy->count(), 3);  // frequency, step, filter

    panel->Button(238)->click();  // manual mode: mode only
    EXPECT_TRUE(Lit(238));
    // Puts the odd frequency back, so that a rounding by the next mode button would show.
    Push(7.012346, 0, 0, 0, 0, 0);
    spy->clear();
    panel->Button(100)->click();
    EXPECT_EQ(panel->m_VfoAFreq, 7.012346);
    EXPECT_EQ(panel->m_VfoAMode, '0');
    EXPECT_EQ(panel->m_Filter, 19);
    EXPECT_EQ(panel->m_Step, 10.0);
    // Without the presets for frequency, step and filter, one signal is left.
    EXPECT_EQ(spy->count(), 1);
}

TEST_F(PanelTest, ModeStepRoundsToTheNearestMultiple) {
    Enable();
    state.amstep = 5000;
    // With a step of 5 kHz the turning point between 9410 and 9415 kHz is 9412.5, so 9412.4 goes
    // down and 9412.6 goes up.
    for (auto [from, to] : {std::pair{9.4124, 9.41}, {9.4126, 9.415}, {14.0000005, 14.0}}) {
        Push(from, 0, 0, 0, 0, 0);
        panel->SetModeAM();
        EXPECT_NEAR(panel->m_VfoAFreq, to, 1e-9) << from;
    }
    // A filter that no preset in this test names, to show that FM leaves it alone.
    panel->SetFilter(7);
    panel->SetModeFM();  // FM has no filter button and lights no mode button
    for (int id : {100, 101, 102, 103, 106, 109})
        EXPECT_FALSE(Lit(id));
    EXPECT_EQ(panel->m_Filter, 7);
}

TEST_F(PanelTest, FilterButtonsAndHighlighting) {
    Enable();
    // Two positions share filter 5, which separates lighting by position from lighting by filter
    // number. Position n has the child id 400 + n.
    panel->ProgramFilterButton(4, 5);
    panel->ProgramFilterButton(7, 5);
    qobject_cast<QAbstractButton*>(panel->Child(404))->click();
    EXPECT_EQ(panel->m_Filter, 5);
    EXPECT_EQ(spy->count(), 1);
    auto lit = [&](int pos) {
        return qobject_cast<CBiStateButton*>(panel->Child(400 + pos))->GetSelected() == 1;
    };
    // A click lights just the position that was pressed, though position 7 holds the same filter.
    for (int pos = 1; pos <= 12; ++pos)
        EXPECT_EQ(lit(pos), pos == 4) << pos;
    // Set by number there is no pressed position, so both matching buttons light.
    panel->SetFilterX(5);
    for (int pos = 1; pos <= 12; ++pos)
        EXPECT_EQ(lit(pos), pos == 4 || pos == 7) << pos;
    EXPECT_EQ(spy->count(), 2);
    // Filter numbers 0 and 99 both give a bandwidth of 0.
    EXPECT_EQ(CSwlPanel::FilterBandwidth(0), 0);
    EXPECT_EQ(CSwlPanel::FilterBandwidth(99), 0);
}

TEST_F(PanelTest, AgcButtons) {
    Enable();
    panel->Button(40034)->click();
    EXPECT_EQ(panel->m_Agc, '3');
    EXPECT_EQ(panel->ReadoutText(232), "Fast");
    EXPECT_TRUE(Lit(40034));
    EXPECT_EQ(spy->count(), 1);
    panel->Button(40036)->click();
    EXPECT_EQ(panel->m_Agc, '1');
    EXPECT_EQ(panel->ReadoutText(232), "Slow");
    EXPECT_FALSE(Lit(40034));
    // No button stands for '4': the lit one goes out and the readout turns blank. A mode set this
    // way sends no signal, so the count stays at 2.
    panel->SetAgcMode('4');
    for (int id : {40034, 40035, 40036})
        EXPECT_FALSE(Lit(id));
    EXPECT_EQ(panel->ReadoutText(232), "");
    EXPECT_EQ(spy->count(), 2);
}

TEST_F(PanelTest, BandButtonStoresTheBandLeftAndRecallsTheRegister) {
    Enable();
    state.ssbstep = 6;
    state.ssbfilter = 6;
    // A frequency, mode and filter that differ from what row 4 started with, so that storing them
    // can be seen.
    Push(14.060, '3', 0, 20, 0, 0);
    panel->Button(40126)->click();  // SSB "20"
    EXPECT_DOUBLE_EQ(bands[4].Frequency, 14.060);
    EXPECT_EQ(bands[4].Mode, '3');
    EXPECT_EQ(bands[4].Filter, 20);
    // Split is off, so VFO B is not stored.
    EXPECT_EQ(bands[4].OppFrequency, 0.0);
    // 14,195,300 Hz divided by 6 is 2,365,883.33; 2,365,883 steps of 6 Hz make 14,195,298 Hz.
    EXPECT_NEAR(panel->m_VfoAFreq, 14.195298, 1e-9);  // 14.1953 rounded to 6 Hz
    EXPECT_EQ(panel->m_VfoAMode, '1');
    EXPECT_EQ(panel->m_Filter, 17);  // the register's filter wins over the mode's
    EXPECT_EQ(state.g_current_band, 13);
    EXPECT_TRUE(Lit(40126));
    EXPECT_FALSE(Lit(40026));
    EXPECT_GT(spy->count(), 0);

    // Scratch pad with split on keeps VFO B; recall does not restore it.
    panel->OnToggleSplit();
    // Set directly in the field, so only the store button can carry it into the register.
    panel->m_VfoBFreq = 7.1;
    panel->Button(124)->click();
    EXPECT_DOUBLE_EQ(bands[31].Frequency, panel->m_VfoAFreq);
    EXPECT_DOUBLE_EQ(bands[31].OppFrequency, 7.1);
    // Band bottom on "40 Meters SSB", nothing on GEN.
    state.g_current_band = 12;
    panel->Button(40145)->click();
    EXPECT_DOUBLE_EQ(panel->m_VfoAFreq, 7.15);
    // The GEN row's low edge is 0, yet the button must not tune there; VFO A stays at 7.15.
    state.g_current_band = 32;
    panel->Button(40145)->click();
    EXPECT_DOUBLE_EQ(panel->m_VfoAFreq, 7.15);
    state.g_current_band = 100;
    panel->ClearBandButtons();
    EXPECT_FALSE(Lit(40126));
}

TEST_F(PanelTest, TypedFrequencyLimits) {
    Enable();
    // Entries from 1000 up are taken as kHz and smaller ones as MHz: 7125 and 7.125 tune alike,
    // while 999 means 999 MHz and is refused. The refused values lie just outside 30, 50, 54, 144
    // and 148 MHz, plus 0.
    struct Case {
        double typed;
        bool accepted;
        double tuned;
    } cases[] = {
        {7125, true, 7.125},  {7.125, true, 7.125}, {999, false, 0},    {1000, true, 1.0},
        {30.0, true, 30.0},   {50.0, true, 50.0},   {30.01, false, 0},  {49.99, false, 0},
        {54.01, false, 0},    {143.99, false, 0},   {148.01, false, 0}, {0, false, 0},
        {146.5, true, 146.5},
    };
    for (const Case& c : cases) {
        Push(14.06, '3', 0, 20, 0, 0);
        spy->clear();
        // A new closer for each case, armed only when a refusal is expected. Armed without a box
        // it would go on polling after its own scope had ended.
        ModalCloser closer;
        if (!c.accepted)
            closer.Arm();
        panel->MainDisplay()->SetFrequency(c.typed);
        panel->DirectFrequency();
        if (c.accepted) {
            EXPECT_NEAR(panel->m_VfoAFreq, c.tuned, 1e-12) << c.typed;
            EXPECT_EQ(spy->count(), 1) << c.typed;
        } else {
            EXPECT_EQ(closer.text, "INVALID FREQUENCY ENTERED!") << c.typed;
            EXPECT_EQ(panel->m_VfoAFreq, 14.06) << c.typed;
            // A refused entry is also taken off the display, which returns to the tuned frequency.
            EXPECT_EQ(panel->MainDisplay()->GetFrequency(), 14.06);
            EXPECT_EQ(spy->count(), 0) << c.typed;
        }
        // The frequency left is stored in its register either way.
        EXPECT_DOUBLE_EQ(bands[4].Frequency, 14.06);
    }
    // VFO B entry: the same windows, no registers.
    ModalCloser closer;
    closer.Arm();
    // 40 MHz lies in the gap between 30 and 50, so VFO B refuses it as well.
    panel->VfoBDisplay()->SetFrequency(40.0);
    panel->DirectFrequency2();
    EXPECT_EQ(closer.boxes, 1);
    // Taken as kHz here too and tuned to 5.0. The closer has finished by now, so a box at this
    // point would stay open.
    panel->VfoBDisplay()->SetFrequency(5000);
    panel->DirectFrequency2();
    EXPECT_DOUBLE_EQ(panel->m_VfoBFreq, 5.0);
}

TEST_F(PanelTest, DialScaleLimits) {
    Enable();
    // Values outside the windows are pulled in rather than refused: 35 and 150 both end at 30, and
    // -1 at 0. 52 lies inside a window and is kept.
    for (auto [to, tuned] : {std::pair{35.0, 30.0}, {-1.0, 0.0}, {52.0, 52.0}, {150.0, 30.0}}) {
        panel->DialScale()->SetIndicator(to);
        // Setting the indicator alone does not tune; this call stands in for the message the
        // control sends while it is dragged.
        panel->OnSlideToFrequency(358);
        EXPECT_DOUBLE_EQ(panel->m_VfoAFreq, tuned) << to;
    }
}

TEST_F(PanelTest, KnobTuningLimits) {
    Enable();
    // Zone 3 moves one step up and zone 4 one step down: 14.0 plus 100 Hz is 14.0001. Zone 1 moves
    // many steps at once, since 29.95 reaches the limit of 30 with a 1 kHz step. Leaving a window
    // upwards lands on 30. Going down from 50 by 10 kHz gives 49.99, a frequency that typing
    // refuses.
    struct Case {
        double from, step;
        int zone;
        double to;
    } cases[] = {
        {29.95, 1000, 1, 30.0},  {53.995, 1000, 2, 30.0}, {147.99, 10000, 2, 30.0},
        {50.0, 10000, 4, 49.99}, {0.0005, 1000, 4, 0.0},  {14.0, 100, 3, 14.0001},
    };
    for (const Case& c : cases) {
        Push(c.from, 0, c.step, 0, 0, 0);
        spy->clear();
        panel->OnEncoderMove(132, c.zone);
        EXPECT_NEAR(panel->m_VfoAFreq, c.to, 1e-9) << c.from;
        // One turn sends one signal, also when the limit cuts it short.
        EXPECT_EQ(spy->count(), 1);
    }
}

TEST_F(PanelTest, OffsetReadouts) {
    Enable();
    struct Case {
        // Offsets below 1000 in size are shown in Hz; from 1000 on they are shown in kHz with
        // three decimals. The sign is always there, even for 0.
        int offset;
        const char* text;
    } cases[] = {{250, "+250"}, {-1000, "-1.000"}, {1500, "+1.500"}, {-999, "-999"}, {0, " +0"}};
    panel->SelectRit();
    for (const Case& c : cases) {
        panel->m_RitOffset = static_cast<int16_t>(c.offset);
        // The offset was written straight into the field, so the readout has to be refreshed by
        // hand.
        panel->UpdateRitDisplayPanel();
        EXPECT_EQ(panel->ReadoutText(167), QString::fromLatin1(c.text));
    }
    panel->SelectRit();  // off: blank even with an offset
    EXPECT_EQ(panel->ReadoutText(167), "  ");
}

TEST_F(PanelTest, DragControlRules) {
    Enable();
    // A click sets the offset without switching RIT on.
    panel->RitDrag()->SetIndicator(0);
    panel->OnClickToFrequency(382);
    EXPECT_EQ(panel->m_RitOn, 0);
    // A drag switches it on (the refresh puts the indicator back on the offset), then
    // the value follows the drag within the limits.
    panel->RitDrag()->SetIndicator(300);
    spy->clear();
    panel->OnSlideToFrequency(382);
    EXPECT_EQ(panel->m_RitOn, 1);
    EXPECT_TRUE(Lit(164));
    EXPECT_EQ(spy->count(), 2);
    // The indicator has to be set again because the refresh moved it. 12000.7 is held at the limit
    // of 9999.
    panel->RitDrag()->SetIndicator(12000.7);
    panel->OnSlideToFrequency(382);
    EXPECT_EQ(panel->m_RitOffset, 9999);
    EXPECT_EQ(panel->ReadoutText(167), "+9.999");
    panel->RitDrag()->SetIndicator(-250.9);
    panel->OnSlideToFrequency(382);
    // The fraction is dropped towards zero, so -250.9 gives -250 and not -251.
    EXPECT_EQ(panel->m_RitOffset, -250);

    // The passband graphic stores at most 2000 and does not switch PBT on.
    panel->FilterGraph()->SetCenter(2500);
    panel->OnSlideToFrequency(166);
    EXPECT_EQ(panel->m_PbtOffset, 2000);
    EXPECT_EQ(panel->m_PbtOn, 0);
    EXPECT_EQ(panel->FilterGraph()->GetCenter(), 0.0);  // snaps back while PBT is off
    panel->PbtDrag()->SetIndicator(-2600);
    // As with RIT, the first drag switches PBT on; the indicator is then set once more for the
    // drag that stores the value.
    panel->OnSlideToFrequency(386);
    EXPECT_EQ(panel->m_PbtOn, 1);
    panel->PbtDrag()->SetIndicator(-2600);
    panel->OnSlideToFrequency(386);
    // -2600 is held at -2000, the same limit as for the passband graphic. With PBT on, the graphic
    // now follows the offset.
    EXPECT_EQ(panel->m_PbtOffset, -2000);
    EXPECT_EQ(panel->FilterGraph()->GetCenter(), -2000.0);

    // A right click on any button clears the active offset named by AUX.
    panel->m_AuxFunction = "PBT";
    spy->clear();
    panel->OnCommand(147);
    EXPECT_EQ(panel->m_PbtOffset, 0);
    EXPECT_EQ(spy->count(), 1);
    EXPECT_EQ(panel->PbtDrag()->GetIndicatorFrequency(), -2000.0);  // until the next refresh
    panel->m_AuxFunction = "rit";                                   // matches nothing
    panel->OnCommand(147);
    // The name is compared by exact case, so "rit" does not clear the RIT offset set earlier.
    EXPECT_EQ(panel->m_RitOffset, -250);
}

TEST_F(PanelTest, SwapTwiceRestoresBothVfos) {
    Enable();
    // The filter that goes with VFO B is kept in the shared state, not in the panel, and must
    // change places along with frequency and mode.
    state.OppFilter = 15;
    Push(14.2, '1', 0, 17, 7.05, '2');
    panel->Button(107)->click();  // lock VFO A
    // An encoder state of 0 means the knob is locked, 1 that it turns.
    EXPECT_EQ(panel->TuningKnob()->GetEncoderState(), 0);
    panel->Button(229)->click();
    EXPECT_DOUBLE_EQ(panel->m_VfoAFreq, 7.05);
    EXPECT_EQ(panel->m_VfoAMode, '2');
    EXPECT_EQ(panel->m_Filter, 15);
    EXPECT_EQ(state.OppFilter, 17);
    EXPECT_EQ(panel->TuningKnob()->GetEncoderState(), 1);  // VFO B was never locked
    EXPECT_EQ(panel->ReadoutText(202), "LSB");
    EXPECT_EQ(panel->ReadoutText(211), "USB");
    panel->Button(229)->click();
    EXPECT_DOUBLE_EQ(panel->m_VfoAFreq, 14.2);
    EXPECT_DOUBLE_EQ(panel->m_VfoBFreq, 7.05);
    EXPECT_EQ(panel->m_VfoAMode, '1');
    EXPECT_EQ(panel->m_VfoBMode, '2');
    EXPECT_EQ(panel->m_Filter, 17);
    EXPECT_EQ(state.OppFilter, 15);
    // The lock belongs to the VFO and not to the knob, so it returns together with 14.2 MHz.
    EXPECT_EQ(panel->TuningKnob()->GetEncoderState(), 0);
    EXPECT_TRUE(Lit(107));

    // A = B copies the filter too, so a swap keeps it.
    panel->Button(225)->click();
    panel->Button(229)->click();
    EXPECT_EQ(panel->m_Filter, 17);
    EXPECT_DOUBLE_EQ(panel->m_VfoAFreq, 14.2);

    // Split reverse needs split; swap always swaps; the hold button too.
    Push(14.2, 0, 0, 0, 7.05, 0);
    panel->OnCommand(236);
    panel->OnPHButtonDown();
    EXPECT_DOUBLE_EQ(panel->m_VfoAFreq, 14.2);
    panel->OnCommand(237);
    EXPECT_DOUBLE_EQ(panel->m_VfoAFreq, 7.05);
}

TEST_F(PanelTest, PushedStateAndSliders) {
    Push(0, '3', 0, 0, 0, 0);
    EXPECT_TRUE(Lit(103));
    EXPECT_EQ(panel->ReadoutText(202), "CW");
    // A pushed mode brings no step preset with it, unlike a press of the mode button.
    EXPECT_EQ(panel->m_Step, 0.0);
    spy->clear();
    // A value set from outside moves the slider but sends no signal; a signal would send the same
    // value back to where it came from.
    panel->SetVolume(20);
    EXPECT_EQ(panel->VolumeSlider()->GetSetting(), 20);
    EXPECT_EQ(spy->count(), 0);
    // Moves the slider first and then calls the handler, which reads the position from it.
    panel->VolumeSlider()->SetSliderPos(40);
    panel->OnVolumeChange();
    EXPECT_EQ(panel->m_Volume, 40);
    panel->LineSlider()->SetSliderPos(12);
    panel->OnLineChange();
    EXPECT_EQ(state.g_line, 12);
    // The line level goes into the shared state together with a flag that marks it as changed.
    EXPECT_EQ(state.g_line_changed, 1);
    EXPECT_EQ(spy->count(), 2);
}

TEST_F(PanelTest, RemoteKeysAndToggles) {
    Enable();
    // The key moves to the next smaller step and wraps from 1 to 100000. 10.7 is taken as 10 and
    // gives 5. A step that the key's list does not hold, such as 2, is left as it is.
    for (auto [from, to] : {std::pair{2500.0, 1000.0},
                            {2.0, 2.0},
                            {1.0, 100000.0},
                            {100000.0, 50000.0},
                            {10.7, 5.0}}) {
        panel->ShowStep(from);
        panel->OnCommand(233);
        EXPECT_EQ(panel->m_Step, to) << from;
    }
    // '5' is outside the mode key's cycle and stays, while '4' is its last mode and goes round to
    // '0'.
    panel->m_VfoAMode = '5';
    panel->OnCommand(235);
    EXPECT_EQ(panel->m_VfoAMode, '5');
    panel->m_VfoAMode = '4';
    panel->OnCommand(235);
    EXPECT_EQ(panel->m_VfoAMode, '0');

    panel->m_Attenuator = 2;  // one-test: anything but 1 becomes 1
    panel->OnAttnToggle();
    EXPECT_EQ(panel->m_Attenuator, 1);
    panel->m_RfTune = 2;  // plain: anything but 0 becomes 0
    panel->OnCommand(430);
    EXPECT_EQ(panel->m_RfTune, 0);
    panel->OnCommand(433);
    EXPECT_EQ(state.g_meter, 1);
    EXPECT_EQ(state.m_MeterPreference, 3);
}

TEST_F(PanelTest, StoreAndOtherRequests) {
    Enable();
    // These requests have signals of their own, which the spy on changed does not see.
    QSignalSpy store(panel.get(), &CSwlPanel::addStationRequested);
    QSignalSpy mute(panel.get(), &CSwlPanel::muteRequested);
    Push(9.58, '6', 0, 26, 0, 0);
    panel->Button(419)->click();
    ASSERT_EQ(store.count(), 1);
    EXPECT_DOUBLE_EQ(store.at(0).at(0).toDouble(), 9.58);
    EXPECT_EQ(store.at(0).at(1).toString(), "AM");  // SAM is stored as AM
    EXPECT_EQ(store.at(0).at(2).toString(), QString::fromStdString(CSwlPanel::FilterName(26)));
    // The button only asks for muting. Its light follows the state reported back through SetMute,
    // so it stays dark here.
    panel->Button(114)->click();
    EXPECT_EQ(mute.count(), 1);
    EXPECT_FALSE(Lit(114));
    panel->SetMute(1);
    EXPECT_TRUE(Lit(114));
    // The fixture made the panel with ToOstrel(false), so the button does not exist until it is
    // switched on below.
    EXPECT_EQ(panel->Child(365), nullptr);
    panel->ToOstrel(true);
    QSignalSpy ostrel(panel.get(), &CSwlPanel::ostrelTransferRequested);
    // Drawn like the panel's other buttons, in the small bold face.
    ASSERT_NE(panel->Button(365), nullptr);
    EXPECT_EQ(panel->Button(365)->geometry(), panel->crecta(411, 230, 527, 247));
    EXPECT_TRUE(panel->Button(365)->font().bold());
    panel->Button(365)->click();
    EXPECT_EQ(ostrel.count(), 1);
}

TEST_F(PanelTest, StepDialogCancelStillRefreshes) {
    Enable();
    panel->ShowStep(500);
    spy->clear();
    // Queued before the dialog opens, because ShowStepBox does not return until the dialog is
    // closed.
    QTimer::singleShot(0, [this] { panel->StepDialog().reject(); });
    panel->ShowStepBox(132);
    EXPECT_EQ(panel->m_Step, 500.0);
    // Cancelling keeps 500 Hz but still sends one signal.
    EXPECT_EQ(spy->count(), 1);
    EXPECT_EQ(panel->StepDialog().m_CurrentText, "Current Step = 500 Hz");
    // Choosing a step also closes the dialog, so no separate accept is needed.
    QTimer::singleShot(0, [this] { panel->StepDialog().OnStep2p5khz(); });
    panel->ShowStepBox(132);
    EXPECT_EQ(panel->m_Step, 2500.0);
}

// Records the key presses that reach a widget.
struct KeyRecorder : QObject {
    QString typed;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress)
            typed += static_cast<QKeyEvent*>(e)->text();
        // Returning false lets the event go on to the widget, so recording does not change what is
        // being tested.
        return false;
    }
};

TEST_F(PanelTest, TypedDigitsGoToTheVfoAReadout) {
    KeyRecorder recorder;
    panel->MainDisplay()->installEventFilter(&recorder);
    QTest::keyClick(panel.get(), Qt::Key_7, Qt::NoModifier);
    // A letter cannot be part of a frequency and must not be passed on.
    QTest::keyClick(panel.get(), Qt::Key_K, Qt::NoModifier);
    QTest::keyClick(panel.get(), Qt::Key_Period, Qt::NoModifier);
    // Lets posted key events arrive before the text is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.typed, "7.");
}

TEST_F(PanelTest, SubWindowHidesOnCloseAndDragsByItsFace) {
    QMdiArea area;
    area.resize(1000, 600);
    // The MDI area takes over the panel through its sub-window, so the fixture has to let go of it
    // or it would be deleted twice.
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
    EXPECT_DOUBLE_EQ(raw->m_VfoAFreq, 7.05);

    // A press on the free face (left of the meter) moves the sub-window.
    const QPoint free(2, 240);
    // Makes sure the point is bare panel; over a child the press would go to that control instead.
    ASSERT_EQ(raw->childAt(free), nullptr);
    const QPoint before = sub->pos();
    QTest::mousePress(raw, Qt::LeftButton, Qt::NoModifier, free);
    // Built by hand so that the left button counts as held during the move, which is what makes it
    // a drag. No button changes in the move itself, hence NoButton as its cause.
    QMouseEvent move(QEvent::MouseMove, QPointF(free + QPoint(30, 20)),
                     QPointF(raw->mapToGlobal(free + QPoint(30, 20))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(raw, &move);
    QTest::mouseRelease(raw, Qt::LeftButton, Qt::NoModifier, free + QPoint(30, 20));
    EXPECT_EQ(sub->pos(), before + QPoint(30, 20));
}

TEST_F(PanelTest, SettingsAreAppliedSilentlyAndSavedBack) {
    OperatingSettings in;
    in.status.Volume = 33;
    in.status.TuneStep = 1000;
    in.status.AgcMode = '2';
    // Any value but 0 or 1 would do here: the attenuator is a switch, so the panel should hold 1
    // and save 1 rather than 5.
    in.status.m_Attenuator = 5;
    in.status.m_RitFreq = -1500;
    in.status.m_RitActive = 1;
    in.status.m_PbtFreq = 300;
    in.status.m_XitFreq = 40;
    in.status.m_SqlLevel = 7;
    in.status.m_FilterNumber = 24;
    in.status.CallSign = "DL1ABC";
    in.windows.aux = "PBT";
    // The array counts from 0 and the buttons from 1, so entry 5 is button 6 with child id 406. It
    // holds the active filter 24 and must light.
    in.preference.filterButtons[5] = 24;
    // The button text shows whole kHz with the rest cut off: 1500 Hz reads as "1 kHz".
    state.step4 = 1500;
    panel->ApplySettings(in);
    EXPECT_EQ(spy->count(), 0);
    EXPECT_EQ(panel->m_Volume, 33);
    EXPECT_EQ(panel->VolumeSlider()->GetSetting(), 33);
    EXPECT_EQ(panel->ReadoutText(231), "1.0 kHz");
    EXPECT_EQ(panel->m_Agc, '2');
    EXPECT_TRUE(Lit(40035));
    EXPECT_EQ(panel->m_Attenuator, 1);
    EXPECT_EQ(panel->m_Filter, 24);
    EXPECT_EQ(qobject_cast<CBiStateButton*>(panel->Child(406))->GetSelected(), 1);
    EXPECT_EQ(panel->Button(704)->text(), "1 kHz");
    EXPECT_EQ(panel->Button(701)->text(), "1 Hz");

    // Starts from a fresh object, so the values checked below that differ from its defaults must
    // have come from the panel.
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

}  // namespace

TEST_F(PanelTest, EntryOpenedByTheActivatingClickKeepsTheFocus) {
    QWidget top;
    top.resize(900, 400);
    auto* area = new QMdiArea(&top);
    area->setGeometry(0, 0, 900, 400);
    // Ownership passes to the area, as in the sub-window test.
    CSwlPanel* raw = panel.release();
    area->addSubWindow(raw);
    QWidget other;
    top.show();
    other.show();
    // Makes top inactive first, since the test needs a click that arrives before the window is
    // activated.
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // A click on the VFO B readout of the inactive program: the press opens the entry,
    // and the window's activation only follows it.
    QTest::mouseClick(raw->VfoBDisplay(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    EXPECT_TRUE(raw->VfoBDisplay()->IsEditing());
    // Activation must leave the focus with the open entry; otherwise the digits typed next would
    // go elsewhere.
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(raw->VfoBDisplay()->Edit()));
    // Without an entry, activation still hands the keyboard to the main window.
    raw->VfoBDisplay()->SetFrequency(7.0);
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // In an inactive window this only marks the panel as the widget to receive the focus later.
    // The check below thus shows that activation really hands it on to top.
    raw->setFocus();
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    EXPECT_EQ(QApplication::focusWidget(), &top);
}
