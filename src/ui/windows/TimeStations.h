#pragma once
// The standard time-signal stations the time dialog tunes with one press.
#include <array>

namespace timestations {

struct Station {
    int id;               // the dialog's button id
    const char* caption;  // the button's text
    double frequency;     // MHz
    int group;            // 0: "WWV/WWVH USA", 1: "CHU CANADA"
};

extern const std::array<Station, 8> kStations;
extern const char* const kGroupTitles[2];

}  // namespace timestations
