/*
 * Holds the stations in button order; a station's group is an index into kGroupTitles, so it must
 * be 0 or 1.
 */
#include "ui/windows/TimeStations.h"

namespace timestations {

const std::array<Station, 8> kStations = {{
    {3232, "2.5 MHz", 2.5, 0},
    {3233, "5 MHz", 5.0, 0},
    {3234, "10 MHz", 10.0, 0},
    {3235, "15 MHz", 15.0, 0},
    {3236, "20 MHz", 20.0, 0},
    {3237, "3.33 MHz", 3.33, 1},
    {3238, "7.335 MHz", 7.335, 1},
    {3239, "14.670 MHz", 14.67, 1},
}};

const char* const kGroupTitles[2] = {"WWV/WWVH USA", "CHU CANADA"};

}  // namespace timestations
