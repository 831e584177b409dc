// The front panel's part of the settings file: what start-up applies to the panel
// and what the exit saves from it.
#include <QLabel>

#include "model/ReceiverState.h"
#include "panel/CSwlPanel.h"
#include "settings/OperatingSettings.h"
#include "widgets/CDragit.h"
#include "widgets/CEncoder.h"
#include "widgets/CFreqDisplay.h"

// Writes only to the options passed in. ShowStep tests the g_frscale flag of m_Options before it
// lets the step set the zoom of the dial scale.
void CSwlPanel::ApplyWindowSettings(Options& options, const OperatingSettings& settings) {
    options.scx = static_cast<float>(settings.windows.scx);
    options.scy = static_cast<float>(settings.windows.scy);
    options.g_frscale = settings.status.g_frscale != 0;
}

void CSwlPanel::ApplySettings(const OperatingSettings& settings) {
    const OperatingStatusSection& status = settings.status;
    // Values read while notifications are still off: nothing reaches the main window.
    SetVolume(status.Volume);
    SetSMeterActive(status.m_SMeterActive != 0);
    SetFilter(status.m_FilterNumber);
    // A saved step below 1 Hz, or NaN, is raised to 1 by ShowStep.
    ShowStep(status.TuneStep);
    SetAgcMode(status.AgcMode);
    if (status.m_Attenuator != 0)
        OnAttnToggle();
    // Buttons are numbered from 1 and the array from 0: entry 0 belongs to button 1 and entry 11
    // to button 12. CaptureSettings must keep the same mapping.
    for (int i = 0; i < 12; ++i)
        ProgramFilterButton(i + 1, settings.preference.filterButtons[i]);
    CheckFilterHighlite(status.m_FilterNumber);
    // Stored before the knob is set up, because SetSecondHand below takes the flag from m_Options.
    m_Options.g_QUOR = settings.preference.g_QUOR != 0;
    SetHandCursors();
    if (m_TuningKnob) {
        m_TuningKnob->SetLeftRightKnob(status.g_leftRightKnob != 0);
        m_TuningKnob->SetSecondHand(m_Options.g_QUOR);
    }
    m_XitOffset = status.m_XitFreq;
    if (m_MainDisplay)
        m_MainDisplay->SetNoExtraDecimal(status.g_noextra_decimal != 0);
    if (m_VfoBDisplay)
        m_VfoBDisplay->SetNoExtraDecimal(status.g_noextra_decimal != 0);
    SetCallsign(QString::fromStdString(status.CallSign));
    // Any value other than 1, 2 or 3 leaves the meter as it is.
    switch (status.g_meter) {
        case 1:
            SetMeter_SWR();
            break;
        case 2:
            SetMeter_REF();
            break;
        case 3:
            SetMeter_FWD();
            break;
        default:
            break;
    }
    CaptionStepButtons();  // from step1 ... step6 of the receiver state
    SetTuneButtons();
    // These are plain assignments without limits or redrawing. SetSwitchButtons draws the RIT and
    // PBT lamps and readouts, and its readouts depend on these fields being loaded first.
    m_RitOffset = status.m_RitFreq;
    m_PbtOffset = status.m_PbtFreq;
    m_SqlLevel = status.m_SqlLevel;
    m_RitOn = status.m_RitActive;
    m_PbtOn = status.m_PbtActive;
    m_SqlOn = status.m_SqlActive;
    m_AuxFunction = QString::fromStdString(settings.windows.aux);
    m_Options.g_rit_scale = status.g_rit_scale;
    m_Options.g_pbt_scale = status.g_pbt_scale;
    if (m_RitDrag)  // normally created afterwards by ToOstrel with these zooms
        m_RitDrag->SetZoom(m_Options.g_rit_scale);
    if (m_PbtDrag)
        m_PbtDrag->SetZoom(m_Options.g_pbt_scale);
}

// Fills in only the fields below. The rest of the settings, such as the volume and the tuning
// step, keep what the caller put there.
void CSwlPanel::CaptureSettings(OperatingSettings& settings) const {
    OperatingStatusSection& status = settings.status;
    // Any state other than 1 is saved as 0, so the file holds just 0 or 1.
    status.m_Attenuator = m_Attenuator == 1 ? 1 : 0;
    status.m_RitFreq = m_RitOffset;
    status.m_XitFreq = m_XitOffset;
    status.m_PbtFreq = m_PbtOffset;
    status.m_SqlLevel = m_SqlLevel;
    status.m_RitActive = m_RitOn;
    status.m_XitActive = m_XitOn;
    status.m_PbtActive = m_PbtOn;
    status.m_SqlActive = m_SqlOn;
    for (int i = 0; i < 12; ++i)
        settings.preference.filterButtons[i] = static_cast<int16_t>(AssignedFilter(i + 1));
    settings.windows.aux = m_AuxFunction.toStdString();
}
