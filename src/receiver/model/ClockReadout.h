#pragma once
// The two clock readouts of the front panel. The computer's clock keeps either local
// time (g_UTC 0) or UTC (g_UTC 1); the other time is the computer's broken-down time
// with the configured hours and minutes added, overflowing fields carried into the
// next or previous day.
#include <ctime>
#include <string>

struct ClockTexts {
    std::string local;  // "LOC %I:%M:%S"
    std::string utc;    // "UTC %H:%M:%S"
};

// now: the computer's time, broken down as local time (localtime_r).
ClockTexts FormatClockReadouts(const std::tm& now, int utcHours, int utcMinutes, int gUtc);

// The broken-down time with hours and minutes added and every field normalised.
std::tm ShiftedTime(const std::tm& now, int hours, int minutes);
