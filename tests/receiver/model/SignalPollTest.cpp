#include "receiver/model/SignalPoll.h"

#include <gtest/gtest.h>

#include <string>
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

    std::vector<int> silences;  // the ticks that found the receiver silent

    PollRig() {
        state.m_SMeterHoldOff = 0;
        poll.SetSilenceHook([this] { silences.push_back(tick); });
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
    // Each step: ticks to run, whether a reply then arrives, and what the poll says after.
    struct Step {
        int ticks;
        bool reply;
        bool silent;
        std::vector<int> silences;  // every tick so far that found it silent
    };
    const Step steps[] = {
        {10, false, false, {}},  // the repeat at 5 is still within the second
        {1, false, true, {11}},
        {9, false, true, {11}},
        {1, false, true, {11, 21}},  // once a second while it stays silent
        {15, false, true, {11, 21, 31}},
        {0, true, false, {11, 21, 31}},   // ended by the reply itself, not a tick later
        {1, false, false, {11, 21, 31}},  // re-initialised on this tick
        {9, false, false, {11, 21, 31}},
        {1, false, true, {11, 21, 31, 47}},
    };
    PollRig rig;
    int row = 0;
    for (const Step& step : steps) {
        rig.Run(step.ticks);
        if (step.reply)
            rig.Reply();
        EXPECT_EQ(rig.poll.Silent(), step.silent) << "step " << row << " tick " << rig.tick;
        EXPECT_EQ(rig.silences, step.silences) << "step " << row << " tick " << rig.tick;
        ++row;
    }
    EXPECT_EQ(rig.inits, (std::vector<int>{37}));
}

}  // namespace
