#pragma once
// The spectrum sweep as the receiver side conducts it: the engine, the commands it
// asks for, the count of unanswered signal requests (from the bytes the link hands
// the port), its hold on the signal poll while it runs, and the guards that keep a
// running sweep and the operator's changes from breaking each other.
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "receiver/control/MeasuringSession.h"
#include "receiver/model/MeasuringGuard.h"
#include "receiver/model/PanelValues.h"
#include "receiver/model/ReceiverState.h"
#include "receiver/port/SerialLink.h"
#include "receiver/protocol/RadioCommander.h"
#include "receiver/sweep/SignalRequests.h"
#include "receiver/sweep/SweepEngine.h"

namespace radio {

class PollConductor;

class SweepConductor : public QObject {
    Q_OBJECT
  public:
    struct Hooks {
        std::function<void()> toggleMute;           // the receiver's mute key
        std::function<void(double)> showFrequency;  // the front panel's readout
    };
    SweepConductor(ReceiverState& state, radiolink::RadioCommander& commander,
                   radiolink::SerialLink& link, PollConductor& poll, Hooks hooks);
    ~SweepConductor() override;

    sweep::SweepEngine& Engine() { return *m_Engine; }
    // The threshold the operator chose ("One Pass" 0, "Continuous" 1, then S3 ... S9+20);
    // the view tells it whenever it changes, the engine reads it at each reading.
    void SetThreshold(int selection) { m_Threshold = selection; }
    bool Active() const { return m_Engine->Active(); }

    // Starts a sweep (ignored while one runs).
    void Start(const sweep::SweepParameters& parameters, bool muteDuringSweep);
    // Ends a running sweep and restores the receiver (once).
    void Stop();
    // An operator's retune (keys, memory recall, another tuning request, the exit)
    // ends a running sweep first, so neither breaks the other.
    void EndForOperator();
    // A front panel change during a sweep: one that would retune, change the mode,
    // filter, AGC or offsets ends the sweep; any other leaves the sweep's own
    // frequency, filter and AGC out of the comparison.
    void GuardPanelChange(PanelValues& values);
    // While a sweep runs: what the operator had tuned when it began.
    std::optional<tuning::OperatorTuning> OperatorTuning() const;
    // One signal reading while a sweep runs (from the reply decoder).
    void SignalLevel(double freq, unsigned int level);
    // Tunes to a frequency picked in the plot.
    void TuneFromPlot(double freq);
    void MuteChanged();
    void BeginReinitialize();
    void AfterReinitialize();
    // A reply from the receiver, after the decoder has taken it.
    void ReplyReceived(const QByteArray& bytes) {
        m_Requests.Received(std::string_view(bytes.constData(), bytes.size()));
        m_Engine->ReplyHandled();
    }
    // Who measures with the receiver, the sweep or the survey. The survey's readings are
    // held back like the sweep's, and no sweep starts while it holds the receiver.
    MeasuringSession& Session() { return m_Session; }
    const MeasuringSession& Session() const { return m_Session; }
    // Signal requests of the running sweep not yet answered.
    int RequestsInFlight() const { return m_Requests.Out(); }

  signals:
    void started();
    void ended();
    // The frequency the receiver is tuned to moved (the plot's marker follows).
    void indicatorMoved(double freq);

  private:
    class Host;
    // Before each poll tick: while a sweep waits for a reply, the poll sends no other
    // request (its own repeat for a lost reply aside).
    void HoldBackRequest();
    void Ended();

    ReceiverState& m_State;
    radiolink::RadioCommander& m_Commander;
    radiolink::SerialLink& m_Link;
    PollConductor& m_Poll;
    Hooks m_Hooks;
    std::unique_ptr<Host> m_Host;
    std::unique_ptr<sweep::SweepEngine> m_Engine;
    sweep::SignalRequests m_Requests;
    int m_Threshold = 0;
    MeasuringSession m_Session;
};

}  // namespace radio
