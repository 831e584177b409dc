#include "receiver/model/ClockReadout.h"

#include <gtest/gtest.h>

namespace {

std::tm At(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return t;
}

TEST(ClockReadout, LocalComputerClockAddsTheCorrectionForUtc) {
    struct Case {
        std::tm now;
        int hours, minutes, gUtc;
        const char* local;
        const char* utc;
    };
    const Case cases[] = {
        // 22:30 local with +5 h is 03:30 UTC the next day.
        {At(2026, 12, 22, 22, 30, 0), 5, 0, 0, "LOC 10:30:00", "UTC 03:30:00"},
        // Minutes carry into the hour and a negative offset into the previous day.
        {At(2026, 1, 1, 0, 10, 5), 0, -20, 0, "LOC 12:10:05", "UTC 23:50:05"},
        {At(2026, 3, 1, 9, 45, 59), -10, 30, 0, "LOC 09:45:59", "UTC 00:15:59"},
        // A computer that keeps UTC: the local readout is the shifted time.
        {At(2026, 6, 30, 13, 5, 7), 9, 0, 1, "LOC 10:05:07", "UTC 13:05:07"},
    };
    for (const Case& c : cases) {
        const ClockTexts t = FormatClockReadouts(c.now, c.hours, c.minutes, c.gUtc);
        EXPECT_EQ(t.local, c.local);
        EXPECT_EQ(t.utc, c.utc);
    }
}

TEST(ClockReadout, ShiftNormalisesAcrossMonthAndYear) {
    const std::tm t = ShiftedTime(At(2026, 12, 31, 23, 59, 0), 0, 2);
    EXPECT_EQ(t.tm_year, 2027 - 1900);
    EXPECT_EQ(t.tm_mon, 0);
    EXPECT_EQ(t.tm_mday, 1);
    EXPECT_EQ(t.tm_hour, 0);
    EXPECT_EQ(t.tm_min, 1);
}

}  // namespace
