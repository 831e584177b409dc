#pragma once
// Builders for every command of the receiver's command set. Each returns the exact
// bytes that go on the wire, built from the state or arguments at the moment of the
// call. Framing: command letter, binary parameters (16-bit values high byte first),
// carriage return.
#include <cstdint>
#include <string>

#include "receiver/model/ReceiverState.h"
#include "receiver/protocol/TuningWords.h"

namespace radiolink {

// A complete command of at most 8 bytes.
class RadioCommand {
  public:
    static constexpr int kMaxBytes = 8;

    RadioCommand() = default;
    RadioCommand(std::initializer_list<uint8_t> bytes);

    const uint8_t* data() const { return bytes_; }
    int size() const { return count_; }
    uint8_t operator[](int i) const { return bytes_[i]; }
    std::string toString() const {
        return std::string(reinterpret_cast<const char*>(bytes_), count_);
    }

    bool operator==(const RadioCommand& o) const;
    bool operator!=(const RadioCommand& o) const { return !(*this == o); }

  private:
    uint8_t bytes_[kMaxBytes] = {};
    int count_ = 0;
};

// 'N', coarse, fine, BFO (each high byte first), CR: 8 bytes.
RadioCommand TuneCommand(const TuningWords& words);
RadioCommand TuneCommand(const ReceiverState& state);
// 'W', low byte of the filter's code, CR. Numbers outside the table select row 0.
RadioCommand FilterCommand(int filterNumber);
// 'M', receiver mode character, CR.
RadioCommand ModeCommand(char mode);
// 'G', AGC character ('1' slow, '2' medium, '3' fast), CR.
RadioCommand AgcCommand(char agc);
// 'V', 0x00, attenuation, CR. The volume is clamped to 0..63.
RadioCommand VolumeCommand(int volume);
// 'A', 0x00, attenuation, CR. The level is clamped to 0..63.
RadioCommand LineLevelCommand(int level);
// "X\r"
RadioCommand SignalRequestCommand();
// "?\r"
RadioCommand VersionRequestCommand();

}  // namespace radiolink
