/*
 * Turns a stream of single bytes into commands and applies them to a settings structure. consume
 * collects a letter and its parameters stage by stage and calls execute only when the closing
 * carriage return has arrived. execute stores the values and, for 'X' and '?', appends reply
 * bytes; the reading sent for 'X' depends on the frequency and bandwidth stored by earlier
 * commands. Bytes that form no command are counted and skipped up to the next carriage return.
 */
#include "sim/ReceiverModel.h"

#include <algorithm>

#include "sim/FilterCodes.h"
#include "sim/TuningDecoder.h"

namespace sim {

namespace {
constexpr uint8_t kCR = 0x0D;
constexpr int kMaxAttenuation = 63;

// The high byte comes first on the line: 0x01 and 0x2C give 0x012C, which is 300.
uint16_t word(uint8_t high, uint8_t low) {
    return static_cast<uint16_t>(high << 8 | low);
}
}  // namespace

ReceiverModel::ReceiverModel(SimulatedBand band, uint32_t seed)
    : m_band(std::move(band)), m_rng(seed) {}

// consume fills m_params by this count, so no count may exceed that array's 6 bytes. 0 is a valid
// command without parameters, which is why an unknown letter needs -1.
int ReceiverModel::parameterCount(uint8_t letter) {
    switch (letter) {
        case 'N':
            return 6;
        case 'V':
        case 'A':
            return 2;
        case 'W':
        case 'M':
        case 'G':
            return 1;
        case 'X':
        case '?':
            return 0;
        default:
            return -1;
    }
}

void ReceiverModel::discard(uint64_t bytes) {
    m_settings.discardedBytes += bytes;
    m_stage = Stage::Skipping;
}

void ReceiverModel::consume(uint8_t byte, std::string& reply) {
    if (!m_powered)
        return;
    // Parameter bytes are binary and may themselves be 0x0D, so a command's length
    // comes from its letter; only after garbage does a carriage return resynchronise.
    switch (m_stage) {
        case Stage::Idle: {
            if (byte == kCR)
                return;  // an empty line
            const int need = parameterCount(byte);
            if (need < 0) {
                discard(1);
                return;
            }
            m_letter = byte;
            m_need = need;
            m_have = 0;
            m_stage = need == 0 ? Stage::Terminator : Stage::Parameters;
            return;
        }
        case Stage::Parameters:
            m_params[m_have++] = byte;
            if (m_have == m_need)
                m_stage = Stage::Terminator;
            return;
        case Stage::Terminator:
            if (byte != kCR) {
                // Counts the letter, the parameters and the byte found in place of the carriage
                // return: 1 + 6 + 1 = 8 for a broken 'N'. The bytes after it are counted one by
                // one while skipping.
                discard(1 + m_have + 1);
                return;
            }
            m_stage = Stage::Idle;
            execute(reply);
            return;
        case Stage::Skipping:
            // The carriage return that ends the garbage is not itself counted.
            if (byte == kCR)
                m_stage = Stage::Idle;
            else
                ++m_settings.discardedBytes;
            return;
    }
}

void ReceiverModel::execute(std::string& reply) {
    ReceiverSettings& s = m_settings;
    ++s.commands;
    m_lastCommand.assign(1, static_cast<char>(m_letter));
    // The length is given explicitly because a parameter may be a zero byte, which would end a C
    // string early.
    m_lastCommand.append(reinterpret_cast<const char*>(m_params), static_cast<size_t>(m_need));
    m_lastCommand.push_back(static_cast<char>(kCR));
    switch (m_letter) {
        case 'N': {
            s.coarseWord = word(m_params[0], m_params[1]);
            s.fineWord = word(m_params[2], m_params[3]);
            s.bfoWord = word(m_params[4], m_params[5]);
            const DecodedTuning t = decodeTuningWords(s.coarseWord, s.fineWord, s.bfoWord);
            s.centreMHz = t.centreMHz;
            s.bfoOffsetHz = t.bfoOffsetHz;
            ++s.tuneCommands;
            break;
        }
        case 'W': {
            const int bandwidth = bandwidthForFilterCode(m_params[0]);
            // A result of 0 means no filter has this code; the previous filter then stays in force
            // and only the counter changes.
            if (bandwidth > 0) {
                s.filterCode = m_params[0];
                s.bandwidthHz = bandwidth;
            } else {
                ++s.rejectedValues;
            }
            break;
        }
        case 'M':
            if (m_params[0] >= '0' && m_params[0] <= '4')
                s.mode = static_cast<char>(m_params[0]);
            else
                ++s.rejectedValues;
            break;
        case 'G':
            if (m_params[0] >= '1' && m_params[0] <= '3')
                s.agc = static_cast<char>(m_params[0]);
            else
                ++s.rejectedValues;
            break;
        case 'V':
        case 'A': {
            // Too large a value is capped, not rejected: 0x01 and 0x00 make 256, which is stored
            // as 63.
            const int value = std::min<int>(word(m_params[0], m_params[1]), kMaxAttenuation);
            (m_letter == 'V' ? s.volumeAttenuation : s.lineAttenuation) = value;
            break;
        }
        case 'X': {
            ++s.signalRequests;
            // Sent high byte first: a reading of 700 is 0x02BC and goes out as 'X', 0x02, 0xBC and
            // a carriage return.
            const auto raw = static_cast<uint16_t>(currentReading());
            reply.push_back('X');
            reply.push_back(static_cast<char>(raw >> 8));
            reply.push_back(static_cast<char>(raw & 0xFF));
            reply.push_back(static_cast<char>(kCR));
            break;
        }
        case '?':
            ++s.versionRequests;
            reply += kVersion;
            break;
    }
}

// Each call draws from the random generator, so asking for a reading also alters the ones that
// follow.
int16_t ReceiverModel::currentReading() {
    // Volume and mute act on the audio only; the reading is taken before them.
    return m_band.reading(m_settings.centreMHz, m_settings.bandwidthHz, m_rng);
}

// The counters are part of the settings and restart at zero too, while the band, the random
// generator and the last command are kept. The caller has to send the returned banner.
std::string ReceiverModel::powerOn() {
    m_powered = true;
    m_settings = ReceiverSettings{};
    m_stage = Stage::Idle;
    return kBanner;
}

// The settings stay readable while the power is off; powerOn is what resets them.
void ReceiverModel::powerOff() {
    m_powered = false;
    m_stage = Stage::Idle;
}

}  // namespace sim
