/*
 * Checks the arithmetic and limits behind tuning: stepping a frequency, moving along the step
 * ladder, the volume range, which frequencies may be tuned, and the mode the band plan gives. Each
 * test is a table or short list of inputs and results, with frequencies in MHz and steps in Hz.
 * ReceiverCanTune is also held against kTunableRanges and the shared boundary table, so an edge
 * that moves has to move in all three.
 */
#include "receiver/model/TuningRules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "receiver/model/TunableBoundaries.h"

namespace {

using namespace tuning;

TEST(TuningRules, TuningByStepsLimits) {
    struct Case {
        double base, stepHz;
        int count;
        double tuned;
    };
    // Stepping up past the top of a range lands on 30.0: 53.999 MHz plus 5000 Hz would be 54.004.
    // Stepping down stops at 0.0: 0.5 MHz less 1000 steps of 1000 Hz would be -0.5.
    const Case cases[] = {
        {29.999, 5000, 1, 30.0},
        {53.999, 5000, 1, 30.0},
        {147.999, 5000, 1, 30.0},
        {14.0, 1000, 1, 14.001},
        {52.0, 5000, 1, 52.005},
        {0.003, 5000, -1, 0.0},
        // Tuning down has no other limit: it may enter the gaps.
        {49.001, 5000, -1, 48.996},
        // The knob's notches of 10 and 100 steps.
        {29.95, 1000, 100, 30.0},
        {29.9, 1000, 100, 30.0},
        {143.5, 1000, 100, 143.6},
        {147.99, 10000, 10, 30.0},
        {49.5, 10000, -100, 48.5},
        {0.5, 1000, -1000, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(TunedBySteps(c.base, c.stepHz, c.count), c.tuned)
            << c.base << " " << c.count;
    }
}

TEST(TuningRules, StepLadder) {
    // cycled: the remote key's one rung down, round from the foot to the top.
    struct Case {
        double step, larger, smaller, cycled;
    };
    // A step between rungs goes up to the next rung, but down as if it stood on the rung beneath
    // it: 25 gives 50 and 5, not 10. The cycle leaves 25 as it is. Above the top, 250000 comes
    // back to 100000 or 50000.
    const Case cases[] = {
        {0.5, 5, 1, 0.5},
        {1, 5, 1, 100000},
        {4, 5, 1, 4},
        {5, 10, 1, 1},
        {25, 50, 5, 25},
        {10, 50, 5, 5},
        {10.7, 50, 5, 5},
        {99, 100, 10, 99},
        {100, 500, 50, 50},
        {1000, 2500, 500, 500},
        {2500, 5000, 1000, 1000},
        {5000, 10000, 2500, 2500},
        {10000, 50000, 5000, 5000},
        {50000, 100000, 10000, 10000},
        {50000.5, 100000, 10000, 50000.5},
        {100000, 100000, 50000, 50000},
        {100000.5, 100000, 50000, 100000.5},
        {250000, 100000, 50000, 250000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextLargerStep(c.step), c.larger) << c.step;
        EXPECT_EQ(NextSmallerStep(c.step), c.smaller) << c.step;
        EXPECT_EQ(NextStepInCycle(c.step), c.cycled) << c.step;
    }
}

// A key press moves three notches, held within 0 to 63: 62 would give 65, and 2 would give -1.
TEST(TuningRules, VolumeKeysStayInRange) {
    EXPECT_EQ(VolumeUp(62), 63);
    EXPECT_EQ(VolumeUp(63), 63);
    EXPECT_EQ(VolumeUp(20), 23);
    EXPECT_EQ(VolumeDown(2), 0);
    EXPECT_EQ(VolumeDown(20), 17);
}

TEST(TuningRules, OneRuleSaysWhatTheReceiverCanBeTunedTo) {
    struct Case {
        double f;
        bool accepted;
    };
    const Case cases[] = {{0.0, false},   {0.001, true},     {30.0, true},      {30.001, false},
                          {40.0, false},  {49.0, false},     {49.5, true},      {54.0, true},
                          {54.01, false}, {143.0, false},    {145.0, true},     {148.0, false},
                          {NAN, false},   {INFINITY, false}, {-INFINITY, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ReceiverCanTune(c.f), c.accepted) << c.f;
    }
    for (const tunable::Case& c : tunable::kBoundaries) {
        EXPECT_EQ(ReceiverCanTune(c.mhz), c.tunable) << c.mhz;
        // The ranges say the same, end for end.
        bool inRange = false;
        for (const TunableRange& r : kTunableRanges) {
            // The low end is outside its range, and the high end is inside only with highIncluded:
            // 30.0 is accepted, 148.0 is not.
            inRange = inRange ||
                      (c.mhz > r.low && (c.mhz < r.high || (r.highIncluded && c.mhz == r.high)));
        }
        EXPECT_EQ(inRange, c.tunable) << c.mhz;
    }
}

TEST(TuningRules, ThePanelReachesTheGapsThatOutsideValuesMayNotTune) {
    // A VFO frequency saved after tuning down into a gap, or down to 0, is the operator's.
    for (double f : {0.0, 40.0, 49.0, 100.0, 148.0}) {
        EXPECT_TRUE(WithinPanelReach(f)) << f;
        EXPECT_FALSE(ReceiverCanTune(f)) << f;
    }
    // NAN is a float and the braced list needs one element type, hence the cast.
    for (double f : {-0.000001, 148.000001, double(NAN)}) {
        EXPECT_FALSE(WithinPanelReach(f)) << f;
    }
}

TEST(TuningRules, BandPlan) {
    struct Case {
        double f;
        int mode;
    };
    // Exact edges differ: 29.5 already counts as FM, while 1.8, 29.7 and 144.0 get AM, the same as
    // 9.58.
    const Case cases[] = {
        {7.2, kRequestLSB},   {14.074, kRequestCW}, {29.6, kRequestFM},  {29.5, kRequestFM},
        {28.5, kRequestUSB},  {1.8, kRequestAM},    {1.84, kRequestLSB}, {1.83, kRequestCW},
        {14.15, kRequestUSB}, {9.58, kRequestAM},   {52.0, kRequestFM},  {51.0, kRequestUSB},
        {50.05, kRequestCW},  {144.3, kRequestUSB}, {29.7, kRequestAM},  {144.0, kRequestAM},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BandPlanMode(c.f), c.mode) << c.f;
    }
}

}  // namespace
