/*
 * Holds the built-in band registers and finds, writes and names registers by their row number.
 * FindHamBand turns a frequency into a row, StoreBandRegister writes the operator's settings into
 * a row, and UpdateHamBandRegisters joins the two and keeps the current band in the receiver
 * state. The table being changed belongs to the caller. The button list and constants such as
 * kGeneralBand refer to rows by position, so moving a row means changing them too.
 */
#include "services/settings/HamBands.h"

namespace {

// clang-format off
const HamBandTable kBuiltIn = {{
    {"160 Meters CW",   1.8,    1.84,   1.8,    0, '3', 34, 255},
    {"80 Meters CW",    3.5,    3.75,   3.5,    0, '3', 34, 255},
    {"40 Meters CW",    7,      7.15,   7,      0, '3', 34, 255},
    {"30 Meters CW",    10.1,   10.15,  10.1,   0, '3', 34, 255},
    {"20 Meters CW",    14,     14.15,  14,     0, '3', 34, 255},
    {"17 Meters CW",    18.068, 18.11,  18.068, 0, '3', 34, 255},
    {"15 Meters CW",    21,     21.2,   21,     0, '3', 34, 255},
    {"12 Meters CW",    24.89,  24.93,  24.89,  0, '3', 34, 255},
    {"10 Meters CW",    28,     28.3,   28,     0, '3', 34, 255},
    {"6 Meters SSB",    50,     54,     50.125, 0, '1', 17, 13},
    {"160 Meters SSB",  1.84,   2,      1.84,   0, '2', 17, 255},
    {"80 Meters SSB",   3.75,   4,      3.8,    0, '2', 17, 255},
    {"40 Meters SSB",   7.15,   7.3,    7.2,    0, '2', 17, 255},
    {"20 Meters SSB",   14.15,  14.35,  14.195, 0, '1', 17, 255},
    {"17 Meters SSB",   18.11,  18.168, 18.12,  0, '1', 17, 255},
    {"15 Meters SSB",   21.2,   21.45,  21.25,  0, '1', 17, 255},
    {"12 Meters SSB",   24.93,  24.99,  24.94,  0, '1', 17, 255},
    {"10 Meters SSB",   28.3,   28.7,   28.495, 0, '1', 17, 255},
    {"10 Meters FM",    29,     29.7,   28.6,   0, '4', 17, 255},
    {"2 Meters",        144,    148,    144.11, 0, '1', 17, 13},
    {"60 Meters",       4.75,   5.1,    4.75,   0, '0', 2,  255},
    {"49 Meters",       5.9,    6.2,    5.96,   0, '0', 2,  255},
    {"41 Meters",       7.31,   7.55,   7.31,   0, '0', 2,  255},
    {"31 Meters",       9.4,    9.9,    9.4,    0, '0', 2,  255},
    {"25 Meters",       11.6,   12.1,   11.5,   0, '0', 2,  255},
    {"22 Meters",       13.57,  13.87,  13.5,   0, '0', 2,  255},
    {"19 Meters",       15.1,   15.8,   15.05,  0, '0', 2,  255},
    {"16 Meters",       17.48,  17.9,   17.6,   0, '0', 2,  255},
    {"13 Meters",       21.455, 21.85,  21.455, 0, '0', 2,  255},
    {"11 Meters",       25.6,   26.1,   25.6,   0, '0', 2,  255},
    {"AM BrdCst",       0.53,   1.705,  1.03,   0, '0', 2,  255},
    {"SCRATCH PAD",     0,      0,      14.01,  0, '3', 34, 255},
    {"GEN BAND",        0,      150,    8.01,   0, '0', 34, 255},
}};
// clang-format on

constexpr double kBandEdgeTolerance = 0.0000001;  // MHz

}  // namespace

const HamBandTable& BuiltInHamBands() {
    return kBuiltIn;
}

// Table order decides between overlapping rows. GEN BAND spans the others and comes last, so it
// catches what the named bands leave: 7.2 gives row 12, while 7.305, between 40 Meters SSB and 41
// Meters, gives row 32.
int FindHamBand(const HamBandTable& HamBands, double freq) {
    for (int i = 0; i < kHamBandCount; ++i) {
        const Bands& b = HamBands[static_cast<size_t>(i)];
        // The tolerance puts a shared edge in the upper band despite rounding: 1.84 is refused by
        // row 0 and found in row 10. A NaN fails both comparisons and so matches no row.
        if (b.LowEdge <= freq && freq < b.HighEdge - kBandEdgeTolerance)
            return i;
    }
    return -1;
}

int StoreBandRegister(HamBandTable& HamBands, int band, double freq, double vfoBFreq, char mode,
                      int16_t filter) {
    // A negative band asks for the search by frequency; one of 33 or more is refused, which keeps
    // the index inside the table. A band given outright is not checked against freq, so a register
    // such as SCRATCH PAD, which the search never finds, can still be written.
    const int i = band >= 0 ? (band < kHamBandCount ? band : -1) : FindHamBand(HamBands, freq);
    if (i < 0) {
        return -1;
    }
    Bands& b = HamBands[static_cast<size_t>(i)];
    b.Frequency = freq;
    b.OppFrequency = vfoBFreq;
    b.Mode = mode;
    b.Filter = filter;
    return i;
}

bool UpdateHamBandRegisters(HamBandTable& HamBands, ReceiverState& state, double freq, bool store) {
    // Taken before the update, so that the return value reports a change of band and not merely
    // that a band was found.
    const int16_t previous = state.g_current_band;
    const int i = FindHamBand(HamBands, freq);
    if (i >= 0) {
        if (store) {
            // Passes the row already found, which spares a second search.
            StoreBandRegister(HamBands, i, freq, state.SplitMode ? state.Opp_radio_freq : 0.0,
                              state.Mode, state.m_FilterNumber);
        }
        // Set whether or not store is on, so tuning without storing still moves the current band.
        state.g_current_band = static_cast<int16_t>(i);
    }
    return state.g_current_band != previous;
}

// Each number is a row of the band table, listed in panel order and not in row order: Medium wave,
// row 30, follows row 8.
const BandButton kBandButtons[kBandButtonCount] = {
    {0, "160 m CW"},
    {1, "80 m CW"},
    {2, "40 m CW"},
    {3, "30 m CW"},
    {4, "20 m CW"},
    {5, "17 m CW"},
    {6, "15 m CW"},
    {7, "12 m CW"},
    {8, "10 m CW"},
    {30, "Medium wave"},
    {10, "160 m SSB"},
    {11, "80 m SSB"},
    {12, "40 m SSB"},
    {13, "20 m SSB"},
    {14, "17 m SSB"},
    {15, "15 m SSB"},
    {16, "12 m SSB"},
    {17, "10 m SSB"},
    {9, "6 m SSB"},
    {19, "2 m"},
    {20, "60 m broadcast"},
    {21, "49 m broadcast"},
    {22, "41 m broadcast"},
    {23, "31 m broadcast"},
    {24, "25 m broadcast"},
    {25, "22 m broadcast"},
    {26, "19 m broadcast"},
    {27, "16 m broadcast"},
    {28, "13 m broadcast"},
    {29, "11 m broadcast"},
    {kGeneralBand, "General coverage"},
};

// Searches by register number, since a button's place in the list differs from it. Rows 18 (10
// Meters FM) and 31 (SCRATCH PAD) have no button and give null, so callers must test the result.
const char* BandButtonName(int band) {
    for (const BandButton& b : kBandButtons) {
        if (b.band == band) {
            return b.name;
        }
    }
    return nullptr;
}
