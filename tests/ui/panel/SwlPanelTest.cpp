// The front panel's own side: its values, readouts, lit buttons and change
// notifications after each kind of control. What the receiver makes of the requests
// is checked with the receiver behind the panel (PanelRequestsTest) and with the
// main window.
#include "ui/panel/PanelFixture.h"

#include <QLabel>
#include <functional>

#include "ui/widgets/CMeter.h"
#include "ui/widgets/TextFit.h"

namespace paneltest {
namespace {

// No Enable() call appears here on purpose. The three changes before Push leave the spy empty, and
// the same AgcFast command counts after it, so the first fill from the receiver is what opens the
// notifications.
TEST_F(PanelTest, NothingIsNotifiedBeforeTheFirstFill) {
    panel->ShowStep(1000);
    panel->Modes().SetAgcMode('2');
    panel->OnCommand(Id::AgcFast);
    EXPECT_EQ(spy->count(), 0);
    // Push stands for the receiver's side. Its arguments are the VFO A frequency, mode, step and
    // filter, then the VFO B frequency and mode.
    Push(0, 0, 500, 0, 0, 0);  // what the receiver shows is no change of the panel's
    EXPECT_EQ(spy->count(), 0);
    panel->OnCommand(Id::AgcFast);  // once enabled, a request notifies
    EXPECT_EQ(spy->count(), 1);
}

TEST_F(PanelTest, StepReadoutAndButtons) {
    struct Case {
        double step;
        const char* text;
        int lit;  // step button 1 ... 6, 0 for none
    } cases[] = {
        {0.5, "  1 Hz", 1},   {999, "999 Hz", 0},       {1000, "1.0 kHz", 4},
        {2500, "2.5 kHz", 0}, {100000, "100.0 kHz", 0}, {10, " 10 Hz", 2},
    };
    for (const Case& c : cases) {
        panel->ShowStep(c.step);
        EXPECT_EQ(panel->ReadoutText(Id::StepReadout), QString::fromLatin1(c.text));
        // With lit = 0 no n matches, so such a row demands that all six buttons are dark.
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(Lit(StepButtonId(n)), n == c.lit) << c.step << " " << n;
    }
    // Depends on the last row of the table: the step shown last was 10. A row added after it would
    // break this check and the next one, which needs button 2 to hold 10.
    EXPECT_EQ(V().m_Step, 1.0 * 10);
    // Two buttons with the same value: the first one lights.
    state.step4 = 10;
    // The step is shown again because the lit button has to be worked out anew after state.step4
    // changed.
    panel->ShowStep(10);
    EXPECT_TRUE(Lit(Id::Step2));
    EXPECT_FALSE(Lit(Id::Step4));
}

// Positions 4 and 7 both hold filter 5, which separates the two ways of lighting: a click lights
// by position, a filter number set from elsewhere lights by value.
TEST_F(PanelTest, FilterButtonsAndHighlighting) {
    Enable();
    panel->Modes().ProgramFilterButton(4, 5);
    panel->Modes().ProgramFilterButton(7, 5);
    qobject_cast<QAbstractButton*>(panel->Child(FilterButtonId(4)))->click();
    EXPECT_EQ(V().m_Filter, 5);
    EXPECT_EQ(spy->count(), 1);
    auto lit = [&](int pos) {
        return qobject_cast<CBiStateButton*>(panel->Child(FilterButtonId(pos)))->GetSelected() == 1;
    };
    for (int pos = 1; pos <= 12; ++pos)
        EXPECT_EQ(lit(pos), pos == 4) << pos;
    // Only the filter number is given here, so each position that holds it lights, 4 as well as 7.
    panel->Modes().SetFilterX(5);
    for (int pos = 1; pos <= 12; ++pos)
        EXPECT_EQ(lit(pos), pos == 4 || pos == 7) << pos;
    // SetFilterX notifies like the click did, even though the filter was 5 already.
    EXPECT_EQ(spy->count(), 2);
    // Filter numbers 0 and 99 give a bandwidth of 0, so a caller that divides by the bandwidth or
    // draws it has to expect zero.
    EXPECT_EQ(radiolink::FilterBandwidth(0), 0);
    EXPECT_EQ(radiolink::FilterBandwidth(99), 0);
}

TEST_F(PanelTest, AgcButtons) {
    Enable();
    panel->Button(Id::AgcFast)->click();
    EXPECT_EQ(V().m_Agc, '3');
    EXPECT_EQ(panel->ReadoutText(Id::AgcReadout), "Fast");
    EXPECT_TRUE(Lit(Id::AgcFast));
    EXPECT_EQ(spy->count(), 1);
    panel->Button(Id::AgcSlow)->click();
    EXPECT_EQ(V().m_Agc, '1');
    EXPECT_EQ(panel->ReadoutText(Id::AgcReadout), "Slow");
    EXPECT_FALSE(Lit(Id::AgcFast));
    // Mode '4' has no button and no text, so the buttons go dark and the readout is emptied.
    // Unlike a click, SetAgcMode adds no notification even when enabled: the count stays at the
    // two clicks.
    panel->Modes().SetAgcMode('4');
    for (Id id : {Id::AgcFast, Id::AgcMed, Id::AgcSlow})
        EXPECT_FALSE(Lit(id));
    EXPECT_EQ(panel->ReadoutText(Id::AgcReadout), "");
    EXPECT_EQ(spy->count(), 2);
}

// A typed value may be MHz or kHz. 7125 becomes 7.125 and 1000 becomes 1.0, but 999 is refused, as
// it would be as MHz. The edges 30.0 and 50.0 are accepted, and values in the gaps between the
// bands, such as 30.01 or 143.99, are not.
TEST_F(PanelTest, TypedFrequencyLimits) {
    Enable();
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
        // Each row starts again from 14.06 MHz, because an accepted row leaves VFO A elsewhere.
        // The refused rows and the register check below both compare with this value.
        Push(14.06, '3', 0, 20, 0, 0);
        spy->clear();
        ModalCloser closer;
        // Armed before the entry is made, since the message box opens inside EnterVfoA and would
        // hold up the test there. Accepted rows open no box and need no closer.
        if (!c.accepted)
            closer.Arm();
        // Setting the display and then calling EnterVfoA takes the place of typing: the entry
        // reads its value from the display.
        panel->Entry().MainDisplay()->SetFrequency(c.typed);
        panel->Entry().EnterVfoA();
        if (c.accepted) {
            EXPECT_NEAR(V().m_VfoAFreq, c.tuned, 1e-12) << c.typed;
            EXPECT_EQ(spy->count(), 1) << c.typed;
        } else {
            EXPECT_EQ(closer.text, "INVALID FREQUENCY ENTERED!") << c.typed;
            EXPECT_EQ(V().m_VfoAFreq, 14.06) << c.typed;
            // A refused entry has to be undone in the display too, or it would go on showing a
            // frequency that is not tuned.
            EXPECT_EQ(panel->Entry().MainDisplay()->GetFrequency(), 14.06);
            EXPECT_EQ(spy->count(), 0) << c.typed;
        }
        // The frequency left is stored in its register either way.
        EXPECT_DOUBLE_EQ(bands[4].Frequency, 14.06);
    }
    // VFO B entry: the same windows, no registers.
    ModalCloser closer;
    // 40.0 lies between the 30 MHz limit and the window from 50 MHz, so it brings one box. The
    // 5000 after it is read as kHz and becomes 5.0.
    closer.Arm();
    panel->Entry().VfoBDisplay()->SetFrequency(40.0);
    panel->Entry().EnterVfoB();
    EXPECT_EQ(closer.boxes, 1);
    panel->Entry().VfoBDisplay()->SetFrequency(5000);
    panel->Entry().EnterVfoB();
    EXPECT_DOUBLE_EQ(V().m_VfoBFreq, 5.0);
}

// Dragging the scale limits the value where typing would refuse it: 35 stops at 30 and -1 at 0. 52
// is kept, being inside an upper window, but 150 drops to 30 and not to the nearer edge at 148.
TEST_F(PanelTest, DialScaleLimits) {
    Enable();
    for (auto [to, tuned] : {std::pair{35.0, 30.0}, {-1.0, 0.0}, {52.0, 52.0}, {150.0, 30.0}}) {
        panel->Entry().DialScale()->SetIndicator(to);
        panel->Entry().SlideDial();
        EXPECT_DOUBLE_EQ(V().m_VfoAFreq, tuned) << to;
    }
}

// Zones 3 and 4 move one step up and down: 14.0 plus 100 Hz is 14.0001. Zones 1 and 2 move several
// steps: one step of 1000 Hz from 53.995 would give 53.996, still inside the window, yet the
// result is 30.0. Going past an upper edge lands on 30, whereas going down from 50.0 simply
// reaches 49.99, which typing would refuse.
TEST_F(PanelTest, KnobTuningLimits) {
    Enable();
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
        panel->Steps().TurnKnob(c.zone);
        EXPECT_NEAR(V().m_VfoAFreq, c.to, 1e-9) << c.from;
        // A turn that ends at a limit still notifies exactly once.
        EXPECT_EQ(spy->count(), 1);
    }
}

// Offsets under 1000 are shown as signed whole numbers, from 1000 on with a point before the last
// three digits: 1500 reads "+1.500" and -999 stays "-999".
TEST_F(PanelTest, OffsetReadouts) {
    Enable();
    struct Case {
        int offset;
        const char* text;
    } cases[] = {{250, "+250"}, {-1000, "-1.000"}, {1500, "+1.500"}, {-999, "-999"}, {0, " +0"}};
    // RIT has to be on first, because the readout stays blank while it is off.
    panel->Offsets().ToggleRit();
    for (const Case& c : cases) {
        Edit().m_RitOffset = static_cast<int16_t>(c.offset);
        // Writing the value through Edit() draws nothing, so the readout is refreshed by hand.
        panel->Offsets().UpdateRitDisplayPanel();
        EXPECT_EQ(panel->ReadoutText(Id::RitReadout), QString::fromLatin1(c.text));
    }
    panel->Offsets().ToggleRit();  // off: blank even with an offset
    EXPECT_EQ(panel->ReadoutText(Id::RitReadout), "  ");
}

TEST_F(PanelTest, DragControlRules) {
    Enable();
    // A click sets the offset without switching RIT on.
    panel->Offsets().RitDrag()->SetIndicator(0);
    panel->Offsets().ClickRit();
    EXPECT_EQ(V().m_RitOn, 0);
    // A drag switches it on (the refresh puts the indicator back on the offset), then
    // the value follows the drag within the limits.
    panel->Offsets().RitDrag()->SetIndicator(300);
    spy->clear();
    panel->Offsets().SlideRit();
    EXPECT_EQ(V().m_RitOn, 1);
    EXPECT_TRUE(Lit(Id::Rit));
    // This one slide notifies twice, so a listener must not take each notification for a separate
    // user action.
    EXPECT_EQ(spy->count(), 2);
    panel->Offsets().RitDrag()->SetIndicator(12000.7);
    panel->Offsets().SlideRit();
    // 12000.7 is limited to 9999, which keeps the readout at four digits.
    EXPECT_EQ(V().m_RitOffset, 9999);
    EXPECT_EQ(panel->ReadoutText(Id::RitReadout), "+9.999");
    panel->Offsets().RitDrag()->SetIndicator(-250.9);
    panel->Offsets().SlideRit();
    // The fraction is cut off toward zero: -250.9 becomes -250, where rounding would give -251.
    EXPECT_EQ(V().m_RitOffset, -250);

    // The passband graphic stores at most 2000 and does not switch PBT on.
    panel->Modes().FilterGraph()->SetCenter(2500);
    panel->Offsets().SlidePassband();
    EXPECT_EQ(V().m_PbtOffset, 2000);
    EXPECT_EQ(V().m_PbtOn, 0);
    EXPECT_EQ(panel->Modes().FilterGraph()->GetCenter(), 0.0);  // snaps back while PBT is off
    panel->Offsets().PbtDrag()->SetIndicator(-2600);
    panel->Offsets().SlidePbt();
    EXPECT_EQ(V().m_PbtOn, 1);
    // The indicator is set again because the slide before it switched PBT on, and as with RIT that
    // refresh may have moved it. Only this second slide is checked for the limit, -2600 becoming
    // -2000.
    panel->Offsets().PbtDrag()->SetIndicator(-2600);
    panel->Offsets().SlidePbt();
    EXPECT_EQ(V().m_PbtOffset, -2000);
    // With PBT on the graphic follows the stored offset instead of snapping back to the middle.
    EXPECT_EQ(panel->Modes().FilterGraph()->GetCenter(), -2000.0);

    // A right click on any button clears the active offset named by AUX.
    Edit().m_AuxFunction = "PBT";
    spy->clear();
    panel->OnCommand(Id::AuxClear);
    EXPECT_EQ(V().m_PbtOffset, 0);
    EXPECT_EQ(spy->count(), 1);
    EXPECT_EQ(panel->Offsets().PbtDrag()->GetIndicatorFrequency(),
              -2000.0);            // until the next refresh
    Edit().m_AuxFunction = "rit";  // matches nothing
    panel->OnCommand(Id::AuxClear);
    // The RIT offset from the drag above survives, so the function name is compared with regard to
    // case.
    EXPECT_EQ(V().m_RitOffset, -250);
}

TEST_F(PanelTest, SwapTwiceRestoresBothVfos) {
    Enable();
    // VFO B's filter is kept in the shared receiver state and not in the panel's values, so a swap
    // has to exchange V().m_Filter with state.OppFilter.
    state.OppFilter = 15;
    Push(14.2, '1', 0, 17, 7.05, '2');
    panel->Button(Id::KnobLock)->click();  // lock VFO A
    // Encoder state 0 means locked. The lock belongs to the VFO and travels with it: it leaves the
    // knob at the first swap and returns at the second.
    EXPECT_EQ(panel->Steps().TuningKnob()->GetEncoderState(), 0);
    panel->Button(Id::SwapVfos)->click();
    EXPECT_DOUBLE_EQ(V().m_VfoAFreq, 7.05);
    EXPECT_EQ(V().m_VfoAMode, '2');
    EXPECT_EQ(V().m_Filter, 15);
    EXPECT_EQ(state.OppFilter, 17);
    EXPECT_EQ(panel->Steps().TuningKnob()->GetEncoderState(), 1);  // VFO B was never locked
    EXPECT_EQ(panel->ReadoutText(Id::ModeReadout), "LSB");
    EXPECT_EQ(panel->ReadoutText(Id::VfoBModeReadout), "USB");
    panel->Button(Id::SwapVfos)->click();
    EXPECT_DOUBLE_EQ(V().m_VfoAFreq, 14.2);
    EXPECT_DOUBLE_EQ(V().m_VfoBFreq, 7.05);
    EXPECT_EQ(V().m_VfoAMode, '1');
    EXPECT_EQ(V().m_VfoBMode, '2');
    EXPECT_EQ(V().m_Filter, 17);
    EXPECT_EQ(state.OppFilter, 15);
    EXPECT_EQ(panel->Steps().TuningKnob()->GetEncoderState(), 0);
    EXPECT_TRUE(Lit(Id::KnobLock));

    // A = B copies the filter too, so a swap keeps it.
    panel->Button(Id::VfoAEqualsB)->click();
    // A = B copies A into B. Before it B held 7.05 with filter 15, so without the copy this swap
    // would bring back 7.05, and without the filter's part it would bring 15 instead of 17.
    panel->Button(Id::SwapVfos)->click();
    EXPECT_EQ(V().m_Filter, 17);
    EXPECT_DOUBLE_EQ(V().m_VfoAFreq, 14.2);

    // Split reverse needs split; swap always swaps; the hold button too.
    Push(14.2, 0, 0, 0, 7.05, 0);
    // Split is off, so neither this command nor the hold button may swap. The Push before gave the
    // VFOs different frequencies again, since after A = B a swap could not be seen.
    panel->OnCommand(Id::RemoteSplitReverse);
    panel->OnCommand(Id::HoldButtonDown);
    EXPECT_DOUBLE_EQ(V().m_VfoAFreq, 14.2);
    panel->OnCommand(Id::RemoteSwap);
    EXPECT_DOUBLE_EQ(V().m_VfoAFreq, 7.05);
}

TEST_F(PanelTest, PushedStateAndSliders) {
    Push(0, '3', 0, 0, 0, 0);
    EXPECT_TRUE(Lit(Id::ModeCW));
    EXPECT_EQ(panel->ReadoutText(Id::ModeReadout), "CW");
    EXPECT_EQ(V().m_Step, 0.0);
    spy->clear();
    // SetVolume is the receiver's side: it moves the slider without notifying. Moving the slider
    // and calling VolumeChanged is the user's side, and that does notify.
    panel->SetVolume(20);
    EXPECT_EQ(panel->Entry().VolumeSlider()->GetSetting(), 20);
    EXPECT_EQ(spy->count(), 0);
    panel->Entry().VolumeSlider()->SetSliderPos(40);
    panel->Entry().VolumeChanged();
    EXPECT_EQ(V().m_Volume, 40);
    panel->Entry().LineSlider()->SetSliderPos(12);
    panel->Entry().LineChanged();
    // The line level goes straight into the shared state, with a flag beside it that marks it as
    // changed, while the volume goes into the panel's values.
    EXPECT_EQ(state.g_line, 12);
    EXPECT_EQ(state.g_line_changed, 1);
    EXPECT_EQ(spy->count(), 2);
}

// A change of the receiver's draws that part from what it now holds, and nothing else.
TEST_F(PanelTest, DrawShowsOnlyThePartsThatChanged) {
    using Part = receiver::ChangeSet::Part;
    // Pairs each part with a check that is true only once that part has been drawn. The loops
    // below draw one part at a time and run all the checks against it.
    const struct Shown {
        Part part;
        std::function<bool()> shown;
    } shown[] = {
        {Part::Volume, [this] { return panel->Entry().VolumeSlider()->GetSetting() == 40; }},
        {Part::Mute, [this] { return Lit(Id::Mute); }},
        {Part::Step, [this] { return panel->ReadoutText(Id::StepReadout) == "2.5 kHz"; }},
        {Part::ManualMode, [this] { return Lit(Id::ManualMode); }},
    };
    // All four values are changed before anything is drawn, so a part drawn without being asked
    // for would show up. They must differ from what a new panel shows, or the checks could not
    // tell.
    state.Volume = 40;
    state.MuteStatus = 1;
    state.TuneStep = 2500;
    state.g_manual_mode = 1;
    for (const Shown& drawn : shown) {
        // A new panel for each part, as the parts drawn in earlier rounds would otherwise still be
        // visible.
        Make(CSwlPanel::Options());
        panel->Draw(state, receiver::ChangeSet{drawn.part});
        for (const Shown& c : shown)
            EXPECT_EQ(c.shown(), c.part == drawn.part) << drawn.part << " drawn, " << c.part;
    }
}

// The key walks down a fixed list of steps and wraps from 1 to 100000. A step that is not in the
// list, such as 2, stays as it is, while 10.7 still finds its place and goes on to 5.
TEST_F(PanelTest, RemoteKeysAndToggles) {
    Enable();
    for (auto [from, to] : {std::pair{2500.0, 1000.0},
                            {2.0, 2.0},
                            {1.0, 100000.0},
                            {100000.0, 50000.0},
                            {10.7, 5.0}}) {
        panel->ShowStep(from);
        panel->OnCommand(Id::RemoteNextStep);
        EXPECT_EQ(V().m_Step, to) << from;
    }
    Edit().m_Attenuator = 2;  // one-test: anything but 1 becomes 1
    panel->Entry().ToggleAttenuator();
    EXPECT_EQ(V().m_Attenuator, 1);
    // The two kinds of toggle part ways only for values other than 0 and 1: the same 2 turns the
    // attenuator on and RF tune off.
    Edit().m_RfTune = 2;  // plain: anything but 0 becomes 0
    panel->OnCommand(Id::RfTune);
    EXPECT_EQ(V().m_RfTune, 0);
    panel->OnCommand(Id::MeterSwr);
    EXPECT_EQ(state.g_meter, 1);
    EXPECT_EQ(state.m_MeterPreference, 3);
}

TEST_F(PanelTest, StoreAndOtherRequests) {
    Enable();
    QSignalSpy store(panel.get(), &CSwlPanel::addStationRequested);
    QSignalSpy mute(panel.get(), &CSwlPanel::muteRequested);
    Push(9.58, '6', 0, 26, 0, 0);
    panel->Button(Id::MemoryStore)->click();
    // The signal carries the frequency in MHz, then the mode and the filter as text, so whoever
    // receives it gets names and not the panel's codes.
    ASSERT_EQ(store.count(), 1);
    EXPECT_DOUBLE_EQ(store.at(0).at(0).toDouble(), 9.58);
    EXPECT_EQ(store.at(0).at(1).toString(), "AM");  // SAM is stored as AM
    EXPECT_EQ(store.at(0).at(2).toString(), QString::fromStdString(FilterName(26)));
    panel->Button(Id::Mute)->click();
    EXPECT_EQ(mute.count(), 1);
    // The mute button only asks. It lights when SetMute reports the receiver's state, so a request
    // that is not carried out leaves it dark.
    EXPECT_FALSE(Lit(Id::Mute));
    panel->SetMute(1);
    EXPECT_TRUE(Lit(Id::Mute));
    // The button does not exist until ToOstrel(true) creates it, so code that looks it up must
    // allow for a null pointer.
    EXPECT_EQ(panel->Child(Id::ToOstrel), nullptr);
    panel->ToOstrel(true);
    QSignalSpy ostrel(panel.get(), &CSwlPanel::ostrelTransferRequested);
    // Drawn like the panel's other buttons, in the small bold face.
    ASSERT_NE(panel->Button(Id::ToOstrel), nullptr);
    EXPECT_EQ(panel->Button(Id::ToOstrel)->geometry(), panel->crecta(411, 230, 527, 247));
    EXPECT_TRUE(panel->Button(Id::ToOstrel)->font().bold());
    panel->Button(Id::ToOstrel)->click();
    EXPECT_EQ(ostrel.count(), 1);
}

TEST_F(PanelTest, AReceiverThatIsNotThereIsShownInTheStationReadoutAndTheMeterRests) {
    CMeter* meter = panel->Entry().SignalMeter();
    // Integer arithmetic from left to right: 256 * 10 is 2560, divided by 6 gives 426, so the
    // level is 2730.
    constexpr int32_t kS9Plus10 = 2304 + 256 * 10 / 6;
    // Each step: what the receiver side tells the panel, then the readout and the level
    // both needles show.
    struct Step {
        const char* what;
        std::function<void()> run;
        const char* readout;
        int32_t level;
    };
    // Makes a step out of a link status. The status is captured by value because the step runs
    // later, when the parameter is gone.
    const auto status = [this](LinkStatus s) { return [this, s] { panel->ShowLinkStatus(s); }; };
    const auto reading = [this] { panel->ShowSignal(kS9Plus10, kS9Plus10); };
    // The steps run in order on one panel, and each builds on the one before. A name set during
    // silence is kept and appears on the next answer, and after an answer the meter stays at its
    // rest level of 1 until a new reading comes.
    const Step steps[] = {
        {"reading", reading, "WWV", kS9Plus10},
        {"silent", status(LinkStatus::NoReply), "no reply", 1},
        {"named while silent", [this] { panel->SetStationName("CHU"); }, "no reply", 1},
        {"answers", status(LinkStatus::Answering), "CHU", 1},
        {"its reading", reading, "CHU", kS9Plus10},
        {"line lost", status(LinkStatus::Disconnected), "disconnected", 1},
        {"silent behind it", status(LinkStatus::NoReply), "no reply", 1},
        {"back", status(LinkStatus::Answering), "CHU", 1},
        {"named", [this] { panel->SetStationName("Radio Australia"); }, "Radio Australia", 1},
        {"lost while answering", status(LinkStatus::Disconnected), "disconnected", 1},
    };
    panel->SetStationName("WWV");
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(panel->ReadoutText(Id::StationReadout), step.readout) << step.what;
        EXPECT_EQ(meter->Value(4), step.level) << step.what;
        EXPECT_EQ(meter->PeakValue(), step.level) << step.what;
        // The meter type must stay the same throughout, as the level above is read for type 4
        // only.
        EXPECT_EQ(meter->MeterType(), 4) << step.what;
    }
}

TEST_F(PanelTest, StepDialogCancelStillRefreshes) {
    Enable();
    panel->ShowStep(500);
    spy->clear();
    ModalScript cancel([this](QWidget*) { panel->Steps().StepDialog().reject(); });
    // Armed first, because ShowQuickStepBox does not return until the dialog is closed. The script
    // runs while it is open.
    cancel.Arm();
    panel->Steps().ShowQuickStepBox();
    EXPECT_EQ(cancel.Handled(), 1);
    EXPECT_EQ(V().m_Step, 500.0);
    // Cancelling leaves the step at 500 but still notifies once, so a notification does not prove
    // that a value changed.
    EXPECT_EQ(spy->count(), 1);
    EXPECT_EQ(panel->Steps().StepDialog().m_CurrentText, "Current Step = 500 Hz");
    ModalScript choose([this](QWidget*) { panel->Steps().StepDialog().OnStep2p5khz(); });
    choose.Arm();
    panel->Steps().ShowQuickStepBox();
    EXPECT_EQ(choose.Handled(), 1);
    EXPECT_EQ(V().m_Step, 2500.0);
}

// Records the key presses that reach a widget.
}  // namespace
}  // namespace paneltest

namespace paneltest {
namespace {

// A station name wider than its readout is cut at its end, never at its start, and
// the whole name is the readout's tooltip and what a screen reader reads.
TEST_F(PanelTest, LongStationNamesAreCutAtTheEndWithTheWholeNameAtHand) {
    // The empty name comes last, right after the one that is cut, so it also checks that the old
    // tooltip is taken away again.
    struct Case {
        const char* name;
        bool cut;
    } cases[] = {{"WWV", false},
                 {"Radio Australia", false},
                 {"Radio Australia International Service", true},
                 {"", false}};
    auto* readout = qobject_cast<QLabel*>(panel->Child(Id::StationReadout));
    ASSERT_NE(readout, nullptr);
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        panel->SetStationName(name);
        const QString shown = panel->ReadoutText(Id::StationReadout);
        EXPECT_EQ(shown != name, c.cut) << c.name;
        EXPECT_EQ(readout->accessibleName(), name);
        EXPECT_EQ(readout->toolTip(), c.cut ? name : QString()) << c.name;
        if (c.cut) {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            // Without its last character, the ellipsis, the shown text must be the beginning of
            // the name.
            EXPECT_TRUE(name.startsWith(shown.chopped(1))) << shown.toStdString();
        }
        // An empty name draws nothing, so there is no ink to measure.
        if (name.isEmpty())
            continue;
        // Measures where the glyphs really fall with the label's own font and alignment. Comparing
        // strings alone would not notice text that runs over the edge of the readout.
        const QRectF ink = widgets::InkBounds(widgets::TextBox{
            shown, QRectF(readout->contentsRect()), int(readout->alignment()), readout->font()});
        EXPECT_TRUE(QRectF(readout->contentsRect()).contains(ink)) << c.name;
    }
}

}  // namespace
}  // namespace paneltest
