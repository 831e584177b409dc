#include "receiver/model/ClockReadout.h"

namespace {

std::string Format(const char* pattern, const std::tm& t) {
    char buffer[64];
    const size_t n = std::strftime(buffer, sizeof buffer, pattern, &t);
    return std::string(buffer, n);
}

}  // namespace

std::tm ShiftedTime(const std::tm& now, int hours, int minutes) {
    std::tm shifted = now;
    shifted.tm_hour += hours;
    shifted.tm_min += minutes;
    shifted.tm_isdst = 0;
    // The fields are normalised as plain calendar arithmetic (no time-zone rules), so
    // an offset of +5 hours is exactly five hours whatever daylight saving does.
    const time_t t = timegm(&shifted);
    std::tm out{};
    gmtime_r(&t, &out);
    return out;
}

ClockTexts FormatClockReadouts(const std::tm& now, int utcHours, int utcMinutes, int gUtc) {
    const std::tm other = ShiftedTime(now, utcHours, utcMinutes);
    ClockTexts texts;
    if (gUtc == 0) {
        texts.local = Format("LOC %I:%M:%S", now);
        texts.utc = Format("UTC %H:%M:%S", other);
    } else {
        texts.local = Format("LOC %I:%M:%S", other);
        texts.utc = Format("UTC %H:%M:%S", now);
    }
    return texts;
}
