// One measurement at a time holds the receiver and the signal poll; an operator's
// request gives the receiver back.
#include "receiver/control/MeasuringSession.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "receiver/control/PollConductor.h"
#include "receiver/protocol/RadioCommander.h"

namespace {

using radio::MeasuringKind;
using radio::PollOwner;

PollOwner OwnerOf(MeasuringKind kind) {
    return kind == MeasuringKind::Sweep ? PollOwner::Sweep : PollOwner::Survey;
}

class MeasuringSessionTest : public ::testing::Test {
  protected:
    ReceiverState state;
    radio::PollConductor poll{state, [] {}, [] {}};
    QByteArray sent;
    radiolink::RadioCommander commander{state, [this](const uint8_t* bytes, int count) {
                                            sent.append(reinterpret_cast<const char*>(bytes),
                                                        count);
                                        }};
    int muteToggles = 0;
    radio::MeasuringSession session{poll, commander, [this] { ++muteToggles; }};
    std::vector<MeasuringKind> ended;
    bool Acquire(MeasuringKind kind) {
        return session.Acquire(kind, [this, kind] { ended.push_back(kind); });
    }
};

TEST_F(MeasuringSessionTest, OneMeasurementHoldsTheReceiverAndThePollUntilItsOwnRelease) {
    for (MeasuringKind first : {MeasuringKind::Sweep, MeasuringKind::Survey}) {
        SCOPED_TRACE(first == MeasuringKind::Sweep ? "sweep first" : "survey first");
        const MeasuringKind other =
            first == MeasuringKind::Sweep ? MeasuringKind::Survey : MeasuringKind::Sweep;
        ASSERT_TRUE(Acquire(first));
        EXPECT_TRUE(session.HeldBy(first));
        EXPECT_TRUE(poll.HeldBy(OwnerOf(first)));
        EXPECT_TRUE(poll.Running());

        // The other would tune the receiver under it: refused, and holds nothing.
        EXPECT_FALSE(Acquire(other));
        EXPECT_FALSE(Acquire(first));
        EXPECT_FALSE(poll.HeldBy(OwnerOf(other)));

        // Not the other's to give back.
        session.Release(other);
        EXPECT_TRUE(session.HeldBy(first));
        EXPECT_TRUE(poll.HeldBy(OwnerOf(first)));

        session.Release(first);
        EXPECT_EQ(session.Holder(), std::nullopt);
        EXPECT_FALSE(poll.Held());
        EXPECT_FALSE(poll.Running());
        EXPECT_TRUE(ended.empty());  // a release is not an end for the operator
    }
}

TEST_F(MeasuringSessionTest, AnOperatorsRequestEndsTheHolderOnceAndFreesTheReceiver) {
    session.EndForOperator();  // nobody measures: nothing to end
    EXPECT_TRUE(ended.empty());

    ASSERT_TRUE(Acquire(MeasuringKind::Survey));
    session.EndForOperator();
    EXPECT_EQ(ended, std::vector<MeasuringKind>{MeasuringKind::Survey});
    EXPECT_EQ(session.Holder(), std::nullopt);
    EXPECT_FALSE(poll.HeldBy(PollOwner::Survey));
    session.EndForOperator();
    EXPECT_EQ(ended.size(), 1u);

    // An end that releases the session itself (the sweep's restores, then releases).
    ASSERT_TRUE(session.Acquire(MeasuringKind::Sweep, [this] {
        ended.push_back(MeasuringKind::Sweep);
        session.Release(MeasuringKind::Sweep);
    }));
    session.EndForOperator();
    EXPECT_EQ(ended.back(), MeasuringKind::Sweep);
    EXPECT_FALSE(poll.Held());
    EXPECT_TRUE(Acquire(MeasuringKind::Survey));  // free for the next one
}

TEST_F(MeasuringSessionTest,
       AReadingIsAskedForEvenWhileThePollHoldsBackAndTheMuteKeyIsTheReceivers) {
    // The measurement decides when a request may go; once asked, it goes out.
    state.m_SMeterHoldOff = 1;
    session.RequestReading();
    EXPECT_EQ(sent, QByteArray("X\r"));
    EXPECT_TRUE(state.m_SMeterHoldOff);
    session.ToggleMute();
    EXPECT_EQ(muteToggles, 1);
}

TEST_F(MeasuringSessionTest, RequestsInFlightFollowTheLinesCountAndAreNoneWithoutOne) {
    // A measurement takes the replies still due at a tune as not its own, so the count
    // must be the line's: requests written, less the replies received.
    sweep::SignalRequests requests;
    radio::MeasuringSession counted{poll, commander, [] {}, &requests};
    EXPECT_EQ(counted.RequestsInFlight(), 0);
    requests.Written("X\r");
    requests.Written("X\r");
    EXPECT_EQ(counted.RequestsInFlight(), 2);
    requests.Received(std::string_view("X\x12\x34\r", 4));
    EXPECT_EQ(counted.RequestsInFlight(), 1);
    requests.Written("X\r");
    EXPECT_EQ(session.RequestsInFlight(), 0);  // no count given: nothing is counted
}

}  // namespace
