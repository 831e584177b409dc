/*
 * Turns filter numbers, filter texts, mode codes, volume levels and frequency texts into the
 * values the rest of the receiver code works with, by lookup in constant tables. The filter number
 * is a row index; row 0 is the empty row that both an out-of-range number and an unknown text end
 * at. Bandwidths are worked out from the row texts on first use and kept, while codes are read
 * straight from the row. Apart from that kept table nothing holds state, so the functions can be
 * called in any order.
 */
#include "receiver/protocol/FilterTable.h"

#include <array>
#include <cstring>
#include <string>

#include "base/text/CNumbers.h"

namespace radiolink {

// The row order is the filter number, so inserting or moving a row renumbers the filters. The code
// is a separate column and does not follow the order: row 1 has code 33, row 2 has code 0.
const filter MasterFilterList_TXOstrel[kFilterRows] = {
    {"", 0, 0},
    {"8.0 kHz ", 8000, 33},
    {"6.0 kHz", 6000, 0},
    {"5.7 kHz", 5700, 1},
    {"5.4 kHz", 5400, 2},
    {"5.1 kHz", 5100, 3},
    {"4.8 kHz", 4800, 4},
    {"4.5 kHz", 4500, 5},
    {"4.2 kHz", 4200, 6},
    {"3.9 kHz", 3900, 7},
    {"3.6 kHz", 3600, 8},
    {"3.3 kHz", 3300, 9},
    {"3.0 kHz", 3000, 10},
    {"2.85 kHz", 2850, 11},
    {"2.7 kHz", 2700, 12},
    {"2.55 kHz", 2550, 13},
    {"2.4 kHz", 2400, 14},
    {"2.25 kHz", 2250, 15},
    {"2.10 kHz", 2100, 16},
    {"1.95 kHz", 1950, 17},
    {"1.80 kHz", 1800, 18},
    {"1.650 kHz", 1650, 19},
    {"1.50 kHz", 1500, 20},
    {"1.350 kHz", 1350, 21},
    {"1.200 kHz", 1200, 22},
    {"1.050 kHz", 1050, 23},
    {"900 Hz", 900, 24},
    {"750 Hz", 750, 25},
    {"675 Hz", 675, 26},
    {"600 Hz", 600, 27},
    {"525 Hz", 525, 28},
    {"450 Hz", 450, 29},
    {"375 Hz", 375, 30},
    {"330 Hz", 330, 31},
    {"300 Hz", 300, 32},
};

// Entries must stay within 0 to 63, because VolumeAttenuation subtracts them from 63 and narrows
// the result to a byte.
const uint8_t VolumeTable[kVolumeLevels] = {
    0,  0,  10, 16, 21, 24, 27, 30, 31, 35, 37, 38, 39, 40, 41, 42,  //
    43, 44, 44, 45, 46, 47, 47, 48, 49, 49, 50, 50, 51, 51, 52, 52,  //
    53, 53, 54, 54, 54, 55, 55, 56, 56, 56, 57, 57, 57, 58, 58, 58,  //
    59, 59, 59, 60, 60, 60, 60, 61, 61, 61, 62, 62, 62, 62, 63, 63,
};

int SafeFilterNumber(int filterNumber) {
    return (filterNumber >= 0 && filterNumber < kFilterRows) ? filterNumber : 0;
}

const filter& FilterRow(int filterNumber) {
    return MasterFilterList_TXOstrel[SafeFilterNumber(filterNumber)];
}

uint8_t FilterCode(int filterNumber) {
    return static_cast<uint8_t>(FilterRow(filterNumber).code & 0xFF);
}

namespace {

// The bandwidth is read from the filter's text the way the operator reads it: the
// leading number, in Hz when it is 10 or more, otherwise in kHz.
int BandwidthFromText(const filter& row) {
    const std::string text(row.text, strnlen(row.text, sizeof row.text));
    const double value = text::c_atof(text);
    std::string formatted;
    if (value >= 10.0) {
        formatted = text::c_format("%3.0f", value);
    } else {
        // Two decimals are printed before the fraction is cut, so a product a hair below a whole
        // number rounds up instead of losing 1 Hz; 2.85 becomes "2850.00" and then 2850.
        formatted = text::c_format("%1.2f", value * 1000.0);
        const auto point = formatted.find('.');
        if (point != std::string::npos) {
            formatted.resize(point);
        }
    }
    return text::c_atoi(formatted);
}

const std::array<int, kFilterRows>& BandwidthsFromText() {
    static const std::array<int, kFilterRows> table = [] {
        std::array<int, kFilterRows> t{};
        for (int i = 0; i < kFilterRows; ++i) {
            t[i] = BandwidthFromText(MasterFilterList_TXOstrel[i]);
        }
        return t;
    }();
    return table;
}

struct ModeRow {
    char code;
    const char* name;
    char receiverMode;
};

// Codes 2, 5 and 6 all map to receiver mode '2', so the receiver's character cannot be turned back
// into a mode code.
constexpr ModeRow kModes[kModeCount] = {
    {'0', "AM", '0'}, {'1', "USB", '1'},  {'2', "LSB", '2'}, {'3', "CW", '3'},
    {'4', "FM", '4'}, {'5', "RTTY", '2'}, {'6', "SAM", '2'},
};

}  // namespace

int FilterBandwidth(int filterNumber) {
    return BandwidthsFromText()[SafeFilterNumber(filterNumber)];
}

int FilterTextToFilterNumber(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    for (int i = 1; i < kFilterRows; ++i) {
        const filter& row = MasterFilterList_TXOstrel[i];
        const size_t len = strnlen(row.text, sizeof row.text);
        // The match is exact, trailing blank of row 1 included. text[len] is read only after len
        // characters matched, so it lies within the text.
        if (std::strncmp(text, row.text, len) == 0 && text[len] == '\0') {
            return i;
        }
    }
    return 0;
}

// Returns the index of the first point within nine characters, or 255 for none or a null text.
// Only an index of 2 fills digits, with seven characters and no terminator: "14.25" gives 1425000.
int parse_radio_freq(const char* text, char* digits) {
    if (text == nullptr) {
        return 255;
    }
    int point = 255;
    for (int i = 0; i < 9 && text[i] != '\0'; ++i) {
        if (text[i] == '.') {
            point = i;
            break;
        }
    }
    if (point != 2 || digits == nullptr) {
        return point;
    }
    // Two digits before the point and five after it; stop copying at the text's end.
    const char* src[7] = {text, text + 1, text + 3, text + 4, text + 5, text + 6, text + 7};
    bool ended = false;
    for (int i = 0; i < 7; ++i) {
        // Once the end is seen nothing more is read from the text, and the remaining places become
        // '0'.
        if (!ended && *src[i] == '\0') {
            ended = true;
        }
        digits[i] = ended ? '0' : *src[i];
    }
    return point;
}

int ClampVolume(int volume) {
    return volume < 0 ? 0 : (volume >= kVolumeLevels ? kVolumeLevels - 1 : volume);
}

// Level 10 looks up 37 and gives 26; levels 0 and 1 both give the full 63.
uint8_t VolumeAttenuation(int volume) {
    return static_cast<uint8_t>(63 - VolumeTable[ClampVolume(volume)]);
}

const char* ModeName(char mode) {
    for (const ModeRow& m : kModes) {
        if (m.code == mode) {
            return m.name;
        }
    }
    return "";
}

char ModeFromName(const char* name) {
    if (name == nullptr) {
        return '\0';
    }
    for (const ModeRow& m : kModes) {
        if (std::strcmp(m.name, name) == 0) {
            return m.code;
        }
    }
    return '\0';
}

char ReceiverModeCharacter(char mode) {
    for (const ModeRow& m : kModes) {
        if (m.code == mode) {
            return m.receiverMode;
        }
    }
    // An unknown code falls back to the character AM uses.
    return '0';
}

}  // namespace radiolink
