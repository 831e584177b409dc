// Which stations are on the air, the signal average and the station a logged reception
// names.
#include <gtest/gtest.h>

#include "services/logbook/OnAir.h"
#include "services/logbook/SignalAverage.h"

using namespace logbook;

namespace {

std::tm At(int wday, int hour, int minute) {
    std::tm t{};
    t.tm_year = 126;
    t.tm_wday = wday;  // 0 Sunday
    t.tm_hour = hour;
    t.tm_min = minute;
    return t;
}

CStation Station(const char* name, double mhz, const char* notes) {
    CStation s;
    s.m_Name = name;
    s.m_Frequency = mhz;
    s.m_Notes = notes;
    s.m_Language = "E";
    return s;
}

TEST(OnAirTest, StationsOnTheAirWithTargetAndTimeLeft) {
    const StationList list = {
        Station("Evening", 9.58, "1800-2000 UTC; daily; Eu; via Nauen"),
        Station("Midnight", 6.07, "2300-0100 UTC; Mo-Fr; NAm"),
        Station("Weekend", 11.955, "1900-1930 UTC; Sa,Su; As"),
        Station("Plain", 5.0, "Time signals every second"),
        Station("Two times", 15.4, "0600-0700 UTC; daily; Af\r\n1900-2100 UTC; daily; ME; relay"),
    };
    struct Case {
        std::tm at;
        std::vector<std::pair<const char*, int>> onAir;  // name, minutes left
    };
    const Case cases[] = {
        {At(1, 19, 0), {{"Evening", 60}, {"Two times", 120}}},
        {At(6, 19, 15), {{"Evening", 45}, {"Weekend", 15}, {"Two times", 105}}},
        {At(1, 23, 30), {{"Midnight", 90}}},
        // Over midnight it counts from the day it started: Friday's 2300 runs into
        // Saturday, Sunday's does not start.
        {At(6, 0, 40), {{"Midnight", 20}}},
        {At(1, 0, 40), {}},
        {At(1, 20, 0), {{"Two times", 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.tm_hour * 100 + c.at.tm_min);
        const std::vector<OnAirStation> got = StationsOnAir(list, c.at);
        ASSERT_EQ(got.size(), c.onAir.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, QString::fromLatin1(c.onAir[i].first));
            EXPECT_EQ(got[i].minutesLeft, c.onAir[i].second);
        }
    }
    const std::vector<OnAirStation> evening = StationsOnAir(list, At(1, 19, 0));
    EXPECT_EQ(evening[0].target, QStringLiteral("Eu"));
    EXPECT_EQ(evening[0].remarks, QStringLiteral("via Nauen"));
    EXPECT_EQ(evening[1].target, QStringLiteral("ME"));
    EXPECT_EQ(evening[1].position, 4);
    EXPECT_EQ(FormatMinutes(105), QStringLiteral("1:45"));
    // Off the air, the target is the schedule's first.
    EXPECT_EQ(TargetFromNotes(list[4].m_Notes, At(1, 12, 0)), QStringLiteral("Af"));
    EXPECT_EQ(TargetFromNotes(list[3].m_Notes, At(1, 12, 0)), QString());
}

TEST(OnAirTest, SignalAverageCoversTheLastSecondOnly) {
    SignalAverage avg;
    EXPECT_FALSE(avg.Average(0).has_value());
    avg.Add(0, 1000);
    avg.Add(500, 2000);
    avg.Add(900, 3001);
    EXPECT_EQ(avg.Average(900), 2000);
    // At 1200 the reading at 0 is older than a second.
    EXPECT_EQ(avg.Average(1200), 2501);
    EXPECT_FALSE(avg.Average(2500).has_value());
}

}  // namespace
