#pragma once
// What the front panel shows, as the panel-change handler reads it.
#include <cstdint>

struct PanelValues {
    double m_VfoAFreq = 0.0;  // MHz
    double m_VfoBFreq = 0.0;  // MHz
    char m_VfoAMode = 0;      // '0'..'6'
    char m_VfoBMode = 0;
    int m_Volume = 0;     // 0..63
    int m_Filter = 0;     // filter number
    double m_Step = 0.0;  // Hz
    int m_Agc = 0;        // '1', '2' or '3'
    int m_RitOffset = 0;  // Hz
    int m_XitOffset = 0;
    int m_PbtOffset = 0;
    int m_RitOn = 0;
    int m_XitOn = 0;
    int m_SqlOn = 0;
    int m_PbtOn = 0;
};
