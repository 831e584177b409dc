/*
 * Converts settings values to and from the text kept in the settings file. Window places use fixed
 * columns: the parsers pick out each number by position, and the formatters write it back at that
 * same position. Mode names go through the radiolink lookups, with CW replacing whatever those
 * don't recognise.
 */
#include "services/settings/SettingsFormats.h"

#include "base/text/CNumbers.h"
#include "receiver/protocol/FilterTable.h"

namespace settingsfmt {

// Masking as unsigned keeps the wrap well defined for negative input too: 40000 becomes -25536.
int16_t ToInt16(int value) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned>(value) & 0xFFFFu));
}

std::string FormatFrequency(double mhz) {
    return text::c_format("%09.6f", mhz);
}

std::string FormatStep(double hz) {
    return text::c_format("%06.0f", hz);
}

std::string FormatInt(int value) {
    return text::c_format("%d", value);
}

char ModeFromSettingsName(std::string_view name) {
    // The lookup takes a C string, and a string_view need not end in a null.
    const std::string n(name);
    const char mode = radiolink::ModeFromName(n.c_str());
    return mode == '\0' ? '3' : mode;
}

std::string SettingsNameOfMode(char mode) {
    const char* name = radiolink::ModeName(mode);
    return (name == nullptr || *name == '\0') ? std::string("CW") : std::string(name);
}

namespace {

// A place is kept within the numbers a field of four characters holds, so that what
// is written reads back the same and never runs into the next field.
int ClampPlace(int v) {
    return v < kLowestPlace ? kLowestPlace : (v > kHighestPlace ? kHighestPlace : v);
}

int FieldAt(std::string_view text, size_t pos) {
    // The size test must come first, since substr throws when pos is past the end.
    return ClampPlace(pos < text.size() ? text::c_atoi(text.substr(pos)) : 0);
}

}  // namespace

std::optional<FrameRect> ParseFrameRect(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    // A short text still gives a rectangle: "0100 0200" yields 100, 200, 0, 0.
    return FrameRect{FieldAt(text, 0), FieldAt(text, 5), FieldAt(text, 10), FieldAt(text, 15)};
}

std::optional<WindowCorner> ParseWindowCorner(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    return WindowCorner{FieldAt(text, 0), FieldAt(text, 5)};
}

std::string FormatFrameRect(const FrameRect& r) {
    return text::c_format("%04d %04d %04d %04d", ClampPlace(r.left), ClampPlace(r.top),
                          ClampPlace(r.right), ClampPlace(r.bottom));
}

std::string FormatWindowCorner(const WindowCorner& c) {
    return text::c_format("%04d %04d", ClampPlace(c.left), ClampPlace(c.top));
}

}  // namespace settingsfmt
