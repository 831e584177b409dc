#pragma once
// Whether the receiver is there, as the operator and the programs that follow it are
// told: the line to it may be lost (the port went away), or the line may be there and
// the receiver silent (switched off, or a line that carries nothing back, as the signal
// poll notices). A lost line outweighs a silent receiver: nothing could answer over it.
// It also keeps the time of the newest signal reading, so that a reading too old to
// stand for the receiver now is not passed on as current.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

enum class LinkStatus { Answering, NoReply, Disconnected };

// "no reply", "disconnected", or empty while the receiver answers.
const char* LinkStatusText(LinkStatus status);

class ReceiverPresence {
  public:
    using Clock = std::chrono::steady_clock;

    // now: the monotonic clock the readings are timed by (tests give their own).
    explicit ReceiverPresence(std::function<Clock::time_point()> now = Clock::now);

    // Told once per change of Status().
    void SetHook(std::function<void(LinkStatus)> hook) { m_Hook = std::move(hook); }

    void SetLineLost(bool lost);
    void SetSilent(bool silent);
    LinkStatus Status() const;
    bool LineLost() const { return m_LineLost; }
    bool Answering() const { return Status() == LinkStatus::Answering; }

    // A signal reading has just arrived.
    void NoteReading();
    // Milliseconds since the newest reading; nothing before the first.
    std::optional<int64_t> ReadingAgeMs() const;

  private:
    void Update(bool lost, bool silent);

    std::function<Clock::time_point()> m_Now;
    std::function<void(LinkStatus)> m_Hook;
    bool m_LineLost = false;
    bool m_Silent = false;
    std::optional<Clock::time_point> m_NewestReading;
};
