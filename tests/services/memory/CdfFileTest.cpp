/*
 * Checks comma-delimited station files in both directions: how a station becomes a line, and how
 * lines become stations again. Filters travel as a width in Hz and are matched to a filter table
 * on the way in, so the two conversions are tested alone, against each other, and as part of whole
 * lines. Import is the tolerant side: it accepts different line ends, short lines and quoted
 * fields, and lists the lines it cannot use by number. Export gives up what the format has no room
 * for, such as notes and commas inside a name.
 */
#include "services/memory/CdfFile.h"

#include <gtest/gtest.h>

#include <cstring>

#include "MemoryTestUtil.h"
#include "receiver/protocol/FilterTable.h"

namespace {

// The text sits in an array of fixed size; strnlen stops at its end even if the text fills it
// without a NUL.
std::string TableText(int n) {
    const auto& row = radiolink::MasterFilterList_TXOstrel[n];
    return std::string(row.text, strnlen(row.text, sizeof row.text));
}

TEST(CdfFilterTest, DigitsOfTheFilterTexts) {
    // The result is the width in Hz, so 2.85 kHz gives 2850 while texts in Hz keep their digits. A
    // text without a number comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"6.0 kHz", "6000"},
        {"2.85 kHz", "2850"},
        {"1.650 kHz", "1650"},
        {"1.50 kHz", "1500"},
        {"900 Hz", "900"},
        {"8.0 kHz ", "8000"},
        {"", ""},
        // Two digits before the point: the real width, not "1250".
        {"12.5 kHz", "12500"},
        {"10.0 kHz", "10000"},
        {"wide", "wide"}};
    for (const auto& [text, digits] : cases)
        EXPECT_EQ(cdf::FilterDigits(text), digits) << text;
}

TEST(CdfFilterTest, FieldsToFilterTexts) {
    // A width between two filters takes the narrower one, not the nearest: 2800 gives 2.7 kHz
    // although 2.85 is closer, and 7999 gives 6.0 kHz. Below the narrowest, even at -5, it is 300
    // Hz, and above the widest 8.0 kHz, whose text ends in a blank. 2.4 is taken as kHz; an empty
    // or unreadable field gives the default of 6.0 kHz.
    const std::pair<const char*, const char*> cases[] = {
        {"2850", "2.85 kHz"},   {"2800", "2.7 kHz"}, {"8500", "8.0 kHz "}, {"250", "300 Hz"},
        {"2.4", "2.4 kHz"},     {"", "6.0 kHz"},     {"0.5", "6.0 kHz"},   {"abc", "6.0 kHz"},
        {"301", "300 Hz"},      {"7999", "6.0 kHz"}, {"-5", "300 Hz"},     {"5e99", "8.0 kHz "},
        {"9.9e300", "8.0 kHz "}};
    for (const auto& [field, text] : cases)
        EXPECT_EQ(cdf::FilterTextFromField(field), text) << field;
}

TEST(CdfFilterTest, EveryTableFilterSurvivesExportAndImport) {
    // Because import goes down to the next narrower filter, one lost digit would change the row:
    // 2.85 kHz written as 2800 would come back as 2.7 kHz. Row 0 is left out.
    for (int n = 1; n < radiolink::kFilterRows; ++n)
        EXPECT_EQ(cdf::FilterNumberFromField(cdf::FilterDigits(TableText(n))), n) << n;
}

TEST(CdfFileTest, ExportLines) {
    CStation comma = MakeStation("Radio A, B", 7.1, "Fr\r\nance", "AM", "6.0 kHz");
    // The length of 7 keeps the NUL inside the text, which the export must turn into a blank.
    comma.m_Language = std::string("Fr\0ench", 7);
    comma.m_Notes = "not carried";
    // Each comma, CR, LF and NUL becomes one blank, so CR LF leaves two. The frequency has six
    // decimals and is padded to nine characters: 7.100000 gets a blank in front, 14.250000 does
    // not.
    EXPECT_EQ(cdf::ExportLine(comma), "Radio A  B, 7.100000,AM,6000,Fr  ance,Fr ench");
    EXPECT_EQ(cdf::ExportLine(MakeStation("X", 14.25, "", "USB", "")), "X,14.250000,USB,,,English");
    // 100 MHz and more keep every digit.
    EXPECT_EQ(cdf::ExportLine(MakeStation("Y", 144.123456, "", "FM")), "Y,144.123456,FM,,,English");
    EXPECT_EQ(cdf::ExportFile({MakeStation("A", 1.0), MakeStation("B", 2.0)}),
              "A, 1.000000,AM,,,English\r\nB, 2.000000,AM,,,English\r\n");
}

TEST(CdfFileTest, ExportThenImportRestoresTheList) {
    // The frequencies use all six decimals, down to 1 Hz, and the last station has Latin-1
    // letters, so a loss of either would show.
    StationList list = {MakeStation("Radio A, B", 7.1, "France", "AM", "6.0 kHz"),
                        MakeStation("W1AW", 14.047, "USA", "CW", "900 Hz"),
                        MakeStation("Relay", 144.123456, "", "FM", "8.0 kHz "),
                        MakeStation("Ut\xe9", 29.999999,
                                    "Espa\xf1"
                                    "a",
                                    "LSB", "2.85 kHz")};
    list[0].m_Notes = "lost";
    const cdf::ImportResult back = cdf::ParseFile(cdf::ExportFile(list));
    ASSERT_EQ(back.stations.size(), list.size());
    EXPECT_TRUE(back.skipped.empty());
    // The expected list is changed to what the file can carry: the comma in the name has become a
    // blank and the notes are gone. Whatever else differs is an error.
    list[0].m_Name = "Radio A  B";
    list[0].m_Notes.clear();
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(back.stations[i], list[i]) << i;
}

TEST(CdfFileTest, LinesFieldsAndLineEnds) {
    const std::string crlf = "A,7.1,AM,2850,Fr,French\r\n\r\nB,9.5\r\nC,15.1,USB,,,,extra,more";
    const cdf::ImportResult a = cdf::ParseFile(crlf);
    std::string lf = crlf;
    // Takes out each CR, which leaves the same lines with LF alone.
    for (std::size_t p; (p = lf.find('\r')) != std::string::npos;)
        lf.erase(p, 1);
    const cdf::ImportResult b = cdf::ParseFile(lf);
    // The empty line gives no station, and the fields after the sixth on the last line are
    // ignored.
    ASSERT_EQ(a.stations.size(), 3u);
    EXPECT_EQ(a.stations, b.stations);
    EXPECT_EQ(a.stations[0].m_Filter, "2.85 kHz");
    EXPECT_EQ(a.stations[0].m_Language, "French");
    // A short line: the missing texts are empty and the filter is the default.
    EXPECT_EQ(a.stations[1].m_Name, "B");
    EXPECT_EQ(a.stations[1].m_Mode, "");
    EXPECT_EQ(a.stations[1].m_Language, "");
    EXPECT_EQ(a.stations[1].m_Filter, "6.0 kHz");
    EXPECT_EQ(a.stations[2].m_Language, "");  // the last line needs no line end
    // A lone CR ends a line too.
    EXPECT_EQ(cdf::ParseFile("A,7.1\rB,7.2").stations.size(), 2u);
}

TEST(CdfFileTest, LongLinesAreReadWholeAndTheFileGoesOn) {
    const std::string name(300, 'n');
    const cdf::ImportResult r =
        cdf::ParseFile("first,7.1\r\n" + name + ",9.5,AM,,UK,English\r\nlast,11.0\r\n");
    ASSERT_EQ(r.stations.size(), 3u);
    EXPECT_EQ(r.stations[1].m_Name, name);
    EXPECT_EQ(r.stations[1].m_Country, "UK");
    EXPECT_EQ(r.stations[2].m_Name, "last");
}

// A frequency the receiver cannot tune is kept (such a station is saved but never
// recalled); a line without a frequency, or whose frequency field is not a plain number
// from end to end, gives no station and is listed with its number.
TEST(CdfFileTest, FrequencyFieldsMustBeWholeNumbersButNeedNotBeTunable) {
    const cdf::ImportResult r = cdf::ParseFile(
        "ok,7.1\nnan,nan\ninf,inf\n\nzero,0\nhuge,1e300\ngap,40.0\nneg,-3\nname only\n"
        "ok2,145.5\nprefix,7.1abc\nhex,0x10\nblank, 9.5 \nedge,148.0\nempty,\n");
    std::vector<std::pair<std::string, double>> kept;
    for (const CStation& s : r.stations)
        kept.emplace_back(s.m_Name, s.m_Frequency);
    // Zero, a negative value and 40.0 are kept, and blanks around a number do no harm.
    EXPECT_EQ(kept, (std::vector<std::pair<std::string, double>>{{"ok", 7.1},
                                                                 {"zero", 0.0},
                                                                 {"gap", 40.0},
                                                                 {"neg", -3.0},
                                                                 {"ok2", 145.5},
                                                                 {"blank", 9.5},
                                                                 {"edge", 148.0}}));
    std::vector<int> lines;
    for (const auto& p : r.skipped)
        lines.push_back(p.line);
    EXPECT_EQ(lines, (std::vector<int>{2, 3, 6, 9, 11, 12, 15}));
    EXPECT_EQ(r.skippedLines, lines.size());
    EXPECT_NE(r.skipped[0].reason.find("nan"), std::string::npos);
}

// Spreadsheets quote a field that holds a comma, and double a quote inside one; a quote
// that does not close a field is text. What the export writes reads back as before.
TEST(CdfFileTest, QuotedFieldsAsSpreadsheetsWriteThem) {
    struct Case {
        const char* line;
        std::vector<std::string> fields;
    } cases[] = {
        {"\"Radio Kashmir, Srinagar\",9.595,AM,,India,Kashmiri",
         {"Radio Kashmir, Srinagar", "9.595", "AM", "", "India", "Kashmiri"}},
        {"\"Say \"\"hi\"\"\",\"7.1\",\"\",,\"A,B\"", {"Say \"hi\"", "7.1", "", "", "A,B"}},
        {"12\" dish,7.1", {"12\" dish", "7.1"}},
        {"\"open,7.1", {"\"open", "7.1"}},
        {"\"x\"y,7.1", {"\"x\"y", "7.1"}},
        {"a,b,c,d,e,f,g", {"a", "b", "c", "d", "e", "f"}},
        {"a,", {"a", ""}},
    };
    // Splitting stops after six fields, so g is dropped, while a comma at the end still opens an
    // empty field. A quote that is never closed must not swallow the comma after it: "open and 7.1
    // stay two fields.
    for (const Case& c : cases)
        EXPECT_EQ(cdf::SplitLine(c.line), c.fields) << c.line;

    const cdf::ImportResult r =
        cdf::ParseFile("\"Radio Kashmir, Srinagar\",9.595,AM,2850,India,Kashmiri\r\n");
    ASSERT_EQ(r.stations.size(), 1u);
    EXPECT_EQ(r.stations[0].m_Name, "Radio Kashmir, Srinagar");
    EXPECT_DOUBLE_EQ(r.stations[0].m_Frequency, 9.595);
    EXPECT_EQ(r.stations[0].m_Filter, "2.85 kHz");
    // The export is unchanged: commas become blanks, quotes stay as they are.
    EXPECT_EQ(cdf::ExportLine(r.stations[0]),
              "Radio Kashmir  Srinagar, 9.595000,AM,2850,India,Kashmiri");
}

}  // namespace
