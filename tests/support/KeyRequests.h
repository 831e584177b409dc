#pragma once
// The main window's keys as the requests they submit: the arrow keys tune one step, Up and
// Down change the step, Ctrl+Right and Ctrl+Left the volume.
#include "receiver/control/ReceiverController.h"
#include "receiver/model/Request.h"

namespace testsupport {

inline bool SubmitKey(radio::ReceiverController& rx, int receiver::Request::*part, int by) {
    receiver::Request r;
    r.origin = receiver::Origin::Keys;
    r.*part = by;
    return rx.Submit(r);
}
inline bool TuneKey(radio::ReceiverController& rx, int steps) {
    return SubmitKey(rx, &receiver::Request::tuneSteps, steps);
}
inline bool VolumeKey(radio::ReceiverController& rx, int notches) {
    return SubmitKey(rx, &receiver::Request::volumeChange, notches);
}
inline bool StepKey(radio::ReceiverController& rx, int by) {
    return SubmitKey(rx, &receiver::Request::stepChange, by);
}

}  // namespace testsupport
