// Who runs the signal poll: it runs while anyone holds it, and one owner giving it
// back never stops it for another.
#include "receiver/control/PollConductor.h"

#include <gtest/gtest.h>

namespace {

using radio::PollOwner;

class PollConductorTest : public ::testing::Test {
  protected:
    ReceiverState state;
    radio::PollConductor poll{state, [] {}, [] {}};
};

TEST_F(PollConductorTest, RunsWhileAnyOwnerHoldsIt) {
    state.m_SMeterActive = 0;
    poll.Hold(PollOwner::SMeter);  // signal polling is off: the meter may not hold it
    EXPECT_FALSE(poll.Running());

    poll.Hold(PollOwner::Survey);
    ASSERT_TRUE(poll.Running());
    EXPECT_EQ(poll.Timer().interval(), 100);
    poll.Release(PollOwner::Sweep);  // not the sweep's to stop
    EXPECT_TRUE(poll.Running());

    // Only the first owner starts the ticks; one more leaves them as they are.
    state.m_SMeterActive = 1;
    poll.Timer().stop();
    poll.Hold(PollOwner::SMeter);
    poll.Hold(PollOwner::Survey);
    EXPECT_FALSE(poll.Running());
    poll.Timer().start();
    poll.Release(PollOwner::Survey);
    EXPECT_TRUE(poll.Running());
    EXPECT_TRUE(poll.HeldBy(PollOwner::SMeter));

    state.m_SMeterActive = 0;  // switched off: the meter gives the poll back
    poll.ReviewOwners();
    EXPECT_FALSE(poll.Held());
    EXPECT_FALSE(poll.Running());
}

TEST_F(PollConductorTest, AnInitialisationPausesItForItsOwnersAndTheEndStopsIt) {
    state.m_SMeterActive = 1;
    poll.Hold(PollOwner::Sweep);
    poll.Pause();
    EXPECT_FALSE(poll.Running());
    poll.Hold(PollOwner::SMeter);  // taken during the initialisation, run after it
    EXPECT_FALSE(poll.Running());
    poll.Release(PollOwner::Sweep);
    state.m_SMeterHoldOff = 1;
    poll.Resume();
    EXPECT_TRUE(poll.Running());
    EXPECT_EQ(state.m_SMeterHoldOff, 0) << "no request is outstanding after it";

    // Nobody holds it: it stays stopped, and what is outstanding stays so.
    poll.Release(PollOwner::SMeter);
    poll.Pause();
    state.m_SMeterHoldOff = 1;
    poll.Resume();
    EXPECT_FALSE(poll.Running());
    EXPECT_EQ(state.m_SMeterHoldOff, 1);

    poll.Hold(PollOwner::Survey);
    poll.End();
    EXPECT_FALSE(poll.Running());
    poll.Hold(PollOwner::SMeter);
    poll.Pause();
    poll.Resume();
    EXPECT_FALSE(poll.Running()) << "taken again after the end";
}

}  // namespace

namespace {

// The meter's poll against a receiver that answers late: requests counted as they go,
// replies played in by the test.
class PollPaceTest : public ::testing::Test {
  protected:
    PollPaceTest() {
        state.m_SMeterActive = 1;
        state.m_SMeterHoldOff = 0;
        state.g_dead = 0;
        poll.Hold(PollOwner::SMeter);
    }
    void Reply() {
        state.m_SMeterHoldOff = 0;
        state.g_sent_smeter = 0;
        poll.ReplyHandled();
    }
    ReceiverState state;
    int requests = 0;
    int silences = 0;
    radio::PollConductor poll{state, [] {},
                              [this] {
                                  state.m_SMeterHoldOff = 1;
                                  ++requests;
                              }};
};

TEST_F(PollPaceTest, ATickThatFoundTheRequestUnansweredIsMadeUpByTheReply) {
    poll.Tick();
    ASSERT_EQ(requests, 1);
    poll.Tick();  // the line was busy: no answer yet, no second request
    EXPECT_EQ(requests, 1);
    Reply();  // the owed request goes with the reply, one outstanding again
    EXPECT_EQ(requests, 2);
    Reply();  // nothing owed: the next waits for its tick
    EXPECT_EQ(requests, 2);
    poll.Tick();
    EXPECT_EQ(requests, 3);

    // A sweep takes one reading a period: nothing is made up for it.
    poll.Hold(PollOwner::Sweep);
    poll.Tick();
    Reply();
    EXPECT_EQ(requests, 3);
}

TEST_F(PollPaceTest, ALinksRoundTripPostponesTheRepeatAndTheSilence) {
    const struct {
        int delayMs;
        int repeatTick;  // the tick that sends the second request
        int silentTick;  // the tick that finds the receiver silent
    } cases[] = {{0, 5, 11}, {40, 6, 12}, {650, 12, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delayMs);
        state.g_sent_smeter = 0;
        state.m_SMeterHoldOff = 0;
        state.g_dead = 0;
        requests = 0;
        silences = 0;
        poll.SetLinkDelay([&c] { return c.delayMs; });
        poll.SetSilenceHook([this] { ++silences; });
        int repeatAt = 0, silentAt = 0;
        for (int tick = 1; tick <= 30 && silentAt == 0; ++tick) {
            poll.Tick();
            if (requests == 2 && repeatAt == 0) {
                repeatAt = tick;
            }
            if (silences == 1) {
                silentAt = tick;
            }
        }
        EXPECT_EQ(repeatAt, c.repeatTick);
        EXPECT_EQ(silentAt, c.silentTick);
    }
}

}  // namespace

namespace {

// The answers themselves show a slow line (a delaying proxy hides it from TCP): the
// silence rule waits for what they take.
TEST_F(PollPaceTest, SlowAnswersPostponeTheSilenceRule) {
    qint64 now = 0;
    poll.SetClock([&now] { return now; });
    for (int i = 0; i < 40; ++i) {
        poll.Tick();  // the request goes
        now += 450;   // and is answered 450 ms later
        Reply();
        now += 50;
    }
    EXPECT_GE(poll.AnswerDelayMs(), 300);
    silences = 0;
    poll.SetSilenceHook([this] { ++silences; });
    int silentAt = 0;
    for (int tick = 1; tick <= 40 && silentAt == 0; ++tick) {
        poll.Tick();
        now += 100;
        if (silences > 0) {
            silentAt = tick;
        }
    }
    EXPECT_GT(silentAt, SignalPoll::kSilentAfter + 3);
}

}  // namespace
