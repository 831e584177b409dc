/*
 * Builds a panel record from the receiver state by plain field copies. Members not assigned here,
 * such as m_Attenuator and m_AuxFunction, keep their defaults, so the result is no full copy of a
 * live panel's record.
 */
#include "receiver/model/PanelValues.h"

#include "receiver/model/ReceiverState.h"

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
