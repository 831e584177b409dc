// The spectrum sweep as the main window conducts it: the sweep panel's window, the
// engine's commands to the receiver, and the guards that keep a running sweep and
// the rest of the program from breaking each other.
#include <QMdiSubWindow>
#include <algorithm>

#include "core/CMainWin.h"
#include "core/LogbookDesk.h"
#include "link/RadioCommands.h"
#include "memory/CMemoryDocument.h"
#include "memory/StationText.h"
#include "model/SignalPoll.h"
#include "sweep/CSweepPanel.h"
#include "sweep/SweepSettings.h"

namespace {

// What the engine asks of the receiver and the screen, carried out by the main window.
class MainWinSweepHost : public sweep::ISweepHost {
  public:
    MainWinSweepHost(CMainWin& win, std::function<void()> ended)
        : m_Win(win), m_Ended(std::move(ended)) {}

    void MuteAudio() override { m_Win.MuteAudio(); }
    void SetFilter(int filter) override { m_Win.SetFilter(filter); }
    void SetMode(char mode) override { m_Win.SetMode(mode, mode); }
    void SetAgcMode(char agc) override { m_Win.SetAgcMode(agc); }
    void TuneMeasuringPoint() override {
        // The receiver measures in AM, so the point is tuned as AM and without the
        // operator's RIT and PBT: it then hears exactly the frequency that is plotted.
        const ReceiverState& state = m_Win.State();
        if (m_Win.SweepPanel()) {
            m_Win.SweepPanel()->SetIndicator(state.radio_freq);
        }
        ReceiverState measuring = state;
        measuring.Mode = '0';
        measuring.m_RitActive = 0;
        measuring.m_PbtActive = 0;
        const radiolink::RadioCommand tune = radiolink::TuneCommand(measuring);
        m_Win.SendToRadio(tune.data(), tune.size());
    }
    void SetRadioFrequencies() override { m_Win.SetRadioFrequencies(); }
    int RequestsInFlight() const override { return m_Win.SweepRequestsInFlight(); }
    void RequestReading() override {
        // One request in flight at a time: with a second one out, every reply would
        // answer the request sent before the latest tune, and each level would land on
        // the point after the one it was measured at. The reply to a request already
        // out (the poll's) is not taken for the sweep.
        if (!m_Win.State().m_SMeterHoldOff) {
            m_Win.SMeterTrigger();
        }
    }
    int ThresholdSelection() const override {
        return m_Win.SweepPanel() ? m_Win.SweepPanel()->ThresholdSelection() : 0;
    }
    void ShowPanelFrequency(double freq) override {
        if (m_Win.FrontPanel()) {
            m_Win.FrontPanel()->ShowFrequency(freq);
        }
    }
    void SweepEnded() override { m_Ended(); }

  private:
    CMainWin& m_Win;
    std::function<void()> m_Ended;
};

}  // namespace

void CMainWin::CreateSweepPanel() {
    m_SweepHost = std::make_unique<MainWinSweepHost>(*this, [this] {
        if (m_SweepPanel) {
            m_SweepPanel->SetIdle();
        }
        if (m_SweepRunsPoll) {
            m_SweepRunsPoll = false;
            if (!m_State.m_SMeterActive) {
                m_SignalPollTimer.stop();
            }
        }
    });
    m_Sweep = std::make_unique<sweep::SweepEngine>(m_State, *m_SweepHost);

    m_SweepPanel = new CSweepPanel(
        m_Sweep->Data(), [this] { return m_State.radio_freq; }, nullptr);
    m_SweepWindow = AddPanelWindow(
        m_SweepPanel,
        QRect(QPoint(100, 100), QSize(CSweepPanel::kDefaultWidth, CSweepPanel::kDefaultHeight)),
        m_Settings.windows.sweep.location, QStringLiteral("SweepPanel"));
    // The panel grows with its window, the plot with it.
    m_SweepWindow->setMinimumSize(m_SweepWindow->size());
    if (m_Settings.windows.sweep.visible) {
        m_SweepWindow->show();
    }

    // The count of unanswered signal requests. The reception slot runs after the reply
    // has been handled, so a sweep reading has counted itself already.
    connect(m_Link.get(), &radiolink::SerialLink::commandWritten, this,
            [this](const QByteArray& command) {
                m_SweepRequests.Written(std::string_view(command.constData(), command.size()));
            });
    connect(m_Link.get(), &radiolink::SerialLink::replyReceived, this,
            [this](const QByteArray& bytes) {
                m_SweepRequests.Received(std::string_view(bytes.constData(), bytes.size()));
                m_Sweep->ReplyHandled();
            });
    connect(m_SweepPanel, &CSweepPanel::startRequested, this, &CMainWin::SpectrumSweep);
    connect(m_SweepPanel, &CSweepPanel::stopRequested, this, &CMainWin::StopSpectrumSweep);
    connect(m_SweepPanel, &CSweepPanel::focusToMainRequested, this, &CMainWin::SetFocusToMain);
    connect(m_SweepPanel->Plot(), &CSweepWnd::frequencyPicked, this,
            &CMainWin::OnSweepClickFrequency);
    connect(m_Memory.get(), &CMemoryDocument::listChanged, this,
            &CMainWin::UpdateSweepStationMarks);
    // Every retune moves the plot's marker to the receiver's frequency.
    m_Commander.setBeforeTuneHook([this] {
        if (m_SweepPanel) {
            m_SweepPanel->SetIndicator(m_State.radio_freq);
        }
    });
}

void CMainWin::OnViewSweepPanel() {
    TogglePanel(m_SweepWindow);
}

void CMainWin::ApplySweepSettings() {
    if (!m_SweepPanel) {
        return;
    }
    m_SweepPanel->ApplySettings(sweep::ReadSweepSettings(m_Settings));
    // Until the first sweep the plot's axis shows the range a sweep would cover now,
    // centred as the panel would centre it (clicks do nothing yet).
    m_Sweep->SetWindow(m_SweepPanel->StartParameters());
}

void CMainWin::CaptureSweepSettings() {
    if (!m_SweepPanel) {
        return;
    }
    sweep::SweepSettings s = sweep::ReadSweepSettings(m_Settings);
    m_SweepPanel->CaptureSettings(s);
    if (m_SweepWindow) {
        s.location = settingsfmt::WindowCorner{m_SweepWindow->x(), m_SweepWindow->y()};
        s.visible = m_SweepWindow->isVisible();
    }
    sweep::WriteSweepSettings(s, m_Settings);
}

void CMainWin::UpdateSweepStationMarks() {
    if (!m_SweepPanel) {
        return;
    }
    std::vector<CSweepWnd::StationMark> marks;
    for (const CStation& station : m_Memory->Stations()) {
        marks.push_back({station.m_Frequency, StationTextToQString(station.m_Name)});
    }
    m_SweepPanel->Plot()->SetStationMarks(std::move(marks));
}

void CMainWin::SpectrumSweep(const sweep::SweepParameters& parameters) {
    // Never at the same time as a survey: both would tune the receiver.
    if (m_Sweep->Active() || (m_Logbook && m_Logbook->SurveyActive())) {
        return;
    }
    // Requests the poll has out are answered first; their replies are not the sweep's.
    m_Sweep->Start(parameters, m_Settings.preference.bMuteDuringSweep != 0);
    if (!m_Sweep->Active()) {
        return;
    }
    if (m_SweepPanel) {
        m_SweepPanel->SetSweeping();
    }
    // The readings come with the signal poll. Without it the sweep runs the poll for
    // as long as it lasts, so it neither stalls after its first reading nor loses its
    // way when a reply goes missing.
    if (!m_State.m_SMeterActive && !m_SignalPollTimer.isActive()) {
        m_SweepRunsPoll = true;
        m_SignalPollTimer.start(m_State.meter_time);
    }
}

void CMainWin::StopSpectrumSweep() {
    m_Sweep->Stop();
}

void CMainWin::SignalLevel(double freq, unsigned int level) {
    m_SweepRequests.ReadingTaken();
    m_Sweep->SignalLevel(freq, level);
}

int CMainWin::SweepRequestsInFlight() {
    return m_SweepRequests.Out();
}

void CMainWin::HoldPollForSweep() {
    // The survey takes its readings the same way.
    if ((!m_Sweep || !m_Sweep->Active()) && !(m_Logbook && m_Logbook->SurveyActive())) {
        return;
    }
    // When the poll repeats its request (no reply for half a second), whatever is
    // counted as out was lost: the count starts afresh with that repeat. Counting too
    // few would be worse than waiting, so nothing is forgotten sooner.
    const bool repeatDue = m_State.g_sent_smeter >= SignalPoll::kRepeatTick - 1;
    if (repeatDue) {
        m_SweepRequests.Forget();
    }
    if (m_SweepRequests.Out() > 0 && !repeatDue) {
        // Another request now would keep two in flight for the rest of the sweep,
        // and every reading would land on the point after its own.
        m_State.m_SMeterHoldOff = 1;
    }
}

void CMainWin::OnSweepClickFrequency() {
    if (m_SweepPanel) {
        m_Sweep->TuneFromPlot(m_SweepPanel->Plot()->GetIndicatorFrequency());
    }
}

void CMainWin::EndSweepForOperator() {
    if (m_Logbook) {
        m_Logbook->EndSurveyForOperator();
    }
    if (m_Sweep && m_Sweep->Active()) {
        m_Sweep->Stop();
    }
}

void CMainWin::GuardSweepPanelChange(PanelValues& values) {
    if (m_Logbook && m_Logbook->GuardPanelChange(values)) {
        return;
    }
    if (!m_Sweep || !m_Sweep->Active()) {
        return;
    }
    const sweep::SavedReceiver& saved = m_Sweep->Saved();
    const ReceiverState& s = m_State;
    const bool retunes = values.m_VfoAFreq != saved.freq || values.m_VfoAMode != s.Mode ||
                         values.m_VfoBMode != s.OppMode || values.m_Filter != saved.filter ||
                         values.m_Agc != saved.agc || values.m_RitOffset != s.m_RitFreq ||
                         values.m_PbtOffset != s.m_PbtFreq || values.m_XitOffset != s.m_XitFreq ||
                         values.m_RitOn != s.m_RitActive || values.m_PbtOn != s.m_PbtActive ||
                         values.m_XitOn != s.m_XitActive;
    if (retunes) {
        // The operator takes the receiver back: the sweep ends, and the change then
        // applies to the operator's own settings. The panel already shows it.
        m_Sweep->Stop(false);
        return;
    }
    // Volume, line level, squelch, step and VFO B: the sweep's point, filter and AGC
    // are not the operator's to reconcile.
    values.m_VfoAFreq = s.radio_freq;
    values.m_Filter = s.m_FilterNumber;
    values.m_Agc = s.AgcMode;
}

void CMainWin::SweepMuteChanged() {
    if (m_Logbook) {
        m_Logbook->MuteChanged();
    }
    if (m_Sweep) {
        m_Sweep->OnMuteChanged();
    }
}

void CMainWin::BeginSweepReinitialize() {
    // The initialisation sends the whole state: the operator's, not the survey's.
    if (m_Logbook) {
        m_Logbook->EndSurveyForOperator();
    }
    if (m_Sweep) {
        m_Sweep->BeginReinitialize();
    }
}

void CMainWin::AfterSweepReinitialize() {
    if (!m_Sweep) {
        return;
    }
    m_Sweep->AfterReinitialize();
    if (m_Sweep->Active() && m_SweepRunsPoll && !m_SignalPollTimer.isActive()) {
        m_State.m_SMeterHoldOff = 0;
        m_SignalPollTimer.start(m_State.meter_time);
    }
}
