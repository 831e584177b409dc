#pragma once
// The signal poll: every tick (100 ms) it keeps at most one signal request
// outstanding and notices a receiver that has gone quiet. Without replies the
// request is repeated after 5 ticks and the receiver is declared silent on the 11th;
// while silent one request goes out every 10 ticks, and the first reply after that
// re-initialises the receiver on the next tick. The poll is driven tick by tick, so
// it can be exercised without a clock.
//
// The silence is also state the operator is shown ("no reply"): it begins on the tick
// that declares the receiver silent and ends with the first signal reply after it, not
// a tick later, so the text goes as the meter moves again.
#include <functional>

#include "model/ReceiverState.h"

class SignalPoll {
  public:
    // initializeRadio: the whole receiver initialisation (CMainWin::InitializeRadio).
    // smeterTrigger: sets m_SMeterHoldOff and sends "X\r" (CMainWin::SMeterTrigger).
    SignalPoll(ReceiverState& state, std::function<void()> initializeRadio,
               std::function<void()> smeterTrigger);

    // One tick of the poll timer.
    void Tick();

    // The receiver was declared silent and no signal reply has come since.
    bool Silent() const { return IsSilent(m_State); }
    static bool IsSilent(const ReceiverState& state) {
        return state.g_dead != 0 && state.g_sent_smeter != 0;
    }
    // Told once each time the silence begins (true) or ends (false).
    void SetSilenceHook(std::function<void(bool silent)> hook) { m_SilenceHook = std::move(hook); }
    // Looks at the state again after something outside a tick changed it (a reply was
    // decoded, the poll was started afresh) and tells the hook if the silence ended.
    void Recheck();

    // Ticks after which an unanswered request is sent again.
    static constexpr int kRepeatTick = 5;
    // More ticks than this without a reply mean the receiver is silent.
    static constexpr int kSilentAfter = 10;

  private:
    ReceiverState& m_State;
    std::function<void()> m_InitializeRadio;
    std::function<void()> m_SMeterTrigger;
    std::function<void(bool)> m_SilenceHook;
    bool m_ToldSilent = false;
};
