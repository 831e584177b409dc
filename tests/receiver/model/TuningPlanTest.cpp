/*
 * Checks how PlanRequest turns the current state and one request into a plan: the commands in
 * sending order, the state each is built from, the state afterwards, and the point the
 * time-station list returns to. Nothing is sent; Letters and TuningWords reduce a plan to text
 * that the tables can compare. The return point is passed in and handed back with the plan, so a
 * sequence of requests has to carry both it and the next state from call to call.
 */
#include "receiver/model/TuningPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using receiver::Origin;
using receiver::Plan;
using receiver::PlannedCommand;
using receiver::Request;
using receiver::TunedPoint;
using TS = Request::TimeStations;

// The common starting point. What a request leaves unset shows up unchanged in the expected rows:
// 14.2 MHz, mode '1', filter 16, step 1000 Hz, volume 20.
ReceiverState Now() {
    ReceiverState s;
    s.m_bRadioMode = 1;
    s.radio_freq = 14.2;
    s.Mode = '1';
    s.m_FilterNumber = 16;
    s.TuneStep = 1000.0;
    s.Volume = 20;
    s.Opp_radio_freq = 15.0;
    return s;
}

Request Of(Origin origin) {
    Request r;
    r.origin = origin;
    return r;
}

// The commands as the receiver reads them (a filter command brings its own tuning
// words: "NW"), and for every set of tuning words the frequency, mode and filter it is
// built from.
std::string Letters(const Plan& plan) {
    std::string letters;
    for (const PlannedCommand& c : plan.commands) {
        switch (c.op) {
            case PlannedCommand::Op::Tune:
                letters += 'N';
                break;
            case PlannedCommand::Op::Mode:
                letters += 'M';
                break;
            case PlannedCommand::Op::Filter:
                letters += "NW";
                break;
            case PlannedCommand::Op::Volume:
                letters += 'V';
                break;
        }
    }
    return letters;
}

std::vector<std::string> TuningWords(const Plan& plan) {
    std::vector<std::string> words;
    for (const PlannedCommand& c : plan.commands) {
        if (c.op == PlannedCommand::Op::Tune || c.op == PlannedCommand::Op::Filter) {
            // A filter command carries its new number in arg; a tune command takes the filter from
            // its own state.
            const int filter = c.op == PlannedCommand::Op::Filter ? c.arg : c.at.m_FilterNumber;
            // Rounding to whole hertz removes the floating-point tail, so 9.41 MHz in mode '0'
            // with filter 16 gives "9410000 0 16".
            words.push_back(std::to_string(std::llround(c.at.radio_freq * 1e6)) + " " + c.at.Mode +
                            " " + std::to_string(filter));
        }
    }
    return words;
}

// Each planned origin's commands in the order it has always sent them, the state they
// are built from, and the state after.
TEST(TuningPlan, EachOriginKeepsItsOrderOfCommands) {
    // Differs from Now() in frequency, mode and filter, so going back to it can be told from
    // staying put.
    const TunedPoint open{9.41, '2', 5};
    struct Case {
        const char* what;
        Request request;
        std::optional<TunedPoint> timeStations;
        std::string letters;
        std::vector<std::string> words;
        double freq;
        char mode;
        int filter;
        double step;
        int volume;
        // True in the memory and exchange rows, false in the time-station and key rows.
        bool storeLeftBand;
    };
    // The first tuning words already have the new mode but still filter 16; filter 7 comes with
    // the second set, so the words are "9410000 0 16" and then "9410000 0 7".
    Request memory = Of(Origin::Memory);
    memory.vfoAFreq = 9.41;
    memory.vfoAMode = '0';
    memory.filter = 7;
    memory.step = 5000.0;
    Request memoryNoFilter = Of(Origin::Memory);
    memoryNoFilter.vfoAFreq = 6.07;
    // Here the mode goes first, and the filter's tuning words are already built with 7.1 MHz and
    // filter 9, so both sets are equal.
    Request exchange = Of(Origin::Exchange);
    exchange.vfoAFreq = 7.1;
    exchange.vfoAMode = '2';
    exchange.filter = 9;
    Request exchangeFreqOnly = Of(Origin::Exchange);
    exchangeFreqOnly.vfoAFreq = 7.1;
    // The filter is changed while the mode is still '1', hence "14200000 1 1" before "14200000 0
    // 1".
    Request tsOpen = Of(Origin::TimeStations);
    tsOpen.timeStations = TS::Open;
    Request tsTune = Of(Origin::TimeStations);
    tsTune.timeStations = TS::Tune;
    tsTune.vfoAFreq = 10.0;
    Request tsBack = Of(Origin::TimeStations);
    // Used twice below: with a saved point it restores 9.41 MHz, without one the plan is empty.
    tsBack.timeStations = TS::CloseReturning;
    // The saved point is not used, yet mode, filter and tuning words go out once more with the
    // current values.
    Request tsKeep = Of(Origin::TimeStations);
    tsKeep.timeStations = TS::CloseKeeping;
    Request keyUp = Of(Origin::Keys);
    // One step of 1000 Hz takes 14.2 to 14.201 MHz.
    keyUp.tuneSteps = 1;
    Request keyDown = Of(Origin::Keys);
    keyDown.tuneSteps = -3;  // one step, whatever the count
    Request stepUp = Of(Origin::Keys);
    // Moves one rung up the step ladder, from 1000 to 2500 Hz, without a command.
    stepUp.stepChange = 1;
    Request volumeDown = Of(Origin::Keys);
    volumeDown.volumeChange = -1;

    const Case cases[] = {
        {"a recalled memory: N M N W, the step kept",
         memory,
         {},
         "NMNW",
         {"9410000 0 16", "9410000 0 7"},
         9.41,
         '0',
         7,
         5000.0,
         20,
         true},
        {"a recalled memory without filter or step",
         memoryNoFilter,
         {},
         "NM",
         {"6070000 1 16"},
         6.07,
         '1',
         16,
         1000.0,
         20,
         true},
        {"the exchange file: mode, filter, then the tuning words",
         exchange,
         {},
         "MNWN",
         {"7100000 2 9", "7100000 2 9"},
         7.1,
         '2',
         9,
         1000.0,
         20,
         true},
        {"the exchange file's frequency alone",
         exchangeFreqOnly,
         {},
         "N",
         {"7100000 1 16"},
         7.1,
         '1',
         16,
         1000.0,
         20,
         true},
        {"the time stations open: filter 1 in the old mode, AM, tuning words",
         tsOpen,
         {},
         "NWMN",
         {"14200000 1 1", "14200000 0 1"},
         14.2,
         '0',
         1,
         1000.0,
         20,
         false},
        {"a time station", tsTune, open, "N", {"10000000 1 16"}, 10.0, '1', 16, 1000.0, 20, false},
        {"the list closes going back: mode, filter, tuning words",
         tsBack,
         open,
         "MNWN",
         {"9410000 2 5", "9410000 2 5"},
         9.41,
         '2',
         5,
         1000.0,
         20,
         false},
        {"the list closes keeping the station",
         tsKeep,
         open,
         "MNWN",
         {"14200000 1 16", "14200000 1 16"},
         14.2,
         '1',
         16,
         1000.0,
         20,
         false},
        {"the list closes when it was not open: nothing",
         tsBack,
         {},
         "",
         {},
         14.2,
         '1',
         16,
         1000.0,
         20,
         false},
        {"a tuning key up", keyUp, {}, "N", {"14201000 1 16"}, 14.201, '1', 16, 1000.0, 20, false},
        {"a tuning key down: one step",
         keyDown,
         {},
         "N",
         {"14199000 1 16"},
         14.199,
         '1',
         16,
         1000.0,
         20,
         false},
        {"the step key: nothing goes out", stepUp, {}, "", {}, 14.2, '1', 16, 2500.0, 20, false},
        {"a volume key: three notches down",
         volumeDown,
         {},
         "V",
         {},
         14.2,
         '1',
         16,
         1000.0,
         17,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(receiver::IsPlanned(c.request));
        const Plan plan = receiver::PlanRequest(Now(), c.request, c.timeStations);
        EXPECT_EQ(Letters(plan), c.letters);
        EXPECT_EQ(TuningWords(plan), c.words);
        // Stepped frequencies are floating-point results, so this check allows a tolerance, while
        // step and volume are compared exactly.
        EXPECT_NEAR(plan.next.radio_freq, c.freq, 1e-9);
        EXPECT_EQ(plan.next.Mode, c.mode);
        EXPECT_EQ(plan.next.m_FilterNumber, c.filter);
        EXPECT_EQ(plan.next.TuneStep, c.step);
        EXPECT_EQ(plan.next.Volume, c.volume);
        EXPECT_EQ(plan.storeLeftBand, c.storeLeftBand);
    }
}

// The time-station list: what the receiver was tuned to is kept when it opens and
// given up when it closes; a station tuned meanwhile does not change it.
TEST(TuningPlan, TheTimeStationListKeepsWhereItGoesBack) {
    Request open = Of(Origin::TimeStations);
    open.timeStations = TS::Open;
    const Plan opened = receiver::PlanRequest(Now(), open, std::nullopt);
    // ASSERT rather than EXPECT, because the lines below dereference the optional.
    ASSERT_TRUE(opened.timeStationsReturn);
    EXPECT_DOUBLE_EQ(opened.timeStationsReturn->freq, 14.2);
    EXPECT_EQ(opened.timeStationsReturn->mode, '1');
    EXPECT_EQ(opened.timeStationsReturn->filter, 16);

    Request tune = Of(Origin::TimeStations);
    tune.timeStations = TS::Tune;
    tune.vfoAFreq = 5.0;
    const Plan tuned = receiver::PlanRequest(opened.next, tune, opened.timeStationsReturn);
    ASSERT_TRUE(tuned.timeStationsReturn);
    // Still the point from opening, not the 5.0 just tuned.
    EXPECT_DOUBLE_EQ(tuned.timeStationsReturn->freq, 14.2);

    Request close = Of(Origin::TimeStations);
    close.timeStations = TS::CloseReturning;
    // Opening the list changed the mode to '0' and the tuning then moved to 5.0, so the 14.2 and
    // '1' expected below come from the saved point.
    const Plan closed = receiver::PlanRequest(tuned.next, close, tuned.timeStationsReturn);
    EXPECT_FALSE(closed.timeStationsReturn);
    EXPECT_DOUBLE_EQ(closed.next.radio_freq, 14.2);
    EXPECT_EQ(closed.next.Mode, '1');
}

// The origins whose changes pass the measuring guards value by value are the desk's.
TEST(TuningPlan, OnlyThePlannedOriginsArePlanned) {
    Request bandPlan = Of(Origin::Exchange);
    bandPlan.vfoAFreq = 14.25;
    // This flag turns an exchange request into an unplanned one; the exchange rows above, without
    // it, are planned.
    bandPlan.modeByBandPlan = true;
    EXPECT_FALSE(receiver::IsPlanned(bandPlan));
    for (Origin o : {Origin::Panel, Origin::Network, Origin::Web, Origin::Plot}) {
        EXPECT_FALSE(receiver::IsPlanned(Of(o)));
    }
}

}  // namespace
