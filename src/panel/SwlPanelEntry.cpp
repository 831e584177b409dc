// Typed frequencies, the state the main window pushes in, the sliders, the memory
// buttons, mute, the transceiver toggles, meter selection and the remote-knob keys.
#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <cmath>

#include "link/FilterTable.h"
#include "model/ReceiverState.h"
#include "panel/CSwlPanel.h"
#include "widgets/CBiStateButton.h"
#include "widgets/CDragit.h"
#include "widgets/CEncoder.h"
#include "widgets/CFreqDisplay.h"
#include "widgets/CMeter.h"
#include "widgets/CScale.h"
#include "widgets/CSlider.h"

// Rescales f in place, so the caller gets MHz back: 7100 becomes 7.1, while 14.2 is left alone.
// Accepted are values above 0 up to 30, 50 to 54 and 144 to 148, limits included. An entry of 999
// is below the kHz threshold, counts as MHz and is refused.
bool CSwlPanel::AcceptEntry(double& f) const {
    if (f >= 1000.0)
        f *= 0.001;  // typed in kHz
    return f <= 148.0 && f >= 0.0 && (f <= 54.0 || f >= 144.0) && (f <= 30.0 || f >= 50.0) &&
           f != 0.0;
}

void CSwlPanel::RejectEntry() {
    QApplication::beep();
    QMessageBox::warning(this, QStringLiteral("ENTRY ERROR"),
                         QStringLiteral("INVALID FREQUENCY ENTERED!"), QMessageBox::Ok);
}

// Takes over what was typed in the VFO A readout, or puts the old frequency back after the error
// box.
void CSwlPanel::DirectFrequency() {
    // The readout reports an entry again when the focus moves while the message box
    // is up; one box at a time.
    if (m_EntryErrorOpen || !m_MainDisplay)
        return;
    ClearBandButtons();
    // Has to come before m_VfoAFreq is overwritten, or the band being left would lose its last
    // frequency.
    UpdateHamBandRegisters(m_VfoAFreq);  // the frequency being left
    double f = m_MainDisplay->GetFrequency();
    if (AcceptEntry(f)) {
        m_VfoAFreq = f;
        // Written back because AcceptEntry may have rescaled the entry: 7100 typed then reads as
        // 7.1.
        m_MainDisplay->SetFrequency(m_VfoAFreq);
        if (m_DialScale)
            m_DialScale->SetIndicator(m_VfoAFreq);
        NotifyChanged();  // a typed frequency is always reported
        return;
    }
    // The message box runs its own event loop, so this method can be entered again before
    // RejectEntry returns; the flag turns such calls away.
    m_EntryErrorOpen = true;
    RejectEntry();
    m_EntryErrorOpen = false;
    m_MainDisplay->SetFrequency(m_VfoAFreq);
}

// The same steps for VFO B, but without the band registers, whose main frequency is that of VFO A.
void CSwlPanel::DirectFrequency2() {
    if (m_EntryErrorOpen || !m_VfoBDisplay)
        return;
    double f = m_VfoBDisplay->GetFrequency();
    if (AcceptEntry(f)) {
        m_VfoBFreq = f;
        m_VfoBDisplay->SetFrequency(m_VfoBFreq);
        if (m_DialScale)
            m_DialScale->SetIndicator(m_VfoBFreq);
        NotifyChanged();
        return;
    }
    m_EntryErrorOpen = true;
    RejectEntry();
    m_EntryErrorOpen = false;
    m_VfoBDisplay->SetFrequency(m_VfoBFreq);
}

void CSwlPanel::EnableNotifications() {
    m_NotifyEnabled = 1;
    RefreshPbt();
}

void CSwlPanel::ShowMode(char mode) {
    SetReadout(m_ModeReadout, ModeCodeToString(mode));
    // SetModeButtons takes no argument, so the new code is stored before the call.
    m_VfoAMode = mode;
    SetModeButtons();
    RefreshPbt();
}

void CSwlPanel::ShowVfoBMode(char mode) {
    SetReadout(m_VfoBModeReadout, ModeCodeToString(mode));
    SetFocusToParent();
    m_VfoBMode = mode;
    RefreshPbt();
}

// Shows a value pushed in from outside. It does not call ChangeNotifyParent, so the push is not
// reported back as an operator's change.
void CSwlPanel::ShowFrequency(double freq) {
    m_VfoAFreq = freq;
    if (m_DialScale)
        m_DialScale->SetIndicator(m_VfoAFreq);
    if (m_MainDisplay)
        m_MainDisplay->SetFrequency(m_VfoAFreq);
    RefreshPbt();
}

void CSwlPanel::ShowFilter(int filterNumber) {
    SetFilter(filterNumber);
    RefreshPbt();
}

void CSwlPanel::ShowVfoBFrequency(double freq) {
    m_VfoBFreq = freq;
    if (m_VfoBDisplay)
        m_VfoBDisplay->SetFrequency(m_VfoBFreq);
    RefreshPbt();
}

// Run by the Show methods above after each push. The drag control is redrawn only when its
// indicator differs from the stored offset.
void CSwlPanel::RefreshPbt() {
    // A cleared offset shows on the drag control at the next push.
    if (m_PbtDrag && m_PbtDrag->GetIndicatorFrequency() != m_PbtOffset)
        UpdatePbtDisplayPanel();
}

void CSwlPanel::SetVolume(int v) {
    m_Volume = static_cast<int16_t>(v);
    if (m_VolumeSlider)
        m_VolumeSlider->SetSliderPos(v);
}

// Moves the slider only; g_line is written in OnLineChange, when the operator moves it.
void CSwlPanel::SetLineLevel(int level) {
    if (m_LineSlider)
        m_LineSlider->SetSliderPos(level);
}

void CSwlPanel::OnVolumeChange() {
    if (!m_VolumeSlider)
        return;
    m_Volume = static_cast<int16_t>(m_VolumeSlider->GetSetting());
    ChangeNotifyParent();
}

void CSwlPanel::OnLineChange() {
    if (!m_LineSlider)
        return;
    m_State.g_line = static_cast<int16_t>(m_LineSlider->GetSetting());
    // Raised together with the new level, to mark that g_line holds a fresh value.
    m_State.g_line_changed = 1;
    ChangeNotifyParent();
}

void CSwlPanel::OnALCChange(int setting) {
    // Settings up to 240 pass unchanged and anything above jumps to 255, so 240 stays 240 and 241
    // gives 255.
    m_State.m_PowerSetting = static_cast<int16_t>(setting <= 240 ? setting : 255);
    ChangeNotifyParent();
}

void CSwlPanel::OnKSChange(int setting) {
    // The slider counts from 0 but the speed starts at 10: setting 15 gives 25.
    m_State.KeyerSpeed = static_cast<int16_t>(setting + 10);
    ChangeNotifyParent();
}

void CSwlPanel::OnRFGainChange(int setting) {
    // The scale is reversed: setting 0 gives 127, 27 gives 100 and 127 gives 0.
    m_RfGain = static_cast<int16_t>(127 - setting);
    ChangeNotifyParent();
}

void CSwlPanel::OnSquelchChange(int setting) {
    m_Squelch = static_cast<int16_t>(setting);
    ChangeNotifyParent();
}

void CSwlPanel::AddStation() {
    const char code = m_VfoAMode;
    const QString mode = (code == '3' || code == '1' || code == '2' || code == '4' || code == '5')
                             ? ModeCodeToString(code)
                             : QStringLiteral("AM");  // SAM and anything else store as AM
    emit addStationRequested(m_VfoAFreq, mode, QString::fromStdString(FilterName(m_Filter)));
}

void CSwlPanel::OnMemRecall() {
    if (m_pStationPanel) {
        QWidget* frame = m_pStationPanel;
        // Inside an MDI area the panel's parent is the subwindow, and that frame has to be shown
        // and raised for the panel to come forward. Otherwise the panel is its own frame.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m_pStationPanel->parentWidget()))
            frame = sub;
        m_pStationPanel->show();
        frame->show();
        frame->raise();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frame))
            sub->setFocus();
    }
    // Sent even when no station panel was set, so a listener can still react.
    emit memoryWindowRequested();
}

void CSwlPanel::MuteRequest() {
    emit muteRequested();
}

void CSwlPanel::SetMute(int on) {
    m_Mute = static_cast<int16_t>(on);
    Light(114, on != 0);
}

void CSwlPanel::TuneToWWV() {
    emit timeStationsRequested();
}

namespace {
// "plain": 0 becomes 1, anything else 0. "one-test": 1 becomes 0, anything else 1.
int16_t PlainToggle(int16_t v) {
    return v == 0 ? 1 : 0;
}
// For 0 and 1 both helpers agree. They part on other values: 2 becomes 0 in PlainToggle and 1
// here.
int16_t OneTestToggle(int16_t v) {
    return v == 1 ? 0 : 1;
}
}  // namespace

// This toggle and those after it flip the value before reporting, so whoever reacts to the report
// finds the new state.
void CSwlPanel::OnAttnToggle() {
    m_Attenuator = OneTestToggle(m_Attenuator);
    ChangeNotifyParent();
    SetFocusToParent();
}

void CSwlPanel::ToggleNoiseReduction() {
    m_NoiseReduction = OneTestToggle(m_NoiseReduction);
    ChangeNotifyParent();
    SetFocusToParent();
}

void CSwlPanel::RFTuneRadio() {
    m_RfTune = PlainToggle(m_RfTune);
    ChangeNotifyParent();
    SetFocusToParent();
}

void CSwlPanel::ToggleTxMonitor() {
    m_TxMonitor = PlainToggle(m_TxMonitor);
    ChangeNotifyParent();
    SetFocusToParent();
}

void CSwlPanel::ToggleACC() {
    // This flag is kept in the receiver state, not in a member of the panel.
    m_State.g_TxAudio = PlainToggle(m_State.g_TxAudio);
    ChangeNotifyParent();
    SetFocusToParent();
}

void CSwlPanel::ToggleVoxMode() {
    m_Vox = PlainToggle(m_Vox);
    ChangeNotifyParent();
    SetFocusToParent();
}

void CSwlPanel::ToggleSpotMode() {
    m_Spot = PlainToggle(m_Spot);
    ChangeNotifyParent();
    SetFocusToParent();
}

void CSwlPanel::ToggleManualTx() {
    m_ManualTx = PlainToggle(m_ManualTx);
    ChangeNotifyParent();
    SetFocusToParent();
}

// The two numbers run in opposite directions over the three meters: preference 3, 2, 1 goes with
// g_meter 1, 2, 3. They must be set as a pair. No change is reported here.
void CSwlPanel::SetMeter_SWR() {
    m_State.m_MeterPreference = 3;
    m_State.g_meter = 1;
    SetFocusToParent();
}

void CSwlPanel::SetMeter_REF() {
    m_State.m_MeterPreference = 2;
    m_State.g_meter = 2;
    SetFocusToParent();
}

void CSwlPanel::SetMeter_FWD() {
    m_State.m_MeterPreference = 1;
    m_State.g_meter = 3;
    SetFocusToParent();
}

// Goes one step down the list and wraps from 1 Hz to 100 kHz. A fraction is dropped for the
// smaller steps, so 2500.5 counts as 2500 and moves to 1000. A step not in the list is kept and
// just shown again.
void CSwlPanel::OnRemoteNextStep() {
    static const int kCycle[] = {100000, 50000, 10000, 5000, 2500, 1000, 500, 100, 50, 10, 5, 1};
    const int n = sizeof(kCycle) / sizeof(kCycle[0]);
    const double truncated = std::trunc(m_Step);
    for (int i = 0; i < n; ++i) {
        // The two largest steps must match exactly, the others on the whole Hz.
        const double compared = i < 2 ? m_Step : truncated;
        if (compared == kCycle[i]) {
            // The remainder makes the wrap: at the last entry, i = 11, (11 + 1) % 12 is 0. The
            // break is needed, since the new step would match the next entry too.
            m_Step = kCycle[(i + 1) % n];
            break;
        }
    }
    ShowStep(m_Step);
}

void CSwlPanel::OnRemoteNextTune() {}

// Cycles by mode code through AM, LSB, USB, CW, FM and back to AM; other modes stay as they are.
void CSwlPanel::OnRemoteNextMode() {
    switch (m_VfoAMode) {
        case '0':
            SetModeLSB();
            break;
        case '2':
            SetModeUSB();
            break;
        case '1':
            SetModeCW();
            break;
        case '3':
            SetModeFM();
            break;
        case '4':
            SetModeAM();
            break;
        default:
            break;  // SAM, RTTY
    }
}

// Press and release call the same swap, so the VFOs are exchanged only while the button is held,
// as long as split stays on. Without split neither does anything.
void CSwlPanel::OnPHButtonDown() {
    if (m_Split)
        VfoSWAPAB();
}

void CSwlPanel::OnPHButtonUp() {
    if (m_Split)
        VfoSWAPAB();
}

void CSwlPanel::ToOstrelTransfer() {
    emit ostrelTransferRequested();
}

void CSwlPanel::SetStationName(const QString& name) {
    SetReadout(m_StationReadout, name);
}

void CSwlPanel::SetClocks(const QString& local, const QString& utc) {
    SetReadout(m_LocalClock, local);
    SetReadout(m_UtcClock, utc);
}

void CSwlPanel::ShowSignal(int32_t signal, int32_t peak) {
    if (!m_SignalMeter)
        return;
    m_SignalMeter->SetIndicator(signal, 4);
    m_SignalMeter->SetPeakIndicator(peak, 4);
    m_SignalMeter->show();
}

// The movement goes through the knob widget, not straight to the frequency; without a knob it is
// dropped.
void CSwlPanel::MoveEncoder(int direction) {
    if (m_TuningKnob)
        m_TuningKnob->MoveEncoder(direction);
}

// Copies field by field into a fresh PanelValues, so later panel changes do not reach a copy
// already handed out. A further value reaches the reader only once it gets its own line here.
PanelValues CSwlPanel::Values() const {
    PanelValues v;
    v.m_VfoAFreq = m_VfoAFreq;
    v.m_VfoBFreq = m_VfoBFreq;
    v.m_VfoAMode = m_VfoAMode;
    v.m_VfoBMode = m_VfoBMode;
    v.m_Volume = m_Volume;
    v.m_Filter = m_Filter;
    v.m_Step = m_Step;
    v.m_Agc = m_Agc;
    v.m_RitOffset = m_RitOffset;
    v.m_XitOffset = m_XitOffset;
    v.m_PbtOffset = m_PbtOffset;
    v.m_RitOn = m_RitOn;
    v.m_XitOn = m_XitOn;
    v.m_SqlOn = m_SqlOn;
    v.m_PbtOn = m_PbtOn;
    return v;
}
