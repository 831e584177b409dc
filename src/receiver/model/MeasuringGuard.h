#pragma once
// A front-panel change while an origin that measures (a sweep, a survey) has the
// receiver at a point, filter and AGC of its own.
#include "receiver/model/PanelValues.h"
#include "receiver/model/ReceiverState.h"

namespace tuning {

// What the operator had tuned when the origin took the receiver: the panel still
// shows it, so a change is told from it and not from the origin's point.
struct OperatorTuning {
    double freq = 0.0;
    int filter = 0;
    int agc = 0;
};

// True when the change would retune or change the mode, filter, AGC or offsets: the
// operator takes the receiver back, the origin is to end, and the change applies to
// the operator's own tuning as the values say. False for any other change (volume,
// line level, squelch, step, VFO B): the origin's frequency, filter and AGC are put
// into the values, since they are not the operator's to change.
bool TakesReceiverBack(PanelValues& values, const ReceiverState& state,
                       const OperatorTuning& before);

}  // namespace tuning
