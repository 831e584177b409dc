#pragma once
// The conversions between the protocol's values and the receiver's: strict number
// parsing, VFO and mode names, filter widths, the volume scale and the signal in dB.
// Which frequencies may be tuned is the receiver's one rule, tuning::ReceiverCanTune.
#include <cstdint>
#include <optional>
#include <string_view>

#include "services/network/IRigHost.h"

namespace net {

// A whole decimal number in the C locale: optional sign, digits, optional fraction and
// exponent; nothing before or after it. No "nan", "inf", hexadecimal or overflow.
bool ParseStrictDouble(std::string_view text, double& value);
// An optional sign and digits only, within the range of int.
bool ParseStrictInt(std::string_view text, int& value);

// The VFO a protocol name stands for: "VFOA" and "Main" for A, "VFOB" and "Sub" for B,
// "currVFO" for current; nothing for any other name.
std::optional<Vfo> VfoFromProtocolName(std::string_view name, Vfo current);

// "AM", "USB", "LSB", "CW", "FM", "RTTY" and "AMS" (synchronous AM) for '0'..'6';
// "" for anything else.
const char* ProtocolModeName(char mode);
// The mode code for a protocol name (exact), or '\0'.
char ModeFromProtocolName(std::string_view name);
// The mode bit of the protocol for a mode code (AM 0x1, CW 0x2, USB 0x4, LSB 0x8,
// RTTY 0x10, FM 0x20, AMS 0x200).
unsigned ModeBit(char mode);

// The filter (1..34) whose width is nearest to widthHz; on a tie the wider one.
int NearestFilter(int widthHz);
// The width in Hz of a mode's normal passband, which a passband of 0 asks for: about
// 6 kHz for AM and synchronous AM, 2.4 kHz for the sidebands and RTTY (which the
// receiver demodulates on a sideband), 500 Hz for CW and the widest filter for FM.
int NormalPassband(char mode);

// The volume level 0.0 .. 1.0 of a volume 0..63, read through the volume table.
double VolumeLevel(int volume);
// The volume 0..63 whose level is nearest to level (0.0 .. 1.0); current is kept when
// it is among the nearest, otherwise the lowest of them.
int VolumeForLevel(double level, int current);

// The signal in dB relative to S9 (6 dB an S unit) of the meter's logarithmic level,
// rounded to the nearest whole dB.
int SignalDbOverS9(int32_t level);

}  // namespace net
