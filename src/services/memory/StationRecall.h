#pragma once
// Tuning the receiver to a stored station (the memory-select notification of the
// memory panel, CMainWin::OnMemorySelect): what the station asks of the receiver.
#include <optional>
#include <string>

#include "receiver/model/Request.h"

struct ReceiverState;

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

// The recall as a request from the memory list: the station's frequency, its mode and
// filter, the mode's preset step (from `now`) and its name for the readout. The
// receiver carries it out as one recall (the band left stored, split off, tuning, mode
// and filter). Nothing for a station the receiver cannot tune (tuning::ReceiverCanTune:
// from a foreign file or an import, 0, 40 MHz, 148 MHz): it is kept and saved with the
// list, shown as one that cannot be tuned, and never recalled.
std::optional<receiver::Request> RecallRequest(const CurrentStation& station,
                                               const ReceiverState& now);
