/*
 * Checks how a lost line and a silent receiver combine into one link status, and how the age of
 * the last reading is counted. The first test drives a single object through a table, so each row
 * starts from what the row before it left, and the hook must speak only when the status changes.
 * The second replaces the clock with a variable moved by hand, which makes the ages exact.
 */
#include "model/ReceiverPresence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ReceiverPresence, ALostLineOutweighsASilentReceiver) {
    // Each step sets one input; the status shown after it, and whether that was news.
    struct Step {
        bool lineLost;
        bool silent;
        LinkStatus status;
        const char* text;
        bool told;
    };
    const Step steps[] = {
        {false, false, LinkStatus::Answering, "", false},
        {false, true, LinkStatus::NoReply, "no reply", true},
        {true, true, LinkStatus::Disconnected, "disconnected", true},
        {true, false, LinkStatus::Disconnected, "disconnected", false},  // poll restarted
        {true, true, LinkStatus::Disconnected, "disconnected", false},
        {false, true, LinkStatus::NoReply, "no reply", true},  // line back, still quiet
        {false, false, LinkStatus::Answering, "", true},
        {true, false, LinkStatus::Disconnected, "disconnected", true},
        {false, false, LinkStatus::Answering, "", true},
    };
    ReceiverPresence presence;
    std::vector<LinkStatus> told;
    presence.SetHook([&](LinkStatus s) { told.push_back(s); });
    int row = 0;
    for (const Step& step : steps) {
        const size_t before = told.size();
        // Neighbouring rows differ in one input, so at most one of these calls changes anything.
        // Going from {true, false} straight to {false, true} would pass through Answering and
        // could tell the hook twice.
        presence.SetLineLost(step.lineLost);
        presence.SetSilent(step.silent);
        EXPECT_EQ(presence.Status(), step.status) << "step " << row;
        EXPECT_STREQ(LinkStatusText(presence.Status()), step.text) << "step " << row;
        EXPECT_EQ(presence.Answering(), step.status == LinkStatus::Answering) << "step " << row;
        // An ASSERT, because told.back() below must not run on an empty vector.
        ASSERT_EQ(told.size(), before + (step.told ? 1 : 0)) << "step " << row;
        if (step.told) {
            EXPECT_EQ(told.back(), step.status) << "step " << row;
        }
        ++row;
    }
}

TEST(ReceiverPresence, ReadingAgeFollowsTheClock) {
    using Clock = ReceiverPresence::Clock;
    Clock::time_point now{};
    // The lambda captures now by reference, so moving the variable moves the object's clock.
    ReceiverPresence presence([&] { return now; });
    EXPECT_FALSE(presence.ReadingAgeMs().has_value());  // nothing read yet
    now += std::chrono::seconds(5);
    presence.NoteReading();
    EXPECT_EQ(presence.ReadingAgeMs(), 0);
    now += std::chrono::milliseconds(1999);
    EXPECT_EQ(presence.ReadingAgeMs(), 1999);
    // 1999 ms plus 1.5 ms is 2000.5 ms, which reads as 2000.
    now += std::chrono::microseconds(1500);
    EXPECT_EQ(presence.ReadingAgeMs(), 2000);  // whole milliseconds, truncated
    presence.NoteReading();
    EXPECT_EQ(presence.ReadingAgeMs(), 0);
    // The age is independent of the status: a lost line keeps its last reading's time.
    presence.SetLineLost(true);
    now += std::chrono::milliseconds(300);
    EXPECT_EQ(presence.ReadingAgeMs(), 300);
}

}  // namespace
