#include "radio/ReceiverController.h"

#include <QDir>
#include <QMetaMethod>

#include <algorithm>
#include "link/TuningWords.h"
#include "memory/CMemoryDocument.h"
#include "model/TuningChange.h"
#include "model/TuningRules.h"

namespace radio {

// The receiver as the exchange check sees it.
class ReceiverController::ExchangeTuning : public exchange::IExchangeReceiver {
  public:
    explicit ExchangeTuning(ReceiverController& c) : m_C(c) {}
    double Frequency() const override { return m_C.m_State.radio_freq; }
    char Mode() const override { return m_C.m_State.Mode; }
    bool Muted() const override { return m_C.m_State.MuteStatus != 0; }
    bool SweepActive() const override { return m_C.m_State.m_bSweepActive != 0; }
    void ToggleMute() override { m_C.MuteAudio(); }
    void SetCheckPeriod(int) override {}
    bool TuneWithModeAndFilter(double freq, std::optional<char> mode,
                               std::optional<int> filter) override {
        return m_C.ApplyExchangeTune(freq, mode, filter);
    }
    bool TuneByBandPlan(double freq) override {
        if (!tuning::ExternalRequestAccepted(freq)) {
            return false;
        }
        m_C.set_freq(freq, tuning::kRequestByBandPlan);
        return true;
    }
    void ShowProblem(const std::string& text) override {
        m_C.Tell({Notice::Kind::ExchangeFileError, QString::fromLocal8Bit(text.c_str())});
    }

  private:
    ReceiverController& m_C;
};

namespace {

QString InDirectory(const QString& directory, const QString& name) {
    const QString dir = directory.isEmpty() ? QDir::currentPath() : directory;
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

}  // namespace

ReceiverController::ReceiverController(Options options)
    : m_WorkingDirectory(options.workingDirectory),
      m_Commander(m_State, [this](const uint8_t* bytes, int count) { SendToRadio(bytes, count); }),
      m_Presence(std::move(options.clock)),
      m_Port(m_State, std::move(options.port), options.simulatorPacing),
      m_Poll(
          m_State, [this] { InitializeRadio(); }, [this] { SMeterTrigger(); }),
      m_Sweep(m_State, m_Commander, m_Port.Link(), m_Poll,
              SweepConductor::Hooks{[this] { MuteAudio(); },
                                    [this](double freq) { m_View->ShowFrequency(freq); }}),
      m_StartUp(m_State, m_Commander, m_Port.Link(), m_Poll, m_Sweep),
      m_ExchangeTuning(std::make_unique<ExchangeTuning>(*this)),
      m_Exchange(*m_ExchangeTuning),
      m_Network(m_State, m_Presence, *this,
                std::string("Corvane Varnel receiver, ") + kProgramName),
      m_SettingsFile(m_Settings, m_State, m_HamBands,
                     InDirectory(options.workingDirectory, QStringLiteral("varnel.ini"))) {
    qRegisterMetaType<radio::Notice>();
    m_Port.SetRetryUnopened(options.retryUnopenedPort);
    m_SettingsFile.SetFinalCapture(
        [this](OperatingSettings& settings) { settings.network = m_Network.Settings(); });
    m_Commander.setAfterTuneHook([this] { AfterTune(); });
    m_Commander.setMuteToggleHook([this] { MuteAudio(); });
    // Every retune moves the sweep plot's marker to the receiver's frequency.
    m_Commander.setBeforeTuneHook([this] { emit tuning(m_State.radio_freq); });
    // The initialisation sends the whole state: the operator's, not another origin's.
    m_StartUp.SetBeforeReinitialize([this] {
        if (m_Origin.endForOperator) {
            m_Origin.endForOperator();
        }
    });
    // A network line that passes nothing on is made anew while the receiver is silent.
    m_Poll.SetAfterTick([this] {
        if (m_State.g_dead) {
            Link().ReceiverSilent();
        }
    });
    // A receiver that stops answering (and a lost line) is shown for what it is.
    m_Poll.SetSilenceHook([this] { m_Presence.NoteSilence(); });
    m_Presence.SetHook([this](LinkStatus status) { OnLinkStatus(status); });
    m_StartUp.SetLevelHooks([this] { m_View->SetLineLevel(m_State.g_line); },
                            [this] { m_View->SetVolume(m_State.Volume); });

    // The decoder first, then the sweep's request count: a sweep reading has counted
    // itself by the time its reply is counted.
    radiolink::SerialLink& link = m_Port.Link();
    connect(&link, &radiolink::SerialLink::replyReceived, this, &ReceiverController::OnCommNotify);
    connect(&link, &radiolink::SerialLink::replyReceived, &m_Sweep, &SweepConductor::ReplyReceived);
    connect(&m_Port, &PortKeeper::connectionChanged, this,
            [this](bool disconnected) { m_Presence.SetLineLost(disconnected); });
    connect(&m_Port, &PortKeeper::receiverReachable, this,
            &ReceiverController::OnReceiverReachable);
    connect(&m_Port, &PortKeeper::notice, this, &ReceiverController::Tell);
    connect(&m_StartUp, &StartUpSequence::notice, this, &ReceiverController::Tell);
    connect(&m_Exchange, &ExchangeWatcher::notice, this, &ReceiverController::Tell);
    connect(&m_Network, &NetworkHost::notice, this, &ReceiverController::Tell);
}

ReceiverController::~ReceiverController() {
    // Clients are served from the state, which goes below.
    m_Network.Stop();
    m_Poll.Stop();
    m_Exchange.Stop();
    m_Port.Close();
}

QString ReceiverController::WorkingFile(const QString& name) const {
    return InDirectory(m_WorkingDirectory, name);
}

QString ReceiverController::TransferFilePath() const {
    const QString name = QString::fromLocal8Bit(m_Settings.status.FtranFileName.c_str());
    if (name == QLatin1String("NONAME") || name.isEmpty() || QDir::isAbsolutePath(name)) {
        return name;
    }
    return WorkingFile(name);
}

void ReceiverController::Tell(const radio::Notice& notice) {
    if (!isSignalConnected(QMetaMethod::fromSignal(&ReceiverController::notice))) {
        m_Unheard.push_back(notice);
        return;
    }
    emit this->notice(notice);
}

std::vector<Notice> ReceiverController::TakeUnheardNotices() {
    std::vector<Notice> unheard;
    unheard.swap(m_Unheard);
    return unheard;
}

void ReceiverController::SetView(IFrontPanel* view) {
    m_View = view ? view : &m_NoView;
}

void ReceiverController::FillView() {
    m_FillingView = true;
    PushPanelData(m_State.radio_freq, m_State.Mode, m_State.TuneStep, m_State.m_FilterNumber,
                  m_State.Opp_radio_freq, m_State.OppMode);
    m_FillingView = false;
}

// ---- start-up ----

void ReceiverController::ReadStartSettings() {
    m_SettingsFile.ReadEarly();
    if (m_Settings.special.m_bCommLogging == 1) {
        Link().log().setLogging(true);
        Link().log().Open(WorkingFile(QStringLiteral("comms.txt")));
    }
}

void ReceiverController::ApplyOperatingStatus() {
    ReceiverState before = m_State;
    m_SettingsFile.ReadOperatingStatus();
    for (const std::string& problem : m_Settings.problems) {
        Tell({Notice::Kind::SettingsProblem, QString::fromLocal8Bit(problem.c_str())});
    }
    m_Network.Configure(m_Settings.network);
    // The panel's share: volume control, meter, filter and step shown, AGC, attenuator,
    // filter buttons, cursors, offsets and switches, call sign, meter selector, step
    // captions, auxiliary offset.
    m_View->ApplySettings(m_Settings);
    if (!m_State.m_SMeterActive) {
        m_Poll.Stop();
    }
    // The port is not open yet: the filter's commands are logged, not sent. The filter
    // is applied as soon as "TX FILTER" is read, and the RIT and PBT offsets and switches
    // come later in the file's order, so its tuning command is built without them.
    const auto swapOffsets = [](ReceiverState& a, ReceiverState& b) {
        std::swap(a.m_RitFreq, b.m_RitFreq);
        std::swap(a.m_RitActive, b.m_RitActive);
        std::swap(a.m_PbtFreq, b.m_PbtFreq);
        std::swap(a.m_PbtActive, b.m_PbtActive);
    };
    swapOffsets(m_State, before);
    SetFilter(m_State.m_FilterNumber);
    swapOffsets(m_State, before);
    m_Exchange.Configure(TransferFilePath(), m_Settings.status.g_export_time);
    m_Exchange.Start();
}

void ReceiverController::StartReceiver() {
    m_Port.Open();
    WakeUpRadio();
    FrequencyToIndex(m_State.radio_freq);
    m_Network.Start();
}

void ReceiverController::UsePort(const QString& portName) {
    m_State.CommunicationsPort = portName.trimmed().toStdString();
    m_Port.Open();
    WakeUpRadio();
}

void ReceiverController::OnLinkStatus(LinkStatus status) {
    m_View->ShowLinkStatus(status);
    if (status == LinkStatus::Answering) {
        // The station readout shows the station at the frequency again.
        FrequencyToIndex(m_State.radio_freq);
    } else {
        m_Decoder.DropMeter();
    }
    emit linkStatusChanged(status);
}

void ReceiverController::OnReceiverReachable() {
    // As at start-up: the receiver is woken and gets the whole current state, and the
    // poll starts afresh (a silence noticed while the line was away is not the
    // receiver's).
    m_State.g_dead = 0;
    m_State.g_sent_smeter = 0;
    WakeUpRadio();
}

// ---- the receiver's commands ----

void ReceiverController::SendToRadio(const void* bytes, int count) {
    Link().Send(bytes, count);
}

void ReceiverController::OnCommNotify(const QByteArray& reply) {
    radiolink::ReplyHooks hooks;
    hooks.meterText = [this](const std::string& text) {
        emit meterText(QString::fromStdString(text));
    };
    hooks.showMeter = [this](int32_t signal, int32_t peak) { m_View->ShowSignal(signal, peak); };
    hooks.initializeRadio = [this] { InitializeRadio(); };
    hooks.sweepLevel = [this](double freq, int32_t level) {
        m_Sweep.SignalLevel(freq, static_cast<unsigned int>(level));
    };
    const radiolink::ReplyClass kind =
        m_Decoder.HandleReply(m_State, reinterpret_cast<const uint8_t*>(reply.constData()),
                              static_cast<int>(reply.size()), hooks);
    if (kind.hasSignalValue) {
        m_Presence.NoteReading();  // the first after a silence ends it
    }
}

void ReceiverController::MuteAudio() {
    if (m_State.MuteStatus == 0) {
        SetRadioVolume(0);
        SetAuxCodecVolume(0);
        m_View->SetMute(1);
        m_State.MuteStatus = 1;
    } else {
        m_State.MuteStatus = 0;
        SetRadioVolume(m_State.Volume);
        SetAuxCodecVolume(m_State.g_line);
        m_View->SetMute(0);
    }
    if (m_Origin.muteChanged) {
        m_Origin.muteChanged();
    }
    m_Sweep.MuteChanged();
}

void ReceiverController::AfterTune() {
    // Outside a sweep: which band register the frequency lies in, and, when it moved
    // into another 500 Hz cell, the stored station there.
    UpdateHamBandRegisters(m_State.radio_freq, false);
    const int32_t cell = radiolink::FrequencyCell(m_State.radio_freq);
    if (cell != m_LastMemoryCell) {
        FrequencyToIndex(m_State.radio_freq);
        m_LastMemoryCell = cell;
    }
}

// ---- tuning requests ----

void ReceiverController::SetTuningOrigin(TuningOrigin origin) {
    m_Origin = std::move(origin);
    m_Sweep.SetOtherOrigin(m_Origin.active);
}

void ReceiverController::EndSweepForOperator() {
    if (m_Origin.endForOperator) {
        m_Origin.endForOperator();
    }
    m_Sweep.EndForOperator();
}

void ReceiverController::Carry(const TuningChange& change) {
    CarryTuningChange(m_State, change, m_Commander);
}

void ReceiverController::ShowStep(double step) {
    m_View->ShowStep(step);
    if (!m_FillingView) {
        // A step below one hertz (or none at all) tunes by one hertz, as the panel shows.
        m_State.TuneStep = step >= 1.0 ? step : 1.0;
    }
}

bool ReceiverController::Tune(double freqMHz, bool storeLeftBand) {
    if (!m_State.m_bRadioMode) {
        return false;
    }
    if (storeLeftBand) {
        UpdateHamBandRegisters(m_State.radio_freq, true);
        m_View->ClearBandButtons();
    }
    m_View->ShowFrequency(freqMHz);
    RequestFrequency(freqMHz);
    return true;
}

bool ReceiverController::TuneVfoB(double freqMHz) {
    if (!m_State.m_bRadioMode) {
        return false;
    }
    m_View->ShowVfoBFrequency(freqMHz);
    PanelValues values = m_View->Values();
    values.m_VfoBFreq = freqMHz;
    if (AdmitOperatorRequest(values)) {
        // VFO B is only remembered; the receiver has one tuner.
        m_State.Opp_radio_freq = values.m_VfoBFreq;
    }
    return true;
}

bool ReceiverController::SetModeAndFilter(char mode, int filterNumber) {
    if (!m_State.m_bRadioMode) {
        return false;
    }
    PanelValues values = m_View->Values();
    values.m_VfoAMode = mode;
    m_View->ShowMode(mode);
    if (filterNumber > 0) {
        values.m_Filter = filterNumber;
        m_View->ShowFilter(filterNumber);
        m_View->CheckFilterHighlite(filterNumber);
    }
    if (AdmitOperatorRequest(values)) {
        TuningChange change;
        change.vfoAMode = values.m_VfoAMode;
        change.filter = values.m_Filter;
        Carry(change);
    }
    return true;
}

bool ReceiverController::SetVfoBModeAndFilter(char mode, int filterNumber) {
    if (!m_State.m_bRadioMode) {
        return false;
    }
    // VFO B's filter is only remembered until the VFOs are exchanged.
    if (filterNumber > 0) {
        OnPanelVfoBFilter(filterNumber);
    }
    PanelValues values = m_View->Values();
    values.m_VfoBMode = mode;
    m_View->ShowVfoBMode(mode);
    if (AdmitOperatorRequest(values)) {
        TuningChange change;
        change.vfoBMode = values.m_VfoBMode;
        Carry(change);
    }
    return true;
}

bool ReceiverController::SetVolume(int volume) {
    if (!m_State.m_bRadioMode) {
        return false;
    }
    m_View->SetVolume(volume);
    RequestVolume(volume);
    return true;
}

bool ReceiverController::SetMuted(bool on) {
    if (!m_State.m_bRadioMode) {
        return false;
    }
    if (on != (m_State.MuteStatus != 0)) {
        MuteAudio();
    }
    return true;
}

void ReceiverController::KeyTuneUp() {
    EndSweepForOperator();
    // The panel's frequency is the base, so a tuning step in progress there is not lost.
    const double base = m_View->Values().m_VfoAFreq;
    m_State.radio_freq = tuning::KeyTuneUpResult(base, m_State.TuneStep);
    m_View->MoveEncoder(3);
    SetRadioFrequencies();
    m_View->ShowFrequency(m_State.radio_freq);
}

void ReceiverController::KeyTuneDown() {
    EndSweepForOperator();
    const double base = m_View->Values().m_VfoAFreq;
    m_State.radio_freq = tuning::KeyTuneDownResult(base, m_State.TuneStep);
    m_View->MoveEncoder(4);
    SetRadioFrequencies();
    m_View->ShowFrequency(m_State.radio_freq);
}

void ReceiverController::IncreaseStep() {
    ShowStep(tuning::NextLargerStep(m_State.TuneStep));
}

void ReceiverController::DecreaseStep() {
    ShowStep(tuning::NextSmallerStep(m_State.TuneStep));
}

void ReceiverController::IncreaseVolume() {
    m_State.Volume = static_cast<int16_t>(tuning::VolumeUp(m_State.Volume));
    SetRadioVolume(m_State.Volume);
    m_View->SetVolume(m_State.Volume);
    SetFocusToMain();
}

void ReceiverController::DecreaseVolume() {
    m_State.Volume = static_cast<int16_t>(tuning::VolumeDown(m_State.Volume));
    SetRadioVolume(m_State.Volume);
    m_View->SetVolume(m_State.Volume);
    SetFocusToMain();
}

void ReceiverController::set_freq(double freq, int mode) {
    EndSweepForOperator();
    // The band being left remembers where it was, even when the request is ignored.
    UpdateHamBandRegisters(m_State.radio_freq, true);
    if (!tuning::ExternalRequestAccepted(freq)) {
        return;
    }
    m_State.radio_freq = freq;
    m_View->ClearBandButtons();
    if (mode == tuning::kRequestCallerTunes) {
        return;
    }
    m_View->ShowFrequency(m_State.radio_freq);
    if (mode == tuning::kRequestByBandPlan) {
        mode = tuning::BandPlanMode(freq);
    }
    if (const char code = tuning::RequestedModeCode(mode)) {
        ChooseMode(code);
    }
    SetRadioFrequencies();
}

bool ReceiverController::PlanMode(char code, double freq, ModeSelection* m) const {
    tuning::ModePreset preset;
    if (!tuning::ModePresetOf(m_State, code, &preset)) {
        return false;
    }
    *m = ModeSelection{code, freq, 0.0, 0, 0};
    if (m_State.g_manual_mode) {
        return true;
    }
    const int step = std::max(preset.stepHz, 1);
    m->freq = tuning::RoundToStep(freq, step);
    m->step = step;
    if (preset.filterPosition >= 1 && preset.filterPosition <= 12) {
        m->filterPosition = preset.filterPosition;
        m->filter = m_Settings.preference.filterButtons[preset.filterPosition - 1];
    }
    return true;
}

void ReceiverController::CarryMode(const ModeSelection& m, bool held) {
    // The mode with the frequency on the mode's step first, then the step, then the
    // filter of the mode's button, each sent as it is taken. While a sweep or a survey
    // holds the receiver the frequency and the filter stay its own.
    m_View->ShowMode(m.mode);
    TuningChange change;
    change.vfoAFreq = held ? m_State.radio_freq : m.freq;
    change.vfoAMode = m.mode;
    Carry(change);
    if (m.step == 0.0) {
        return;  // manual mode: nothing else changes
    }
    m_View->ShowFrequency(m.freq);
    ShowStep(m.step);
    if (m.filterPosition != 0) {
        m_View->ShowFilterButton(m.filterPosition, m.filter);
        TuningChange filter;
        filter.filter = held ? m_State.m_FilterNumber : m.filter;
        Carry(filter);
    }
}

void ReceiverController::ChooseMode(char code) {
    ModeSelection m;
    if (!PlanMode(code, m_View->Values().m_VfoAFreq, &m)) {
        return;
    }
    PanelValues values = m_View->Values();
    values.m_VfoAMode = m.mode;
    values.m_VfoAFreq = m.freq;
    if (m.filterPosition != 0) {
        values.m_Filter = m.filter;
    }
    bool held = false;
    if (AdmitOperatorRequest(values, &held)) {
        CarryMode(m, held);
    }
}

void ReceiverController::RequestBand(int band) {
    if (band < 0 || band >= kHamBandCount) {
        return;
    }
    if (band != kScratchPadBand) {
        m_State.g_current_band = static_cast<int16_t>(band);
    }
    m_View->ClearBandButtons();
    const Bands reg = m_HamBands[static_cast<size_t>(band)];
    ModeSelection m;
    const bool known = PlanMode(reg.Mode, reg.Frequency, &m);
    PanelValues values = m_View->Values();
    values.m_VfoAFreq = known ? m.freq : reg.Frequency;
    values.m_VfoAMode = reg.Mode;
    values.m_Filter = reg.Filter;
    bool held = false;
    if (!AdmitOperatorRequest(values, &held)) {
        return;
    }
    m_View->ShowFrequency(reg.Frequency);
    if (known) {
        CarryMode(m, held);
    } else {
        m_View->ShowMode(reg.Mode);
    }
    // The register's own filter wins over the mode's.
    m_View->ShowFilter(reg.Filter);
    m_View->CheckFilterHighlite(reg.Filter);
    TuningChange change;
    change.vfoAFreq = held ? m_State.radio_freq : values.m_VfoAFreq;
    change.vfoAMode = reg.Mode;
    change.filter = held ? m_State.m_FilterNumber : reg.Filter;
    Carry(change);
}

void ReceiverController::RequestMode(char mode) {
    ChooseMode(mode);
}

void ReceiverController::RequestManualMode(int on) {
    m_State.g_manual_mode = static_cast<int16_t>(on ? 1 : 0);
    m_View->ShowManualMode(on != 0);
}

void ReceiverController::OnPanelFilterButton(int position, int filterNumber) {
    if (position >= 1 && position <= 12) {
        m_Settings.preference.filterButtons[static_cast<size_t>(position - 1)] =
            static_cast<int16_t>(filterNumber);
    }
}

void ReceiverController::TuneTimeStation(double freq) {
    m_State.radio_freq = freq;
    m_View->ShowFrequency(freq);
    SetRadioFrequencies();
}

bool ReceiverController::ApplyExchangeTune(double freq, std::optional<char> mode,
                                           std::optional<int> filter) {
    if (!tuning::ExternalRequestAccepted(freq)) {
        return false;
    }
    // The band being left is stored first, with the mode it had.
    set_freq(freq, tuning::kRequestCallerTunes);
    if (mode) {
        m_State.Mode = *mode;
    }
    m_View->ShowMode(m_State.Mode);
    m_View->ShowFrequency(m_State.radio_freq);
    if (filter) {
        m_State.m_FilterNumber = static_cast<int16_t>(*filter);
        m_View->ShowFilter(*filter);
        m_View->CheckFilterHighlite(*filter);
    }
    // The receiver gets the mode, the filter and the tuning words here.
    if (mode) {
        SetMode(m_State.Mode, m_State.Mode);
    }
    if (filter) {
        SetFilter(m_State.m_FilterNumber);
    }
    SetRadioFrequencies();
    return true;
}

void ReceiverController::UpdateHamBandRegisters(double freq, bool store) {
    if (::UpdateHamBandRegisters(m_HamBands, m_State, freq, store)) {
        m_View->ClearBandButtons();
    }
}

int ReceiverController::FrequencyToIndex(double freq) {
    return m_Memory ? m_Memory->FrequencyToIndex(freq) : -1;
}

void ReceiverController::SendFreqToOstrel() {
    const std::string& configured = m_Settings.status.OstrelFileName;
    if (configured.empty()) {
        return;
    }
    QString path = QString::fromLocal8Bit(configured.c_str());
    if (!QDir::isAbsolutePath(path)) {
        path = WorkingFile(path);
    }
    m_Exchange.SendToCompanion(path, m_State.radio_freq, m_State.Mode);
}

// ---- the front panel's host ----

void ReceiverController::OnPanelVfoBFilter(int filterNumber) {
    m_State.OppFilter = static_cast<uint8_t>(filterNumber & 0xFF);
}

bool ReceiverController::AdmitOperatorRequest(PanelValues& values, bool* held) {
    if (m_FillingView) {
        return false;
    }
    if (!(m_Origin.guardPanelChange && m_Origin.guardPanelChange(values))) {
        m_Sweep.GuardPanelChange(values);
    }
    if (held) {
        *held = m_Sweep.Active() || (m_Origin.active && m_Origin.active());
    }
    return m_State.m_bRadioMode != 0;
}

void ReceiverController::RequestFrequency(double freq) {
    PanelValues values = m_View->Values();
    values.m_VfoAFreq = freq;
    if (!AdmitOperatorRequest(values)) {
        return;
    }
    // The view already shows it; during a sweep that goes on the sweep keeps its point.
    if (values.m_VfoAFreq != m_State.radio_freq) {
        m_State.radio_freq = values.m_VfoAFreq;
        SetRadioFrequencies();
    }
}

void ReceiverController::RequestStep(double step) {
    PanelValues values = m_View->Values();
    values.m_Step = step;
    if (!AdmitOperatorRequest(values)) {
        return;
    }
    // The step is the receiver side's alone: nothing goes out.
    m_State.TuneStep = step;
}

void ReceiverController::RequestFilter(int filterNumber) {
    PanelValues values = m_View->Values();
    values.m_Filter = filterNumber;
    if (!AdmitOperatorRequest(values)) {
        return;
    }
    // During a sweep that goes on, the sweep's filter stays.
    if (values.m_Filter != m_State.m_FilterNumber) {
        SetFilter(values.m_Filter);
    }
}

void ReceiverController::RequestAgc(int agc) {
    PanelValues values = m_View->Values();
    values.m_Agc = agc;
    if (!AdmitOperatorRequest(values)) {
        return;
    }
    if (values.m_Agc != m_State.AgcMode) {
        SetAgcMode(static_cast<char>(values.m_Agc));
    }
}

void ReceiverController::RequestVfos(const PanelVfos& vfos) {
    PanelValues values = m_View->Values();
    values.m_VfoAFreq = vfos.vfoAFreq;
    values.m_VfoBFreq = vfos.vfoBFreq;
    values.m_VfoAMode = vfos.vfoAMode;
    values.m_VfoBMode = vfos.vfoBMode;
    values.m_Filter = vfos.filter;
    if (!AdmitOperatorRequest(values)) {
        return;
    }
    // VFO B is only remembered; the receiver has one tuner.
    m_State.Opp_radio_freq = values.m_VfoBFreq;
    TuningChange change;
    change.vfoAFreq = values.m_VfoAFreq;
    change.vfoAMode = values.m_VfoAMode;
    change.vfoBMode = values.m_VfoBMode;
    change.filter = values.m_Filter;
    Carry(change);
}

void ReceiverController::RequestSplit(int on) {
    PanelValues values = m_View->Values();
    values.m_Split = on;
    if (!AdmitOperatorRequest(values)) {
        return;
    }
    // The split switch: VFO B goes into a band register only while it is on.
    m_State.SplitMode = static_cast<int16_t>(on == 1 ? 1 : 0);
}

void ReceiverController::RequestVolume(int volume) {
    PanelValues values = m_View->Values();
    values.m_Volume = volume;
    if (!AdmitOperatorRequest(values)) {
        return;
    }
    if (volume != m_State.Volume) {
        m_State.Volume = static_cast<int16_t>(volume);
        SetRadioVolume(m_State.Volume);
    }
    m_View->SetVolume(m_State.Volume);
}

void ReceiverController::RequestLineLevel(int level) {
    m_State.g_line = static_cast<int16_t>(level);
    PanelValues values = m_View->Values();
    if (!AdmitOperatorRequest(values)) {
        // Kept until the receiver can take it: the next change sends it.
        m_State.g_line_changed = 1;
        return;
    }
    SetAuxCodecVolume(m_State.g_line);
    m_State.g_line_changed = 0;
    m_View->SetLineLevel(m_State.g_line);
}

void ReceiverController::RequestOffsets(const PanelOffsets& o) {
    PanelValues values = m_View->Values();
    values.m_RitOn = o.ritOn;
    values.m_XitOn = o.xitOn;
    values.m_PbtOn = o.pbtOn;
    values.m_SqlOn = o.sqlOn;
    values.m_RitOffset = o.ritOffset;
    values.m_XitOffset = o.xitOffset;
    values.m_PbtOffset = o.pbtOffset;
    if (!AdmitOperatorRequest(values)) {
        return;
    }
    ReceiverState& s = m_State;
    // The offsets and the RIT, XIT and PBT switches are part of the tuning command;
    // the squelch switch is only remembered.
    const bool retune = o.pbtOffset != s.m_PbtFreq || o.ritOffset != s.m_RitFreq ||
                        o.xitOffset != s.m_XitFreq || o.ritOn != s.m_RitActive ||
                        o.xitOn != s.m_XitActive || o.pbtOn != s.m_PbtActive;
    s.m_PbtFreq = static_cast<int16_t>(o.pbtOffset);
    s.m_RitFreq = static_cast<int16_t>(o.ritOffset);
    s.m_XitFreq = static_cast<int16_t>(o.xitOffset);
    s.m_RitActive = static_cast<int16_t>(o.ritOn);
    s.m_XitActive = static_cast<int16_t>(o.xitOn);
    s.m_PbtActive = static_cast<int16_t>(o.pbtOn);
    s.m_SqlActive = static_cast<int16_t>(o.sqlOn);
    if (retune) {
        SetRadioFrequencies();
    }
    m_View->ShowOffsets({s.m_RitActive, s.m_XitActive, s.m_PbtActive, s.m_SqlActive, s.m_RitFreq,
                         s.m_XitFreq, s.m_PbtFreq});
}

void ReceiverController::OnPanelMeterSelected(int preference, int meter) {
    m_State.m_MeterPreference = static_cast<int16_t>(preference);
    m_State.g_meter = static_cast<int16_t>(meter);
}

void ReceiverController::OnPanelTxAudio(int on) {
    m_State.g_TxAudio = static_cast<int16_t>(on);
}

void ReceiverController::OnPanelStoreBandRegister(int band, double freq, double vfoBFreq, char mode,
                                                  int filter) {
    ::StoreBandRegister(m_HamBands, band, freq, vfoBFreq, mode, static_cast<int16_t>(filter));
}

// ---- the memory list's host ----

void ReceiverController::StoreBandRegister() {
    UpdateHamBandRegisters(m_State.radio_freq, true);
    m_View->ClearBandButtons();
}

void ReceiverController::PushPanelData(double freq, char mode, double step, int filter,
                                       double vfoBFreq, char vfoBMode) {
    // A zero leaves that value alone (an empty VFO B, a recall without a step).
    m_View->EnableNotifications();
    if (mode != 0) {
        m_View->ShowMode(mode);
    }
    if (vfoBMode != 0) {
        m_View->ShowVfoBMode(vfoBMode);
    }
    if (freq != 0.0) {
        m_View->ShowFrequency(freq);
    }
    if (filter != 0) {
        m_View->ShowFilter(filter);
    }
    if (step != 0.0) {
        ShowStep(step);
    }
    if (vfoBFreq != 0.0) {
        m_View->ShowVfoBFrequency(vfoBFreq);
    }
}

// ---- the end ----

bool ReceiverController::MuteWhenNobodyAsks() const {
    // "Always" and "ask" leave the receiver silent when nobody can be asked.
    return m_State.m_MuteAlways == 0 || m_State.m_MuteAlways == 2;
}

bool ReceiverController::FinishExit(bool mute, QString* saveError) {
    EndSweepForOperator();
    if (mute) {
        // The receiver stays silent after the program has gone.
        SetRadioVolume(0);
        SetAuxCodecVolume(0);
    }
    QString error;
    const bool saved = m_SettingsFile.Save(&error);
    if (saved) {
        Tell({Notice::Kind::Saved, QStringLiteral("settings saved to %1").arg(SettingsPath())});
    } else {
        Tell({Notice::Kind::SaveFailed, QStringLiteral("Unable to save the settings file %1: %2.")
                                            .arg(SettingsPath(), error)});
        if (saveError)
            *saveError = error;
    }
    m_Poll.Stop();
    m_Network.Stop();
    m_Port.Close(2000);
    m_Exchange.Stop();
    Link().log().Close();
    return saved;
}

}  // namespace radio
