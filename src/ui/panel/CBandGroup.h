#pragma once
// The band buttons, the band registers they recall and store, the scratch pad and
// band bottom.
#include "ui/panel/CPanelGroup.h"

class CBandGroup : public CPanelGroup {
  public:
    explicit CBandGroup(CSwlPanel& panel);
    bool Run(ControlId id) override;

    // A band button or the scratch pad's recall: stores what the panel shows in the
    // register of the band it lies in, then asks the receiver to recall register index
    // (frequency, mode with its presets, filter); a band button's band becomes the
    // current one.
    void RecallRegister(int index);
    // Stores freq, VFO A's mode and filter (and VFO B with split on) in the register
    // of the band freq lies in.
    void UpdateHamBandRegisters(double freq);
    // Releases the band buttons and lights the one of the current band.
    void ClearBandButtons();
    void StoreScratchPad();
    void RecallScratchPad();
    // VFO A to the lower edge of the current band (not the scratch pad or GEN).
    void BandBottom();
};
