#pragma once
// The signal poll: every tick (100 ms) it keeps at most one signal request
// outstanding and notices a receiver that has gone quiet. Without replies the
// request is repeated after 5 ticks and the receiver is declared silent on the 11th;
// while silent one request goes out every 10 ticks, and the first reply after that
// re-initialises the receiver on the next tick. The poll is driven tick by tick, so
// it can be exercised without a clock.
#include <functional>

#include "receiver/model/ReceiverState.h"

class SignalPoll {
  public:
    // initializeRadio: the whole receiver initialisation.
    // smeterTrigger: the signal request; sets m_SMeterHoldOff and sends "X\r".
    SignalPoll(ReceiverState& state, std::function<void()> initializeRadio,
               std::function<void()> smeterTrigger);

    // One tick of the poll timer.
    void Tick();

    // The receiver was declared silent and no signal reply has come since.
    bool Silent() const { return m_State.g_dead != 0 && m_State.g_sent_smeter != 0; }
    // Told on every tick that finds the receiver silent: the eleventh without a reply,
    // then once a second for as long as none comes.
    void SetSilenceHook(std::function<void()> hook) { m_SilenceHook = std::move(hook); }

    // Ticks the line itself adds to an answer (a network's round trip): the repeat and
    // the silence rule wait that much longer.
    void SetGraceTicks(int ticks) { m_GraceTicks = ticks < 0 ? 0 : ticks; }

    // Ticks after which an unanswered request is sent again.
    static constexpr int kRepeatTick = 5;
    // More ticks than this without a reply mean the receiver is silent.
    static constexpr int kSilentAfter = 10;

  private:
    ReceiverState& m_State;
    std::function<void()> m_InitializeRadio;
    std::function<void()> m_SMeterTrigger;
    std::function<void()> m_SilenceHook;
    int m_GraceTicks = 0;
};
