/*
 * Checks how CarryTuningChange compares a requested change with the receiver state, updates the
 * state and sends commands only for what differs. Each test starts from a fresh ChangeRig, whose
 * commander hands its bytes to a lambda that stores them instead of to a port. A test then looks
 * at the letters or bytes sent and at the state left behind.
 */
#include "receiver/model/TuningChange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "receiver/protocol/RadioCommander.h"
#include "receiver/protocol/RadioCommands.h"

namespace {

// A receiver state and the commands each change sends (the command letters, or whole
// commands where the bytes matter).
struct ChangeRig {
    ReceiverState state;
    std::vector<std::string> sent;
    // The lambda holds this, so a copied rig would still record into the sent of the one it was
    // copied from.
    radiolink::RadioCommander radio{state, [this](const uint8_t* b, int n) {
                                        // The explicit length keeps a command whole even if it
                                        // contains a zero byte.
                                        sent.emplace_back(reinterpret_cast<const char*>(b), n);
                                    }};

    ChangeRig() {
        // With 0 here nothing would be sent, as the last test shows.
        state.m_bRadioMode = 1;
        state.radio_freq = 14.2;
        state.Mode = '1';
        state.m_FilterNumber = 16;
        state.Opp_radio_freq = 15.0;
        state.OppMode = '0';
    }
    std::string Letters(const TuningChange& change) {
        CarryTuningChange(state, change, radio);
        std::string letters;
        for (const std::string& c : sent) {
            letters += c.at(0);
        }
        // Emptied so that the next call sees only its own commands; the repeat check below relies
        // on this while the state carries over.
        sent.clear();
        return letters;
    }
};

TEST(TuningChange, SendsOnlyWhatDiffersInTheReceiversOrder) {
    struct Case {
        const char* what;
        void (*change)(TuningChange&);
        const char* letters;
    };
    // The N before a W goes with the filter change, so filter and frequency together give NW plus
    // a closing N. A mode change ends with an N too, though the frequency stays at 14.2.
    const Case cases[] = {
        {"nothing", [](TuningChange&) {}, ""},
        {"the same values",
         [](TuningChange& c) {
             c.vfoAFreq = 14.2;
             c.vfoAMode = '1';
             c.vfoBMode = '0';
             c.filter = 16;
         },
         ""},
        {"frequency", [](TuningChange& c) { c.vfoAFreq = 14.201; }, "N"},
        {"mode", [](TuningChange& c) { c.vfoAMode = '2'; }, "MN"},
        {"filter", [](TuningChange& c) { c.filter = 17; }, "NW"},
        {"filter and frequency",
         [](TuningChange& c) {
             c.filter = 17;
             c.vfoAFreq = 7.1;
         },
         "NWN"},
        {"mode, filter and frequency",
         [](TuningChange& c) {
             c.vfoAMode = '2';
             c.filter = 17;
             c.vfoAFreq = 7.1;
         },
         "MNWN"},
        {"vfo b mode", [](TuningChange& c) { c.vfoBMode = '3'; }, "MN"},
        {"both modes",
         [](TuningChange& c) {
             c.vfoAMode = '2';
             c.vfoBMode = '3';
         },
         "MMN"},
    };
    for (const Case& c : cases) {
        ChangeRig rig;
        TuningChange change;
        c.change(change);
        EXPECT_EQ(rig.Letters(change), c.letters) << c.what;
        // The same change again finds nothing left to send.
        EXPECT_EQ(rig.Letters(change), "") << c.what;
    }
}

TEST(TuningChange, StateFollowsAndVfoBsModeSendsTheReceiversOwn) {
    ChangeRig rig;
    TuningChange change;
    change.vfoAFreq = 7.1;
    change.vfoAMode = '2';
    change.vfoBMode = '3';
    CarryTuningChange(rig.state, change, rig.radio);
    EXPECT_EQ(rig.state.radio_freq, 7.1);
    EXPECT_EQ(rig.state.Mode, '2');
    EXPECT_EQ(rig.state.OppMode, '3');
    // Both mode commands are VFO A's (the receiver has one tuner), then one 'N' built
    // from the new state: LSB at 7.1 MHz.
    ASSERT_EQ(rig.sent.size(), 3u);
    EXPECT_EQ(rig.sent[0], radiolink::ModeCommand('2').toString());
    EXPECT_EQ(rig.sent[1], radiolink::ModeCommand('2').toString());
    ReceiverState expected = rig.state;
    EXPECT_EQ(rig.sent[2], radiolink::TuneCommand(expected).toString());
}

TEST(TuningChange, NothingBeforeTheReceiverIsInitialised) {
    ChangeRig rig;
    rig.state.m_bRadioMode = 0;
    TuningChange change;
    change.vfoAFreq = 9.0;
    // Both values differ from the rig's 14.2 and 16, so the empty result comes from m_bRadioMode
    // alone.
    change.filter = 3;
    EXPECT_EQ(rig.Letters(change), "");
    EXPECT_EQ(rig.state.radio_freq, 14.2);
    EXPECT_EQ(rig.state.m_FilterNumber, 16);
}

}  // namespace
