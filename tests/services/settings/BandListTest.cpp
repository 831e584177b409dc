/*
 * Checks how text lines become band definitions, first one line at a time through ScanBandLine,
 * then whole files through load_band_definitions. The file tests write bands.dat into a temporary
 * folder of their own and load it into a BandList. A load appends to the list and returns how many
 * bands it added, or -1 when the path cannot be read as a file.
 */
#include "services/settings/BandList.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

namespace {

struct LineCase {
    const char* line;
    bool accepted;
    const char* name;
    float low;
    float high;
};

TEST(BandList, ScanRules) {
    // The first comma ends the name, whose blanks are kept. Commas and spaces part the two
    // numbers; a tab may precede a number but does not end one, so "7.0 \t7.3" passes and
    // "7.0\t7.3" fails. Text after the second number is ignored. Hex floats count: 0x1p3 is 1 *
    // 2^3 = 8.
    const LineCase cases[] = {
        {"40 Meters,7.0,7.3\n", true, "40 Meters", 7.0f, 7.3f},
        {"40 Meters, 7.0 7.3\n", true, "40 Meters", 7.0f, 7.3f},
        {"40 Meters ,7.0,7.3", true, "40 Meters ", 7.0f, 7.3f},
        {"  Broadcast,,,0.53 ,, 1.705 tail text\n", true, "  Broadcast", 0.53f, 1.705f},
        {"Tabs,\t7.0 \t7.3\n", true, "Tabs", 7.0f, 7.3f},
        {"Tab only,7.0\t7.3\n", false, "", 0, 0},
        {",7.0,7.3\n", false, "", 0, 0},
        {"\n", false, "", 0, 0},
        {"", false, "", 0, 0},
        {"One number,7.0\n", false, "", 0, 0},
        {"No comma 7.0 7.3\n", false, "", 0, 0},
        {"Words,seven,eight\n", false, "", 0, 0},
        {"Bad edge,nan,7\n", false, "", 0, 0},
        {"Hex,0x1p3,9\n", true, "Hex", 8.0f, 9.0f},
        // The C scan takes an exponent mark without digits as part of the number.
        {"4,1e,2\n", true, "4", 1.0f, 2.0f},
        {"4,1e+,2\n", true, "4", 1.0f, 2.0f},
        {"4,1e5 2\n", true, "4", 100000.0f, 2.0f},
        {"4,0x,2\n", false, "", 0, 0},
        {"4,1.5e3x,2\n", false, "", 0, 0},
        {"4,.,2\n", false, "", 0, 0},
    };
    for (const LineCase& c : cases) {
        const std::optional<CBandObj> band = ScanBandLine(c.line);
        ASSERT_EQ(band.has_value(), c.accepted) << c.line;
        if (!band)
            continue;
        EXPECT_EQ(band->m_Name, c.name) << c.line;
        // The expected edge is a float widened to double, since the scan reads single precision; a
        // double literal such as 7.3 would not compare equal.
        EXPECT_EQ(band->m_LowEdge, static_cast<double>(c.low)) << c.line;
        EXPECT_EQ(band->m_HighEdge, static_cast<double>(c.high)) << c.line;
    }
}

TEST(BandList, EdgesCarrySinglePrecision) {
    const std::optional<CBandObj> band = ScanBandLine("20 Meters,14.0,14.35");
    ASSERT_TRUE(band);
    // 14.35 has no exact binary form: the nearest float is about 14.35000038, and widening keeps
    // that difference.
    EXPECT_EQ(band->m_HighEdge, static_cast<double>(14.35f));
    EXPECT_NE(band->m_HighEdge, 14.35);
}

TEST(BandList, NulEndsTheLine) {
    // The length 9 is given because a view made from the bare literal would stop at the NUL. Only
    // "Name" is scanned, which has no comma.
    EXPECT_FALSE(ScanBandLine(std::string_view("Name\0,7,8", 9)));
}

class BandFile : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("bands.dat"); }
    // Opening for writing empties the file, so a second Put replaces the first. f closes on
    // return, which flushes the bytes before a load reads them.
    void Put(const QByteArray& bytes) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(BandFile, MissingFile) {
    BandList list;
    EXPECT_EQ(load_band_definitions(list, path()), -1);
    EXPECT_TRUE(list.empty());
}

TEST_F(BandFile, AFifoOrFolderIsNotWaitedOn) {
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
    // plain open would hang the test.
    ASSERT_EQ(::mkfifo(path().toLocal8Bit().constData(), 0600), 0);
    BandList list;
    EXPECT_EQ(load_band_definitions(list, path()), -1);
    EXPECT_EQ(load_band_definitions(list, dir.path()), -1);
    EXPECT_TRUE(list.empty());
}

TEST_F(BandFile, LoadsGoodLinesSkipsBadOnesAndAppends) {
    Put("40 Meters,7.0,7.3\r\n"
        "\r\n"
        "garbage\r\n"
        "31 Meters, 9.4 9.9\r\n"
        "Tab,1\t2\r\n"
        "Last,1.0,2.0");
    BandList list;
    // An entry already in the list shows that loading appends: 3 is returned, yet the size is 4.
    list.push_back(std::make_unique<CBandObj>());
    EXPECT_EQ(load_band_definitions(list, path()), 3);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0]->m_Name, "NAME HERE");
    EXPECT_EQ(list[1]->m_Name, "40 Meters");
    EXPECT_EQ(list[2]->m_Name, "31 Meters");
    EXPECT_EQ(list[2]->m_LowEdge, static_cast<double>(9.4f));
    EXPECT_EQ(list[3]->m_Name, "Last");
    FreeBandListMemory(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(BandFile, LongLinesAreReadInPiecesOf254) {
    // 254 characters fill one piece; the rest of the line is a line of its own.
    const std::string filler(254 - 12, 'x');
    // "Long,1.0,2.0" has 12 characters, so with 242 of filler the first piece ends just before
    // "Tail", which is then scanned as a new line.
    const std::string longLine = "Long,1.0,2.0" + filler + "Tail,3.0,4.0\n";
    Put(QByteArray::fromStdString(longLine + std::string(1000, 'y') + "\n"));
    BandList list;
    EXPECT_EQ(load_band_definitions(list, path()), 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->m_Name, "Long");
    EXPECT_EQ(list[1]->m_Name, "Tail");
    EXPECT_EQ(list[1]->m_HighEdge, 4.0);
}

TEST_F(BandFile, AnyBytesAndABoundedList) {
    QByteArray junk;
    // 7919 is odd, so every run of 256 bytes holds each byte value once, NUL and newline included.
    for (unsigned i = 0; i < 300000; ++i)
        junk.append(static_cast<char>((i * 7919u) % 256u));
    Put(junk);
    BandList list;
    EXPECT_GE(load_band_definitions(list, path()), 0);

    QByteArray many;
    for (int i = 0; i < kMaxBandDefinitions + 50; ++i)
        many.append("B,1,2\n");
    Put(many);
    BandList bounded;
    // Reaching the limit is not an error: the 50 extra lines are dropped and the limit is
    // returned.
    EXPECT_EQ(load_band_definitions(bounded, path()), kMaxBandDefinitions);
}

}  // namespace
