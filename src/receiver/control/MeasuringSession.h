#pragma once
// Who measures with the receiver: the sweep or the survey, one at a time. The one that
// acquires the receiver holds the signal poll (its readings come with the poll's
// replies) until it releases it; an operator's request ends it through the end it gave.
#include <functional>
#include <optional>

#include "receiver/control/PollConductor.h"

namespace radio {

enum class MeasuringKind { Sweep, Survey };

class MeasuringSession {
  public:
    explicit MeasuringSession(PollConductor& poll) : m_Poll(poll) {}

    // Takes the receiver for kind; end gives it back to the operator. False (nothing
    // held) while another measurement holds it.
    bool Acquire(MeasuringKind kind, std::function<void()> end);
    // The measurement of kind is over; nothing when it does not hold the receiver.
    void Release(MeasuringKind kind);
    // An operator's request ends the measurement that holds the receiver.
    void EndForOperator();

    std::optional<MeasuringKind> Holder() const { return m_Holder; }
    bool HeldBy(MeasuringKind kind) const { return m_Holder == kind; }

  private:
    static PollOwner OwnerOf(MeasuringKind kind);

    PollConductor& m_Poll;
    std::optional<MeasuringKind> m_Holder;
    std::function<void()> m_End;
};

}  // namespace radio
