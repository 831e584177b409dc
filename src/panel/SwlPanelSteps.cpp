// The tuning step, the step buttons, the step dialog and tuning VFO A with the knob.
#include <QLabel>
#include <cmath>
#include <cstdint>

#include "model/ReceiverState.h"
#include "model/TuningRules.h"
#include "panel/CSwlPanel.h"
#include "text/CNumbers.h"
#include "widgets/CBiStateButton.h"
#include "widgets/CEncoder.h"
#include "widgets/CFreqDisplay.h"
#include "widgets/CScale.h"

namespace {

// The step readout and the dialog's current-step line share this format.
QString StepText(const char* prefix, double step) {
    // 100 gives "100 Hz" and 5000 gives "5.0 kHz". Shorter values are padded to three places, so
    // 10 gives " 10 Hz".
    if (step < 1000.0)
        return QString::fromStdString(text::c_format("%s%3.0f Hz", prefix, step));
    return QString::fromStdString(text::c_format("%s%3.1f kHz", prefix, step * 0.001));
}

// Conversion toward zero to a signed 32-bit integer; values beyond its range saturate
// instead of being undefined.
int32_t Trunc32(double v) {
    // NaN would fail both range tests below and reach the cast, so it is caught first.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

// The common path for a new step: stores it, then brings the readout, the step buttons and the
// dial scale into line and notifies the parent. m_Step must be set first, because SetTuneButtons
// reads it from there.
void CSwlPanel::ShowStep(double step) {
    if (!(step >= 1.0))
        step = 1.0;  // also catches NaN from a garbled settings value
    m_Step = step;
    SetReadout(m_StepReadout, StepText("", m_Step));
    SetTuneButtons();
    // With the option on, steps below 100 Hz give zoom 100, steps from 100 to below 1000 Hz zoom
    // 10, and larger ones zoom 1. With it off, the zoom stays as it was.
    if (m_Options.g_frscale && m_DialScale) {
        if (m_Step < 100.0)
            m_DialScale->SetZoom(100);
        else if (m_Step < 1000.0)
            m_DialScale->SetZoom(10);
        else
            m_DialScale->SetZoom(1);
    }
    ChangeNotifyParent();
}

void CSwlPanel::SetTuneButtons() {
    // Clearing all buttons first means that a step matching no preset leaves none selected.
    for (CBiStateButton* b : m_StepButtons)
        if (b)
            b->SetSelected(0);
    // The fraction is dropped for the comparison, so a step of 100.7 selects a preset of 100.
    const int32_t step = Trunc32(m_Step);
    const int16_t values[6] = {m_State.step1, m_State.step2, m_State.step3,
                               m_State.step4, m_State.step5, m_State.step6};
    for (int i = 0; i < 6; ++i) {
        if (values[i] == step) {
            if (m_StepButtons[i])
                m_StepButtons[i]->SetSelected(1);
            // If two presets hold the same value, only the first is marked.
            break;
        }
    }
}

// This and the five methods below take their steps from step1 to step6 of the receiver state, so
// the actual step may differ from the one in the method's name.
void CSwlPanel::Step1H() {
    ShowStep(m_Step = m_State.step1);
}
void CSwlPanel::Step10H() {
    ShowStep(m_Step = m_State.step2);
}
void CSwlPanel::Step100H() {
    ShowStep(m_Step = m_State.step3);
}
void CSwlPanel::Step1K() {
    ShowStep(m_Step = m_State.step4);
}
void CSwlPanel::Step5K() {
    ShowStep(m_Step = m_State.step5);
}
void CSwlPanel::Step10K() {
    ShowStep(m_Step = m_State.step6);
}

void CSwlPanel::OnStepXPressed(int s) {
    if (s < 1)
        s = 1;                       // the presets are checked to 1 ... 10000 when read
    const double k = 1000000.0 / s;  // steps per MHz
    // Nearest multiple of s Hz, halves rounding up.
    m_VfoAFreq = Trunc32((m_VfoAFreq + s * 0.0000005) * k) / k;
    ChangeNotifyParent();
    ShowFreq(m_VfoAFreq);
    ShowStep(s);
    m_Step = s;
}

// Id 132, the main knob, opens the step dialog; other ids just show the current step again.
void CSwlPanel::ShowStepBox(int id) {
    if (id == 132) {
        ShowQuickStepBox();
        return;
    }
    ShowStep(m_Step);
}

void CSwlPanel::ShowQuickStepBox() {
    m_StepDialog.m_CurrentText = StepText("Current Step = ", m_Step);
    // exec blocks until the dialog closes. If it is cancelled, m_Step keeps its value and is
    // merely shown again.
    if (m_StepDialog.exec() == QDialog::Accepted)
        m_Step = m_StepDialog.m_SelectedStep;
    ShowStep(m_Step);
}

// On the main knob, quadrants 1 to 3 tune up by 100, 10 and 1 steps, and 4 to 6 tune down by 1, 10
// and 100. With a 10 Hz step, quadrant 1 moves 1000 Hz. The auxiliary knob, id 146, reacts only to
// quadrants 3 and 4.
void CSwlPanel::OnEncoderMove(int id, int quadrant) {
    if (id == 132) {
        switch (quadrant) {
            case 1:
                KeyTuneUp(100);
                break;
            case 2:
                KeyTuneUp(10);
                break;
            case 3:
                KeyTuneUp(1);
                break;
            case 4:
                KeyTuneDown(1);
                break;
            case 5:
                KeyTuneDown(10);
                break;
            case 6:
                KeyTuneDown(100);
                break;
            default:
                break;
        }
    } else if (id == 146) {
        if (quadrant == 3)
            AuxTuneUp();
        if (quadrant == 4)
            AuxTuneDown();
    }
}

void CSwlPanel::KeyTuneUp(int count) {
    // Upward tuning stays inside 0-30, 49-54 and 143-148 MHz; leaving a window
    // upward lands on 30 MHz.
    m_VfoAFreq = tuning::LimitUpwardTuning(m_VfoAFreq + m_Step * 0.000001 * count);
    ShowFreq(m_VfoAFreq);
    if (m_TuningKnob)
        m_TuningKnob->MoveEncoder(3);
    ChangeNotifyParent();
}

// Tuning down has no frequency windows, only the floor at 0.
void CSwlPanel::KeyTuneDown(int count) {
    m_VfoAFreq -= m_Step * 0.000001 * count;
    if (m_VfoAFreq < 0.0)
        m_VfoAFreq = 0.0;
    ShowFreq(m_VfoAFreq);
    if (m_TuningKnob)
        m_TuningKnob->MoveEncoder(4);
    ChangeNotifyParent();
}

void CSwlPanel::ShowFreq(double freq) {
    if (m_MainDisplay)
        m_MainDisplay->SetFrequency(freq);
    // The scale takes m_VfoAFreq and not the argument, so callers must update that field first.
    if (m_DialScale)
        m_DialScale->SetIndicator(m_VfoAFreq);
}

// 1301 and 1302 tune up by ten steps and by one, 1303 and 1304 down by the same amounts.
void CSwlPanel::OnRepeatButtonPressed(int id) {
    switch (id) {
        case 1301:
            ProgTuneUp(m_Step * 10);
            break;
        case 1302:
            ProgTuneUp(m_Step);
            break;
        case 1303:
            ProgTuneDown(m_Step * 10);
            break;
        case 1304:
            ProgTuneDown(m_Step);
            break;
        default:
            break;
    }
}

// Applies limits of its own instead of LimitUpwardTuning: above 54 MHz, or between 30 and 49 MHz,
// the frequency goes to 30. A 1 kHz step from 29.9995 would give 30.0005 and so ends at 30, while
// 50 to 50.001 passes unchanged.
void CSwlPanel::ProgTuneUp(double hz) {
    m_VfoAFreq += hz * 0.000001;
    if (m_VfoAFreq > 54.0)
        m_VfoAFreq = 30.0;
    if (m_VfoAFreq > 30.0 && m_VfoAFreq < 49.0)
        m_VfoAFreq = 30.0;
    ShowFreq(m_VfoAFreq);
    if (m_TuningKnob)
        m_TuningKnob->MoveEncoder(3);
    ChangeNotifyParent();
}

void CSwlPanel::ProgTuneDown(double hz) {
    m_VfoAFreq -= hz * 0.000001;
    if (m_VfoAFreq < 0.0)
        m_VfoAFreq = 0.0;
    ShowFreq(m_VfoAFreq);
    if (m_TuningKnob)
        m_TuningKnob->MoveEncoder(4);
    ChangeNotifyParent();
}

// Writes the presets onto the buttons, in Hz below 1000 and in whole kHz from there: 500 gives
// "500 Hz" and 5000 gives "5 kHz". It has to be called again after the presets change.
void CSwlPanel::CaptionStepButtons() {
    const int16_t values[6] = {m_State.step1, m_State.step2, m_State.step3,
                               m_State.step4, m_State.step5, m_State.step6};
    for (int i = 0; i < 6; ++i) {
        if (!m_StepButtons[i])
            continue;
        const int v = values[i];
        const std::string caption =
            v < 1000 ? text::c_format("%d Hz", v) : text::c_format("%d kHz", v / 1000);
        m_StepButtons[i]->setText(QString::fromStdString(caption));
    }
}
