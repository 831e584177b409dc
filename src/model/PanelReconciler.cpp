/*
 * Compares the panel with the receiver state and sends commands for what differs, while one flag
 * collects the reasons for a single tuning command at the end. New frequencies, modes and offsets
 * are stored before that command, because SetRadioFrequencies takes no arguments and is built from
 * the state. The reverse copy makes a panel from the state, so passing it straight back finds no
 * panel difference to send.
 */
#include "model/PanelReconciler.h"

void ReconcilePanel(ReceiverState& s, const PanelValues& p, IReceiverControl& radio) {
    if (!s.m_bRadioMode) {
        return;
    }
    bool changed = false;

    if (p.m_VfoAFreq != s.radio_freq) {
        s.radio_freq = p.m_VfoAFreq;
        changed = true;
    }
    // VFO B is only remembered; the receiver has one tuner.
    if (p.m_VfoBFreq != s.Opp_radio_freq) {
        s.Opp_radio_freq = p.m_VfoBFreq;
    }
    // This request comes from the state, not the panel. Clearing the flag keeps the next pass from
    // sending the same level again.
    if (s.g_line_changed) {
        radio.SetAuxCodecVolume(s.g_line);
        s.g_line_changed = 0;
    }
    if (p.m_VfoAMode != s.Mode) {
        s.Mode = p.m_VfoAMode;
        changed = true;
        radio.SetMode(s.Mode, s.Mode);
    }
    if (p.m_VfoBMode != s.OppMode) {
        s.OppMode = p.m_VfoBMode;
        changed = true;
        // The receiver's own mode goes out again, unchanged.
        radio.SetMode(s.Mode, s.Mode);
    }
    if (p.m_Volume != s.Volume) {
        s.Volume = static_cast<int16_t>(p.m_Volume);
        radio.SetRadioVolume(s.Volume);
    }
    // A filter alone does not set changed, since its command brings its own tuning. That tuning
    // relies on the frequency and mode stored above.
    if (p.m_Filter != s.m_FilterNumber) {
        radio.SetFilter(p.m_Filter);
    }
    s.TuneStep = p.m_Step;
    // AgcMode is 0 until the first AGC command, so a panel value of '2' differs then and is sent.
    if (p.m_Agc != s.AgcMode) {
        radio.SetAgcMode(static_cast<char>(p.m_Agc));
    }
    if (p.m_PbtOffset != s.m_PbtFreq) {
        s.m_PbtFreq = static_cast<int16_t>(p.m_PbtOffset);
        changed = true;
    }
    if (p.m_RitOffset != s.m_RitFreq) {
        s.m_RitFreq = static_cast<int16_t>(p.m_RitOffset);
        changed = true;
    }
    if (p.m_XitOffset != s.m_XitFreq) {
        s.m_XitFreq = static_cast<int16_t>(p.m_XitOffset);
        changed = true;
    }
    // Must run before the switches are stored below, or they would compare equal and a RIT, XIT or
    // PBT toggle would cause no tuning.
    if (p.m_XitOn != s.m_XitActive || p.m_RitOn != s.m_RitActive || p.m_PbtOn != s.m_PbtActive) {
        changed = true;
    }
    s.m_RitActive = static_cast<int16_t>(p.m_RitOn);
    s.m_XitActive = static_cast<int16_t>(p.m_XitOn);
    s.m_SqlActive = static_cast<int16_t>(p.m_SqlOn);
    s.m_PbtActive = static_cast<int16_t>(p.m_PbtOn);
    // The split switch: VFO B goes into a band register only while it is on.
    s.SplitMode = static_cast<int16_t>(p.m_Split == 1 ? 1 : 0);

    // Several differences still cost one command here; a new VFO B frequency, squelch switch or
    // split setting alone costs none.
    if (changed) {
        radio.SetRadioFrequencies();
    }
}

PanelValues PanelValuesOf(const ReceiverState& s) {
    PanelValues p;
    p.m_VfoAFreq = s.radio_freq;
    p.m_VfoBFreq = s.Opp_radio_freq;
    p.m_VfoAMode = s.Mode;
    p.m_VfoBMode = s.OppMode;
    p.m_Volume = s.Volume;
    p.m_Filter = s.m_FilterNumber;
    p.m_Step = s.TuneStep;
    p.m_Agc = s.AgcMode;
    p.m_RitOffset = s.m_RitFreq;
    p.m_XitOffset = s.m_XitFreq;
    p.m_PbtOffset = s.m_PbtFreq;
    p.m_RitOn = s.m_RitActive;
    p.m_XitOn = s.m_XitActive;
    p.m_SqlOn = s.m_SqlActive;
    p.m_PbtOn = s.m_PbtActive;
    p.m_SqlLevel = s.m_SqlLevel;
    p.m_Split = s.SplitMode;
    return p;
}
