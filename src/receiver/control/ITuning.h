#pragma once
// The one way to ask the receiver for a change, whoever asks: the front panel, the
// keys, a recalled memory, a band button, another program's exchange file, a network
// client, a time station, a sweep point. The receiver side applies its rules (the
// band registers, the sweep's guards, the station readout), builds the commands and
// tells every view what changed. Each request returns false when the receiver cannot
// take it yet (it has not been initialised).
namespace radio {

class ITuning {
  public:
    virtual ~ITuning() = default;

    // VFO A to freqMHz. With storeLeftBand the band register of the band being left
    // remembers where it was (a typed or requested frequency; not a knob step).
    virtual bool Tune(double freqMHz, bool storeLeftBand) = 0;
    // VFO B is only remembered; the receiver has one tuner.
    virtual bool TuneVfoB(double freqMHz) = 0;
    // The mode as a recalled memory's goes in (without the mode's step and filter
    // presets); filterNumber 0 keeps the filter.
    virtual bool SetModeAndFilter(char mode, int filterNumber) = 0;
    virtual bool SetVfoBModeAndFilter(char mode, int filterNumber) = 0;
    virtual bool SetVolume(int volume) = 0;
    virtual bool SetMuted(bool on) = 0;
};

}  // namespace radio
