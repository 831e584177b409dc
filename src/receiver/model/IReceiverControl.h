#pragma once
// The command operations a tuning change needs, as the receiver model sees them. The
// link's RadioCommander implements them; the model itself never builds bytes.
#include <cstdint>

class IReceiverControl {
  public:
    virtual ~IReceiverControl() = default;
    virtual void SetRadioFrequencies() = 0;
    virtual void SetFilter(int filterNumber) = 0;
    virtual void SetMode(char mode, char transmitMode) = 0;
    virtual void SetAgcMode(char agc) = 0;
    virtual void SetRadioVolume(int volume) = 0;
    virtual void SetAuxCodecVolume(int level) = 0;
};
