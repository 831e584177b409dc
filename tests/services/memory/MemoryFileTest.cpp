/*
 * Checks that station lists written to memory files and read back come out exact to the byte.
 * Hand-written hex files pin the layout, so a writer and reader that drift together are still
 * caught, while round trips cover odd texts and numbers. Classes and objects share one numbering
 * from 1: list class 1, list 2, station class 3, first station 4; the reference cases build on it.
 * The limit and format error tests also require that a failed call leaves the caller's list or
 * output as it was.
 */
#include "services/memory/MemoryFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MemoryTestUtil.h"

namespace {

// Bytes 0 to 12 describe the list class (FF FF, schema 0, name length 7, CObList), 13 and 14 hold
// the count 1, and 15 to 28 describe the station class with schema 2. The station follows: name,
// m_Reserved, notes, country, language, mode, the frequency as a little-endian double ending in 24
// 40 for 10.0, and the filter. The patch offsets further down count on these positions.
const char* kWwvExample =
    "FF FF 00 00 07 00 43 4F 62 4C 69 73 74 01 00 FF FF 02 00 08 00 43 53 74 61 74 69 6F 6E 03 "
    "57 57 56 00 00 00 00 07 45 6E 67 6C 69 73 68 02 41 4D 00 00 00 00 00 00 24 40 00";
// The list header with a count of 0 and no station class, since a class is described only where
// its first object is stored.
const char* kEmptyList = "FF FF 00 00 07 00 43 4F 62 4C 69 73 74 00 00";

// A failed write is reported without ending the test, so the caller goes on with whatever the
// returned string holds.
std::string Write(const StationList& list, MemoryFileKind kind) {
    std::string out;
    const MemoryFileResult r = WriteMemoryFile(list, kind, out);
    EXPECT_TRUE(r.ok) << r.error;
    return out;
}

TEST(MemoryFile, ReproducesTheKnownFilesByteForByte) {
    const std::string wwv = Write({MakeStation("WWV", 10.0)}, MemoryFileKind::Rmf);
    EXPECT_EQ(ToHex(wwv), ToHex(HexBytes(kWwvExample)));
    EXPECT_EQ(wwv.size(), 57u);

    const std::string empty = Write({}, MemoryFileKind::Rmf);
    EXPECT_EQ(ToHex(empty), ToHex(HexBytes(kEmptyList)));
    EXPECT_EQ(Write({}, MemoryFileKind::Rmy), empty);  // no station, no difference

    // Starts with a station in the list, so the read has to replace the content and not add to it.
    StationList read = {MakeStation("left over", 1.0)};
    ASSERT_TRUE(ReadMemoryFile(HexBytes(kEmptyList), MemoryFileKind::Rmf, read).ok);
    EXPECT_TRUE(read.empty());

    ASSERT_TRUE(ReadMemoryFile(HexBytes(kWwvExample), MemoryFileKind::Rmf, read).ok);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], MakeStation("WWV", 10.0));
    EXPECT_EQ(read[0].m_Language, "English");
}

TEST(MemoryFile, LaterStationsUseAClassReference) {
    const std::string bytes =
        Write({MakeStation("A", 1.0), MakeStation("B", 2.0)}, MemoryFileKind::Rmf);
    // One class description only; the second station starts with 03 80.
    const std::string one = Write({MakeStation("A", 1.0)}, MemoryFileKind::Rmf);
    // Guards the substr below, which throws if its start lies past the end.
    ASSERT_GT(bytes.size(), one.size() + 2);
    // The one-station file ends where the second station begins. 03 80 is 0x8003, low byte first:
    // the top bit marks a class reference and 3 is the station class's number.
    EXPECT_EQ(bytes.substr(one.size(), 2), HexBytes("03 80"));
    EXPECT_EQ(bytes.substr(13, 2), HexBytes("02 00"));  // the count
}

TEST(MemoryFile, TextItemsUseTheLongFormFrom255Bytes) {
    struct Case {
        std::size_t length;
        const char* prefix;
    };
    // Lengths up to 254 take one byte. From 255 on, FF announces a 16-bit length, low byte first:
    // 300 is 0x012C, written FF 2C 01. 65535 is the most that 16 bits can hold.
    const Case cases[] = {{0, "00"},         {1, "01"},         {254, "FE"},
                          {255, "FF FF 00"}, {300, "FF 2C 01"}, {65535, "FF FF FF"}};
    for (const Case& c : cases) {
        CStation s = MakeStation("", 0.0);
        s.m_Notes.assign(c.length, 'n');
        const std::string bytes = Write({s}, MemoryFileKind::Rmf);
        // Notes follow the header (29 bytes), the empty name (1) and m_Reserved (2).
        const std::string prefix = HexBytes(c.prefix);
        EXPECT_EQ(ToHex(bytes.substr(32, prefix.size())), ToHex(prefix)) << c.length;
        EXPECT_EQ(bytes.substr(32 + prefix.size(), c.length), s.m_Notes) << c.length;
        StationList back;
        ASSERT_TRUE(ReadMemoryFile(bytes, MemoryFileKind::Rmf, back).ok) << c.length;
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0], s) << c.length;
    }
}

TEST(MemoryFile, SecondKindInsertsEightZeroBytesAfterTheFrequency) {
    const StationList list = {MakeStation("BBC", 5.975, "UK", "USB", "6.0 kHz"),
                              MakeStation("CHU", 7.85, "Canada")};
    const std::string rmf = Write(list, MemoryFileKind::Rmf);
    const std::string rmy = Write(list, MemoryFileKind::Rmy);
    // Two stations with eight extra bytes each make the 16.
    ASSERT_EQ(rmy.size(), rmf.size() + 16);

    // Everything up to the first frequency's end is the same, then eight zeros.
    // header 29, name 4, reserved 2, notes 1, country 3, language 8, mode 4, frequency 8
    const std::size_t firstFreqEnd = 29 + 4 + 2 + 1 + 3 + 8 + 4 + 8;
    EXPECT_EQ(rmy.substr(0, firstFreqEnd), rmf.substr(0, firstFreqEnd));
    EXPECT_EQ(rmy.substr(firstFreqEnd, 8), std::string(8, '\0'));
    // These eight bytes are the filter: its length byte 07 and the seven characters of "6.0 kHz".
    EXPECT_EQ(rmy.substr(firstFreqEnd + 8, 8), rmf.substr(firstFreqEnd, 8));

    StationList back;
    ASSERT_TRUE(ReadMemoryFile(rmy, MemoryFileKind::Rmy, back).ok);
    EXPECT_EQ(back, list);

    // Read as the other kind the file fails or yields other stations, never the list.
    for (const auto& [bytes, kind] :
         {std::pair{rmy, MemoryFileKind::Rmf}, std::pair{rmf, MemoryFileKind::Rmy}}) {
        StationList wrong;
        const MemoryFileResult r = ReadMemoryFile(bytes, kind, wrong);
        if (r.ok) {
            EXPECT_NE(wrong, list);
        }
    }
}

// A file read and written back is identical, for both kinds.
TEST(MemoryFile, RoundTripIsIdentical) {
    // 0x81 and 0x9D have no character in Windows-1252, so the name has to pass through as raw
    // bytes to survive.
    CStation odd = MakeStation("R\xE9gion \x80\x81\x9D", 0.0, "", "", "");
    odd.m_Reserved = 0xBEEF;
    odd.m_Language = "";
    odd.m_Notes = "line one\r\nline two\r\n" + std::string(400, 'x');
    CStation nan = MakeStation("nan", std::numeric_limits<double>::quiet_NaN());
    nan.m_Reserved = 1;
    // Sits on the length limits: the 255-byte name needs the long form, the 254-byte country is
    // the longest short one, and the language fills the 16-bit length.
    CStation big =
        MakeStation(std::string(255, 'N'), 1e300, std::string(254, 'C'), "RTTY", "8.0 kHz ");
    big.m_Language = std::string(0xFFFF, 'L');

    const StationList lists[] = {
        {},
        {MakeStation("WWV", 10.0)},
        {odd},
        {nan, big, odd, MakeStation("WWV", -0.0)},
    };
    for (MemoryFileKind kind : {MemoryFileKind::Rmf, MemoryFileKind::Rmy}) {
        for (const StationList& list : lists) {
            const std::string bytes = Write(list, kind);
            StationList back;
            const MemoryFileResult r = ReadMemoryFile(bytes, kind, back);
            ASSERT_TRUE(r.ok) << r.error;
            // A NaN is not equal to itself as a plain double, so this needs a station comparison
            // that lets two NaN frequencies match.
            EXPECT_EQ(back, list);
            // Comparing bytes also catches what a comparison of values can let pass, such as -0.0
            // turning into 0.0.
            EXPECT_EQ(Write(back, kind), bytes);
        }
    }
}

TEST(MemoryFile, TheCounterLimitAllows16378Stations) {
    StationList list(kMaxStationsPerFile, MakeStation("S", 1.0));
    std::string bytes = Write(list, MemoryFileKind::Rmf);
    StationList back;
    ASSERT_TRUE(ReadMemoryFile(bytes, MemoryFileKind::Rmf, back).ok);
    EXPECT_EQ(back.size(), list.size());

    // One more cannot be written...
    list.push_back(MakeStation("S", 1.0));
    std::string out = "untouched";
    EXPECT_FALSE(WriteMemoryFile(list, MemoryFileKind::Rmf, out).ok);
    EXPECT_EQ(out, "untouched");

    // ...nor read: the count says 16379 and the station is there.
    bytes[13] = static_cast<char>(16379 & 0xFF);
    bytes[14] = static_cast<char>(16379 >> 8);
    // The last 26 bytes are one station "S" without its class tag: name 2, reserved 2, notes 1,
    // country 1, language 8, mode 3, frequency 8, filter 1. With 03 80 in front they make a
    // complete station that agrees with the raised count.
    bytes += HexBytes("03 80") + bytes.substr(bytes.size() - 26);
    back = {MakeStation("kept", 2.0)};
    const MemoryFileResult r = ReadMemoryFile(bytes, MemoryFileKind::Rmf, back);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].m_Name, "kept");
}

TEST(MemoryFile, FormatErrorsLeaveTheListAlone) {
    const std::string wwv = HexBytes(kWwvExample);
    // Overwrites bytes in place, so the file keeps its length and later offsets stay valid: 2 is
    // the list schema, 13 the count, 15 the station's tag, 17 its schema, 19 the class name's
    // length, 29 the station's name.
    auto patched = [&](std::size_t at, const char* hex) {
        std::string b = wwv;
        const std::string p = HexBytes(hex);
        b.replace(at, p.size(), p);
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The cuts are exact too: 52 bytes leave four of the frequency's eight, which lie at 48 to 55,
    // and 56 bytes drop only the filter's length byte.
    const Case cases[] = {
        {"empty file", ""},
        {"one byte", "\xFF"},
        {"list class misspelt", patched(6, "43 4F 62 4C 69 73 75")},
        {"list schema 1", patched(2, "01 00")},
        {"station class misspelt", patched(21, "63")},
        {"station schema 1", patched(17, "01 00")},
        {"station schema 3", patched(17, "03 00")},
        {"top object is a station", HexBytes("FF FF 02 00 08 00 43 53 74 61 74 69 6F 6E 00 00")},
        {"top object is nothing", HexBytes("00 00")},
        {"top object is a reference", HexBytes("02 00")},
        {"top class unknown number", HexBytes("01 80 00 00")},
        {"null element", patched(15, "00 00")},
        {"reference to the list", patched(15, "02 00")},
        {"reference to a later object", patched(15, "04 00")},
        {"class reference to the list class", patched(15, "01 80")},
        {"class reference not yet described", patched(15, "03 80")},
        {"class reference to an object", patched(15, "02 80")},
        {"class reference to number 0", patched(15, "00 80")},
        {"count larger than the stations", patched(13, "02 00")},
        {"huge count", patched(13, "FF FF")},
        {"class name longer than the file", patched(19, "FF FF")},
        {"text longer than the file", patched(29, "FF FF FF")},
        {"truncated frequency", wwv.substr(0, 52)},
        {"missing filter", wwv.substr(0, 56)},
        {"second kind read as such", wwv},  // the 8 bytes it expects are missing
    };
    for (const Case& c : cases) {
        StationList list = {MakeStation("kept", 2.0)};
        // This case is picked out by its text. If the two strings stop matching, the intact file
        // is read as its own kind, succeeds, and the test fails.
        const MemoryFileKind kind = std::string(c.what) == "second kind read as such"
                                        ? MemoryFileKind::Rmy
                                        : MemoryFileKind::Rmf;
        const MemoryFileResult r = ReadMemoryFile(c.bytes, kind, list);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
        ASSERT_EQ(list.size(), 1u) << c.what;
        EXPECT_EQ(list[0].m_Name, "kept") << c.what;
    }
}

TEST(MemoryFile, KindsAndDialogTexts) {
    EXPECT_EQ(MemoryFileKindFromFlag(1), MemoryFileKind::Rmf);
    EXPECT_EQ(MemoryFileKindFromFlag(-3), MemoryFileKind::Rmf);
    EXPECT_EQ(MemoryFileKindFromFlag(0), MemoryFileKind::Rmy);
    EXPECT_STREQ(MemoryFileExtension(MemoryFileKind::Rmf), "rmf");
    EXPECT_STREQ(MemoryFileExtension(MemoryFileKind::Rmy), "rmy");
    EXPECT_STREQ(MemoryFileFilter(MemoryFileKind::Rmf), "Memory Files (*.rmf);;All files (*)");
    EXPECT_STREQ(MemoryFileFilter(MemoryFileKind::Rmy), "Memory Files (*.rmy);;All files (*)");
}

}  // namespace
