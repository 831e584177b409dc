/*
 * Compares each given value with the state, stores a differing frequency or mode before the radio
 * call that uses it, and lets these share one closing tuning command.
 */
#include "receiver/model/TuningChange.h"

void CarryTuningChange(ReceiverState& s, const TuningChange& c, IReceiverControl& radio) {
    if (!s.m_bRadioMode) {
        return;
    }
    bool retune = false;
    if (c.vfoAFreq && *c.vfoAFreq != s.radio_freq) {
        s.radio_freq = *c.vfoAFreq;
        retune = true;
    }
    if (c.vfoAMode && *c.vfoAMode != s.Mode) {
        s.Mode = *c.vfoAMode;
        retune = true;
        radio.SetMode(s.Mode, s.Mode);
    }
    if (c.vfoBMode && *c.vfoBMode != s.OppMode) {
        s.OppMode = *c.vfoBMode;
        retune = true;
        radio.SetMode(s.Mode, s.Mode);
    }
    // Unlike the other fields, m_FilterNumber is not written here; the new number goes only to
    // SetFilter.
    if (c.filter && *c.filter != s.m_FilterNumber) {
        radio.SetFilter(*c.filter);
    }
    if (retune) {
        radio.SetRadioFrequencies();
    }
}
