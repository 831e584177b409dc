/*
 * Carries out receiver operations by building commands from the shared state and passing them to
 * the sink in call order. The state is held by reference, so it must outlive this object. With an
 * empty sink the commands are dropped, while state changes and hooks still take place.
 */
#include "receiver/protocol/RadioCommander.h"

#include "receiver/protocol/FilterTable.h"

namespace radiolink {

RadioCommander::RadioCommander(ReceiverState& state, SendSink sink)
    : state_(state), sink_(std::move(sink)) {}

void RadioCommander::send(const RadioCommand& command) {
    if (sink_) {
        sink_(command.data(), command.size());
    }
}

void RadioCommander::SetRadioFrequencies() {
    if (beforeTune_) {
        beforeTune_();
    }
    send(TuneCommand(state_));
    if (!state_.m_bSweepActive && afterTune_) {
        afterTune_();
    }
}

void RadioCommander::SetFilter(int filterNumber) {
    // Stored before tuning, so the tuning words are computed from a state that already holds the
    // new filter.
    state_.m_FilterNumber = static_cast<int16_t>(SafeFilterNumber(filterNumber));
    SetRadioFrequencies();
    send(FilterCommand(state_.m_FilterNumber));
}

void RadioCommander::SetMode(char mode, char /*transmitMode*/) {
    send(ModeCommand(mode));
}

void RadioCommander::SetAgcMode(char agc) {
    state_.AgcMode = static_cast<int16_t>(agc);
    send(AgcCommand(agc));
}

void RadioCommander::SetRadioVolume(int volume) {
    // The hook runs before the send, so the volume asked for here goes out after anything the hook
    // itself sends.
    if (state_.MuteStatus == 1 && muteToggle_) {
        muteToggle_();
    }
    send(VolumeCommand(volume));
}

void RadioCommander::SetAuxCodecVolume(int level) {
    send(LineLevelCommand(level));
}

void RadioCommander::SetMeasuringFrequency() {
    ReceiverState measuring = state_;
    measuring.Mode = '0';
    measuring.m_RitActive = 0;
    measuring.m_PbtActive = 0;
    // Sent directly, since SetRadioFrequencies would use the operator's state and run the hooks.
    send(TuneCommand(measuring));
}

void RadioCommander::SelectFilterOnly(int filterNumber) {
    send(FilterCommand(filterNumber));
}

void RadioCommander::SMeterTrigger() {
    // Set before the send; set afterwards, it could overwrite the clearing done by a quick reply.
    state_.m_SMeterHoldOff = 1;
    send(SignalRequestCommand());
}

void RadioCommander::GetDSPVersion() {
    send(VersionRequestCommand());
}

void RadioCommander::SendInitializationSequence(const Hook& afterLine, const Hook& afterVolume) {
    GetDSPVersion();
    SetMode(state_.Mode, state_.Mode);
    SetMode(state_.Mode, state_.Mode);
    SetFilter(state_.m_FilterNumber);
    SetAuxCodecVolume(state_.g_line);
    if (afterLine) {
        afterLine();
    }
    SetRadioVolume(state_.Volume);
    if (afterVolume) {
        afterVolume();
    }
}

}  // namespace radiolink
