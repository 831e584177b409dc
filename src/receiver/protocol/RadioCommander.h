#pragma once
// The receiver's command operations on a ReceiverState: each operation reads the state
// at the moment it is called, builds the command and hands it whole to the send sink
// (the main window's SendToRadio). Callers assign the state first, then call.
#include <cstdint>
#include <functional>

#include "receiver/model/IReceiverControl.h"
#include "receiver/model/ReceiverState.h"
#include "receiver/protocol/RadioCommands.h"

namespace radiolink {

class RadioCommander : public IReceiverControl {
  public:
    using SendSink = std::function<void(const uint8_t* bytes, int count)>;
    using Hook = std::function<void()>;

    RadioCommander(ReceiverState& state, SendSink sink);

    // Called at the start of every SetRadioFrequencies (the sweep panel's indicator).
    void setBeforeTuneHook(Hook hook) { beforeTune_ = std::move(hook); }
    // Called after the tuning command has been sent, but only while no sweep is
    // running (m_bSweepActive 0): the band register and memory-cell bookkeeping.
    void setAfterTuneHook(Hook hook) { afterTune_ = std::move(hook); }
    // The main window's MuteAudio; SetRadioVolume calls it first while MuteStatus is 1.
    // It must clear MuteStatus before sending the restored volume.
    void setMuteToggleHook(Hook hook) { muteToggle_ = std::move(hook); }

    // Tuning command from the current state, then the after-tune hook outside a sweep.
    void SetRadioFrequencies() override;
    // m_FilterNumber = filterNumber (a number outside 0..34 is stored as 0), tuning
    // command, then 'W'.
    void SetFilter(int filterNumber) override;
    // 'M' with the receiver mode character for mode. Mode is not changed here;
    // transmitMode belongs to the companion transceiver and is ignored.
    void SetMode(char mode, char transmitMode = 0) override;
    // Stores agc in AgcMode and sends 'G'.
    void SetAgcMode(char agc) override;
    // While muted first calls the mute-toggle hook (which un-mutes), then sends 'V'.
    // Volume is not stored; callers do that.
    void SetRadioVolume(int volume) override;
    // Sends 'A'; no mute check.
    void SetAuxCodecVolume(int level) override;
    // A sweep's measuring point: the tuning command for radio_freq as the receiver
    // measures, in AM and without the operator's RIT and PBT (it then hears exactly the
    // frequency that is plotted). The state keeps the operator's mode and offsets; no
    // hook is called.
    void SetMeasuringFrequency();
    // 'W' alone for filter n (a number outside 0..34 as 0): a measuring origin's filter,
    // sent after its own tuning command; m_FilterNumber is not changed.
    void SelectFilterOnly(int filterNumber);
    // m_SMeterHoldOff = 1, then "X\r".
    void SMeterTrigger();
    // "?\r".
    void GetDSPVersion();

    // The sends of the receiver initialisation, in order: version request, mode
    // command twice, SetFilter(m_FilterNumber), SetAuxCodecVolume(g_line),
    // afterLine, SetRadioVolume(Volume), afterVolume. The hooks let the caller move
    // the panel's line slider and volume control at the right moment.
    void SendInitializationSequence(const Hook& afterLine = {}, const Hook& afterVolume = {});

    ReceiverState& state() { return state_; }

  private:
    void send(const RadioCommand& command);

    ReceiverState& state_;
    SendSink sink_;
    Hook beforeTune_;
    Hook afterTune_;
    Hook muteToggle_;
};

}  // namespace radiolink
