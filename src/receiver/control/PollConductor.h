#pragma once
// The signal poll on its own timer: every meter_time milliseconds a request for the
// signal level, and the silence rule (a receiver that stops answering is initialised
// again once it answers). Before each tick a hook may hold the request back (a sweep
// waiting for its reading).
//
// A tick that finds the request before still unanswered (the line was busy with the
// operator's commands, so the request went out late) is not lost: the reply brings it
// at once and the rhythm goes on from there, so the meter keeps its ten readings a
// second while a knob or slider keeps the line full. Only for the meter: a sweep and a
// survey take one reading per period.
//
// On a line with a round trip of its own (a network port) an answer takes that much
// longer: the repeat and the silence rule wait for it too, so a request is not sent
// again while the first is still on its way and "no reply" means the receiver stopped
// answering, not that the network is slow. The round trip is what the line says of
// itself (TCP's measure) or what the answers show, whichever is longer: the time from
// each request to its reply, smoothed with its spread as TCP smooths its own, beyond
// what a local line takes.
//
// The poll has owners: the operator's signal meter and the origins that measure (a
// sweep, a survey) each hold it for as long as they need its readings, and it runs
// while anyone holds it. One owner giving it back leaves it running for the others.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

#include "receiver/model/ReceiverState.h"
#include "receiver/model/SignalPoll.h"

namespace radio {

enum class PollOwner : unsigned {
    SMeter,  // the operator's signal meter, while signal polling is on ("SMETER ACTIVE")
    Sweep,   // a running sweep: its readings come with the poll
    Survey,  // a running survey, likewise
};

class PollConductor : public QObject {
    Q_OBJECT
  public:
    PollConductor(ReceiverState& state, std::function<void()> reinitialize,
                  std::function<void()> request);

    void SetBeforeTick(std::function<void()> hook) { m_BeforeTick = std::move(hook); }
    void SetAfterTick(std::function<void()> hook) { m_AfterTick = std::move(hook); }
    // One tick of the poll, as the timer gives it.
    void Tick();
    // A reply has been handled: an owed tick runs now.
    void ReplyHandled();
    // How much longer than on a local line an answer may take now, in milliseconds.
    void SetLinkDelay(std::function<int()> delayMs) { m_LinkDelay = std::move(delayMs); }
    // Milliseconds of a monotonic clock; tests replace it.
    void SetClock(std::function<qint64()> nowMs) { m_Now = std::move(nowMs); }
    // How much longer than on a local line the answers have been taking, in ms.
    int AnswerDelayMs() const;
    // A request and its reply on a local line at 1200 baud, with a command before it.
    static constexpr int kLocalAnswerMs = 150;

    // The owner takes the poll; refused when it may not hold it (MayHold). The first
    // owner starts the timer at the receiver's meter_time; one more changes nothing,
    // so the poll keeps its rhythm.
    void Hold(PollOwner owner);
    // The owner gives the poll back; the last one stops it.
    void Release(PollOwner owner);
    bool HeldBy(PollOwner owner) const { return (m_Owners & Bit(owner)) != 0; }
    bool Held() const { return m_Owners != 0; }
    // The owners that may no longer hold the poll give it back (signal polling was
    // switched off).
    void ReviewOwners();

    // The receiver is being initialised: no request goes out meanwhile, whoever holds
    // the poll. Resume lets it run again from a fresh tick if anyone holds it, with no
    // request counted as outstanding: the receiver has been told everything anew.
    void Pause();
    void Resume();
    // The next tick a whole period from now, if the poll runs: ticks that fell due
    // while the program was busy are not made up in a burst.
    void RestartRhythm();
    // The program ends: the poll stops, whoever holds it, and nobody takes it again.
    void End();

    bool Running() const { return m_Timer.isActive(); }
    // Told on every tick that finds the receiver silent (see SignalPoll).
    void SetSilenceHook(std::function<void()> hook) { m_Poll.SetSilenceHook(std::move(hook)); }
    QTimer& Timer() { return m_Timer; }

  private:
    static unsigned Bit(PollOwner owner) { return 1u << static_cast<unsigned>(owner); }
    // Who may hold the poll, the one place that says so.
    bool MayHold(PollOwner owner) const;

    ReceiverState& m_State;
    SignalPoll m_Poll;
    QTimer m_Timer;
    unsigned m_Owners = 0;
    bool m_Paused = false;
    bool m_Ended = false;
    std::function<void()> m_BeforeTick;
    std::function<void()> m_AfterTick;
    std::function<int()> m_LinkDelay;
    // A tick found the request before unanswered.
    bool m_Owed = false;
    std::function<qint64()> m_Now;
    QElapsedTimer m_Clock;
    qint64 Now() const { return m_Now ? m_Now() : m_Clock.elapsed(); }
    // When the outstanding request went (-1: none timed), the smoothed answer time and
    // its spread (-1: no answer yet).
    qint64 m_RequestAt = -1;
    double m_AnswerMs = -1;
    double m_AnswerSpreadMs = 0;
};

}  // namespace radio
