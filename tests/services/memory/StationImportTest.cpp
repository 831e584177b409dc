// Reading another program's station list as it comes off the disk: the encodings it may
// be in, files that are not text, pieces of any size and the memory file's limit.
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "services/memory/MemoryFile.h"
#include "services/memory/StationImport.h"

namespace {

using stationimport::ReadStationFile;
using stationimport::StationFileReader;

// UTF-8 without a mark; one line with six fields and one with just name and frequency. The literal
// is broken before the "e" because a hex escape takes in every hex digit that follows it, and "e"
// is one.
const std::string kList =
    "Caf\xc3\xa9 Radio,7.1,AM,2850,Fran\xc3\xa7"
    "e,French\r\nB,9.5\r\n";

// Works on QString's 16-bit units, so a character above U+FFFF comes out as two of them. "A"
// becomes 41 00 in little-endian order and 00 41 in big-endian; these zero bytes are what
// separates UTF-16 from a file with a stray NUL.
std::string Utf16(const std::string& utf8, bool littleEndian, bool bom) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::string out;
    if (bom)
        out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const QChar c : text) {
        const char lo = static_cast<char>(c.unicode() & 0xFF);
        const char hi = static_cast<char>(c.unicode() >> 8);
        out += littleEndian ? std::string{lo, hi} : std::string{hi, lo};
    }
    return out;
}

std::vector<std::string> Names(const cdf::ImportResult& r) {
    std::vector<std::string> names;
    for (const CStation& s : r.stations)
        names.push_back(s.m_Name);
    return names;
}

TEST(StationImportTest, Utf16AndUtf8AreReadIntoTheStationTextsCharacterSet) {
    // Station texts hold one byte per character: the two UTF-8 bytes C3 A9 become the single byte
    // E9.
    const std::vector<std::string> expected = {"Caf\xe9 Radio", "B"};
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + kList},
        {"UTF-16 LE with its mark", Utf16(kList, true, true)},
        {"UTF-16 BE with its mark", Utf16(kList, false, true)},
        {"UTF-16 LE without a mark", Utf16(kList, true, false)},
        {"UTF-16 BE without a mark", Utf16(kList, false, false)},
        {"UTF-16 LE of mostly another script",
         Utf16(
             "Caf\xc3\xa9 \xd0\xa0\xd0\xb0\xd0\xb4\xd0\xb8\xd0\xbe\xd0\xa0\xd0\xbe\xd1\x81\xd1\x81"
             "\xd0\xb8\xd0\xb8\xd0\xa0\xd0\xb0\xd0\xb4,7.1\r\nB,9.5\r\n",
             true, false)},
    };
    for (const Case& c : cases) {
        const cdf::ImportResult r = ReadStationFile(c.bytes);
        EXPECT_TRUE(r.refused.empty()) << c.what << ": " << r.refused;
        ASSERT_EQ(r.stations.size(), 2u) << c.what;
        // Only the first five characters are common to all cases, since the last file goes on in
        // Cyrillic. Those letters have 04 and not 00 as their high byte, so that file has fewer
        // zero bytes to be recognised by.
        EXPECT_EQ(r.stations[0].m_Name.substr(0, 5), "Caf\xe9 ") << c.what;
        EXPECT_EQ(r.stations[1].m_Name, "B") << c.what;
        EXPECT_DOUBLE_EQ(r.stations[0].m_Frequency, 7.1) << c.what;
        EXPECT_EQ(r.skippedLines, 0u) << c.what;
        // Only the files made from kList have a country to check; the Cyrillic one has none.
        if (r.stations[0].m_Name == expected[0]) {
            EXPECT_EQ(r.stations[0].m_Country,
                      "Fran\xe7"
                      "e")
                << c.what;
        }
    }
    // A schedule in UTF-16 is a schedule.
    const std::string schedule =
        "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;Remarks:135;\r\n"
        "6000;0000-0100;;CUB;R Habana Cuba;S;NAm;\r\n";
    const cdf::ImportResult s = ReadStationFile(Utf16(schedule, true, true));
    ASSERT_EQ(s.stations.size(), 1u);
    // The empty Days field reads as "daily", and times, days and target are joined with "; ".
    EXPECT_EQ(s.stations[0].m_Notes, "0000-0100 UTC; daily; NAm");
}

TEST(StationImportTest, FilesThatAreNotTextAreRefusedWhole) {
    std::string binary;
    // 251 is prime and does not divide 7919, so the bytes run through all values from 0 to 250 and
    // repeat every 251. The first is already a NUL, which is the reason expected below.
    for (int i = 0; i < 5000; ++i)
        binary.push_back(static_cast<char>((i * 7919) % 251));
    // The reason is searched for as a part of the message. Texts with a NUL inside are built with
    // an explicit length, because a plain literal would end at the NUL. "A\0,\0" is also split
    // from "7.1", or \07 would be read as one octal escape.
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"a NUL byte late in a list", kList + std::string(10000, 'x') + std::string("\0,7.1", 5),
         "NUL"},
        {"random bytes", binary, "NUL"},
        {"UTF-16 cut in a character", Utf16(kList, true, true) + "A",
         "UTF-16 text: save it as UTF-8"},
        {"UTF-16 with a NUL character", Utf16(kList + std::string("\0", 1), true, true), "NUL"},
        {"UTF-16 too little to be sure of",
         std::string("A\0,\0"
                     "7.1\r\n",
                     9),
         "UTF-16 text: save it as UTF-8"},
        {"a stray NUL", std::string("A,7.1\0\r\n", 8), "NUL"},
    };
    for (const Case& c : cases) {
        const cdf::ImportResult r = ReadStationFile(c.bytes);
        EXPECT_NE(r.refused.find(c.reason), std::string::npos) << c.what << ": " << r.refused;
        EXPECT_TRUE(r.stations.empty()) << c.what;
        // The message is meant for display, so it must not contain the NUL it reports.
        EXPECT_EQ(r.refused.find('\0'), std::string::npos);
    }
    // The reasons of skipped lines are shown as they stand: no control characters.
    const cdf::ImportResult r = ReadStationFile("x,\x01\x1b[2J\x7f\r\n");
    // Three control characters in a short file do not get it refused; the line is skipped with a
    // reason instead.
    ASSERT_EQ(r.skipped.size(), 1u);
    // The cast matters where char is signed: bytes from 0x80 up would be negative and fail the
    // comparison.
    for (const char c : r.skipped[0].reason)
        EXPECT_GE(static_cast<unsigned char>(c), 0x20) << r.skipped[0].reason;
}

// Bytes without a NUL, from a fixed seed: what an archive, a picture or a program is to
// the reader.
std::string BinaryWithoutNul(std::size_t size) {
    std::string bytes;
    // The state must not start at 0: shifts and XORs would keep it there, no byte would be added
    // and the loop would not end. The 32-bit type cuts the left shifts alike on every platform, so
    // the bytes are the same everywhere.
    uint32_t x = 2463534242u;
    while (bytes.size() < size) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // A zero byte is dropped, so the size counts only the bytes that were kept.
        if (const char c = static_cast<char>(x & 0xFF))
            bytes.push_back(c);
    }
    return bytes;
}

std::string Repeated(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += line;
    return out;
}

TEST(StationImportTest, BinaryDataWithoutNulBytesIsRefusedAndTextIsNot) {
    // F1 followed by a plain "a" is not valid UTF-8, so this list can only be read as 8-bit text.
    // Each line has 44 bytes, which puts the binary data of the third case 8800 bytes into the
    // file.
    const std::string list = Repeated(
        "Radio Exterior,9.62,AM,6000,Espa\xf1"
        "a,Spanish\r\n",
        200);
    // The amount of control characters decides, not their mere presence: two in every 12 bytes are
    // refused, three among 17,600 bytes of stations are not. Tabs, form feeds and a final 1A are
    // accepted even when they are frequent.
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;  // empty: read
    } cases[] = {
        {"a megabyte of binary", BinaryWithoutNul(1 << 20), "binary data"},
        {"a little binary", BinaryWithoutNul(100), "binary data"},
        {"binary after a page of stations", list + BinaryWithoutNul(5000), "binary data"},
        {"binary behind the mark of UTF-8", "\xEF\xBB\xBF" + BinaryWithoutNul(5000), "binary data"},
        {"control characters between the stations", Repeated("A,7.1\x1b[0m\x07\r\n", 50),
         "binary data"},
        {"8-bit text with accents", list, ""},
        {"UTF-8 of another script", Repeated("\xd0\xa0\xd0\xb0\xd0\xb4\xd0\xb8\xd0\xbe,7.1\n", 500),
         ""},
        {"text with a few stray controls", list + "x,\x01\x1b[2J\x7f\r\n" + list, ""},
        {"tabs, form feeds and an end-of-file mark", Repeated("\fA\t,7.1\r\n", 500) + "\x1a", ""},
    };
    for (const Case& c : cases) {
        const cdf::ImportResult r = ReadStationFile(c.bytes);
        if (*c.reason) {
            EXPECT_NE(r.refused.find(c.reason), std::string::npos) << c.what << ": " << r.refused;
            EXPECT_TRUE(r.stations.empty()) << c.what;
        } else {
            EXPECT_TRUE(r.refused.empty()) << c.what << ": " << r.refused;
            EXPECT_FALSE(r.stations.empty()) << c.what;
        }
        // Read in pieces, the same; a large binary file is given up at its start.
        StationFileReader reader;
        std::size_t fed = 0;
        // Stops feeding as soon as the reader refuses. Finish is still called after that and has
        // to give the same reason as the read in one go. substr shortens the last piece by itself.
        for (; fed < c.bytes.size() && !reader.Refused(); fed += 1000)
            reader.Feed(std::string_view(c.bytes).substr(fed, 1000));
        EXPECT_EQ(reader.Finish().refused, r.refused) << c.what;
        // Only the megabyte file is this large. fed has already been raised past the piece that
        // led to the refusal, hence the allowance of one piece of 1000 bytes.
        if (c.bytes.size() > 100000) {
            EXPECT_LE(fed, StationFileReader::kJudgedEvery + 1000) << c.what;
        }
    }
}

TEST(StationImportTest, HalfASurrogatePairIsNoUtf16) {
    const std::string start = Utf16("A,7.1\r\nB", true, true);
    // Without a mark, since it is appended to text that already has one.
    const std::string end = Utf16(",9.5\r\n", true, false);
    // U+1F4FB less 0x10000 is 0xF4FB. Its upper ten bits, 0x3D, give D83D, and its lower ten,
    // 0xFB, give DCFB; both are stored low byte first.
    const std::string high = "\x3d\xd8";  // the first half of U+1F4FB, little-endian
    const std::string low = "\xfb\xdc";   // its second half
    // In turn: a first half followed by a comma, a second half with nothing before it, both in the
    // wrong order, and a first half at the very end, which can only be noticed in Finish.
    for (const std::string& bytes :
         {start + high + end, start + low + end, start + low + high + end, start + end + high}) {
        const cdf::ImportResult r = ReadStationFile(bytes);
        EXPECT_EQ(r.refused, "UTF-16 text: save it as UTF-8");
        EXPECT_TRUE(r.stations.empty());
    }
    // A whole pair, however it is cut, is one character the memory file has no byte for.
    const std::string whole = start + high + low + end;
    // Pieces of 1 and 3 bytes cut inside a 16-bit unit, pieces of 2 cut between the halves of the
    // pair, and the last size does not cut at all.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, whole.size()}) {
        StationFileReader reader;
        for (std::size_t at = 0; at < whole.size(); at += piece)
            reader.Feed(std::string_view(whole).substr(at, piece));
        const cdf::ImportResult r = reader.Finish();
        EXPECT_TRUE(r.refused.empty()) << piece << ": " << r.refused;
        // The pair becomes one "?", not one for each half.
        EXPECT_EQ(Names(r), (std::vector<std::string>{"A", "B?"})) << piece;
        EXPECT_EQ(r.replacedStations, 1u) << piece;
    }
}

TEST(StationImportTest, StationsWithCharactersBeyondTheMemoryFilesAreCounted) {
    const std::string utf8 =
        "Caf\xc3\xa9,7.1\r\n"                                     // in the 8-bit set
        "\xd0\xa0\xd0\xb0\xd0\xb4\xd0\xb8\xd0\xbe,9.5\r\n"        // Cyrillic
        "\xe2\x82\xac uro,6.0,AM,,\xe5\x8c\x97\xe4\xba\xac\r\n";  // the euro sign is; Chinese is
                                                                  // not
    for (const std::string& bytes : {"\xEF\xBB\xBF" + utf8, Utf16(utf8, true, true)}) {
        const cdf::ImportResult r = ReadStationFile(bytes);
        ASSERT_EQ(r.stations.size(), 3u);
        EXPECT_EQ(r.stations[0].m_Name, "Caf\xe9");
        EXPECT_EQ(r.stations[1].m_Name, "?????");
        EXPECT_EQ(r.stations[2].m_Name, "\x80 uro");
        EXPECT_EQ(r.stations[2].m_Country, "??");
        // Counts stations, not characters: the five question marks of the second and the two of
        // the third make 2.
        EXPECT_EQ(r.replacedStations, 2u);
    }
    // 8-bit text has a byte for every character: nothing is replaced.
    EXPECT_EQ(ReadStationFile("Caf\xe9,7.1\r\n\xd0\xa0,9.5\r\n").replacedStations, 0u);
    // A schedule counts its stations, not its lines: two lines of one station are one.
    const std::string schedule =
        "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;\n"
        "6000;0000-0100;;RUS;\xd0\xa0\xd0\xb0\xd0\xb4\xd0\xb8\xd0\xbe\n"
        "6000;0200-0300;;RUS;\xd0\xa0\xd0\xb0\xd0\xb4\xd0\xb8\xd0\xbe\n"
        "7000;0000-0100;;F;Caf\xc3\xa9\n";
    // The two 6000 kHz lines merge into one station, so three lines give two names. Only the
    // Cyrillic name needed replacing.
    const cdf::ImportResult s = ReadStationFile(schedule);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"?????", "Caf\xe9"}));
    EXPECT_EQ(s.replacedStations, 1u);
}

// The same stations and the same skipped lines, whatever the size of the pieces; line
// ends and UTF-16 characters split between two pieces included.
TEST(StationImportTest, PiecesOfAnySizeReadAsTheWhole) {
    std::string list;
    // Mixes the line ends: \r\n after good lines, \n after the 100 bad ones at multiples of 3, and
    // an extra \r after every fifth. S0 gives "S0,bad\n\r", S5 gives "S5,7.1\r\n\r".
    for (int i = 0; i < 300; ++i)
        list += "S" + std::to_string(i) + (i % 3 ? ",7.1\r\n" : ",bad\n") + (i % 5 ? "" : "\r");
    const std::string files[] = {list, Utf16(list, true, true),
                                 "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;\r\n" +
                                     std::string("6000;0000-0100;;X;Y\r\n7100;0100-0200;;X;Z\n")};
    for (const std::string& file : files) {
        const cdf::ImportResult whole = ReadStationFile(file);
        // Otherwise two empty results would agree and prove nothing.
        ASSERT_FALSE(whole.stations.empty());
        // The list has 2850 bytes, so 4095 and 4097 cut only its UTF-16 form of 5702 bytes; 4095
        // falls inside a character there.
        for (const std::size_t piece : {1u, 2u, 3u, 7u, 4095u, 4097u}) {
            StationFileReader reader;
            for (std::size_t at = 0; at < file.size(); at += piece)
                reader.Feed(std::string_view(file).substr(at, piece));
            const cdf::ImportResult r = reader.Finish();
            EXPECT_EQ(r.stations, whole.stations) << "pieces of " << piece;
            // Has to stop the test on a mismatch, because the loop indexes both lists.
            ASSERT_EQ(r.skipped.size(), whole.skipped.size()) << "pieces of " << piece;
            for (std::size_t i = 0; i < r.skipped.size(); ++i)
                EXPECT_EQ(r.skipped[i].line, whole.skipped[i].line);
        }
    }
}

// A memory file holds 16,378 stations: the rest is counted, not kept. A schedule's later
// times of a station that was kept still reach its notes.
TEST(StationImportTest, TheMemoryFilesLimitLeavesOutTheRest) {
    std::string list;
    for (int i = 0; i < kMaxStationsPerFile + 1000; ++i)
        list += "S" + std::to_string(i) + ",7.1\n";
    // Comes after the limit was passed, yet must still be counted as skipped: a full list does not
    // end the reading.
    list += "junk,x\n";
    const cdf::ImportResult r = ReadStationFile(list);
    ASSERT_EQ(r.stations.size(), static_cast<std::size_t>(kMaxStationsPerFile));
    // Names count from 0, so the last station kept is S16377; the first stations of the file stay,
    // not the last.
    EXPECT_EQ(r.stations.back().m_Name, "S" + std::to_string(kMaxStationsPerFile - 1));
    EXPECT_EQ(r.leftOut, 1000u);
    EXPECT_EQ(r.skippedLines, 1u);

    const std::string schedule =
        "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;\n"
        "6000;0000-0100;;X;A\n7000;0000-0100;;X;B\n8000;0000-0100;;X;C\n6000;0200-0300;;X;A\n";
    // With a limit of 2, C is left out. The last line repeats A's frequency and name, so it adds a
    // second line to A's notes and takes no new place.
    const cdf::ImportResult s = ReadStationFile(schedule, 2);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(s.leftOut, 1u);
    EXPECT_EQ(s.stations[0].m_Notes, "0000-0100 UTC; daily\r\n0200-0300 UTC; daily");
}

}  // namespace
