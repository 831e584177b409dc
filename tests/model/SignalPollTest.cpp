#include "model/SignalPoll.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Runs the poll on a fresh state as the receiver initialisation leaves it, and records
// on which tick each request and re-initialisation happened.
struct PollRig {
    ReceiverState state;
    std::vector<int> requests;
    std::vector<int> inits;
    int tick = 0;
    SignalPoll poll{state,
                    [this] {
                        inits.push_back(tick);
                        state.m_SMeterHoldOff = 0;  // as the initialisation does
                    },
                    [this] {
                        state.m_SMeterHoldOff = 1;
                        requests.push_back(tick);
                    }};

    std::vector<std::pair<int, bool>> silence;  // (tick, silent) as the hook was told

    PollRig() {
        state.m_SMeterHoldOff = 0;
        poll.SetSilenceHook([this](bool silent) { silence.emplace_back(tick, silent); });
    }
    void Run(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            ++tick;
            poll.Tick();
        }
    }
    // What the reply decoder does with a signal reply.
    void Reply() {
        state.g_sent_smeter = 0;
        state.m_SMeterHoldOff = 0;
    }
};

TEST(SignalPoll, AnsweringReceiverGetsOneRequestPerTick) {
    PollRig rig;
    for (int i = 0; i < 5; ++i) {
        rig.Run(1);
        rig.Reply();
    }
    EXPECT_EQ(rig.requests, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(rig.state.g_dead, 0);
    EXPECT_TRUE(rig.inits.empty());
}

TEST(SignalPoll, SilentReceiverRepeatsOnceThenSlowsToOnePerSecond) {
    PollRig rig;
    rig.Run(10);
    // The request on the first tick, one repeat after half a second.
    EXPECT_EQ(rig.requests, (std::vector<int>{1, 5}));
    EXPECT_EQ(rig.state.g_dead, 0);
    rig.Run(1);  // tick 11: silent
    EXPECT_EQ(rig.state.g_dead, 1);
    EXPECT_EQ(rig.state.g_sent_smeter, 1);
    rig.Run(30);
    EXPECT_EQ(rig.requests, (std::vector<int>{1, 5, 12, 22, 32}));
    EXPECT_TRUE(rig.inits.empty());
}

TEST(SignalPoll, FirstReplyAfterSilenceReinitialisesOnTheNextTick) {
    PollRig rig;
    rig.Run(15);
    ASSERT_EQ(rig.state.g_dead, 1);
    rig.Reply();
    rig.Run(1);  // tick 16
    EXPECT_EQ(rig.inits, (std::vector<int>{16}));
    EXPECT_EQ(rig.state.g_dead, 0);
    // The initialisation released the poll, so the same tick asks again.
    EXPECT_EQ(rig.requests.back(), 16);
    rig.Reply();
    rig.Run(1);
    EXPECT_EQ(rig.inits.size(), 1u);
    EXPECT_EQ(rig.requests.back(), 17);
}

TEST(SignalPoll, OutstandingRequestHoldsOffNewOnes) {
    PollRig rig;
    rig.state.m_SMeterHoldOff = 1;  // "X" sent, no answer yet, not counted from 0
    rig.state.g_sent_smeter = 2;
    rig.Run(2);  // ticks to 3 and 4
    EXPECT_TRUE(rig.requests.empty());
    rig.Run(1);  // the count reaches 5: repeat
    EXPECT_EQ(rig.requests, (std::vector<int>{3}));
}

TEST(SignalPoll, SilenceIsStateFromTheDeclaringTickToTheFirstReply) {
    // Each step: ticks to run (0: none), whether a reply then arrives and whether its
    // handler looks again, and what the operator is shown after it.
    struct Step {
        int ticks;
        bool reply;
        bool recheck;
        bool silent;
        std::vector<std::pair<int, bool>> told;  // everything the hook was told so far
    };
    const Step steps[] = {
        {10, false, false, false, {}},  // repeat at 5, still within the second
        {1, false, false, true, {{11, true}}},
        {25, false, false, true, {{11, true}}},               // slow requests: no new word
        {0, true, true, false, {{11, true}, {36, false}}},    // cleared at the reply itself
        {1, false, false, false, {{11, true}, {36, false}}},  // re-initialised, not silent
        {3, true, true, false, {{11, true}, {36, false}}},    // answering again
        {11, false, false, true, {{11, true}, {36, false}, {51, true}}},
        // A reply whose handler does not look again is told by the next tick.
        {0, true, false, false, {{11, true}, {36, false}, {51, true}}},
        {1, false, false, false, {{11, true}, {36, false}, {51, true}, {52, false}}},
    };
    PollRig rig;
    int row = 0;
    for (const Step& step : steps) {
        rig.Run(step.ticks);
        if (step.reply) {
            rig.Reply();
            if (step.recheck)
                rig.poll.Recheck();
        }
        EXPECT_EQ(rig.poll.Silent(), step.silent) << "step " << row << " tick " << rig.tick;
        EXPECT_EQ(rig.silence, step.told) << "step " << row << " tick " << rig.tick;
        ++row;
    }
    EXPECT_EQ(rig.inits, (std::vector<int>{37, 52}));
}

TEST(SignalPoll, APollStartedAfreshEndsTheSilence) {
    // The line came back: the receiver is woken as at start-up and the poll counts anew.
    PollRig rig;
    rig.Run(11);
    ASSERT_TRUE(rig.poll.Silent());
    rig.state.g_dead = 0;
    rig.state.g_sent_smeter = 0;
    rig.poll.Recheck();
    EXPECT_FALSE(rig.poll.Silent());
    EXPECT_EQ(rig.silence, (std::vector<std::pair<int, bool>>{{11, true}, {11, false}}));
    rig.poll.Recheck();  // nothing changed: nothing told
    EXPECT_EQ(rig.silence.size(), 2u);
}

}  // namespace
