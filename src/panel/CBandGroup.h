#pragma once
// The band buttons, the band registers they recall and store, the scratch pad and
// band bottom.
#include "panel/CPanelGroup.h"

class CBandGroup : public CPanelGroup {
  public:
    explicit CBandGroup(CSwlPanel& panel);
    bool Run(ControlId id) override;

    // A band button: reports the band, lights its button and recalls its register.
    void SelectBand(int index);
    // Stores VFO A in the register of the band freq lies in, then tunes VFO A to the
    // register's frequency, mode (with its presets) and filter; notifies.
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
