#include "receiver/control/SweepConductor.h"

#include <string_view>

#include "receiver/control/PollConductor.h"
#include "receiver/model/MeasuringGuard.h"
#include "receiver/model/SignalPoll.h"
#include "receiver/protocol/RadioCommands.h"

namespace radio {

// What the engine asks of the receiver and the views.
class SweepConductor::Host : public sweep::ISweepHost {
  public:
    explicit Host(SweepConductor& c) : m_C(c) {}

    void MuteAudio() override {
        if (m_C.m_Hooks.toggleMute)
            m_C.m_Hooks.toggleMute();
    }
    void SetFilter(int filter) override { m_C.m_Commander.SetFilter(filter); }
    void SetMode(char mode) override { m_C.m_Commander.SetMode(mode, mode); }
    void SetAgcMode(char agc) override { m_C.m_Commander.SetAgcMode(agc); }
    void TuneMeasuringPoint() override {
        emit m_C.indicatorMoved(m_C.m_State.radio_freq);
        m_C.m_Commander.SetMeasuringFrequency();
    }
    void SetRadioFrequencies() override { m_C.m_Commander.SetRadioFrequencies(); }
    int RequestsInFlight() const override { return m_C.RequestsInFlight(); }
    void RequestReading() override {
        // One request in flight at a time: with a second one out, every reply would
        // answer the request sent before the latest tune, and each level would land on
        // the point after the one it was measured at. The reply to a request already
        // out (the poll's) is not taken for the sweep.
        if (!m_C.m_State.m_SMeterHoldOff) {
            m_C.m_Commander.SMeterTrigger();
        }
    }
    int ThresholdSelection() const override { return m_C.m_Threshold; }
    void ShowPanelFrequency(double freq) override {
        if (m_C.m_Hooks.showFrequency)
            m_C.m_Hooks.showFrequency(freq);
    }
    void SweepEnded() override { m_C.Ended(); }

  private:
    SweepConductor& m_C;
};

SweepConductor::SweepConductor(ReceiverState& state, radiolink::RadioCommander& commander,
                               radiolink::SerialLink& link, PollConductor& poll, Hooks hooks)
    : m_State(state),
      m_Commander(commander),
      m_Link(link),
      m_Poll(poll),
      m_Hooks(std::move(hooks)),
      m_Host(std::make_unique<Host>(*this)),
      m_Engine(std::make_unique<sweep::SweepEngine>(m_State, *m_Host)),
      m_Session(poll, commander, m_Hooks.toggleMute, &m_Requests) {
    // The count of unanswered signal requests. The reception slot runs after the reply
    // has been handled (it is connected after the decoder's), so a sweep reading has
    // counted itself already.
    connect(&m_Link, &radiolink::SerialLink::commandWritten, this,
            [this](const QByteArray& command) {
                m_Requests.Written(std::string_view(command.constData(), command.size()));
            });
    m_Poll.SetBeforeTick([this] { HoldBackRequest(); });
}

SweepConductor::~SweepConductor() = default;

void SweepConductor::Start(const sweep::SweepParameters& parameters, bool muteDuringSweep) {
    // Never at the same time as another origin: both would tune the receiver.
    if (m_Engine->Active() || m_Session.Holder()) {
        return;
    }
    // Requests the poll has out are answered first; their replies are not the sweep's.
    m_Engine->Start(parameters, muteDuringSweep);
    if (!m_Engine->Active()) {
        return;
    }
    emit started();
    // The readings come with the signal poll: the session holds it for as long as the
    // sweep lasts.
    m_Session.Acquire(MeasuringKind::Sweep, [this] { m_Engine->Stop(); });
}

void SweepConductor::Stop() {
    m_Engine->Stop();
}

void SweepConductor::EndForOperator() {
    m_Session.EndForOperator();
}

void SweepConductor::Ended() {
    m_Session.Release(MeasuringKind::Sweep);
    emit ended();
}

void SweepConductor::SignalLevel(double freq, unsigned int level) {
    m_Requests.ReadingTaken();
    m_Engine->SignalLevel(freq, level);
}

void SweepConductor::TuneFromPlot(double freq) {
    m_Engine->TuneFromPlot(freq);
}

void SweepConductor::HoldBackRequest() {
    // Another origin takes its readings the same way.
    if (!m_Session.Holder()) {
        return;
    }
    // When the poll repeats its request (no reply for half a second), whatever is
    // counted as out was lost: the count starts afresh with that repeat. Counting too
    // few would be worse than waiting, so nothing is forgotten sooner.
    const bool repeatDue = m_State.g_sent_smeter >= SignalPoll::kRepeatTick - 1;
    if (repeatDue) {
        m_Requests.Forget();
    }
    if (m_Requests.Out() > 0 && !repeatDue) {
        // Another request now would keep two in flight for the rest of the sweep,
        // and every reading would land on the point after its own.
        m_State.m_SMeterHoldOff = 1;
    }
}

void SweepConductor::GuardPanelChange(PanelValues& values) {
    if (!m_Engine->Active()) {
        return;
    }
    const sweep::SavedReceiver& saved = m_Engine->Saved();
    if (tuning::TakesReceiverBack(values, m_State, {saved.freq, saved.filter, saved.agc})) {
        // The sweep ends; the panel already shows the change.
        m_Engine->Stop(false);
    }
}

std::optional<tuning::OperatorTuning> SweepConductor::OperatorTuning() const {
    if (!m_Engine->Active()) {
        return std::nullopt;
    }
    const sweep::SavedReceiver& saved = m_Engine->Saved();
    return tuning::OperatorTuning{saved.freq, saved.filter, saved.agc};
}

void SweepConductor::MuteChanged() {
    m_Engine->OnMuteChanged();
}

void SweepConductor::BeginReinitialize() {
    m_Engine->BeginReinitialize();
}

void SweepConductor::AfterReinitialize() {
    m_Engine->AfterReinitialize();
}

}  // namespace radio
