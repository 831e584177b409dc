#pragma once
// The value forms of the settings file: numbers read with C rules whatever the desktop
// locale, frequencies "%09.6f", steps "%06.0f", mode names, yes/no texts and window
// locations at fixed character positions.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace settingsfmt {

// The frame rectangle of the main window and the top-left corner of other windows.
struct FrameRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const FrameRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};
struct WindowCorner {
    int left = 0, top = 0;
    bool operator==(const WindowCorner& o) const { return left == o.left && top == o.top; }
};

// A 16-bit variable assigned from atoi: the low 16 bits, as the receiver's variables
// have always taken them.
int16_t ToInt16(int value);

std::string FormatFrequency(double mhz);  // "%09.6f": 14.195000, 07.000000, 144.110000
std::string FormatStep(double hz);        // "%06.0f": 001000
std::string FormatInt(int value);         // "%d"

// Mode names: exact, case-sensitive "AM" .. "SAM"; any other text reads as CW ('3').
char ModeFromSettingsName(std::string_view name);
// The name of a mode character; a character outside '0'..'6' is written as "CW".
std::string SettingsNameOfMode(char mode);

// "VISIBLE" keys count only an exact "TRUE"; "MAXIMIZE" counts anything but "FALSE".
inline bool IsExactlyTrue(std::string_view v) {
    return v == "TRUE";
}
inline bool IsNotFalse(std::string_view v) {
    return v != "FALSE";
}
inline const char* YesNo(bool b) {
    return b ? "TRUE" : "FALSE";
}

// Locations: fields at character positions 0, 5, 10, 15 (main window) or 0, 5 (other
// windows), each read with atoi (a position past the end of the text reads 0). An empty
// text means "use the default placement". Each number is kept within
// kLowestPlace..kHighestPlace, reading and writing, the numbers "%04d" writes in four
// characters: a wider one would shift the fields after it.
constexpr int kLowestPlace = -999;
constexpr int kHighestPlace = 9999;
std::optional<FrameRect> ParseFrameRect(std::string_view text);
std::optional<WindowCorner> ParseWindowCorner(std::string_view text);
std::string FormatFrameRect(const FrameRect& r);        // "%04d %04d %04d %04d"
std::string FormatWindowCorner(const WindowCorner& c);  // "%04d %04d"

}  // namespace settingsfmt
