#pragma once
// A change of the receiver's frequency, modes or filter, carried out in the receiver's
// fixed order: VFO A's mode, then VFO B's (the receiver has one tuner, so its own mode
// goes out again), then the filter (which brings its own tuning command before 'W'),
// and last one tuning command when the frequency or a mode changed. Only what differs
// from the state is sent: a new filter alone gives 'N' then 'W', a new frequency
// together with a new filter 'N', 'W', 'N', a new mode 'M', 'N'.
#include <optional>

#include "receiver/model/IReceiverControl.h"
#include "receiver/model/ReceiverState.h"

struct TuningChange {
    std::optional<double> vfoAFreq;  // MHz
    std::optional<char> vfoAMode;
    std::optional<char> vfoBMode;
    std::optional<int> filter;  // filter number
};

// Does nothing before the receiver has been initialised (m_bRadioMode 0).
void CarryTuningChange(ReceiverState& state, const TuningChange& change, IReceiverControl& radio);
