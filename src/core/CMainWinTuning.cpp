// The operations through which the main window changes the receiver: the panel
// reconciliation, keyboard tuning, steps, volume and mode keys, the external tuning
// request, the band registers and the memory recall's host.
#include "core/CMainWin.h"
#include "memory/CMemoryDocument.h"
#include "model/PanelReconciler.h"
#include "model/TuningRules.h"

// The panel is read once into a local snapshot, and the guard gets that snapshot before the
// reconciler does. In the other order the reconciler would already have acted on the change by the
// time the guard looked at it.
void CMainWin::OnSwlPanelChanged() {
    PanelValues values = m_pSwlPanel->Values();
    GuardSweepPanelChange(values);
    ReconcilePanel(m_State, values, m_Commander);
}

void CMainWin::OnPanelBandSelected(int band) {
    m_State.g_current_band = static_cast<int16_t>(band);
}

// The state holds the filter in one byte, so only the low eight bits are kept: 258 would be stored
// as 2.
void CMainWin::OnPanelVfoBFilter(int filterNumber) {
    m_State.OppFilter = static_cast<uint8_t>(filterNumber & 0xFF);
}

// Sends nothing itself: the new level is left in the state with g_line_changed raised beside it,
// so the two must be set together.
void CMainWin::OnPanelLineLevel(int level) {
    m_State.g_line = static_cast<int16_t>(level);
    m_State.g_line_changed = 1;
}

void CMainWin::OnPanelMeterSelected(int preference, int meter) {
    m_State.m_MeterPreference = static_cast<int16_t>(preference);
    m_State.g_meter = static_cast<int16_t>(meter);
}

void CMainWin::OnPanelTxAudio(int on) {
    m_State.g_TxAudio = static_cast<int16_t>(on);
}

// The sweep is ended before the base is read. SetRadioFrequencies takes no argument, so the new
// frequency has to be in m_State before it is called; the panel's readout follows last.
void CMainWin::KeyTuneUp() {
    EndSweepForOperator();
    // The panel's frequency is the base, so a tuning step in progress there is not lost.
    const double base = m_pSwlPanel->Values().m_VfoAFreq;
    m_State.radio_freq = tuning::KeyTuneUpResult(base, m_State.TuneStep);
    m_pSwlPanel->MoveEncoder(3);
    SetRadioFrequencies();
    m_pSwlPanel->ShowFrequency(m_State.radio_freq);
}

// Keeps the same order as KeyTuneUp: sweep ended, base read from the panel, state, receiver,
// readout.
void CMainWin::KeyTuneDown() {
    EndSweepForOperator();
    const double base = m_pSwlPanel->Values().m_VfoAFreq;
    m_State.radio_freq = tuning::KeyTuneDownResult(base, m_State.TuneStep);
    m_pSwlPanel->MoveEncoder(4);
    SetRadioFrequencies();
    m_pSwlPanel->ShowFrequency(m_State.radio_freq);
}

// Changes only the state and the panel's readout; KeyTuneUp and KeyTuneDown pick the new step up
// from m_State at their next call.
void CMainWin::IncreaseStep() {
    m_State.TuneStep = tuning::NextLargerStep(m_State.TuneStep);
    m_pSwlPanel->ShowStep(m_State.TuneStep);
}

void CMainWin::DecreaseStep() {
    m_State.TuneStep = tuning::NextSmallerStep(m_State.TuneStep);
    m_pSwlPanel->ShowStep(m_State.TuneStep);
}

// The result goes into the state first, so the receiver and the panel are both given that same
// number.
void CMainWin::IncreaseVolume() {
    m_State.Volume = static_cast<int16_t>(tuning::VolumeUp(m_State.Volume));
    SetRadioVolume(m_State.Volume);
    m_pSwlPanel->SetVolume(m_State.Volume);
    SetFocusToMain();
}

void CMainWin::DecreaseVolume() {
    m_State.Volume = static_cast<int16_t>(tuning::VolumeDown(m_State.Volume));
    SetRadioVolume(m_State.Volume);
    m_pSwlPanel->SetVolume(m_State.Volume);
    SetFocusToMain();
}

// Takes a pointer to one of the interface's mode methods, so the mode setters below share one
// path. m_State is not written here.
void CMainWin::SetModeThroughPanel(void (IFrontPanel::*setMode)()) {
    // The panel applies the mode's step and filter presets and notifies; the receiver
    // follows through the panel-change handler.
    (m_pSwlPanel->*setMode)();
}

void CMainWin::SetModeAM() {
    SetModeThroughPanel(&IFrontPanel::SetModeAM);
}

void CMainWin::SetModeUSB() {
    SetModeThroughPanel(&IFrontPanel::SetModeUSB);
}

void CMainWin::SetModeLSB() {
    SetModeThroughPanel(&IFrontPanel::SetModeLSB);
}

void CMainWin::SetModeCW() {
    SetModeThroughPanel(&IFrontPanel::SetModeCW);
}

void CMainWin::SetModeFM() {
    SetModeThroughPanel(&IFrontPanel::SetModeFM);
}

void CMainWin::set_freq(double freq, int mode) {
    EndSweepForOperator();
    // The band being left remembers where it was, even when the request is ignored.
    UpdateHamBandRegisters(m_State.radio_freq, true);
    // A refused frequency stops here: the sweep has ended and the old band's register was offered
    // for storing, but the state's frequency, the panel and the receiver stay as they were.
    if (!tuning::ExternalRequestAccepted(freq)) {
        return;
    }
    m_State.radio_freq = freq;
    m_pSwlPanel->ClearBandButtons();
    // For this request only the state's frequency and the band buttons change; readout, mode and
    // sending to the receiver are left to the caller.
    if (mode == tuning::kRequestCallerTunes) {
        return;
    }
    // The readout must move before the mode is set: a mode change makes the panel notify, and the
    // handler then reads the panel's values, which would otherwise still carry the old frequency.
    m_pSwlPanel->ShowFrequency(m_State.radio_freq);
    // The band plan's answer replaces the request and runs through the same switch as a mode named
    // outright.
    if (mode == tuning::kRequestByBandPlan) {
        mode = tuning::BandPlanMode(freq);
    }
    switch (mode) {
        case tuning::kRequestCW:
            SetModeCW();
            break;
        case tuning::kRequestUSB:
            SetModeUSB();
            break;
        case tuning::kRequestLSB:
            SetModeLSB();
            break;
        case tuning::kRequestFM:
            SetModeFM();
            break;
        case tuning::kRequestAM:
            SetModeAM();
            break;
        // A value not listed above leaves the mode alone, yet the frequency is still sent below.
        default:
            break;
    }
    SetRadioFrequencies();
}

void CMainWin::CheckFilterHighlite(int filterNumber) {
    m_pSwlPanel->CheckFilterHighlite(filterNumber);
}

void CMainWin::UpdateHamBandRegisters(double freq, bool store) {
    // The leading :: picks the free function; inside this method the plain name would find the
    // member itself.
    if (::UpdateHamBandRegisters(m_HamBands, m_State, freq, store)) {
        m_pSwlPanel->ClearBandButtons();
    }
}

int CMainWin::FrequencyToIndex(double freq) {
    return m_Memory->FrequencyToIndex(freq);
}

// ---- memory host ----

void CMainWin::StoreBandRegister() {
    UpdateHamBandRegisters(m_State.radio_freq, true);
    // Cleared here whatever the outcome; the call above clears the buttons only when the free
    // function returns true.
    m_pSwlPanel->ClearBandButtons();
}

void CMainWin::ShowStationReadout(const QString& text) {
    m_pSwlPanel->SetStationName(text);
}

bool CMainWin::PanelSplitOn() const {
    return m_pSwlPanel->SplitOn();
}

void CMainWin::PostPanelSplitToggle() {
    m_pSwlPanel->PostSplitToggle();
}

void CMainWin::PushPanelData(double freq, char mode, double step, int filter, double vfoBFreq,
                             char vfoBMode) {
    // A zero leaves that value alone (an empty VFO B, a recall without a step).
    m_pSwlPanel->EnableNotifications();
    // Each value is tested on its own: a call with freq 7.1, filter 2 and zeros elsewhere shows
    // just that frequency and that filter.
    if (mode != 0) {
        m_pSwlPanel->ShowMode(mode);
    }
    if (vfoBMode != 0) {
        m_pSwlPanel->ShowVfoBMode(vfoBMode);
    }
    if (freq != 0.0) {
        m_pSwlPanel->ShowFrequency(freq);
    }
    if (filter != 0) {
        m_pSwlPanel->ShowFilter(filter);
    }
    if (step != 0.0) {
        m_pSwlPanel->ShowStep(step);
    }
    if (vfoBFreq != 0.0) {
        m_pSwlPanel->ShowVfoBFrequency(vfoBFreq);
    }
}

void CMainWin::ShowPanelStep(double step) {
    m_pSwlPanel->ShowStep(step);
}
