/*
 * Runs the signal poll from a timer and fits its patience to how slowly answers come. Each tick
 * sets the poll's grace from the link's delay and the measured answer times; ReplyHandled times
 * the answer and may run an owed tick early. Both read m_SMeterHoldOff, nonzero while a request is
 * unanswered. The timer runs only while the poll is held and not paused.
 */
#include "receiver/control/PollConductor.h"

#include <algorithm>
#include <cmath>

namespace radio {

PollConductor::PollConductor(ReceiverState& state, std::function<void()> reinitialize,
                             std::function<void()> request)
    : m_State(state), m_Poll(state, std::move(reinitialize), std::move(request)) {
    m_Timer.setTimerType(Qt::PreciseTimer);
    m_Clock.start();
    connect(&m_Timer, &QTimer::timeout, this, &PollConductor::Tick);
}

void PollConductor::Tick() {
    if (m_BeforeTick) {
        m_BeforeTick();
    }
    if (m_State.meter_time > 0) {
        const int delay = std::max(m_LinkDelay ? m_LinkDelay() : 0, AnswerDelayMs());
        // Rounded up to whole ticks: a delay of 250 ms at a meter_time of 100 gives 3. At most
        // 100.
        m_Poll.SetGraceTicks(std::min(100, (delay + m_State.meter_time - 1) / m_State.meter_time));
    }
    // Read before the poll's tick, which may change it.
    const bool outstanding = m_State.m_SMeterHoldOff != 0;
    m_Owed = outstanding && !m_State.g_dead;
    m_Poll.Tick();
    // Only a fresh request is timed; one already outstanding keeps its first time.
    if (!outstanding && m_State.m_SMeterHoldOff != 0) {
        m_RequestAt = Now();
    }
    if (m_AfterTick) {
        m_AfterTick();
    }
}

int PollConductor::AnswerDelayMs() const {
    if (m_AnswerMs < 0) {
        return 0;
    }
    // A first answer of 200 ms gives a spread of 100, so 200 + 400 - 150 = 450 ms.
    return std::max(0, static_cast<int>(m_AnswerMs + 4 * m_AnswerSpreadMs) - kLocalAnswerMs);
}

void PollConductor::ReplyHandled() {
    if (m_RequestAt >= 0 && m_State.m_SMeterHoldOff == 0) {
        // A signal reply: how long the answer took.
        const double sample = static_cast<double>(Now() - m_RequestAt);
        m_RequestAt = -1;
        if (m_AnswerMs < 0) {
            m_AnswerMs = sample;
            m_AnswerSpreadMs = sample / 2;
        } else {
            // The spread goes first, as it needs the old mean: after 200 ms, a sample of 280 gives
            // spread 95, then mean 210.
            m_AnswerSpreadMs = 0.75 * m_AnswerSpreadMs + 0.25 * std::abs(sample - m_AnswerMs);
            m_AnswerMs = 0.875 * m_AnswerMs + 0.125 * sample;
        }
    }
    if (!m_Owed || m_State.m_SMeterHoldOff != 0 || m_Paused || !m_Timer.isActive() ||
        m_Owners != Bit(PollOwner::SMeter)) {
        return;
    }
    m_Owed = false;
    // Restarted before the tick, so the next one comes a full period later.
    m_Timer.start(m_State.meter_time);
    Tick();
}

bool PollConductor::MayHold(PollOwner owner) const {
    if (m_Ended) {
        return false;
    }
    switch (owner) {
        case PollOwner::SMeter:
            // With signal polling off the meter is hidden and asks for nothing.
            return m_State.m_SMeterActive != 0;
        case PollOwner::Sweep:
        case PollOwner::Survey:
            // Their readings come only with the poll: without it they would stall after
            // the first one, or wait for ever on a reply that went missing.
            return true;
    }
    return false;
}

void PollConductor::Hold(PollOwner owner) {
    if (HeldBy(owner) || !MayHold(owner)) {
        return;
    }
    const bool first = !Held();
    m_Owners |= Bit(owner);
    // While paused the owner is only noted; Resume starts the timer.
    if (first && !m_Paused) {
        m_Timer.start(m_State.meter_time);
    }
}

void PollConductor::Release(PollOwner owner) {
    if (!HeldBy(owner)) {
        return;
    }
    m_Owners &= ~Bit(owner);
    if (!Held()) {
        m_Timer.stop();
    }
}

void PollConductor::ReviewOwners() {
    for (PollOwner owner : {PollOwner::SMeter, PollOwner::Sweep, PollOwner::Survey}) {
        if (HeldBy(owner) && !MayHold(owner)) {
            Release(owner);
        }
    }
}

void PollConductor::Pause() {
    m_Paused = true;
    m_Timer.stop();
}

void PollConductor::Resume() {
    m_Paused = false;
    // A reply after the pause must not be timed from a request before it.
    m_RequestAt = -1;
    if (Held()) {
        m_State.m_SMeterHoldOff = 0;
        m_Timer.start(m_State.meter_time);
    }
}

void PollConductor::RestartRhythm() {
    if (m_Timer.isActive()) {
        m_Timer.start(m_State.meter_time);
    }
}

void PollConductor::End() {
    m_Ended = true;
    // With no owners left, a later Resume starts nothing.
    m_Owners = 0;
    m_Timer.stop();
}

}  // namespace radio
