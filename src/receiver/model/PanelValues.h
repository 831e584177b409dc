#pragma once
// What the front panel shows and the operator changes there: the one record of the
// panel's values. The receiver reads the first part as the base of an operator's
// request; the rest belongs to the panel's own controls (and partly to the settings
// file).
#include <cstdint>
#include <string>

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

    int m_SqlLevel = 0;
    int m_Split = 0;  // split switch, 1: on
    int m_Mute = 0;
    int m_Attenuator = 0;
    int m_TxMonitor = 0, m_RfTune = 0, m_NoiseReduction = 0, m_ManualTx = 0, m_Vox = 0, m_Spot = 0;
    // What the auxiliary controls act on: "RIT", "XIT", "PBT", "SQL" or "BFO".
    std::string m_AuxFunction = "BFO";
};

struct ReceiverState;
// The values of a panel that shows exactly what the receiver state holds.
PanelValues PanelValuesOf(const ReceiverState& state);
