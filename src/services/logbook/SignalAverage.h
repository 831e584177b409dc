#pragma once
// The signal level over the last second, from the readings as they come: a logged
// reception carries the average rather than one reading that a fade caught low.
#include <cstdint>
#include <deque>
#include <optional>

namespace logbook {

class SignalAverage {
  public:
    static constexpr int64_t kWindowMs = 1000;

    // One reading (meter unit) taken at nowMs of a monotonic clock.
    void Add(int64_t nowMs, int level);
    // The mean of the readings of the last second, rounded; none without one.
    std::optional<int> Average(int64_t nowMs) const;
    void Clear() { m_Readings.clear(); }

  private:
    struct Reading {
        int64_t at;
        int level;
    };
    std::deque<Reading> m_Readings;
};

}  // namespace logbook
