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
