/*
 * Turns the network protocol's text and codes into the receiver's values and back, keeping no
 * state between calls. Number parsing checks the form of the whole text and writes the caller's
 * variable only on success. Modes go through one table in both directions, and filter widths
 * through a search of the receiver's filter table. Both volume directions read the same volume
 * table, so a level that was handed out and is sent back finds an equal entry again.
 */
#include "services/network/RigctlValues.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/text/CNumbers.h"
#include "receiver/protocol/FilterTable.h"

namespace net {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Skips a run of digits from i; returns how many there were.
size_t Digits(std::string_view t, size_t& i) {
    const size_t start = i;
    while (i < t.size() && IsDigit(t[i])) {
        ++i;
    }
    return i - start;
}

// One row holds a mode's code, protocol name and bit, so the three lookups below cannot disagree.
// A mode without a row gets "", '\0' or 0 from them.
constexpr struct {
    char mode;
    const char* name;
    unsigned bit;
} kModes[] = {
    {'0', "AM", 0x1},  {'1', "USB", 0x4},   {'2', "LSB", 0x8},   {'3', "CW", 0x2},
    {'4', "FM", 0x20}, {'5', "RTTY", 0x10}, {'6', "AMS", 0x200},
};

}  // namespace

bool ParseStrictDouble(std::string_view t, double& value) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        ++i;
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // "+" have none and fail.
    size_t mantissa = Digits(t, i);
    if (i < t.size() && t[i] == '.') {
        ++i;
        mantissa += Digits(t, i);
    }
    if (mantissa == 0) {
        return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            ++i;
        }
        if (Digits(t, i) == 0) {
            return false;
        }
    }
    if (i != t.size()) {
        return false;
    }
    // The form is settled by now; what is left to refuse is size, such as 1e999 converted to
    // infinity.
    const double v = text::c_atof(t);
    if (!std::isfinite(v)) {
        return false;
    }
    value = v;
    return true;
}

bool ParseStrictInt(std::string_view t, int& value) {
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    if (i == t.size()) {
        return false;
    }
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (!IsDigit(t[i])) {
            return false;
        }
        v = v * 10 + (t[i] - '0');
        // One past the largest int is let through because -2147483648 needs it; a positive
        // 2147483648 is refused below, once the sign is applied. Testing after each digit also
        // stops long input before v itself can overflow.
        if (v > static_cast<long long>(std::numeric_limits<int>::max()) + 1) {
            return false;
        }
    }
    v = negative ? -v : v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

std::optional<Vfo> VfoFromProtocolName(std::string_view name, Vfo current) {
    if (name == "VFOA" || name == "Main") {
        return Vfo::A;
    }
    if (name == "VFOB" || name == "Sub") {
        return Vfo::B;
    }
    if (name == "currVFO") {
        return current;
    }
    return std::nullopt;
}

const char* ProtocolModeName(char mode) {
    for (const auto& m : kModes) {
        if (m.mode == mode) {
            return m.name;
        }
    }
    return "";
}

char ModeFromProtocolName(std::string_view name) {
    for (const auto& m : kModes) {
        if (name == m.name) {
            return m.mode;
        }
    }
    return '\0';
}

unsigned ModeBit(char mode) {
    for (const auto& m : kModes) {
        if (m.mode == mode) {
            return m.bit;
        }
    }
    return 0;
}

int NearestFilter(int widthHz) {
    int best = 1;
    long bestDistance = std::numeric_limits<long>::max();
    for (int n = 1; n < radiolink::kFilterRows; ++n) {
        const long distance = std::labs(static_cast<long>(radiolink::FilterBandwidth(n)) - widthHz);
        // The table runs from wide to narrow, so the first of equals is the wider.
        if (distance < bestDistance) {
            best = n;
            bestDistance = distance;
        }
    }
    return best;
}

int NormalPassband(char mode) {
    switch (mode) {
        case '0':  // AM
        case '6':  // synchronous AM
            return 6000;
        case '1':  // USB
        case '2':  // LSB
        case '5':  // RTTY
            return 2400;
        case '3':  // CW
            return 500;
        case '4': {  // FM
            int widest = 0;
            for (int n = 1; n < radiolink::kFilterRows; ++n) {
                widest = std::max(widest, radiolink::FilterBandwidth(n));
            }
            return widest;
        }
        default:
            return 0;
    }
}

double VolumeLevel(int volume) {
    return radiolink::VolumeTable[radiolink::ClampVolume(volume)] / 63.0;
}

int VolumeForLevel(double level, int current) {
    const double target = level * 63.0;
    // Indexes the table unchecked, so v must be a volume in range; current is therefore clamped
    // before it gets here.
    const auto distance = [target](int v) { return std::fabs(radiolink::VolumeTable[v] - target); };
    int best = 0;
    for (int v = 1; v < radiolink::kVolumeLevels; ++v) {
        if (distance(v) < distance(best)) {
            best = v;
        }
    }
    // Level 0.5 aims at 31.5, so table values 31 and 32 would be equally near. Keeping current in
    // such a tie stops a client that repeats a level from moving the volume.
    const int safeCurrent = radiolink::ClampVolume(current);
    return distance(safeCurrent) == distance(best) ? safeCurrent : best;
}

int SignalDbOverS9(int32_t level) {
    // An S unit is 256 steps of the level: 2560 gives 256 * 6 / 256 = 6 dB, 2048 gives -6 and 0
    // gives -54.
    constexpr int32_t kS9 = 2304;
    return static_cast<int>(std::lround((static_cast<double>(level) - kS9) * 6.0 / 256.0));
}

}  // namespace net
