#pragma once
// What the network control protocol needs of the program: the receiver's state to
// answer from and the operator operations to change it with. The main window provides
// it; tests use a fake.
#include <cstdint>
#include <optional>
#include <string>

namespace net {

// The panel's two VFOs: A is the one the receiver is tuned to, B the second one.
enum class Vfo { A, B };

class IRigHost {
  public:
    virtual ~IRigHost() = default;

    virtual double FrequencyMHz(Vfo vfo) const = 0;
    // '0' AM .. '6' SAM.
    virtual char Mode(Vfo vfo) const = 0;
    // 0..34 (0: none).
    virtual int FilterNumber(Vfo vfo) const = 0;
    // The meter's logarithmic signal level (256 per doubling, 2304 is S9).
    virtual int32_t SignalLevel() const = 0;
    // Milliseconds since that level was read from the receiver; nothing before the
    // first reading.
    virtual std::optional<int64_t> SignalAgeMs() const = 0;
    // The receiver is there: its line is open and it answers the signal requests.
    virtual bool Answering() const = 0;
    // 0..63.
    virtual int Volume() const = 0;
    virtual bool Muted() const = 0;
    // One line naming the receiver and the program.
    virtual std::string Identification() const = 0;

    // The operator changes. Each returns false when the receiver cannot take it now
    // (it has not been initialised yet); the values have been checked already.
    virtual bool Tune(Vfo vfo, double freqMHz) = 0;
    // filterNumber 0 keeps the filter.
    virtual bool SetModeAndFilter(Vfo vfo, char mode, int filterNumber) = 0;
    virtual bool SetVolume(int volume) = 0;
    virtual bool SetMuted(bool on) = 0;
};

}  // namespace net
