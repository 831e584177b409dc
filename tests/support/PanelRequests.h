#pragma once
// The front panel's requests as its controls build them (origin panel), for tests that
// act as the panel without one.
#include "receiver/model/Request.h"

namespace fromPanel {

inline receiver::Request Panel() {
    receiver::Request r;
    r.origin = receiver::Origin::Panel;
    return r;
}
// The knob, the dial or a typed VFO A frequency (MHz).
inline receiver::Request Frequency(double freq) {
    receiver::Request r = Panel();
    r.vfoAFreq = freq;
    return r;
}
// A mode button: the mode with its presets.
inline receiver::Request Mode(char code) {
    receiver::Request r = Panel();
    r.chooseMode = code;
    return r;
}
inline receiver::Request Band(int band) {
    receiver::Request r = Panel();
    r.band = band;
    return r;
}
inline receiver::Request Step(double step) {
    receiver::Request r = Panel();
    r.step = step;
    return r;
}
inline receiver::Request Filter(int filterNumber) {
    receiver::Request r = Panel();
    r.filter = filterNumber;
    return r;
}
inline receiver::Request Agc(char agc) {
    receiver::Request r = Panel();
    r.agc = agc;
    return r;
}
// A / B, A = B or a typed VFO B frequency.
inline receiver::Request Vfos(const receiver::Vfos& vfos) {
    receiver::Request r = Panel();
    r.vfos = vfos;
    return r;
}
inline receiver::Request Split(bool on) {
    receiver::Request r = Panel();
    r.split = on;
    return r;
}
inline receiver::Request Volume(int volume) {
    receiver::Request r = Panel();
    r.volume = volume;
    return r;
}
inline receiver::Request LineLevel(int level) {
    receiver::Request r = Panel();
    r.lineLevel = level;
    return r;
}
inline receiver::Request Offsets(const receiver::Offsets& offsets) {
    receiver::Request r = Panel();
    r.offsets = offsets;
    return r;
}

}  // namespace fromPanel
