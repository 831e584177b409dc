#pragma once
// The receiver's filter table, the audio attenuation table and the mode codes.
// These tables are shared by the settings file, the front panel, the memories and
// the sweep. Every lookup goes through an accessor that never reads outside a table:
// a filter number outside 0..34 is treated as 0 (no filter, bandwidth 0) and a
// volume outside 0..63 is clamped into range.
#include <cstdint>

namespace radiolink {

// One row of the filter table: the text the operator sees (NUL-padded), the
// bandwidth in Hz and the receiver's filter code (the low byte is sent with 'W').
struct filter {
    char text[10];
    uint16_t bandwidth;
    uint16_t code;
};

constexpr int kFilterRows = 35;  // row 0 is "no filter", rows 1..34 are the receiver's
constexpr int kVolumeLevels = 64;

extern const filter MasterFilterList_TXOstrel[kFilterRows];
extern const uint8_t VolumeTable[kVolumeLevels];

// A filter number as the tables accept it: n itself when 0 <= n <= 34, else 0.
int SafeFilterNumber(int filterNumber);
// The row for a filter number; numbers outside the table give row 0.
const filter& FilterRow(int filterNumber);
// The low byte of the row's code, as sent with 'W'.
uint8_t FilterCode(int filterNumber);

// Bandwidth in Hz derived from the row's text: the leading number is Hz when it is
// 10 or more, kHz otherwise. Equals the bandwidth column for every row; 0 for row 0
// and for numbers outside the table.
int FilterBandwidth(int filterNumber);

// Exact (case- and blank-sensitive) match against the texts of rows 1..34; the first
// matching row number, or 0. A null pointer gives 0.
int FilterTextToFilterNumber(const char* text);

// Finds the first '.' among the first 9 characters of text (stopping at a NUL) and
// returns its position, 255 when there is none. When the point is at position 2
// ("%09.6f" of a frequency below 100 MHz) it writes 7 characters to digits: the two
// digits before the point and the first five after it (not NUL-terminated; a text
// that ends early is padded with '0'). digits must hold at least 7 characters. At any
// other position digits is left untouched.
int parse_radio_freq(const char* text, char* digits);

// Volume clamped to 0..63.
int ClampVolume(int volume);
// The attenuation byte sent with 'V' and 'A': 63 - VolumeTable[ClampVolume(volume)].
uint8_t VolumeAttenuation(int volume);

// Mode codes: '0' AM, '1' USB, '2' LSB, '3' CW, '4' FM, '5' RTTY, '6' SAM.
constexpr int kModeCount = 7;
// "AM" .. "SAM" for '0'..'6'; "" for any other character.
const char* ModeName(char mode);
// '0'..'6' for an exact name "AM" .. "SAM"; '\0' for anything else (or null).
char ModeFromName(const char* name);
// The character sent with 'M': RTTY and SAM run on the receiver's LSB ('2'), the
// other receiver modes are sent as they are. A character outside '0'..'6' is tuned
// as AM, so it is sent as AM ('0') too.
char ReceiverModeCharacter(char mode);

}  // namespace radiolink
