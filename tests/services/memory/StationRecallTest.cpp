#include "services/memory/StationRecall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "receiver/model/ReceiverState.h"
#include "receiver/model/TunableBoundaries.h"

namespace {

// The steps of the modes' presets, each its own so a mix-up shows.
ReceiverState Presets() {
    ReceiverState s;
    s.amstep = 5000;
    s.cwstep = 11;
    s.ssbstep = 12;
    s.samstep = 13;
    s.rttystep = 14;
    s.fmstep = 15;
    return s;
}

// A station becomes one request from the memory list: its frequency, the mode and
// preset step of its mode text, the filter of its filter text and its name as stored.
TEST(StationRecall, AStationIsAskedForWithItsModeFilterStepAndName) {
    const ReceiverState now = Presets();
    struct Case {
        CurrentStation station;
        char mode;
        int filter;
        double step;
    };
    const Case cases[] = {
        {{"BBC", 9.41, "USB", "2.4 kHz"}, '1', 16, 12},
        {{"R Romania", 6.0, "AM", "6.0 kHz"}, '0', 2, 5000},
        {{"Beacon", 14.1, "CW", "300 Hz"}, '3', 34, 11},
        {{"Ute", 7.05, "LSB", ""}, '2', 1, 12},
        {{"DRM", 15.0, "SAM", "8.0 kHz"}, '6', 1, 13},
        {{"DWD", 10.1008, "RTTY", "6.0 kHz"}, '5', 2, 14},
        {{"Repeater", 145.5, "FM", "6.0 kHz"}, '4', 2, 15},
        // A mode text the list does not know is AM with 10 Hz, whatever AM's preset.
        {{"Odd", 5.0, "usb", "6.0 kHz"}, '0', 2, 10},
        {{"Empty", 5.0, "", ""}, '0', 1, 10},
        // The name goes as stored, its 8-bit text untouched.
        {{std::string("Caf\xe9 \x80", 6), 7.3, "AM", "6.0 kHz"}, '0', 2, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station.m_CurName);
        const std::optional<receiver::Request> r = RecallRequest(c.station, now);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->origin, receiver::Origin::Memory);
        EXPECT_EQ(r->vfoAFreq, c.station.m_CurFrequency);
        EXPECT_EQ(r->vfoAMode, c.mode);
        EXPECT_EQ(r->filter, c.filter);
        EXPECT_EQ(r->step, c.step);
        EXPECT_EQ(r->stationName, c.station.m_CurName);
        // Nothing else: VFO B, the volume and the band plan are the receiver's own.
        EXPECT_FALSE(r->vfoBFreq || r->vfoBMode || r->vfoBFilter || r->volume || r->muted);
        EXPECT_FALSE(r->storeLeftBand || r->modeByBandPlan);
    }
}

// A station the receiver cannot tune (from a foreign file or an import) asks nothing.
TEST(StationRecall, AStationIsAskedForExactlyWhenTheReceiverCanTuneIt) {
    const ReceiverState now = Presets();
    for (const tunable::Case& c : tunable::kBoundaries) {
        const auto r = RecallRequest(CurrentStation{"Edge", c.mhz, "AM", "6.0 kHz"}, now);
        EXPECT_EQ(r.has_value(), c.tunable) << c.mhz;
        if (r) {
            EXPECT_EQ(r->vfoAFreq, c.mhz);
        }
    }
    for (double f : {std::nan(""), HUGE_VAL, -HUGE_VAL, 2.0e6})
        EXPECT_FALSE(RecallRequest(CurrentStation{"Bad", f, "USB", "2.4 kHz"}, now)) << f;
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
