/*
 * Keeps signal readings in arrival order, lets each new one push out those too old for the window,
 * and averages what is still inside it.
 */
#include "services/logbook/SignalAverage.h"

namespace logbook {

void SignalAverage::Add(int64_t nowMs, int level) {
    m_Readings.push_back({nowMs, level});
    // Ten readings a second at most are kept, whatever the pace.
    while (!m_Readings.empty() && m_Readings.front().at <= nowMs - kWindowMs) {
        m_Readings.pop_front();
    }
}

std::optional<int> SignalAverage::Average(int64_t nowMs) const {
    int64_t sum = 0;
    int count = 0;
    for (const Reading& r : m_Readings) {
        if (r.at > nowMs - kWindowMs && r.at <= nowMs) {
            sum += r.level;
            ++count;
        }
    }
    if (count == 0) {
        return std::nullopt;
    }
    // Half the count rounds a half up: 7 and 8 give (15 + 1) / 2 = 8.
    return static_cast<int>((sum + count / 2) / count);
}

}  // namespace logbook
