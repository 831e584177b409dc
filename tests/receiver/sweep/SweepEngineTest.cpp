// The sweep engine fed with readings through a recording host: settling, advance,
// column fill, wrap, the threshold stop, the single restore and the mute rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "receiver/model/TunableBoundaries.h"
#include "receiver/model/TuningRules.h"
#include "receiver/sweep/SweepEngine.h"
#include "receiver/sweep/SweepTable.h"

namespace {

// Records every request of the engine as a short text, with the frequency of each
// tune, and mutes like the main window does.
struct RecordingHost : sweep::ISweepHost {
    ReceiverState& state;
    std::vector<std::string> calls;
    std::vector<double> measuringTunes;  // radio_freq at each measuring tune
    int thresholdSelection = 0;
    int ended = 0;
    sweep::SweepEngine* engine = nullptr;

    explicit RecordingHost(ReceiverState& s) : state(s) {}
    void MuteAudio() override {
        state.MuteStatus = state.MuteStatus ? 0 : 1;
        calls.push_back(state.MuteStatus ? "mute" : "unmute");
        engine->OnMuteChanged();
    }
    void SetFilter(int f) override {
        state.m_FilterNumber = static_cast<int16_t>(f);
        calls.push_back("filter " + std::to_string(f));
    }
    void SetMode(char m) override { calls.push_back(std::string("mode ") + m); }
    void SetAgcMode(char a) override {
        state.AgcMode = a;
        calls.push_back(std::string("agc ") + a);
    }
    void TuneMeasuringPoint() override {
        measuringTunes.push_back(state.radio_freq);
        calls.push_back("point");
    }
    void SetRadioFrequencies() override { calls.push_back("tune"); }
    void RequestReading() override {
        state.m_SMeterHoldOff = 1;
        calls.push_back("X");
    }
    int ThresholdSelection() const override { return thresholdSelection; }
    int RequestsInFlight() const override { return inFlight; }
    int inFlight = 0;
    void ShowPanelFrequency(double) override { calls.push_back("panel"); }
    void SweepEnded() override { ++ended; }
};

class SweepEngineTest : public ::testing::Test {
  protected:
    ReceiverState state;
    RecordingHost host{state};
    sweep::SweepEngine engine{state, host};

    void SetUp() override {
        host.engine = &engine;
        state.radio_freq = 14.2;
        state.Mode = '1';  // USB
        state.m_FilterNumber = 8;
        state.AgcMode = '1';
    }

    // "300 kHz" around 14.2 MHz: 60 points of 5 kHz from 14.05 MHz, 5 columns each.
    static sweep::SweepParameters Wide() { return {14.05, 5000.0, 5, 5}; }

    // One reading with g_sunit doublings.
    void Reading(unsigned level, int sunit = 3) {
        state.g_sunit = sunit;
        engine.SignalLevel(state.radio_freq, level);
    }
    void Settle() {
        for (int i = 0; i < 4; ++i)
            Reading(9999);
    }
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : host.calls)
            n += c == call;
        return n;
    }
};

TEST_F(SweepEngineTest, AReadingThatTunesANewPointAsksForItsReadingOnceTheReplyIsHandled) {
    engine.Start(Wide(), false);
    host.calls.clear();
    const auto handled = [&](unsigned level, int sunit = 3) {
        Reading(level, sunit);
        engine.ReplyHandled();
    };
    for (int i = 0; i < 4; ++i)
        handled(9999);  // settling: the poll asks
    EXPECT_EQ(Count("X"), 0);
    handled(100);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"point", "X"}));
    engine.ReplyHandled();  // asked once only
    EXPECT_EQ(Count("X"), 1);
    Reading(100);
    host.inFlight = 1;  // a request still out answers first; the poll asks after it
    engine.ReplyHandled();
    EXPECT_EQ(Count("X"), 1);
    host.inFlight = 0;
    host.thresholdSelection = 5;  // "Treshhold S9"
    handled(100, 12);             // a signal: the sweep ends on it
    EXPECT_FALSE(engine.Active());
    EXPECT_EQ(Count("X"), 1);
}

TEST_F(SweepEngineTest, StartSetsUpTheMeasuringConfigurationInOrder) {
    engine.Start(Wide(), true);
    EXPECT_TRUE(engine.Active());
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"mute", "filter 5", "mode 0", "agc 3", "point", "X"}));
    EXPECT_DOUBLE_EQ(state.radio_freq, 14.05);
    EXPECT_EQ(state.Mode, '1');  // the operator's mode is kept for the restore
    EXPECT_DOUBLE_EQ(engine.Data().m_SweepEndFreq, 14.35);
}

TEST_F(SweepEngineTest, OnePassSettlesStoresEveryPointInItsColumnsAndRestoresOnce) {
    engine.Start(Wide(), true);
    Settle();
    EXPECT_EQ(host.measuringTunes.size(), 1u);  // no advance while settling
    EXPECT_EQ(engine.Data().fullindex, 0);
    for (int k = 0; k < 60; ++k)
        Reading(1000 + k);
    EXPECT_FALSE(engine.Active());
    // Points 14.05, 14.055 ... 14.345; the restore tunes once.
    ASSERT_EQ(host.measuringTunes.size(), 60u);
    EXPECT_NEAR(host.measuringTunes[59], 14.345, 1e-9);
    const sweep::SweepData& d = engine.Data();
    EXPECT_EQ(d.fullindex, 300);
    for (int column : {0, 4, 5, 152, 299})
        EXPECT_EQ(d.Sarray[column], 1000 + column / 5) << column;
    EXPECT_EQ(host.ended, 1);
    EXPECT_EQ(Count("tune"), 1);
    EXPECT_EQ(Count("unmute"), 1);
    EXPECT_DOUBLE_EQ(state.radio_freq, 14.2);
    EXPECT_EQ(state.Mode, '1');
    EXPECT_EQ(state.m_FilterNumber, 8);
    EXPECT_EQ(state.AgcMode, '1');
    EXPECT_EQ(state.MuteStatus, 0);
    // A second stop (the panel's) does nothing more.
    engine.Stop();
    EXPECT_EQ(host.ended, 1);
    EXPECT_EQ(Count("tune"), 1);
    // A late reading after the end is not taken.
    Reading(5);
    EXPECT_EQ(d.Sarray[0], 1000);
}

TEST_F(SweepEngineTest, NoColumnBeyondThePlotForAnyWidth) {
    // Widths whose accumulated steps would let one more reading through.
    for (const sweep::WidthEntry& w : sweep::kWidths) {
        sweep::SweepEngine e(state, host);
        state.radio_freq = 7.1;
        host.thresholdSelection = 1;  // continuous: passes never end by themselves
        e.Start({7.1 - 150 * w.stepHz / (w.pix * 1e6), w.stepHz, w.pix, w.filter}, false);
        for (int i = 0; i < 4 + 3 * sweep::kColumns / w.pix + 1; ++i) {
            state.g_sunit = 1;
            e.SignalLevel(state.radio_freq, 100 + i);
            ASSERT_LE(e.Data().SarrayIndex, sweep::kColumns) << w.label;
            ASSERT_GE(e.Point(), 0);
            ASSERT_LT(e.Point(), sweep::kColumns / w.pix) << w.label;
        }
        e.Stop();
    }
}

TEST_F(SweepEngineTest, ContinuousWrapsOverwritingFromTheLeftAndKeepsTheRestDrawn) {
    host.thresholdSelection = 1;
    engine.Start(Wide(), false);
    Settle();
    for (int k = 0; k < 60; ++k)
        Reading(1000);
    EXPECT_TRUE(engine.Active());
    EXPECT_DOUBLE_EQ(state.radio_freq, 14.05);  // back to the first point
    EXPECT_EQ(engine.Point(), 0);
    Reading(2000);  // no settling again after the wrap
    const sweep::SweepData& d = engine.Data();
    EXPECT_EQ(d.Sarray[0], 2000);
    EXPECT_EQ(d.Sarray[5], 1000);
    EXPECT_EQ(d.fullindex, 300);
    EXPECT_EQ(d.SarrayIndex, 5);
}

TEST_F(SweepEngineTest, SwitchingToContinuousBeforeTheEndMakesTheSweepWrap) {
    engine.Start(Wide(), false);
    Settle();
    for (int k = 0; k < 59; ++k)
        Reading(1000);
    host.thresholdSelection = 1;
    Reading(1000);
    EXPECT_TRUE(engine.Active());
    EXPECT_DOUBLE_EQ(state.radio_freq, 14.05);
}

TEST_F(SweepEngineTest, ThresholdStopsOnTheStrongPointWithTheOperatorsSettings) {
    struct Case {
        int selection;
        int sunitBelow, sunitAt;
    };
    // S3 .. S9+20: 4, 6, 8, 10, 12, 14 doublings.
    for (const Case c : {Case{2, 3, 4}, Case{4, 7, 8}, Case{7, 13, 14}}) {
        host.calls.clear();
        host.thresholdSelection = c.selection;
        state.radio_freq = 14.2;
        engine.Start(Wide(), false);
        Settle();
        for (int k = 0; k < 10; ++k)
            Reading(500, c.sunitBelow);
        const double strongPoint = state.radio_freq;  // point 10
        Reading(3000, c.sunitAt);
        EXPECT_FALSE(engine.Active()) << c.selection;
        EXPECT_DOUBLE_EQ(state.radio_freq, strongPoint);
        EXPECT_NEAR(strongPoint, 14.1, 1e-9);
        EXPECT_EQ(state.Mode, '1');
        EXPECT_EQ(state.m_FilterNumber, 8);
        EXPECT_EQ(state.AgcMode, '1');
        // The strong reading is not plotted.
        EXPECT_EQ(engine.Data().fullindex, 50);
        EXPECT_EQ(engine.Data().Sarray[50], 0);
        EXPECT_EQ(Count("tune"), 1);
    }
}

TEST_F(SweepEngineTest, RestoreSendsTheOperatorsModeFilterAgcThenTunes) {
    engine.Start(Wide(), false);
    host.calls.clear();
    engine.Stop();
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"mode 1", "filter 8", "agc 1", "tune", "panel"}));
}

TEST_F(SweepEngineTest, MuteRules) {
    // Already muted: the sweep leaves it so.
    state.MuteStatus = 1;
    engine.Start(Wide(), true);
    engine.Stop();
    EXPECT_EQ(state.MuteStatus, 1);
    EXPECT_EQ(Count("mute") + Count("unmute"), 0);

    // Un-muted by someone else during the sweep: the end does not mute again.
    state.MuteStatus = 0;
    engine.Start(Wide(), true);
    host.MuteAudio();  // the operator's Mute button
    EXPECT_EQ(state.MuteStatus, 0);
    engine.Stop();
    EXPECT_EQ(state.MuteStatus, 0);
    EXPECT_EQ(Count("mute"), 1);

    // Without the option nothing is muted.
    host.calls.clear();
    engine.Start(Wide(), false);
    engine.Stop();
    EXPECT_EQ(Count("mute") + Count("unmute"), 0);
}

TEST_F(SweepEngineTest, ReadingAfterAPlotClickIsNotStoredForTheSweepPoint) {
    // Before any sweep the plot has no real axis: a click does nothing.
    engine.TuneFromPlot(0.02);
    EXPECT_TRUE(host.calls.empty());

    engine.Start(Wide(), false);
    Settle();
    Reading(100);  // point 0
    engine.TuneFromPlot(14.3);
    EXPECT_DOUBLE_EQ(state.radio_freq, 14.3);
    Reading(7777);  // taken at 14.3: dropped, point 1 measured again
    EXPECT_NEAR(state.radio_freq, 14.055, 1e-9);
    Reading(200);
    EXPECT_EQ(engine.Data().Sarray[5], 200);
    EXPECT_EQ(engine.Data().Sarray[10], 0);

    // A click outside the coverage is kept inside it.
    engine.TuneFromPlot(-3.0);
    EXPECT_DOUBLE_EQ(state.radio_freq, 0.000001);
}

TEST_F(SweepEngineTest, RepliesToRequestsMadeBeforeATuneAreNotTakenForThePoint) {
    host.inFlight = 2;  // two requests were out when the sweep started
    engine.Start(Wide(), false);
    host.inFlight = 0;
    Reading(9999);
    Reading(9999);
    EXPECT_EQ(engine.DeadCount(), 0);  // not even as settling readings
    Settle();
    host.inFlight = 1;  // one request still out when point 1 is tuned
    Reading(100);       // point 0
    host.inFlight = 0;
    Reading(7777);  // asked for at point 0: dropped
    EXPECT_EQ(engine.Point(), 1);
    Reading(200);
    EXPECT_EQ(engine.Data().Sarray[5], 200);
    EXPECT_EQ(engine.Point(), 2);
}

TEST_F(SweepEngineTest, WindowIsKeptInsideTheCoverage) {
    struct Case {
        double start, span, step, expected;
    };
    // A range's low end is no frequency the receiver tunes: a window there starts a step
    // above it. Its high end is (but 148 MHz), and a window's end is no point of it.
    for (const Case c :
         {Case{-0.65, 1.5, 0.01, 0.01}, Case{29.5, 1.5, 0.01, 28.5}, Case{48.9, 0.3, 0.005, 49.005},
          Case{49.0, 0.3, 0.005, 49.005}, Case{53.9, 0.3, 0.005, 53.7},
          Case{147.9, 0.3, 0.005, 147.7}, Case{14.05, 0.3, 0.005, 14.05}}) {
        const double start = sweep::ClampWindowStart(c.start, c.span, c.step);
        EXPECT_NEAR(start, c.expected, 1e-9) << c.start;
        for (double point = start; point < start + c.span - c.step / 2; point += c.step) {
            ASSERT_TRUE(tuning::ReceiverCanTune(point)) << c.start << ": " << point;
        }
    }
    state.radio_freq = 0.1;
    engine.Start({0.1 - 0.75, 10000.0, 2, 1}, false);
    EXPECT_DOUBLE_EQ(engine.Data().m_SweepStartFreq, 0.01);
    EXPECT_DOUBLE_EQ(state.radio_freq, 0.01);
}

TEST(SweepCoverageTest, APlotClickLandsOnAFrequencyTheReceiverTunes) {
    for (const tunable::Case& c : tunable::kBoundaries) {
        const double clamped = sweep::ClampToCoverage(c.mhz);
        EXPECT_TRUE(tuning::ReceiverCanTune(clamped)) << c.mhz << " gave " << clamped;
        if (c.tunable) {
            EXPECT_EQ(clamped, c.mhz);
        }
    }
    EXPECT_DOUBLE_EQ(sweep::ClampToCoverage(148.0), 147.999999);
    EXPECT_DOUBLE_EQ(sweep::ClampToCoverage(49.0), 49.000001);
    EXPECT_DOUBLE_EQ(sweep::ClampToCoverage(NAN), 0.000001);
}

TEST_F(SweepEngineTest, ReinitialisationSendsTheMeasuringSetUpAgainAndSettles) {
    engine.Start(Wide(), true);
    Settle();
    Reading(100);
    host.calls.clear();
    engine.BeginReinitialize();
    host.MuteAudio();  // the initialisation's volume command un-mutes
    engine.AfterReinitialize();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"unmute", "mode 0", "agc 3", "point", "mute"}));
    EXPECT_EQ(engine.DeadCount(), 0);
    engine.Stop();
    EXPECT_EQ(state.MuteStatus, 0);  // still the sweep's mute, lifted at the end
}

TEST(SweepTableTest, OneRowPerMeasuredPoint) {
    sweep::SweepData d;
    d.m_SweepStartFreq = 9.5;
    d.m_SweepStepFreq = 10000.0;
    d.g_pix = 2;
    d.Sarray[0] = d.Sarray[1] = 2304;
    d.Sarray[2] = d.Sarray[3] = 300;
    d.fullindex = 4;
    EXPECT_EQ(sweep::SweepTableText(d),
              "Frequency (MHz),Level,S units\r\n9.500000,2304,9.00\r\n9.510000,300,1.17\r\n");
}

}  // namespace
