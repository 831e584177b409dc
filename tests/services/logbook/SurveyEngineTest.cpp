// The survey on a recording host: what it sends, which replies it takes for which
// station, and that every way of ending gives the operator's receiver back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "services/logbook/SurveyEngine.h"

using logbook::SurveyEngine;
using logbook::SurveyPoint;

namespace {

// Records every host call as text; requests out are counted like the line would.
class RecordingHost : public logbook::ISurveyHost {
  public:
    explicit RecordingHost(ReceiverState& s) : state(s) {}
    void MuteAudio() override {
        state.MuteStatus = state.MuteStatus ? 0 : 1;
        calls.push_back("mute");
        if (engine) {
            engine->OnMuteChanged();
        }
    }
    void SetMode(char m) override { calls.push_back(std::string("mode ") + m); }
    void SetAgcMode(char a) override { calls.push_back(std::string("agc ") + a); }
    void SetFilter(int f) override {
        state.m_FilterNumber = static_cast<int16_t>(f);
        calls.push_back("filter " + std::to_string(f));
    }
    void SetPoint(double f, int filter) override {
        state.radio_freq = f;
        state.m_FilterNumber = static_cast<int16_t>(filter);
    }
    void PutBack(double f, char mode, int filter) override {
        SetPoint(f, filter);
        state.Mode = mode;
    }
    void TuneStation() override {
        calls.push_back("station " + std::to_string(state.radio_freq) + " filter " +
                        std::to_string(state.m_FilterNumber));
    }
    void SetRadioFrequencies() override {
        calls.push_back("tune " + std::to_string(state.radio_freq));
    }
    void RequestReading() override {
        if (!holdOff) {
            holdOff = true;
            ++out;
            calls.push_back("X");
        }
    }
    int RequestsInFlight() const override { return out; }
    void ShowPanelFrequency(double f) override { calls.push_back("panel " + std::to_string(f)); }
    void StationMeasured(int i, int level) override { measured.push_back({i, level}); }
    void SurveyEnded(bool completed) override { ended.push_back(completed); }

    // The receiver answers the oldest request.
    void Reply(int level) {
        ASSERT_GT(out, 0);
        --out;
        holdOff = false;
        engine->SignalLevel(level);
    }

    ReceiverState& state;
    SurveyEngine* engine = nullptr;
    std::vector<std::string> calls;
    std::vector<std::pair<int, int>> measured;
    std::vector<bool> ended;
    int out = 0;
    bool holdOff = false;
};

class SurveyEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        state.radio_freq = 14.2;
        state.Mode = '1';
        state.m_FilterNumber = 8;
        state.AgcMode = '1';
        host.engine = &engine;
    }
    void Settle() {
        for (int i = 0; i < SurveyEngine::kSettlingReadings; ++i)
            host.Reply(1);
    }
    void ExpectOperatorsReceiver() {
        EXPECT_DOUBLE_EQ(state.radio_freq, 14.2);
        EXPECT_EQ(state.Mode, '1');
        EXPECT_EQ(state.m_FilterNumber, 8);
        EXPECT_EQ(state.AgcMode, '1');
        std::vector<std::string> calls;
        for (const std::string& c : host.calls)
            if (c != "mute")
                calls.push_back(c);
        const std::vector<std::string> tail(calls.end() - 4, calls.end());
        EXPECT_EQ(tail,
                  (std::vector<std::string>{"filter 8", "agc 1", "tune " + std::to_string(14.2),
                                            "panel " + std::to_string(14.2)}));
    }
    ReceiverState state;
    RecordingHost host{state};
    SurveyEngine engine{state, host};
    const std::vector<SurveyPoint> points{{9.58, 5}, {6.07, 5}, {11.955, 3}};
};

TEST_F(SurveyEngineTest, EachStationGetsTheReadingTakenThereThenTheReceiverIsRestored) {
    ASSERT_TRUE(engine.Start(points, false));
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"mode 0", "agc 3",
                                        "station " + std::to_string(9.58) + " filter 5", "X"}));
    Settle();
    host.Reply(2000);  // 9.58
    host.Reply(900);   // 6.07
    ASSERT_TRUE(engine.Active());
    host.Reply(1500);  // 11.955
    EXPECT_FALSE(engine.Active());
    EXPECT_EQ(host.measured, (std::vector<std::pair<int, int>>{{0, 2000}, {1, 900}, {2, 1500}}));
    EXPECT_EQ(host.ended, std::vector<bool>{true});
    // One tune and one request per station after the start: the line's pace.
    int stations = 0, requests = 0;
    for (const std::string& c : host.calls) {
        stations += c.rfind("station", 0) == 0;
        requests += c == "X";
    }
    EXPECT_EQ(stations, 3);
    EXPECT_EQ(requests, 1 + SurveyEngine::kSettlingReadings + 2);
    // The mode goes back first, and the operator's mode, not the measuring AM.
    EXPECT_EQ(*(host.calls.end() - 5), "mode 1");
    ExpectOperatorsReceiver();
}

TEST_F(SurveyEngineTest, ARequestOutBeforeATuneIsNotTakenForTheStation) {
    // The poll's request is out when the survey starts.
    host.holdOff = true;
    host.out = 1;
    ASSERT_TRUE(engine.Start(points, false));
    // No second request while one is out.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "X"), 0);
    host.Reply(4000);  // taken before the tune: not a reading
    Settle();
    host.Reply(700);
    EXPECT_EQ(host.measured, (std::vector<std::pair<int, int>>{{0, 700}}));
}

TEST_F(SurveyEngineTest, StopMuteAndRestartRules) {
    struct Case {
        const char* what;
        bool muteOption;
        uint8_t muteBefore;
        bool operatorUnmutes;
        uint8_t muteAfter;
    };
    const Case cases[] = {
        {"mutes for the survey and unmutes after", true, 0, false, 0},
        {"already muted stays muted", true, 1, false, 1},
        {"no mute option", false, 0, false, 0},
        {"the operator's own unmute is kept", true, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.calls.clear();
        host.ended.clear();
        state.MuteStatus = c.muteBefore;
        ASSERT_TRUE(engine.Start(points, c.muteOption));
        EXPECT_EQ(state.MuteStatus, c.muteOption ? 1 : c.muteBefore);
        EXPECT_FALSE(engine.Start(points, c.muteOption));  // one at a time
        if (c.operatorUnmutes) {
            // The operator unmutes and mutes again: that mute is the operator's, and
            // the end leaves it.
            host.MuteAudio();
            host.MuteAudio();
        }
        Settle();
        host.Reply(100);
        engine.Stop();
        EXPECT_FALSE(engine.Active());
        EXPECT_EQ(host.ended, std::vector<bool>{false});
        EXPECT_EQ(state.MuteStatus, c.operatorUnmutes ? 1 : c.muteAfter);
        ExpectOperatorsReceiver();
        engine.Stop();  // a second stop sends nothing
        EXPECT_EQ(host.ended.size(), 1u);
        // Replies after the end are nobody's.
        host.out = 1;
        host.Reply(3000);
        EXPECT_EQ(host.measured.size(), 1u);
        host.measured.clear();
        host.out = 0;
        host.holdOff = false;
    }
    EXPECT_FALSE(engine.Start({}, false));
}

}  // namespace
