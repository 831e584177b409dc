/*
 * Builds the receiver's commands as small values that own their bytes, so they can be copied and
 * compared freely. Filter, mode and volume arguments pass through the table accessors, so an
 * out-of-range value still gives a well-formed command; the AGC character goes out as given.
 */
#include "receiver/protocol/RadioCommands.h"

#include <algorithm>
#include <cstring>

#include "receiver/protocol/FilterTable.h"

namespace radiolink {

namespace {
constexpr uint8_t kCR = 0x0D;
uint8_t High(uint16_t w) {
    return static_cast<uint8_t>(w >> 8);
}
uint8_t Low(uint16_t w) {
    return static_cast<uint8_t>(w & 0xFF);
}
}  // namespace

RadioCommand::RadioCommand(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) {
        // Bytes after the eighth are dropped silently. The tuning command, with its letter, three
        // words and CR, fills the array exactly.
        if (count_ < kMaxBytes) {
            bytes_[count_++] = b;
        }
    }
}

bool RadioCommand::operator==(const RadioCommand& o) const {
    // The counts are compared first, so memcmp looks only at bytes in use on both sides.
    return count_ == o.count_ && std::memcmp(bytes_, o.bytes_, static_cast<size_t>(count_)) == 0;
}

RadioCommand TuneCommand(const TuningWords& w) {
    return RadioCommand{'N',         High(w.coarse), Low(w.coarse), High(w.fine),
                        Low(w.fine), High(w.bfo),    Low(w.bfo),    kCR};
}

RadioCommand TuneCommand(const ReceiverState& state) {
    return TuneCommand(ComputeTuningWords(state));
}

RadioCommand FilterCommand(int filterNumber) {
    return RadioCommand{'W', FilterCode(filterNumber), kCR};
}

RadioCommand ModeCommand(char mode) {
    return RadioCommand{'M', static_cast<uint8_t>(ReceiverModeCharacter(mode)), kCR};
}

RadioCommand AgcCommand(char agc) {
    return RadioCommand{'G', static_cast<uint8_t>(agc), kCR};
}

RadioCommand VolumeCommand(int volume) {
    return RadioCommand{'V', 0x00, VolumeAttenuation(volume), kCR};
}

RadioCommand LineLevelCommand(int level) {
    return RadioCommand{'A', 0x00, VolumeAttenuation(level), kCR};
}

RadioCommand SignalRequestCommand() {
    return RadioCommand{'X', kCR};
}

RadioCommand VersionRequestCommand() {
    return RadioCommand{'?', kCR};
}

}  // namespace radiolink
