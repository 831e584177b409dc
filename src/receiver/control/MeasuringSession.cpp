#include "receiver/control/MeasuringSession.h"

namespace radio {

PollOwner MeasuringSession::OwnerOf(MeasuringKind kind) {
    return kind == MeasuringKind::Sweep ? PollOwner::Sweep : PollOwner::Survey;
}

bool MeasuringSession::Acquire(MeasuringKind kind, std::function<void()> end) {
    if (m_Holder) {
        // Both would tune the receiver, and each would take the other's readings.
        return false;
    }
    m_Holder = kind;
    m_End = std::move(end);
    m_Poll.Hold(OwnerOf(kind));
    return true;
}

void MeasuringSession::Release(MeasuringKind kind) {
    if (m_Holder != kind) {
        return;
    }
    m_Holder.reset();
    m_End = nullptr;
    m_Poll.Release(OwnerOf(kind));
}

void MeasuringSession::EndForOperator() {
    if (!m_Holder) {
        return;
    }
    // The end releases the session itself once it has put the operator's receiver back.
    const std::function<void()> end = m_End;
    const MeasuringKind kind = *m_Holder;
    if (end) {
        end();
    }
    Release(kind);
}

}  // namespace radio
