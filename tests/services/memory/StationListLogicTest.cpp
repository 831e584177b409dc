/*
 * Tests how stations are shown and found: display lines in three orders, the station at a tuned
 * frequency, mode names and the text conversion. A display line carries its text and the station's
 * position in the unsorted list, and that position is what ties a sorted row back to its station.
 * Lines are sorted by their text, so the column order and the padding of the frequency decide the
 * result.
 */
#include "services/memory/StationListLogic.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <clocale>

#include "MemoryTestUtil.h"
#include "services/memory/StationText.h"

namespace {

QStringList Texts(const std::vector<DisplayLine>& lines) {
    QStringList out;
    for (const DisplayLine& l : lines)
        out << l.text;
    return out;
}

TEST(StationListLogic, ThreeOrdersWithTheirLineFormats) {
    const StationList list = {MakeStation("WWV", 10.0, "USA"), MakeStation("bbc", 5.975, "UK"),
                              MakeStation("Abc", 15.0, "Zambia")};
    struct Case {
        int order;
        QStringList lines;
        std::vector<int> positions;
    };
    // The frequency gets a leading zero only where it comes first: as text, "5.975000" would sort
    // after "10.000000", while "05.975000" sorts before it. The unknown order 7 behaves like the
    // order by frequency.
    const Case cases[] = {
        {kSortByStation,
         {"Abc\t15.000000\tZambia", "bbc\t5.975000\tUK", "WWV\t10.000000\tUSA"},
         {2, 1, 0}},
        {kSortByFrequency,
         {"05.975000\tbbc\tUK", "10.000000\tWWV\tUSA", "15.000000\tAbc\tZambia"},
         {1, 0, 2}},
        {kSortByCountry,
         {"UK\tbbc\t5.975000", "USA\tWWV\t10.000000", "Zambia\tAbc\t15.000000"},
         {1, 0, 2}},
        {7, {"05.975000\tbbc\tUK", "10.000000\tWWV\tUSA", "15.000000\tAbc\tZambia"}, {1, 0, 2}},
    };
    for (const Case& c : cases) {
        const auto lines = BuildDisplayLines(list, c.order);
        EXPECT_EQ(Texts(lines), c.lines) << c.order;
        std::vector<int> positions;
        for (const auto& l : lines)
            positions.push_back(l.position);
        EXPECT_EQ(positions, c.positions) << c.order;
    }
    EXPECT_EQ(DisplayTabStops(kSortByStation), (std::array<int, 3>{80, 120, 160}));
    EXPECT_EQ(DisplayTabStops(kSortByFrequency), (std::array<int, 3>{40, 120, 160}));
    EXPECT_EQ(DisplayTabStops(kSortByCountry), (std::array<int, 3>{50, 120, 160}));
}

TEST(StationListLogic, FieldsAreCutAndLongFrequenciesSortAsText) {
    const StationList list = {
        MakeStation("A name of more than twenty", 50.0, "A country longer than twenty"),
        MakeStation("Two metre", 144.11, "X")};
    // Two digits before the point are all the padding covers, so "144.110000" sorts before
    // "50.000000" because "1" comes before "5". The name is cut to 20 characters, the country in
    // the last column is not cut.
    EXPECT_EQ(Texts(BuildDisplayLines(list, kSortByFrequency)),
              (QStringList{"144.110000\tTwo metre\tX",
                           "50.000000\tA name of more than \tA country longer than twenty"}));
    // With the country first, the country is cut to 20 characters and the name to 18.
    EXPECT_EQ(FormatDisplayLine(list[0], kSortByCountry),
              "A country longer tha\tA name of more tha\t50.000000");
    EXPECT_EQ(FormatDisplayLine(list[0], kSortByStation),
              "A name of more than \t50.000000\tA country longer than twenty");
}

TEST(StationListLogic, CaseInsensitiveOrderKeepsListOrderForEqualLines) {
    const StationList list = {MakeStation("radio b", 1.0), MakeStation("Radio a", 1.0),
                              MakeStation("RADIO B", 1.0), MakeStation("Radio", 1.0),
                              MakeStation("\xC9"
                                          "cole",
                                          1.0)};
    const auto lines = BuildDisplayLines(list, kSortByCountry);  // name then frequency
    std::vector<int> positions;
    for (const auto& l : lines)
        positions.push_back(l.position);
    // "Radio" comes before "Radio a" because the tab after the name sorts before a space. "radio
    // b" and "RADIO B" are equal without case and stay in list order, 0 before 2. The accented
    // capital sorts after the plain letters.
    EXPECT_EQ(positions, (std::vector<int>{3, 1, 0, 2, 4}));
}

TEST(StationListLogic, NumbersIgnoreTheDesktopLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because a later setlocale call may overwrite the string that the pointer refers to.
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale installed";
    // German writes a decimal comma, so a formatter that follows the locale would give
    // "07,100000". The empty country leaves a tab at the end.
    EXPECT_EQ(FormatDisplayLine(MakeStation("X", 7.1), kSortByFrequency), "07.100000\tX\t");
    // The locale belongs to the whole process and would carry over into later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(StationListLogic, StationAtAFrequency) {
    const StationList list = {MakeStation("First", 9.5802), MakeStation("Second", 9.5798),
                              MakeStation("Far", 12.0)};
    struct Case {
        double freq;
        int position;
    };
    // Frequencies are in MHz, so 500 Hz is 0.0005. The first station in range wins, not the
    // nearest: 9.5798 is exactly Second's frequency but still finds First, 400 Hz away. 9.5794 is
    // 800 Hz from First and 400 Hz from Second, so it gives 1.
    const Case cases[] = {
        {9.58, 0},                    // both within 500 Hz: the one stored first
        {9.5798, 0},                  // still within 500 Hz of the first
        {9.5806, 0},                  // 400 Hz above the first
        {9.5803, 0},    {9.5794, 1},  // only the second
        {12.0005, -1},                // 500 Hz exactly above: no match
        {11.9995, -1},                // 500 Hz exactly below
        {12.000499, 2}, {3.0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindStationAtFrequency(list, c.freq), c.position) << c.freq;
    EXPECT_EQ(FindStationAtFrequency({}, 10.0), -1);
    EXPECT_EQ(StationReadoutText(list, 2), "Far");
    // No station gives 11 spaces, not an empty text.
    EXPECT_EQ(StationReadoutText(list, -1), "           ");
    EXPECT_EQ(StationReadoutText(list, -1).size(), 11);
}

TEST(StationListLogic, StoreModeNames) {
    // The modes are digit characters, not numbers; '0', '6' and a NUL all end up as "AM".
    const std::pair<char, const char*> cases[] = {{'3', "CW"}, {'1', "USB"},  {'2', "LSB"},
                                                  {'4', "FM"}, {'5', "RTTY"}, {'0', "AM"},
                                                  {'6', "AM"}, {'\0', "AM"}};
    for (const auto& [mode, name] : cases)
        EXPECT_STREQ(StoreModeName(mode), name) << mode;
}

TEST(StationText, ConversionIsExactForEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const QString text = StationTextToQString(all);
    // Holds only if each byte has a character of its own, unassigned ones included, and if the NUL
    // at the start does not end the text.
    EXPECT_EQ(QStringToStationText(text), all);
    // 0x80 is the euro sign here and not U+0080, as it would be in Latin-1.
    EXPECT_EQ(StationTextToQString("\x80\xE9"), QString::fromUtf8("\u20AC\u00E9"));
    EXPECT_EQ(QStringToStationText(QString::fromUtf8("\u20AC \u4E2D")), "\x80 ?");
}

}  // namespace
