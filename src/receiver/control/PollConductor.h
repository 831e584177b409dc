#pragma once
// The signal poll on its own timer: every meter_time milliseconds a request for the
// signal level, and the silence rule (a receiver that stops answering is initialised
// again once it answers). Before each tick a hook may hold the request back (a sweep
// waiting for its reading).
#include <QObject>
#include <QTimer>
#include <functional>

#include "receiver/model/ReceiverState.h"
#include "receiver/model/SignalPoll.h"

namespace radio {

class PollConductor : public QObject {
    Q_OBJECT
  public:
    PollConductor(ReceiverState& state, std::function<void()> reinitialize,
                  std::function<void()> request);

    void SetBeforeTick(std::function<void()> hook) { m_BeforeTick = std::move(hook); }
    void SetAfterTick(std::function<void()> hook) { m_AfterTick = std::move(hook); }
    // One tick of the poll, as the timer gives it.
    void Tick();
    // Starts the timer at the receiver's meter_time.
    void Start();
    void Stop();
    bool Running() const { return m_Timer.isActive(); }
    // Told on every tick that finds the receiver silent (see SignalPoll).
    void SetSilenceHook(std::function<void()> hook) { m_Poll.SetSilenceHook(std::move(hook)); }
    QTimer& Timer() { return m_Timer; }

  private:
    ReceiverState& m_State;
    SignalPoll m_Poll;
    QTimer m_Timer;
    std::function<void()> m_BeforeTick;
    std::function<void()> m_AfterTick;
};

}  // namespace radio
