#include "receiver/model/ReceiverPresence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ReceiverPresence, SilenceLastsUntilAReadingAndALostLineOutweighsIt) {
    // Each step: what happens, the status after it, and whether that was news.
    enum Event { Silence, Reading, Lost, Back };
    struct Step {
        Event event;
        LinkStatus status;
        const char* text;
        bool told;
    };
    const Step steps[] = {
        {Reading, LinkStatus::Answering, "", false},
        {Silence, LinkStatus::NoReply, "no reply", true},
        {Silence, LinkStatus::NoReply, "no reply", false},  // once a second: no news
        {Reading, LinkStatus::Answering, "", true},
        {Silence, LinkStatus::NoReply, "no reply", true},
        // A line given up for the silence and made anew: still no reply until a reading.
        {Lost, LinkStatus::Disconnected, "disconnected", true},
        {Back, LinkStatus::NoReply, "no reply", true},
        {Reading, LinkStatus::Answering, "", true},
        // Silence found while the line is away is the line's: once it is back the
        // receiver answers until the poll finds otherwise.
        {Lost, LinkStatus::Disconnected, "disconnected", true},
        {Silence, LinkStatus::Disconnected, "disconnected", false},
        {Back, LinkStatus::Answering, "", true},
        {Silence, LinkStatus::NoReply, "no reply", true},
    };
    ReceiverPresence presence;
    std::vector<LinkStatus> told;
    presence.SetHook([&](LinkStatus s) { told.push_back(s); });
    int row = 0;
    for (const Step& step : steps) {
        const size_t before = told.size();
        switch (step.event) {
            case Silence:
                presence.NoteSilence();
                break;
            case Reading:
                presence.NoteReading();
                break;
            case Lost:
            case Back:
                presence.SetLineLost(step.event == Lost);
                break;
        }
        EXPECT_EQ(presence.Status(), step.status) << "step " << row;
        EXPECT_STREQ(LinkStatusText(presence.Status()), step.text) << "step " << row;
        EXPECT_EQ(presence.Answering(), step.status == LinkStatus::Answering) << "step " << row;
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
    ReceiverPresence presence([&] { return now; });
    EXPECT_FALSE(presence.ReadingAgeMs().has_value());  // nothing read yet
    now += std::chrono::seconds(5);
    presence.NoteReading();
    EXPECT_EQ(presence.ReadingAgeMs(), 0);
    now += std::chrono::milliseconds(1999);
    EXPECT_EQ(presence.ReadingAgeMs(), 1999);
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
