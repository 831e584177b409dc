#pragma once
// What a request does to the receiver, worked out before anything is sent: from the
// receiver as it is, the request and what the desk keeps (where the time-station list
// goes back to), the new state, whether the band register of the band being left
// records where the receiver was, and the commands in the order they go out, each with
// the state it is built from. Plain C++: the receiver's rules in one place, tested
// without a port; the tuning desk carries a plan out on the commander.
//
// Planned here: a recalled memory, another program's exchange-file tuning with its own
// mode and filter, the time-station list, and the keys' tuning step, step and volume.
// The requests that pass the measuring guards value by value (the front panel's, the
// web panel's, network control's, a mode with its presets, a band button) are carried
// out by the desk itself.
#include <optional>
#include <vector>

#include "receiver/model/ReceiverState.h"
#include "receiver/model/Request.h"

namespace receiver {

// A command as the receiver model names it; the protocol builds its bytes from `at`.
struct PlannedCommand {
    enum class Op { Tune, Mode, Filter, Volume };
    Op op;
    int arg = 0;  // the mode code, the filter number or the volume
    ReceiverState at;
};

// What the receiver was tuned to.
struct TunedPoint {
    double freq = 0.0;
    char mode = '0';
    int filter = 0;
};

struct Plan {
    ReceiverState next;
    // The band register of the band being left records what the receiver holds now,
    // before anything changes.
    bool storeLeftBand = false;
    std::vector<PlannedCommand> commands;
    // The time-station list: where it goes back to once it opens, and that it closed.
    std::optional<TunedPoint> timeStationsReturn;
    bool timeStationsClosed = false;
};

// Whether PlanRequest works the request out (see above).
bool IsPlanned(const Request& request);

// The plan for a request IsPlanned takes; `timeStationsReturn` is where an open
// time-station list goes back to. The guards (an initialised receiver, a tunable
// frequency, a sweep or survey ended) have been applied before.
Plan PlanRequest(const ReceiverState& now, const Request& request,
                 const std::optional<TunedPoint>& timeStationsReturn);

// Copies the parts of the state a plan changes: frequencies, modes, filter, step and
// volume.
void CopyTuning(ReceiverState& to, const ReceiverState& from);

}  // namespace receiver
