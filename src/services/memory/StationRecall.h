#pragma once
// Tuning the receiver to a stored station (the memory-select notification of the
// memory panel, CMainWin::OnMemorySelect).
#include <string>

struct ReceiverState;
class IMemoryHost;

// The memory panel's current station: copies of one list entry's fields.
struct CurrentStation {
    std::string m_CurName;
    double m_CurFrequency = 0.0;
    std::string m_CurMode;
    std::string m_CurFilter;
};

struct RecallMode {
    char mode;    // '0'..'6'
    double step;  // Hz
};

// The mode and preset step for a station's mode text, compared exactly: "AM" amstep,
// "CW" cwstep, "USB" and "LSB" ssbstep, "SAM" samstep, "RTTY" rttystep, "FM" fmstep;
// any other text AM with 10 Hz.
RecallMode RecallModeForText(const std::string& modeText, const ReceiverState& state);

// The filter number for a station's filter text (exact match with the filter names);
// a text that names no filter gives filter 1.
int RecallFilterNumber(const std::string& filterText);

// The whole recall: band register store, frequency, mode and step, station readout,
// split off, tuning and mode, filter, then the front panel refresh. A station the
// receiver cannot tune (tuning::ReceiverCanTune: from a foreign file or an import, 0,
// 40 MHz, 148 MHz) is kept and saved with the list, shown as one that cannot be tuned,
// and never recalled.
void RecallStation(IMemoryHost& host, const CurrentStation& station);
