/*
 * Checks ReconcilePanel, which compares the panel's values with the receiver state, sends commands
 * for what differs and brings the state into line. The tests start from a rig whose two sides
 * agree, change something, run a pass and look at the bytes the commander handed to its callback.
 * Since a pass updates the state it compares against, a repeated pass has to stay silent.
 */
#include "model/PanelReconciler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/RadioCommander.h"
#include "link/RadioCommands.h"

namespace {

// A receiver state and a panel that agree, and the commands each reconciliation sends
// (the command letters, or whole commands where the bytes matter).
struct ReconcileRig {
    ReceiverState state;
    PanelValues panel;
    std::vector<std::string> sent;
    // The state is declared first because members are built in that order and the commander is
    // given it here. The explicit length keeps zero bytes inside a command.
    radiolink::RadioCommander radio{state, [this](const uint8_t* b, int n) {
                                        sent.emplace_back(reinterpret_cast<const char*>(b), n);
                                    }};

    // Every panel value set here equals its counterpart in the state, otherwise the "nothing" row
    // would send something. The radio mode must be nonzero, as a pass does nothing while it is 0.
    ReconcileRig() {
        state.m_bRadioMode = 1;
        state.radio_freq = 14.2;
        state.Mode = '1';
        state.m_FilterNumber = 16;
        state.Volume = 20;
        state.AgcMode = '1';
        state.Opp_radio_freq = 15.0;
        state.OppMode = '0';
        state.TuneStep = 1000;
        panel.m_VfoAFreq = 14.2;
        panel.m_VfoAMode = '1';
        panel.m_Filter = 16;
        panel.m_Volume = 20;
        panel.m_Agc = '1';
        panel.m_VfoBFreq = 15.0;
        panel.m_VfoBMode = '0';
        panel.m_Step = 1000;
    }
    // Runs one pass and empties the log, so the next call reports its own pass alone.
    std::string Letters() {
        ReconcilePanel(state, panel, radio);
        std::string letters;
        for (const std::string& c : sent) {
            letters += c.at(0);
        }
        sent.clear();
        return letters;
    }
};

TEST(PanelReconciler, SendsOnlyWhatDiffers) {
    struct Case {
        const char* what;
        void (*change)(ReconcileRig&);
        const char* letters;
    };
    // The letters are in sending order. A filter alone gives N then W, and a frequency alone gives
    // N, so both together give NWN. Squelch and step reach the state without a command.
    const Case cases[] = {
        {"nothing", [](ReconcileRig&) {}, ""},
        {"frequency", [](ReconcileRig& r) { r.panel.m_VfoAFreq = 14.201; }, "N"},
        {"mode", [](ReconcileRig& r) { r.panel.m_VfoAMode = '2'; }, "MN"},
        {"filter", [](ReconcileRig& r) { r.panel.m_Filter = 17; }, "NW"},
        {"filter and frequency",
         [](ReconcileRig& r) {
             r.panel.m_Filter = 17;
             r.panel.m_VfoAFreq = 7.1;
         },
         "NWN"},
        {"agc", [](ReconcileRig& r) { r.panel.m_Agc = '3'; }, "G"},
        {"squelch switch", [](ReconcileRig& r) { r.panel.m_SqlOn = 1; }, ""},
        {"vfo b frequency", [](ReconcileRig& r) { r.panel.m_VfoBFreq = 7.0; }, ""},
        {"vfo b mode", [](ReconcileRig& r) { r.panel.m_VfoBMode = '3'; }, "MN"},
        {"volume", [](ReconcileRig& r) { r.panel.m_Volume = 30; }, "V"},
        {"step", [](ReconcileRig& r) { r.panel.m_Step = 10; }, ""},
        {"rit switch", [](ReconcileRig& r) { r.panel.m_RitOn = 1; }, "N"},
        {"pbt offset", [](ReconcileRig& r) { r.panel.m_PbtOffset = 300; }, "N"},
        {"line level",
         [](ReconcileRig& r) {
             // This change starts in the state, not the panel, and is announced by a flag. The
             // silent second pass requires the first one to use that flag up.
             r.state.g_line = 40;
             r.state.g_line_changed = 1;
         },
         "A"},
    };
    for (const Case& c : cases) {
        ReconcileRig rig;
        c.change(rig);
        EXPECT_EQ(rig.Letters(), c.letters) << c.what;
        // A second pass finds nothing left to send.
        EXPECT_EQ(rig.Letters(), "") << c.what;
    }
}

// The XIT offset reaches the state and triggers a tuning command, but its bytes equal the earlier
// one, so the offset is not encoded in it. The first pass settles 14.25 MHz to give the command to
// compare with.
TEST(PanelReconciler, XitOffsetResendsTheSameTuningCommand) {
    ReconcileRig rig;
    rig.panel.m_VfoAFreq = 14.25;
    ReconcilePanel(rig.state, rig.panel, rig.radio);
    const std::string before = rig.sent.back();
    rig.sent.clear();
    rig.panel.m_XitOffset = 500;
    ReconcilePanel(rig.state, rig.panel, rig.radio);
    ASSERT_EQ(rig.sent.size(), 1u);
    EXPECT_EQ(rig.sent[0], before);
    EXPECT_EQ(rig.state.m_XitFreq, 500);
}

TEST(PanelReconciler, StateFollowsThePanel) {
    ReconcileRig rig;
    rig.panel.m_VfoAFreq = 7.1;
    rig.panel.m_VfoAMode = '2';
    // Same as the starting filter, so no W joins the two commands expected below.
    rig.panel.m_Filter = 16;
    rig.panel.m_Step = 10;
    rig.panel.m_RitOn = 1;
    rig.panel.m_RitOffset = 100;
    rig.panel.m_SqlOn = 1;
    ReconcilePanel(rig.state, rig.panel, rig.radio);
    EXPECT_EQ(rig.state.radio_freq, 7.1);
    EXPECT_EQ(rig.state.Mode, '2');
    EXPECT_EQ(rig.state.TuneStep, 10);
    EXPECT_EQ(rig.state.m_RitActive, 1);
    EXPECT_EQ(rig.state.m_RitFreq, 100);
    EXPECT_EQ(rig.state.m_SqlActive, 1);
    // 'M' then one 'N' built from the new state: LSB at 7.1 MHz with RIT +100 Hz.
    ASSERT_EQ(rig.sent.size(), 2u);
    // Copied after the pass, so a command encoded from the old 14.2 MHz would not match.
    ReceiverState expected = rig.state;
    EXPECT_EQ(rig.sent[1], radiolink::TuneCommand(expected).toString());
}

// The state must stay untouched as well as the line: the difference then remains for a pass after
// initialisation to find.
TEST(PanelReconciler, NothingBeforeTheReceiverIsInitialised) {
    ReconcileRig rig;
    rig.state.m_bRadioMode = 0;
    rig.panel.m_VfoAFreq = 9.0;
    rig.panel.m_Volume = 40;
    EXPECT_EQ(rig.Letters(), "");
    EXPECT_EQ(rig.state.radio_freq, 14.2);
    EXPECT_EQ(rig.state.Volume, 20);
}

}  // namespace
