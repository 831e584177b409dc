/*
 * Checks the lookup tables behind the commands: filters, volume attenuation, mode names and
 * characters, and the splitting of a frequency text into digits. The loops compare the functions
 * with the tables row by row, and fixed values pin down single rows. Much of the rest is about bad
 * input, which has to end in a defined fallback such as row 0, the nearest volume level, '\0' or
 * 255.
 */
#include "receiver/protocol/FilterTable.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

using namespace radiolink;

namespace {

TEST(FilterTable, BandwidthFromTheTextMatchesTheColumnForEveryRow) {
    for (int i = 0; i < kFilterRows; ++i) {
        EXPECT_EQ(FilterBandwidth(i), MasterFilterList_TXOstrel[i].bandwidth) << i;
    }
    EXPECT_EQ(FilterBandwidth(0), 0);
    EXPECT_EQ(FilterBandwidth(25), 1050);  // "1.050 kHz": 1049.99.. rounds, not truncates
    EXPECT_EQ(FilterBandwidth(21), 1650);
}

TEST(FilterTable, TextRoundTripsForEveryRowAndIsExact) {
    // Starts at 1 because 0 is also the answer for a text that is not found. The round trip would
    // fail as well if two rows shared a text.
    for (int i = 1; i < kFilterRows; ++i) {
        EXPECT_EQ(FilterTextToFilterNumber(MasterFilterList_TXOstrel[i].text), i) << i;
    }
    EXPECT_EQ(FilterTextToFilterNumber("8.0 kHz"), 0);  // row 1 ends in a blank
    EXPECT_EQ(FilterTextToFilterNumber("8.0 kHz "), 1);
    EXPECT_EQ(FilterTextToFilterNumber("6.0 KHZ"), 0);
    EXPECT_EQ(FilterTextToFilterNumber("6.0 kHz "), 0);
    EXPECT_EQ(FilterTextToFilterNumber(""), 0);
    EXPECT_EQ(FilterTextToFilterNumber(nullptr), 0);
}

TEST(FilterTable, NumbersOutsideTheTableReadRowZero) {
    // 34 is the last valid number, so 35 is the first one past the end.
    for (int bad : {-1, 35, 36, 255, 1000, -32768, 32767, 65535}) {
        EXPECT_EQ(SafeFilterNumber(bad), 0) << bad;
        // Compares addresses: the fallback is the table's own first row, not a copy of it.
        EXPECT_EQ(&FilterRow(bad), &MasterFilterList_TXOstrel[0]) << bad;
        EXPECT_EQ(FilterBandwidth(bad), 0) << bad;
        EXPECT_EQ(FilterCode(bad), 0) << bad;
    }
    EXPECT_EQ(SafeFilterNumber(34), 34);
    EXPECT_EQ(FilterCode(1), 33);
    EXPECT_EQ(FilterCode(34), 32);
}

TEST(VolumeTable, AttenuationIsSixtyThreeMinusTheLevelAndVolumesAreClamped) {
    EXPECT_EQ(VolumeAttenuation(0), 63);
    // The table is a curve, not the level itself: 63 - 17 means that level 20 is stored as 46.
    EXPECT_EQ(VolumeAttenuation(20), 17);
    EXPECT_EQ(VolumeAttenuation(63), 0);
    for (int v = 0; v < kVolumeLevels; ++v) {
        EXPECT_EQ(VolumeAttenuation(v), 63 - VolumeTable[v]);
        if (v > 0) {
            EXPECT_LE(VolumeAttenuation(v), VolumeAttenuation(v - 1));  // louder or equal
        }
    }
    EXPECT_EQ(VolumeAttenuation(-1), VolumeAttenuation(0));
    EXPECT_EQ(VolumeAttenuation(-32768), VolumeAttenuation(0));
    EXPECT_EQ(VolumeAttenuation(64), VolumeAttenuation(63));
    EXPECT_EQ(VolumeAttenuation(1000), VolumeAttenuation(63));
}

TEST(ModeTable, NamesAndReceiverCharacters) {
    struct Row {
        char code;
        const char* name;
        char sent;
    };
    // RTTY and SAM share the character '2' with LSB, so the mode cannot be recovered from what was
    // sent.
    const Row rows[] = {{'0', "AM", '0'}, {'1', "USB", '1'},  {'2', "LSB", '2'}, {'3', "CW", '3'},
                        {'4', "FM", '4'}, {'5', "RTTY", '2'}, {'6', "SAM", '2'}};
    for (const Row& r : rows) {
        EXPECT_STREQ(ModeName(r.code), r.name);
        EXPECT_EQ(ModeFromName(r.name), r.code);
        EXPECT_EQ(ReceiverModeCharacter(r.code), r.sent);
    }
    EXPECT_STREQ(ModeName('7'), "");
    EXPECT_EQ(ModeFromName("am"), '\0');
    EXPECT_EQ(ModeFromName("AMX"), '\0');
    EXPECT_EQ(ModeFromName(nullptr), '\0');
    // Unknown characters are tuned as AM and so selected as AM.
    EXPECT_EQ(ReceiverModeCharacter('\0'), '0');
    EXPECT_EQ(ReceiverModeCharacter('9'), '0');
}

TEST(ParseRadioFreq, PointPositionAndTenHertzDigits) {
    char digits[8] = "-------";
    // The result is the index of the point. The digits are the two before it and five after it,
    // down to 10 Hz, so the sixth decimal is dropped.
    EXPECT_EQ(parse_radio_freq("07.100000", digits), 2);
    EXPECT_EQ(std::string(digits, 7), "0710000");
    EXPECT_EQ(parse_radio_freq("14.195670", digits), 2);
    EXPECT_EQ(std::string(digits, 7), "1419567");

    char untouched[8] = "-------";
    EXPECT_EQ(parse_radio_freq("123456789.5", untouched), 255);  // point beyond 9 characters
    // A point at index 3 is reported, but the digits are left alone, as the check of the buffer
    // below shows.
    EXPECT_EQ(parse_radio_freq("100.000000", untouched), 3);
    EXPECT_EQ(parse_radio_freq("", untouched), 255);
    EXPECT_EQ(parse_radio_freq(nullptr, untouched), 255);
    EXPECT_EQ(std::string(untouched, 7), "-------");

    // A short text never reads past its end.
    const char shortText[] = {'0', '7', '.', '1', '\0'};
    // The buffer still holds 1419567 from above, so the zeros prove that missing decimals are
    // filled in.
    EXPECT_EQ(parse_radio_freq(shortText, digits), 2);
    EXPECT_EQ(std::string(digits, 7), "0710000");
}

}  // namespace
