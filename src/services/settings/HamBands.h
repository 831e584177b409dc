#pragma once
// The band registers: 33 fixed frequency ranges, each remembering the last frequency,
// VFO B frequency, mode and filter used inside it, so that a band button returns the
// operator to where they last were. The table is state owned by CMainWin
// (`HamBandTable HamBands = BuiltInHamBands();`); the built-in contents are constant.
#include <array>
#include <cstdint>

#include "receiver/model/ReceiverState.h"

class CProfileStore;

struct Bands {
    char Name[32];        // also the name of the register's settings section
    double LowEdge;       // MHz, inclusive
    double HighEdge;      // MHz, exclusive (less a 1e-7 MHz tolerance)
    double Frequency;     // remembered frequency, MHz
    double OppFrequency;  // remembered VFO B frequency; 0 when split was off
    char Mode;            // remembered mode character; any byte a settings file holds
    int16_t Filter;       // remembered filter number, always 0..34
    int16_t AlcSetting;   // kept with the register, changed by no operation
};

constexpr int kHamBandCount = 33;
constexpr int kScratchPadBand = 31;  // "SCRATCH PAD": both edges 0, never in band
constexpr int kGeneralBand = 32;     // "GEN BAND": 0 to 150 MHz
constexpr int16_t kNoBand = 100;     // g_current_band before any band was found

using HamBandTable = std::array<Bands, kHamBandCount>;

// The front panel's band buttons, in the panel's order (the CW column with medium wave,
// the SSB column with 6 and 2 m, the broadcast column with general coverage): the
// register each recalls and the name a screen reader, or a browser, gives it.
struct BandButton {
    int band;
    const char* name;
};
constexpr int kBandButtonCount = 31;
extern const BandButton kBandButtons[kBandButtonCount];
// The name of the band button that recalls register band; null when none does.
const char* BandButtonName(int band);

// The registers as they start when the settings file does not override them.
const HamBandTable& BuiltInHamBands();

// The in-band test: the first row (in table order) with LowEdge <= freq and
// freq < HighEdge - 1e-7; -1 when no row contains freq (150 MHz and above, below 0,
// or not a number).
int FindHamBand(const HamBandTable& HamBands, double freq);

// The one rule by which a band register is written: the register `band` (0 .. 32), or with
// band -1 the one the in-band test finds for freq, records freq, vfoBFreq (0.0 when
// split is off), mode and filter (AlcSetting untouched). Returns the register written,
// or -1 when none contains freq.
int StoreBandRegister(HamBandTable& HamBands, int band, double freq, double vfoBFreq, char mode,
                      int16_t filter);

// Runs the in-band test on freq. When a row contains it: with store set, records
// freq, the VFO B frequency (only while state.SplitMode is set, else 0.0), state.Mode
// and state.m_FilterNumber in that row (AlcSetting untouched); then sets
// state.g_current_band to the row. When no row contains freq nothing changes.
// Returns true when g_current_band changed: the front panel must then refresh its
// band buttons (CSwlPanel::ClearBandButtons).
bool UpdateHamBandRegisters(HamBandTable& HamBands, ReceiverState& state, double freq, bool store);

// The register sections ("[20 Meters SSB]" with "Frequency", "OppFrequency", "Mode",
// "Filter", "AlcSetting"), read and written in table order. Defaults are the built-in
// values. Reading keeps Mode as the one byte the file's number gives (so "3" is the
// byte 3, which matches no mode name, while "51" is CW). A filter number outside 0..34
// and a frequency that is not a finite number give the row's built-in value, so a
// hand-edited file can never make a recall read outside the filter table. A frequency
// the receiver cannot tune reads as the built-in one as well. The keys are rows of the
// settings table (services/settings/SettingsSchema.cpp).
void ReadBandRegisters(const CProfileStore& store, HamBandTable& HamBands);
void WriteBandRegisters(CProfileStore& store, const HamBandTable& HamBands);
