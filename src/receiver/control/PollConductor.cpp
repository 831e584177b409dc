#include "receiver/control/PollConductor.h"

namespace radio {

PollConductor::PollConductor(ReceiverState& state, std::function<void()> reinitialize,
                             std::function<void()> request)
    : m_State(state), m_Poll(state, std::move(reinitialize), std::move(request)) {
    m_Timer.setTimerType(Qt::PreciseTimer);
    connect(&m_Timer, &QTimer::timeout, this, &PollConductor::Tick);
}

void PollConductor::Tick() {
    if (m_BeforeTick) {
        m_BeforeTick();
    }
    m_Poll.Tick();
    if (m_AfterTick) {
        m_AfterTick();
    }
}

void PollConductor::Start() {
    m_Timer.start(m_State.meter_time);
}

void PollConductor::Stop() {
    m_Timer.stop();
}

}  // namespace radio
