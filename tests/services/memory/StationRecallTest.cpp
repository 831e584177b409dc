#include "services/memory/StationRecall.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>

#include "receiver/model/ReceiverState.h"
#include "receiver/model/TunableBoundaries.h"
#include "services/memory/IMemoryHost.h"

namespace {

// Records every call, with the state as it was at that moment.
class FakeHost : public IMemoryHost {
  public:
    ReceiverState state;
    bool split = false;
    QStringList calls;

    ReceiverState& MemoryReceiverState() override { return state; }
    void StoreBandRegister() override {
        calls << QString("StoreBandRegister %1").arg(state.radio_freq);
    }
    void ShowStationReadout(const QString& text) override { calls << "Readout " + text; }
    bool PanelSplitOn() const override { return split; }
    void PostPanelSplitToggle() override { calls << "PostSplitToggle"; }
    void SetRadioFrequencies() override {
        calls << QString("SetRadioFrequencies %1 %2").arg(state.radio_freq).arg(state.Mode);
    }
    void SetMode(char mode, char transmitMode) override {
        calls << QString("SetMode %1 %2").arg(mode).arg(transmitMode);
    }
    void SetFilter(int n) override {
        calls << QString("SetFilter %1 (state %2)").arg(n).arg(state.m_FilterNumber);
    }
    void CheckFilterHighlite(int n) override { calls << QString("CheckFilterHighlite %1").arg(n); }
    void PushPanelData(double freq, char mode, double step, int filter, double vfoBFreq,
                       char vfoBMode) override {
        calls << QString("PushPanelData %1 %2 %3 %4 %5 %6")
                     .arg(freq)
                     .arg(mode)
                     .arg(step)
                     .arg(filter)
                     .arg(vfoBFreq)
                     .arg(int(vfoBMode));
    }
    void ShowPanelStep(double step) override { calls << QString("ShowPanelStep %1").arg(step); }
};

CurrentStation Station(const char* name, double f, const char* mode, const char* filter) {
    return CurrentStation{name, f, mode, filter};
}

TEST(StationRecall, CallsTheHostInOrder) {
    FakeHost host;
    host.state.radio_freq = 7.1;
    host.state.Opp_radio_freq = 3.5;
    host.state.ssbstep = 50;
    host.split = true;
    RecallStation(host, Station("BBC", 9.41, "USB", "2.4 kHz"));
    EXPECT_EQ(host.calls, (QStringList{
                              "StoreBandRegister 7.1",
                              "Readout BBC",
                              "PostSplitToggle",
                              "SetRadioFrequencies 9.41 1",
                              "SetMode 1 1",
                              "SetFilter 16 (state 16)",
                              "CheckFilterHighlite 16",
                              "PushPanelData 9.41 1 0 16 3.5 0",
                              "ShowPanelStep 50",
                          }));
    EXPECT_EQ(host.state.radio_freq, 9.41);
    EXPECT_EQ(host.state.Mode, '1');
    EXPECT_EQ(host.state.m_FilterNumber, 16);

    host.calls.clear();
    host.split = false;  // split off: no toggle
    RecallStation(host, Station("X", 5.0, "AM", "6.0 kHz"));
    EXPECT_FALSE(host.calls.contains("PostSplitToggle"));
}

TEST(StationRecall, AFrequencyTheReceiverCannotTuneIsNotRecalled) {
    for (double f : {-1.0, 0.0, 40.0, 148.0, 148.5, 2.0e6, std::nan("")}) {
        FakeHost host;
        host.state.radio_freq = 7.1;
        RecallStation(host, Station("Bad", f, "USB", "2.4 kHz"));
        EXPECT_TRUE(host.calls.isEmpty()) << f;
        EXPECT_EQ(host.state.radio_freq, 7.1);
    }
}

TEST(StationRecall, AStationIsRecalledExactlyWhenTheReceiverCanTuneIt) {
    for (const tunable::Case& c : tunable::kBoundaries) {
        FakeHost host;
        host.state.radio_freq = 7.1;
        RecallStation(host, Station("Edge", c.mhz, "AM", "6.0 kHz"));
        EXPECT_EQ(!host.calls.isEmpty(), c.tunable) << c.mhz;
        EXPECT_EQ(host.state.radio_freq, c.tunable ? c.mhz : 7.1) << c.mhz;
    }
}

TEST(StationRecall, ModeTextsAndTheirPresetSteps) {
    ReceiverState s;
    s.amstep = 5000;
    s.cwstep = 11;
    s.ssbstep = 12;
    s.samstep = 13;
    s.rttystep = 14;
    s.fmstep = 15;
    struct Case {
        const char* text;
        char mode;
        double step;
    };
    const Case cases[] = {
        {"AM", '0', 5000}, {"CW", '3', 11},   {"USB", '1', 12}, {"LSB", '2', 12},
        {"SAM", '6', 13},  {"RTTY", '5', 14}, {"FM", '4', 15},  {"am", '0', 10},
        {"", '0', 10},     {"USB ", '0', 10}, {"Sam", '0', 10},
    };
    for (const Case& c : cases) {
        const RecallMode m = RecallModeForText(c.text, s);
        EXPECT_EQ(m.mode, c.mode) << c.text;
        EXPECT_EQ(m.step, c.step) << c.text;
    }
}

TEST(StationRecall, FilterTextsAreMatchedExactly) {
    const std::pair<std::string, int> cases[] = {
        {"8.0 kHz ", 1}, {"8.0 kHz", 1},  // no match gives filter 1 as well
        {"6.0 kHz", 2},  {"300 Hz", 34}, {"6000", 1},
        {"6.0 KHZ", 1},  {"", 1},        {std::string("6.0 kHz\0x", 9), 1},
    };
    for (const auto& [text, n] : cases)
        EXPECT_EQ(RecallFilterNumber(text), n) << text;
}

}  // namespace
