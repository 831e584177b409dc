/*
 * Checks the table of ham band registers and the functions that search, update and store it.
 * FindHamBand turns a frequency into a row number or -1, UpdateHamBandRegisters keeps a receiver
 * state and the table in step, and ReadBandRegisters and WriteBandRegisters carry the registers
 * through a profile store. Each test that changes registers works on its own copy of the built-in
 * table, so the tests do not depend on each other.
 */
#include "services/settings/HamBands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "services/settings/ProfileStore.h"

namespace {

TEST(HamBands, BuiltInTable) {
    const HamBandTable& t = BuiltInHamBands();
    EXPECT_STREQ(t[0].Name, "160 Meters CW");
    EXPECT_STREQ(t[13].Name, "20 Meters SSB");
    EXPECT_EQ(t[13].Frequency, 14.195);
    EXPECT_EQ(t[9].AlcSetting, 13);
    EXPECT_EQ(t[19].Mode, '1');
    EXPECT_STREQ(t[kScratchPadBand].Name, "SCRATCH PAD");
    EXPECT_STREQ(t[kGeneralBand].Name, "GEN BAND");
    EXPECT_EQ(t[kGeneralBand].HighEdge, 150.0);
    for (const Bands& b : t) {
        // The length must stay below the array size, which leaves room for the terminating null.
        EXPECT_LT(std::strlen(b.Name), sizeof b.Name);
        EXPECT_GE(b.Filter, 0);
        EXPECT_LE(b.Filter, 34);
    }
}

TEST(HamBands, InBandTestTakesTheFirstRowWithTolerance) {
    const HamBandTable& t = BuiltInHamBands();
    // Rows can overlap or leave gaps, so the order of the table decides. Just below 1.84 the
    // result passes from row 0 to the general row 32 and then, at 1.84 itself, to row 10. The
    // general row ends before 150.0, and a NaN finds no row.
    const struct {
        double freq;
        int row;
    } cases[] = {
        {1.8, 0},
        {1.8399998, 0},
        {1.84 - 0.5e-7, 32},
        {1.84, 10},
        {7.15, 12},
        {7.1499, 2},
        {14.06, 4},
        {14.2, 13},
        {28.8, 32},
        {29.0, 18},
        {28.6, 17},
        {0.0, 32},
        {0.53, 30},
        {144.11, 19},
        {149.99, 32},
        {150.0, -1},
        {-0.001, -1},
        {1000.0, -1},
        {std::numeric_limits<double>::quiet_NaN(), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindHamBand(t, c.freq), c.row) << c.freq;
}

TEST(HamBands, UpdateRecordsTheBandBeingLeftAndTracksTheNewOne) {
    HamBandTable bands = BuiltInHamBands();
    ReceiverState state;
    state.Mode = '3';
    state.m_FilterNumber = 21;
    state.Opp_radio_freq = 14.07;

    // set_freq: store the band being left.
    EXPECT_TRUE(UpdateHamBandRegisters(bands, state, 14.06, true));
    EXPECT_EQ(state.g_current_band, 4);
    EXPECT_EQ(bands[4].Frequency, 14.06);
    EXPECT_EQ(bands[4].Mode, '3');
    EXPECT_EQ(bands[4].Filter, 21);
    EXPECT_EQ(bands[4].OppFrequency, 0.0);  // split off
    EXPECT_EQ(bands[4].AlcSetting, 255);

    // The new frequency only tracks the band.
    EXPECT_TRUE(UpdateHamBandRegisters(bands, state, 14.2, false));
    EXPECT_EQ(state.g_current_band, 13);
    EXPECT_EQ(bands[13].Frequency, 14.195);
    // False means that the band is still row 13, not that the call failed.
    EXPECT_FALSE(UpdateHamBandRegisters(bands, state, 14.21, false));

    // With split set the VFO B frequency is remembered.
    state.SplitMode = 1;
    // The result only tells whether the band changed: row 13 stays current and false comes back,
    // yet the register is stored.
    EXPECT_FALSE(UpdateHamBandRegisters(bands, state, 14.22, true));
    EXPECT_EQ(bands[13].OppFrequency, 14.07);

    // No row: nothing changes.
    const HamBandTable before = bands;
    EXPECT_FALSE(UpdateHamBandRegisters(bands, state, 151.0, true));
    EXPECT_EQ(state.g_current_band, 13);
    EXPECT_EQ(std::memcmp(&before, &bands, sizeof bands), 0);

    // The scratch pad is never chosen, even at 0 MHz.
    EXPECT_TRUE(UpdateHamBandRegisters(bands, state, 0.0, true));
    EXPECT_EQ(state.g_current_band, kGeneralBand);
    EXPECT_EQ(bands[kScratchPadBand].Frequency, 14.01);
}

TEST(HamBands, RegistersReadFromTheSettingsFile) {
    CProfileStore store;
    store.LoadFromBytes(
        "[20 Meters CW]\nFrequency=14.025\nMode=3\nFilter=99\nAlcSetting=7\n"
        "[40 meters cw]\nMode=51\nFilter=-1\nOppFrequency=7.01\n"
        "[2 Meters]\nMode=307\nFrequency=nan\nFilter=0\n"
        "[GEN BAND]\nFrequency=\n"
        "[20 Meters SSB]\nFrequency=1e9\nOppFrequency=-1\n"
        "[6 Meters SSB]\nFrequency=148.5\nOppFrequency=148\n");
    HamBandTable bands = BuiltInHamBands();
    // Section names match in any case. Mode is a number cut to one byte: 51 is the code of '3',
    // and 307 - 256 = 51 gives the same.
    ReadBandRegisters(store, bands);
    EXPECT_EQ(bands[4].Frequency, 14.025);
    EXPECT_EQ(bands[4].Mode, 3);  // the byte 3, not the CW character
    EXPECT_EQ(bands[4].Filter, 34);
    EXPECT_EQ(bands[4].AlcSetting, 7);
    EXPECT_EQ(bands[2].Mode, '3');
    // A filter of -1 ends at the highest filter, 34, just as 99 does, and not at 0.
    EXPECT_EQ(bands[2].Filter, 34);
    EXPECT_EQ(bands[2].OppFrequency, 7.01);
    EXPECT_EQ(bands[19].Mode, '3');  // one byte of 307
    EXPECT_EQ(bands[19].Frequency, 144.11);
    EXPECT_EQ(bands[19].Filter, 0);
    EXPECT_EQ(bands[kGeneralBand].Frequency, 0.0);  // present but empty reads as 0
    // Frequencies the receiver cannot tune read as the built-in ones.
    EXPECT_EQ(bands[13].Frequency, 14.195);
    EXPECT_EQ(bands[13].OppFrequency, 0.0);
    EXPECT_EQ(bands[9].Frequency, 50.125);
    EXPECT_EQ(bands[9].OppFrequency, 148.0);

    CProfileStore out;
    WriteBandRegisters(out, bands);
    EXPECT_EQ(out.Read("20 Meters CW", "Mode", ""), "3");
    EXPECT_EQ(out.Read("2 Meters", "Frequency", ""), "144.110000");
    HamBandTable again = BuiltInHamBands();
    ReadBandRegisters(out, again);
    // Comparing whole tables byte by byte also covers the fields that are not checked one by one
    // above.
    EXPECT_EQ(std::memcmp(&again, &bands, sizeof bands), 0);
}

}  // namespace
