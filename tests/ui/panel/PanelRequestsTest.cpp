// The front panel as the receiver's view: a mode button, the next-mode key, manual
// mode and a band button ask the receiver, which applies the mode's step and filter
// presets and the band register, and the panel shows what the receiver then holds.
#include <QTemporaryDir>
#include <functional>

#include "receiver/control/ReceiverController.h"
#include "support/FakeSerialPort.h"
#include "support/PanelRequests.h"
#include "ui/panel/PanelFixture.h"

namespace paneltest {
namespace {

class ReceiverPanelTest : public ::testing::Test {
  protected:
    // The receiver on the fake port, started and initialised.
    std::unique_ptr<radio::ReceiverController> StartReceiver() {
        App();
        radio::ReceiverController::Options options;
        options.workingDirectory = dir.path();
        auto fake = std::make_unique<radiolink::FakeSerialPort>();
        port = fake.get();
        options.port = std::move(fake);
        auto receiver = std::make_unique<radio::ReceiverController>(std::move(options));
        receiver->ReadStartSettings();
        receiver->ApplyOperatingStatus();
        receiver->StartReceiver();
        return receiver;
    }
    void SetUp() override {
        ASSERT_EQ(state.m_bRadioMode, 1);
        SetTestBands(bands);
        panel = std::make_unique<CSwlPanel>(
            state, bands, CSwlPanel::Options(),
            [this](const receiver::Request& r) { return rx->Submit(r); });
        panel->ToOstrel(false);
        for (int i = 1; i <= 12; ++i) {
            panel->Modes().ProgramFilterButton(i, i + 10);
            rx->Settings().preference.filterButtons[static_cast<size_t>(i - 1)] =
                static_cast<int16_t>(i + 10);
        }
        rx->SetView(panel.get());
        panel->EnableNotifications();
        spy = std::make_unique<QSignalSpy>(panel.get(), &CSwlPanel::changed);
    }
    void TearDown() override { rx->SetView(nullptr); }
    // The receiver tuned there (and to that mode and filter, when given), as any other
    // origin would tune it; the panel shows it.
    void TuneTo(double freq, char mode = 0, int filter = 0) {
        receiver::Request r;
        r.origin = receiver::Origin::Network;
        r.vfoAFreq = freq;
        ASSERT_TRUE(rx->Submit(r));
        if (mode != 0) {
            receiver::Request m;
            m.origin = receiver::Origin::Network;
            m.vfoAMode = mode;
            if (filter > 0)
                m.filter = filter;
            ASSERT_TRUE(rx->Submit(m));
        }
        spy->clear();
    }
    bool Lit(ControlId id) { return panel->Button(id)->GetSelected() == 1; }
    const PanelValues& V() const { return panel->EditValues(); }
    PanelValues& Edit() { return panel->EditValues(); }

    QTemporaryDir dir;
    radiolink::FakeSerialPort* port = nullptr;
    std::unique_ptr<radio::ReceiverController> rx = StartReceiver();
    ReceiverState& state = rx->State();
    HamBandTable& bands = rx->HamBands();
    std::unique_ptr<CSwlPanel> panel;
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(ReceiverPanelTest, ModeButtonAppliesStepAndFilterPresetsUnlessManual) {
    state.cwstep = 10;
    state.cwfilter = 9;
    TuneTo(7.012346, '0');
    panel->Button(Id::ModeCW)->click();
    EXPECT_NEAR(V().m_VfoAFreq, 7.01235, 1e-9);
    EXPECT_EQ(V().m_VfoAMode, '3');
    EXPECT_EQ(V().m_Step, 10.0);
    EXPECT_EQ(V().m_Filter, 19);  // button 9 holds filter 19
    EXPECT_TRUE(Lit(Id::ModeCW));
    EXPECT_FALSE(Lit(Id::ModeAM));
    EXPECT_EQ(panel->ReadoutText(Id::ModeReadout), "CW");
    // The receiver took all of it; the panel asked once.
    EXPECT_NEAR(state.radio_freq, 7.01235, 1e-9);
    EXPECT_EQ(state.Mode, '3');
    EXPECT_EQ(state.TuneStep, 10.0);
    EXPECT_EQ(state.m_FilterNumber, 19);
    EXPECT_EQ(spy->count(), 1);

    panel->Button(Id::ManualMode)->click();  // manual mode: mode only
    EXPECT_TRUE(Lit(Id::ManualMode));
    EXPECT_EQ(state.g_manual_mode, 1);
    TuneTo(7.012346);
    panel->Button(Id::ModeAM)->click();
    EXPECT_EQ(V().m_VfoAFreq, 7.012346);
    EXPECT_EQ(V().m_VfoAMode, '0');
    EXPECT_EQ(V().m_Filter, 19);
    EXPECT_EQ(V().m_Step, 10.0);
    EXPECT_EQ(state.Mode, '0');
    EXPECT_EQ(state.radio_freq, 7.012346);
    EXPECT_EQ(spy->count(), 1);
    panel->Button(Id::ManualMode)->click();
    EXPECT_FALSE(Lit(Id::ManualMode));
    EXPECT_EQ(state.g_manual_mode, 0);
}

// The panel draws what the receiver holds after any origin's change, not only the
// panel's own: the volume, the mute, the step, the offsets and manual mode.
TEST_F(ReceiverPanelTest, ThePanelDrawsWhatAnyOriginChanged) {
    using receiver::Origin;
    using receiver::Request;
    auto of = [](Origin origin, std::function<void(Request&)> fill) {
        Request r;
        r.origin = origin;
        fill(r);
        return r;
    };
    receiver::Offsets rit;
    rit.ritOn = 1;
    rit.ritOffset = 300;
    const struct Case {
        const char* what;
        Request request;
        std::function<bool(const CSwlPanel&)> shown;
    } cases[] = {
        {"another program's volume", of(Origin::Network, [](Request& r) { r.volume = 33; }),
         [this](const CSwlPanel&) { return V().m_Volume == 33; }},
        {"the volume key", of(Origin::Keys, [](Request& r) { r.volumeChange = -1; }),
         [this](const CSwlPanel&) { return V().m_Volume == state.Volume; }},
        {"the mute key", of(Origin::Keys, [](Request& r) { r.toggleMute = true; }),
         [this](const CSwlPanel&) { return Lit(Id::Mute) && V().m_Mute == 1; }},
        {"the step key", of(Origin::Keys, [](Request& r) { r.stepChange = 1; }),
         [this](const CSwlPanel&) { return V().m_Step == state.TuneStep; }},
        {"the RIT from elsewhere", fromPanel::Offsets(rit),
         [this](const CSwlPanel&) { return V().m_RitOn == 1 && V().m_RitOffset == 300; }},
        {"manual mode", of(Origin::Panel, [](Request& r) { r.manualMode = true; }),
         [this](const CSwlPanel&) { return Lit(Id::ManualMode); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rx->Submit(c.request);
        EXPECT_TRUE(c.shown(*panel));
    }
}

TEST_F(ReceiverPanelTest, ModeStepRoundsToTheNearestMultiple) {
    state.amstep = 5000;
    for (auto [from, to] : {std::pair{9.4124, 9.41}, {9.4126, 9.415}, {14.0000005, 14.0}}) {
        TuneTo(from);
        panel->Modes().SelectMode('0');
        EXPECT_NEAR(V().m_VfoAFreq, to, 1e-9) << from;
        EXPECT_NEAR(state.radio_freq, to, 1e-9) << from;
    }
    panel->Modes().SetFilter(7);
    panel->Modes().SelectMode('4');  // FM has no filter button and lights no mode button
    for (Id id : {Id::ModeAM, Id::ModeUSB, Id::ModeLSB, Id::ModeCW, Id::ModeRTTY, Id::ModeSAM})
        EXPECT_FALSE(Lit(id));
    EXPECT_EQ(V().m_Filter, 7);
}

TEST_F(ReceiverPanelTest, AReassignedFilterButtonIsTheModesPresetFromThenOn) {
    state.ssbfilter = 8;
    receiver::Request reassigned;  // what the button's assignment dialog reports
    reassigned.filterButton = receiver::FilterButton{8, 5};
    rx->Submit(reassigned);
    TuneTo(7.1, '0');
    panel->Modes().SelectMode('2');
    EXPECT_EQ(state.m_FilterNumber, 5);
    EXPECT_EQ(V().m_Filter, 5);
}

TEST_F(ReceiverPanelTest, NextModeKeyGoesRoundAmLsbUsbCwFm) {
    Edit().m_VfoAMode = '5';  // RTTY and SAM have no next mode
    panel->OnCommand(Id::RemoteNextMode);
    EXPECT_EQ(V().m_VfoAMode, '5');
    for (auto [from, to] : {std::pair{'4', '0'}, {'0', '2'}, {'2', '1'}, {'1', '3'}, {'3', '4'}}) {
        TuneTo(15.0, from);
        panel->OnCommand(Id::RemoteNextMode);
        EXPECT_EQ(V().m_VfoAMode, to) << from;
        EXPECT_EQ(state.Mode, to) << from;
    }
}

TEST_F(ReceiverPanelTest, BandButtonStoresTheBandLeftAndRecallsTheRegister) {
    state.ssbstep = 6;
    state.ssbfilter = 6;
    TuneTo(14.060, '3', 20);
    port->clearWritten();
    panel->Button(Id::Band20Ssb)->click();  // SSB "20"
    EXPECT_DOUBLE_EQ(bands[4].Frequency, 14.060);
    EXPECT_EQ(bands[4].Mode, '3');
    EXPECT_EQ(bands[4].Filter, 20);
    EXPECT_EQ(bands[4].OppFrequency, 0.0);
    EXPECT_NEAR(V().m_VfoAFreq, 14.195298, 1e-9);  // 14.1953 rounded to 6 Hz
    EXPECT_EQ(V().m_VfoAMode, '1');
    EXPECT_EQ(V().m_Filter, 17);  // the register's filter wins over the mode's
    EXPECT_EQ(state.g_current_band, 13);
    EXPECT_TRUE(Lit(Id::Band20Ssb));
    EXPECT_FALSE(Lit(Id::Band20Cw));
    EXPECT_GT(spy->count(), 0);
    // The receiver: the mode with the frequency on its step, the mode's filter (button
    // 6), then the register's own.
    EXPECT_NEAR(state.radio_freq, 14.195298, 1e-9);
    EXPECT_EQ(state.m_FilterNumber, 17);
    QByteArray letters;
    for (const QByteArray& w : port->writes())
        if (w.at(0) != 'X')  // the signal poll may run meanwhile
            letters.append(w.at(0));
    EXPECT_EQ(letters, "MNNWNW");

    // Scratch pad with split on keeps VFO B; recall does not restore it.
    panel->Offsets().ToggleSplit();
    Edit().m_VfoBFreq = 7.1;
    panel->Button(Id::StoreScratchPad)->click();
    EXPECT_DOUBLE_EQ(bands[31].Frequency, V().m_VfoAFreq);
    EXPECT_DOUBLE_EQ(bands[31].OppFrequency, 7.1);
    panel->Button(Id::RecallScratchPad)->click();
    EXPECT_EQ(state.g_current_band, 13);  // the scratch pad is no band
    EXPECT_DOUBLE_EQ(state.radio_freq, V().m_VfoAFreq);
    // Band bottom on "40 Meters SSB", nothing on GEN.
    state.g_current_band = 12;
    panel->Button(Id::BandBottom)->click();
    EXPECT_DOUBLE_EQ(V().m_VfoAFreq, 7.15);
    state.g_current_band = 32;
    panel->Button(Id::BandBottom)->click();
    EXPECT_DOUBLE_EQ(V().m_VfoAFreq, 7.15);
    state.g_current_band = 100;
    panel->ClearBandButtons();
    EXPECT_FALSE(Lit(Id::Band20Ssb));
}

}  // namespace
}  // namespace paneltest
