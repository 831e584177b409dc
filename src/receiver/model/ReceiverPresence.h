#pragma once
// Whether the receiver is there, as the operator and the programs that follow it are
// told: the line to it may be lost (the port went away), or the line may be there and
// the receiver silent (switched off, or a line that carries nothing back), as the signal
// poll finds it. The silence lasts until the next signal reading, also across a line
// made anew meanwhile; a silence the poll finds while the line is lost is the line's,
// not the receiver's, and is not taken. A lost line outweighs a silent receiver.
//
// It also keeps the time of the newest reading, so that a reading too old to stand for
// the receiver now is not passed on as current.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

enum class LinkStatus { Answering, NoReply, Disconnected };

// "no reply", "disconnected", or empty while the receiver answers.
const char* LinkStatusText(LinkStatus status);

class ReceiverPresence {
  public:
    using Clock = std::chrono::steady_clock;

    // now: the monotonic clock the readings are timed by; null: the system's.
    explicit ReceiverPresence(std::function<Clock::time_point()> now = Clock::now);

    // Told once per change of Status().
    void SetHook(std::function<void(LinkStatus)> hook) { m_Hook = std::move(hook); }

    void SetLineLost(bool lost);
    // The poll found no reply for a second (again).
    void NoteSilence();
    // A signal reading has just arrived.
    void NoteReading();

    // Why the line does not work, in words, as the line tells it (empty: no reason).
    void SetReason(std::string reason) { m_Reason = std::move(reason); }
    const std::string& Reason() const { return m_Reason; }
    // LinkStatusText with the reason after it while the receiver is not answering:
    // "disconnected: closed by the server".
    std::string StatusText() const;

    LinkStatus Status() const;
    bool Answering() const { return Status() == LinkStatus::Answering; }
    bool LineLost() const { return m_LineLost; }
    // Milliseconds since the newest reading; nothing before the first.
    std::optional<int64_t> ReadingAgeMs() const;

  private:
    void Update(bool lost, bool silent);

    std::function<Clock::time_point()> m_Now;
    std::function<void(LinkStatus)> m_Hook;
    bool m_LineLost = false;
    bool m_Silent = false;
    std::optional<Clock::time_point> m_NewestReading;
    std::string m_Reason;
};
