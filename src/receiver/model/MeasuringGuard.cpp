/*
 * Decides whether a panel change made during a measurement ends it, by comparing the panel's
 * values with two references. Frequency, filter and AGC are checked against the operator's saved
 * tuning, modes and offsets against the current state.
 */
#include "receiver/model/MeasuringGuard.h"

namespace tuning {

bool TakesReceiverBack(PanelValues& values, const ReceiverState& s, const OperatorTuning& before) {
    const bool retunes = values.m_VfoAFreq != before.freq || values.m_VfoAMode != s.Mode ||
                         values.m_VfoBMode != s.OppMode || values.m_Filter != before.filter ||
                         values.m_Agc != before.agc || values.m_RitOffset != s.m_RitFreq ||
                         values.m_PbtOffset != s.m_PbtFreq || values.m_XitOffset != s.m_XitFreq ||
                         values.m_RitOn != s.m_RitActive || values.m_PbtOn != s.m_PbtActive ||
                         values.m_XitOn != s.m_XitActive;
    if (retunes) {
        return true;
    }
    // With the operator at 7.1 MHz and the state at 7.25, an untouched panel still says 7.1;
    // copying 7.25 here keeps a volume change from retuning.
    values.m_VfoAFreq = s.radio_freq;
    values.m_Filter = s.m_FilterNumber;
    values.m_Agc = s.AgcMode;
    return false;
}

}  // namespace tuning
