#pragma once
// Who measures with the receiver: the sweep or the survey, one at a time. The one that
// acquires the receiver holds the signal poll (its readings come with the poll's
// replies) until it releases it; an operator's request ends it through the end it gave.
// It also sends what a measurement needs that no operator's request says: the point
// tuned as the receiver measures, the filter alone, a signal request now.
#include <functional>
#include <optional>

#include "receiver/control/PollConductor.h"
#include "receiver/protocol/RadioCommander.h"
#include "receiver/sweep/SignalRequests.h"

namespace radio {

enum class MeasuringKind { Sweep, Survey };

class MeasuringSession {
  public:
    // requests: the count of signal requests on the line; null: none are counted.
    MeasuringSession(PollConductor& poll, radiolink::RadioCommander& commander,
                     std::function<void()> toggleMute,
                     const sweep::SignalRequests* requests = nullptr)
        : m_Poll(poll),
          m_Commander(commander),
          m_ToggleMute(std::move(toggleMute)),
          m_Requests(requests) {}

    // Takes the receiver for kind; end gives it back to the operator. False (nothing
    // held) while another measurement holds it.
    bool Acquire(MeasuringKind kind, std::function<void()> end);
    // The measurement of kind is over; nothing when it does not hold the receiver.
    void Release(MeasuringKind kind);
    // An operator's request ends the measurement that holds the receiver.
    void EndForOperator();

    std::optional<MeasuringKind> Holder() const { return m_Holder; }
    bool HeldBy(MeasuringKind kind) const { return m_Holder == kind; }
    // Signal requests sent and not yet answered. Replies come in the order of the
    // requests, so this many replies after a tune answer requests made before it.
    int RequestsInFlight() const { return m_Requests ? m_Requests->Out() : 0; }

    // ---- what a measurement sends ----
    // The point measured next into the state, nothing sent: the tuning that follows
    // sends it.
    void SetPoint(double freq, int filterNumber) {
        ReceiverState& s = m_Commander.state();
        s.radio_freq = freq;
        s.m_FilterNumber = static_cast<int16_t>(filterNumber);
    }
    // The operator's frequency, mode and filter back into the state, nothing sent: the
    // restore's commands that follow send them.
    void PutBack(double freq, char mode, int filterNumber) {
        SetPoint(freq, filterNumber);
        m_Commander.state().Mode = mode;
    }
    // The state's frequency as the receiver measures: AM, without RIT or PBT.
    void TuneMeasuringPoint() { m_Commander.SetMeasuringFrequency(); }
    // The state's frequency with the operator's mode and offsets (the end).
    void TuneOperatorsPoint() { m_Commander.SetRadioFrequencies(); }
    // The filter's 'W' alone, without a tuning command.
    void SelectFilterOnly(int filterNumber) { m_Commander.SelectFilterOnly(filterNumber); }
    // The filter into the state, then the tuning and the filter command.
    void SetFilter(int filterNumber) { m_Commander.SetFilter(filterNumber); }
    void SetMode(char mode) { m_Commander.SetMode(mode, mode); }
    void SetAgcMode(char agc) { m_Commander.SetAgcMode(agc); }
    // A signal request now ("X\r", the poll's hold-off set).
    void RequestReading() { m_Commander.SMeterTrigger(); }
    // The receiver's mute key.
    void ToggleMute() {
        if (m_ToggleMute)
            m_ToggleMute();
    }

  private:
    static PollOwner OwnerOf(MeasuringKind kind);

    PollConductor& m_Poll;
    radiolink::RadioCommander& m_Commander;
    std::function<void()> m_ToggleMute;
    const sweep::SignalRequests* m_Requests;
    std::optional<MeasuringKind> m_Holder;
    std::function<void()> m_End;
};

}  // namespace radio
