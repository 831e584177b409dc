#include "receiver/model/SignalPoll.h"

#include <utility>

SignalPoll::SignalPoll(ReceiverState& state, std::function<void()> initializeRadio,
                       std::function<void()> smeterTrigger)
    : m_State(state),
      m_InitializeRadio(std::move(initializeRadio)),
      m_SMeterTrigger(std::move(smeterTrigger)) {}

void SignalPoll::Tick() {
    ReceiverState& s = m_State;
    // A reply arrived since the receiver was declared silent: it was switched on again
    // (or reconnected) and must be told everything once more. g_dead is still set
    // while it runs, so no notice is shown.
    if (s.g_dead && s.g_sent_smeter == 0) {
        if (m_InitializeRadio) {
            m_InitializeRadio();
        }
        s.g_dead = 0;
    }
    if (!s.m_SMeterHoldOff && m_SMeterTrigger) {
        m_SMeterTrigger();
    }
    s.g_sent_smeter = static_cast<int16_t>(s.g_sent_smeter + 1);
    bool silent = false;
    if (s.g_sent_smeter > kSilentAfter + m_GraceTicks) {
        s.g_sent_smeter = 1;
        s.g_dead = 1;
        s.m_SMeterHoldOff = 0;
        silent = true;
    }
    // Half a second without an answer: ask once more.
    if (s.g_sent_smeter == kRepeatTick + m_GraceTicks && !s.g_dead && m_SMeterTrigger) {
        m_SMeterTrigger();
    }
    if (silent && m_SilenceHook) {
        m_SilenceHook();
    }
}
