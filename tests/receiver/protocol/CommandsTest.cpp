/*
 * Checks the receiver commands as hex text, first as the builder functions return them, then as a
 * RadioCommander sends them. The fixture gives the commander a ReceiverState and a send function
 * that appends each command to a list. A test sets the state, makes its calls and compares the
 * list in order, so both the bytes and their sequence count. The list keeps growing within a test
 * until it is cleared.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "receiver/protocol/HexText.h"
#include "receiver/protocol/RadioCommander.h"
#include "receiver/protocol/RadioCommands.h"
#include "support/StartupBytes.h"

using namespace radiolink;

namespace {

std::string Hex(const RadioCommand& c) {
    return HexText(c.data(), c.size());
}

TEST(RadioCommands, ExactBytes) {
    struct Row {
        RadioCommand cmd;
        const char* hex;
    };
    // HexText puts a blank after every byte, the last one included, so the expected strings end in
    // one. Volume 20 goes out as attenuation 17 (0x11). Volume 200 is clamped to the loudest
    // level, attenuation 0, and line level -3 to the quietest, 63 (0x3F).
    const Row rows[] = {
        {FilterCommand(1), "57 21 0D "},
        {FilterCommand(2), "57 00 0D "},
        {FilterCommand(99), "57 00 0D "},
        {ModeCommand('0'), "4D 30 0D "},
        {ModeCommand('5'), "4D 32 0D "},
        {ModeCommand('6'), "4D 32 0D "},
        {AgcCommand('3'), "47 33 0D "},
        {VolumeCommand(20), "56 00 11 0D "},
        {VolumeCommand(0), "56 00 3F 0D "},
        {VolumeCommand(200), "56 00 00 0D "},
        {LineLevelCommand(63), "41 00 00 0D "},
        {LineLevelCommand(-3), "41 00 3F 0D "},
        {SignalRequestCommand(), "58 0D "},
        {VersionRequestCommand(), "3F 0D "},
        {TuneCommand(TuningWords{0x1234, 0xABCD, 0x00FF}), "4E 12 34 AB CD 00 FF 0D "},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Hex(r.cmd), r.hex);
    }
    EXPECT_EQ(HexText(static_cast<const uint8_t*>(nullptr), 3), "");
}

class Commander : public ::testing::Test {
  protected:
    Commander()
        : commander(state, [this](const uint8_t* b, int n) { sent.emplace_back(Hex(b, n)); }) {}
    // Hides the file-level Hex inside the fixture's tests, which is why they pass a pointer and a
    // length instead of a RadioCommand.
    static std::string Hex(const uint8_t* b, int n) { return HexText(b, n); }

    // The settings defaults the program starts with.
    void UseSettingsDefaults() {
        state.radio_freq = 15.0;
        state.Mode = '0';
        state.m_FilterNumber = 1;
        state.g_line = 63;
        state.Volume = 20;
        state.MuteStatus = 0;
    }

    // The main window's MuteAudio, as far as the wire is concerned.
    void InstallMuteAudio() {
        commander.setMuteToggleHook([this] {
            if (state.MuteStatus == 1) {
                // Cleared before the volume goes out: SetRadioVolume runs this hook while
                // MuteStatus is 1, so clearing it later would make the hook call itself again.
                state.MuteStatus = 0;
                commander.SetRadioVolume(state.Volume);
                commander.SetAuxCodecVolume(state.g_line);
            } else {
                commander.SetRadioVolume(0);
                commander.SetAuxCodecVolume(0);
                // Set last, because SetRadioVolume(0) with the flag already up would run this hook
                // again and undo the mute.
                state.MuteStatus = 1;
            }
        });
    }

    // The commander works on this very object, so it is declared first and outlives the commander.
    ReceiverState state;
    std::vector<std::string> sent;
    RadioCommander commander;
};

TEST_F(Commander, StartUpSequenceWithTheSettingsDefaults) {
    UseSettingsDefaults();
    std::vector<std::string> order;
    // The callbacks send nothing and only note how many commands are already out. The counts 6 and
    // 7 therefore show that the sequence itself sends one command between the two callbacks.
    commander.SendInitializationSequence(
        [&] { order.push_back("line " + std::to_string(sent.size())); },
        [&] { order.push_back("volume " + std::to_string(sent.size())); });
    EXPECT_EQ(sent, testsupport::DefaultStartupCommands());
    EXPECT_EQ(order, (std::vector<std::string>{"line 6", "volume 7"}));
}

TEST_F(Commander, SetFilterStoresTunesThenSelects) {
    UseSettingsDefaults();
    commander.SetFilter(16);
    EXPECT_EQ(state.m_FilterNumber, 16);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].substr(0, 3), "4E ");
    EXPECT_EQ(sent[1], "57 0E 0D ");

    sent.clear();
    commander.SetFilter(77);  // outside the table: no filter
    EXPECT_EQ(state.m_FilterNumber, 0);
    EXPECT_EQ(sent, (std::vector<std::string>{Hex(TuneCommand(state).data(), 8), "57 00 0D "}));
}

TEST_F(Commander, TuningReadsTheStateAtTheMomentOfTheCall) {
    UseSettingsDefaults();
    int before = 0, after = 0;
    commander.setBeforeTuneHook([&] { ++before; });
    commander.setAfterTuneHook([&] { ++after; });
    commander.SetRadioFrequencies();
    state.radio_freq = 7.1;
    state.Mode = '2';
    state.m_FilterNumber = 16;
    commander.SetRadioFrequencies();
    EXPECT_EQ(sent.back(), "4E 51 66 32 1E 64 3D 0D ");
    // During a sweep the command goes out but the bookkeeping is skipped.
    state.m_bSweepActive = 1;
    commander.SetRadioFrequencies();
    EXPECT_EQ(sent.size(), 3u);
    // The before hook runs during the sweep too, the after hook does not: three calls give 3 and
    // 2.
    EXPECT_EQ(before, 3);
    EXPECT_EQ(after, 2);
}

TEST_F(Commander, AMeasuringPointIsTunedAsAmWithoutOffsetsAndNoHooks) {
    UseSettingsDefaults();
    int hooks = 0;
    commander.setBeforeTuneHook([&] { ++hooks; });
    commander.setAfterTuneHook([&] { ++hooks; });
    state.radio_freq = 7.1;
    state.Mode = '2';
    state.m_RitActive = 1;
    state.m_RitFreq = 300;
    state.m_PbtActive = 1;
    state.m_PbtFreq = -500;
    commander.SetMeasuringFrequency();
    // The expected bytes come from a copy set to AM with both offsets off. The comparison with the
    // unchanged state then proves that these settings do alter the bytes, so the match is not an
    // accident.
    ReceiverState am = state;
    am.Mode = '0';
    am.m_RitActive = 0;
    am.m_PbtActive = 0;
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Hex(TuneCommand(am).data(), 8));
    EXPECT_NE(sent[0], Hex(TuneCommand(state).data(), 8));
    // The operator's own mode and offsets stay for the restore.
    EXPECT_EQ(state.Mode, '2');
    EXPECT_EQ(state.m_RitActive, 1);
    EXPECT_EQ(state.m_PbtActive, 1);
    EXPECT_EQ(hooks, 0);
}

TEST_F(Commander, VolumeWhileMutedRestoresFirst) {
    UseSettingsDefaults();
    InstallMuteAudio();
    state.MuteStatus = 1;
    state.Volume = 20;
    state.g_line = 63;
    commander.SetRadioVolume(30);
    // The call finds the mute on and runs the hook first: stored volume 20 (0x11), line level 63
    // (0x00), and only then the requested 30 (0x0B).
    EXPECT_EQ(sent, (std::vector<std::string>{"56 00 11 0D ", "41 00 00 0D ", "56 00 0B 0D "}));
    EXPECT_EQ(state.MuteStatus, 0);
    EXPECT_EQ(state.Volume, 20);  // callers store the volume

    sent.clear();
    commander.SetAuxCodecVolume(10);  // no mute check
    EXPECT_EQ(sent, (std::vector<std::string>{"41 00 1A 0D "}));
}

TEST_F(Commander, AgcModeSignalAndVersionRequests) {
    state.Mode = '3';
    commander.SetMode('6', '6');
    EXPECT_EQ(state.Mode, '3');  // SetMode does not store the mode
    commander.SetAgcMode('2');
    EXPECT_EQ(state.AgcMode, '2');
    // Starts at 0 so that the 1 expected below can only come from SMeterTrigger.
    state.m_SMeterHoldOff = 0;
    commander.SMeterTrigger();
    EXPECT_EQ(state.m_SMeterHoldOff, 1);
    commander.GetDSPVersion();
    EXPECT_EQ(sent, (std::vector<std::string>{"4D 32 0D ", "47 32 0D ", "58 0D ", "3F 0D "}));
}

}  // namespace
