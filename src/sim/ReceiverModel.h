#pragma once
// The virtual receiver's behaviour on the wire, free of any transport: bytes of the
// command set go in one at a time, reply bytes come out.
#include <cstdint>
#include <random>
#include <string>

#include "sim/SimulatedBand.h"

namespace sim {

// What the receiver has been told, and how much it has heard.
struct ReceiverSettings {
    // From the last tuning command.
    double centreMHz = 15.0;
    int bfoOffsetHz = 0;
    uint16_t coarseWord = 0;
    uint16_t fineWord = 0;
    uint16_t bfoWord = 0;
    // From the last filter command; the power-up filter is the 6 kHz one (code 0).
    int filterCode = 0;
    int bandwidthHz = 6000;
    char mode = '0';  // '0' AM, '1' USB, '2' LSB, '3' CW, '4' FM
    char agc = '2';   // '1' slow, '2' medium, '3' fast
    // Attenuation steps, 0 (loudest) to 63 (silent).
    int volumeAttenuation = 63;
    int lineAttenuation = 63;

    // Counters since power-up.
    uint64_t commands = 0;         // well-formed commands carried out
    uint64_t tuneCommands = 0;     // of which 'N'
    uint64_t signalRequests = 0;   // of which "X\r"
    uint64_t versionRequests = 0;  // of which "?\r"
    uint64_t rejectedValues = 0;   // well-formed commands with a value it does not know
    uint64_t discardedBytes = 0;   // bytes of garbage and broken commands
};

class ReceiverModel {
  public:
    static constexpr char kBanner[] = "VARNEL DSP READY\r";
    static constexpr char kVersion[] = "VARNEL VER 1.0 SIM\r";

    explicit ReceiverModel(SimulatedBand band = SimulatedBand::standard(), uint32_t seed = 1);

    // Takes one byte from the line; the bytes of any reply are appended to reply.
    // A receiver without power ignores everything.
    void consume(uint8_t byte, std::string& reply);

    // Power on: settings back to their power-up values, and the banner to send.
    std::string powerOn();
    void powerOff();
    // The line went away (the other side closed the port): a half-received command
    // is forgotten.
    void resetLine() { m_stage = Stage::Idle; }
    bool powered() const { return m_powered; }

    const ReceiverSettings& settings() const { return m_settings; }
    const SimulatedBand& band() const { return m_band; }
    void setBand(SimulatedBand band) { m_band = std::move(band); }
    void reseed(uint32_t seed) { m_rng.seed(seed); }

    // The bytes of the last well-formed command carried out (letter, parameters and
    // carriage return); empty before the first.
    const std::string& lastCommand() const { return m_lastCommand; }

    // The raw reading an "X\r" would get now.
    int16_t currentReading();

    // Number of parameter bytes after a command letter, or -1 for an unknown letter.
    static int parameterCount(uint8_t letter);

  private:
    enum class Stage { Idle, Parameters, Terminator, Skipping };

    void execute(std::string& reply);
    void discard(uint64_t bytes);

    SimulatedBand m_band;
    std::mt19937 m_rng;
    ReceiverSettings m_settings;
    bool m_powered = true;

    Stage m_stage = Stage::Idle;
    uint8_t m_letter = 0;
    uint8_t m_params[6] = {};
    int m_have = 0;
    int m_need = 0;
    std::string m_lastCommand;
};

}  // namespace sim
