#pragma once
// Timing of one direction of a serial line: each byte occupies the line for one
// byte time, and a byte handed over while the line is busy waits its turn.
#include <chrono>
#include <cstdint>

namespace sim {

class WirePacer {
  public:
    using Clock = std::chrono::steady_clock;
    using Duration = std::chrono::nanoseconds;
    using TimePoint = std::chrono::time_point<Clock, Duration>;

    // 10 bits a byte (start, 8 data, stop).
    static Duration byteTime(int baud) { return Duration(10'000'000'000LL / baud); }

    explicit WirePacer(Duration byteTime) : m_byteTime(byteTime) {}

    // A byte is ready to go at now; returns the moment its last bit has crossed the
    // line. A byte noticed less than a byte time after the line fell idle is taken to
    // have followed its predecessor back to back: a poll wakes a little late, and
    // counting that lateness for every byte would make a long burst slower than the
    // line. Never faster, though: completions are at least one byte time apart.
    TimePoint schedule(TimePoint now) {
        const TimePoint start = m_started && now < m_freeAt + m_byteTime ? m_freeAt : now;
        m_freeAt = start + m_byteTime;
        m_started = true;
        return m_freeAt;
    }

    void reset() { m_started = false; }
    Duration byteDuration() const { return m_byteTime; }

  private:
    Duration m_byteTime;
    TimePoint m_freeAt{};
    bool m_started = false;
};

}  // namespace sim
