/*
 * Runs the schedule importer on a sample file and on short texts built in the tests, and checks
 * both what it takes and what it lists as skipped. ParseFile joins lines of one station on one
 * frequency into one memory and writes their times into its notes. OnAirAt reads notes in that
 * same form back for a given UTC weekday and time, and FindStationAt relies on them to choose
 * between stations close to one frequency. A change to the notes' wording therefore has to be made
 * on the writing and the reading side together.
 */
#include "services/memory/BroadcastSchedule.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include "MemoryTestUtil.h"
#include "receiver/model/TunableBoundaries.h"

namespace {

// The bytes go into the string as they are, with no text decoding, so Latin-1 names and line ends
// reach the parser as the file holds them.
std::string Sample() {
    QFile f(QStringLiteral(VARNEL_MEMORY_TEST_DATA "/schedule-sample.csv"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().toStdString();
}

// Compares the frequency exactly, so the parser must arrive at the same double as the literal in
// the test. The result points into the list and is valid only as long as the list is.
const CStation* Named(const StationList& list, const std::string& name, double freq) {
    for (const CStation& s : list)
        if (s.m_Name == name && s.m_Frequency == freq)
            return &s;
    return nullptr;
}

// tm for a UTC weekday (0 Sunday, as the C library counts) and time.
std::tm Utc(int wday, int hour, int minute) {
    // The date fields stay zero, so the expectations hold only if the code under test goes by
    // weekday, hour and minute.
    std::tm t{};
    t.tm_wday = wday;
    t.tm_hour = hour;
    t.tm_min = minute;
    return t;
}

TEST(BroadcastScheduleTest, TheHeaderMakesAFileASchedule) {
    EXPECT_TRUE(schedule::IsSchedule(Sample()));
    // EF BB BF is the UTF-8 byte order mark; the header must be recognised behind it.
    EXPECT_TRUE(
        schedule::IsSchedule("\xEF\xBB\xBFkHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;"));
    EXPECT_FALSE(schedule::IsSchedule("A,7.1,AM,2850,Fr,French\r\n"));
    // The column names alone are not enough: separated by commas they do not make a schedule.
    EXPECT_FALSE(schedule::IsSchedule("kHz,Time\r\n"));
    EXPECT_FALSE(schedule::IsSchedule(""));
}

TEST(BroadcastScheduleTest, ImportsOneMemoryPerStationAndFrequency) {
    const cdf::ImportResult r = schedule::ParseFile(Sample());
    // Fewer memories than lines, because lines of one station on one frequency are joined.
    EXPECT_EQ(r.stations.size(), 24u);

    // Three lines of one station on one frequency: one memory listing all its times.
    const CStation* habana = Named(r.stations, "R Habana Cuba", 6.0);
    ASSERT_NE(habana, nullptr);
    // The times keep the order of the lines and are separated by CR LF, with no line end after the
    // last.
    EXPECT_EQ(habana->m_Notes,
              "0000-0100 UTC; daily; NAm\r\n0100-0200 UTC; daily; NAm\r\n"
              "0200-0300 UTC; Mo-Fr; NAm");
    EXPECT_EQ(habana->m_Country, "CUB");
    EXPECT_EQ(habana->m_Language, "S");  // the first line's language
    EXPECT_EQ(habana->m_Mode, "AM");
    EXPECT_EQ(habana->m_Filter, "6.0 kHz");
    // The same station elsewhere is another memory; lines of the same station on one
    // frequency far apart in the file still meet.
    const CStation* rri = Named(r.stations, "R Romania Int.", 6.0);
    ASSERT_NE(rri, nullptr);
    EXPECT_EQ(rri->m_Notes,
              "1400-1500 UTC; daily; Eu; /Tiganesti\r\n1500-1600 UTC; daily; Eu; /Tiganesti");
    EXPECT_NE(Named(r.stations, "R Romania Int.", 1.53), nullptr);
    // A line given twice adds its time once.
    EXPECT_EQ(Named(r.stations, "Channel 292", 6.07)->m_Notes,
              "0000-0100 UTC; daily; Eu\r\n2200-2300 UTC; Mo; Eu");
    EXPECT_EQ(Named(r.stations, "R Australia", 9.58)->m_Notes, "0830-0900 UTC; daily; Pac");
    // Over midnight, with the start day and the remarks; an empty target is kept empty.
    EXPECT_EQ(Named(r.stations, "ERA Foni tis Elladas", 9.42)->m_Notes,
              "2300-0100 UTC; Sa; Eu; /Avlis");
    // The empty place between the semicolons keeps the remark in fourth position; dropping it
    // would make USB look like the target.
    EXPECT_EQ(Named(r.stations, "HFGCS", 8.992)->m_Notes, "0000-2400 UTC; daily; ; USB");
    // 7325.5 kHz becomes 7.3255 MHz: the fraction of a kHz is kept.
    EXPECT_NE(Named(r.stations, "BBC test", 7.3255), nullptr);
    // Latin-1 names arrive as the station texts' own characters.
    EXPECT_NE(Named(r.stations,
                    "Radio Exterior de Espa\xf1"
                    "a",
                    11.84),
              nullptr);
    // The letter after \xfc is no hex digit, so this literal can stay in one piece. The one above
    // is split because its "a" would be read as part of the escape.
    EXPECT_NE(Named(r.stations, "TRT T\xfcrkiye'nin Sesi", 9.49), nullptr);
    EXPECT_NE(Named(r.stations, "Radio Educaci\xf3n", 6.185), nullptr);

    std::vector<int> lines;
    for (const auto& p : r.skipped)
        lines.push_back(p.line);
    EXPECT_EQ(lines, (std::vector<int>{16, 17, 18, 19}));
    EXPECT_NE(r.skipped[2].reason.find("25:00"), std::string::npos);
}

TEST(BroadcastScheduleTest, ALineIsImportedExactlyWhenTheReceiverCanTuneItsFrequency) {
    for (const tunable::Case& c : tunable::kBoundaries) {
        const std::string khz = tunable::KHz(c.mhz, 2);
        const cdf::ImportResult r = schedule::ParseFile(
            "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;\n" + khz + ";0000-0100;;X;Edge\n");
        ASSERT_EQ(r.stations.size(), c.tunable ? 1u : 0u) << khz;
        // The tolerance of 1e-9 MHz is a thousandth of a hertz: room for rounding between kHz and
        // MHz, but not for a wrong frequency.
        if (c.tunable) {
            EXPECT_NEAR(r.stations[0].m_Frequency, c.mhz, 1e-9) << khz;
        } else {
            // A refused line must show up as skipped, not vanish.
            ASSERT_EQ(r.skipped.size(), 1u) << khz;
            EXPECT_NE(r.skipped[0].reason.find("is not one the receiver can tune"),
                      std::string::npos)
                << khz;
        }
    }
}

TEST(BroadcastScheduleTest, TheRemarksGiveTheModeOnlyWhenTheyNameOne) {
    const cdf::ImportResult r = schedule::ParseFile(Sample());
    // Two modes in the remarks, as in USB CW, count as none, and the mode stays AM just as it does
    // without a mode in them.
    const std::pair<const char*, const char*> cases[] = {
        {"HFGCS", "USB"},         {"US Coast Guard", "AM"},  // USB CW
        {"W1AW bulletins", "CW"}, {"DK0WCY beacon", "CW"},  {"WWV", "AM"}, {"China R Int.", "AM"}};
    for (const auto& [name, mode] : cases) {
        const auto it = std::find_if(r.stations.begin(), r.stations.end(),
                                     [&](const CStation& s) { return s.m_Name == name; });
        ASSERT_NE(it, r.stations.end()) << name;
        EXPECT_EQ(it->m_Mode, mode) << name;
    }
}

TEST(BroadcastScheduleTest, AUtf8FileReadsTheSameAsTheLatin1One) {
    const std::string latin1 = Sample();
    // fromLatin1 gives each byte the character of the same value, and toUtf8 then writes those
    // from 0x80 up as two bytes.
    const std::string utf8 =
        QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size()))
            .toUtf8()
            .toStdString();
    // Guards the test itself: with a sample in plain ASCII both texts would be equal and the
    // comparison below would prove nothing.
    ASSERT_NE(utf8, latin1);
    EXPECT_EQ(schedule::ParseFile(utf8).stations, schedule::ParseFile(latin1).stations);
}

TEST(BroadcastScheduleTest, DaysFields) {
    // Bit 0 is Monday and bit 6 Sunday, unlike tm_wday, which starts at Sunday. Ranges may run
    // over the week's end: Fr-Mo is 0x10 + 0x20 + 0x40 + 0x01 = 0x71, and 6-2 is 0x20 + 0x40 +
    // 0x01 + 0x02 = 0x63. Digits without a dash are single days, so 1245 is 0x01 + 0x02 + 0x08 +
    // 0x10 = 0x1b. A -1 marks a field that must be refused as a whole, even when part of it is a
    // day.
    const std::pair<const char*, int> cases[] = {
        {"", 0x7f},      {"daily", 0x7f}, {"Mo-Fr", 0x1f}, {"Sa,Su", 0x60}, {"Tu/Th", 0x0a},
        {"Fr-Mo", 0x71}, {"mo", 0x01},    {"1245", 0x1b},  {"1-5", 0x1f},   {"7", 0x40},
        {"6-2", 0x63},   {"irr", -1},     {"Ram", -1},     {"Mo-", -1},     {"Mo,", -1},
        {"08", -1},      {"15Aug", -1},   {"Mo Tu", -1}};
    for (const auto& [field, bits] : cases) {
        // The fallback 0xff has bit 7 set, which no set of seven days can have, so a refused field
        // cannot pass for an expected one.
        const auto days = schedule::ParseDays(field);
        if (bits < 0)
            EXPECT_FALSE(days.has_value()) << field;
        else
            EXPECT_EQ(days.value_or(0xff), bits) << field;
    }
}

TEST(BroadcastScheduleTest, OnTheAirByDayAndTime) {
    struct Case {
        const char* notes;
        int wday, hour, minute;
        bool on;
    };
    // The days name the day a broadcast starts. After midnight the day before is what counts:
    // 2300-0100 on Sa is on the air on Sunday at 00:30, but not on Sunday at 23:30.
    const Case cases[] = {
        {"1400-1500 UTC; daily; Eu", 3, 14, 0, true},
        {"1400-1500 UTC; daily; Eu", 3, 15, 0, false},  // the end is not on the air
        {"1400-1500 UTC; daily; Eu", 3, 13, 59, false},
        {"0000-2400 UTC; daily", 0, 23, 59, true},
        {"0200-0300 UTC; Mo-Fr; NAm", 5, 2, 30, true},   // Friday
        {"0200-0300 UTC; Mo-Fr; NAm", 6, 2, 30, false},  // Saturday
        // Over midnight from Saturday into Sunday.
        {"2300-0100 UTC; Sa; Eu", 6, 23, 30, true},
        {"2300-0100 UTC; Sa; Eu", 0, 0, 30, true},
        {"2300-0100 UTC; Sa; Eu", 0, 23, 30, false},
        {"2300-0100 UTC; Sa; Eu", 6, 0, 30, false},  // began on Friday: not listed
        {"2300-0100 UTC; daily", 2, 0, 59, true},
        {"2300-0100 UTC; daily", 2, 1, 0, false},
        // Days that cannot be read: the time decides.
        {"1200-1300 UTC; irr; Eu; CW", 1, 12, 10, true},
        // The second of several lines.
        {"0000-0100 UTC; daily; NAm\r\n2200-2300 UTC; Mo; Eu", 1, 22, 5, true},
        {"0000-0100 UTC; daily; NAm\r\n2200-2300 UTC; Mo; Eu", 2, 22, 5, false},
        // Notes typed by hand are not a schedule.
        {"Heard 1400-1500 UTC", 3, 14, 30, false},
        {"", 3, 14, 30, false},
        {"1400-1500 UTCx", 3, 14, 30, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(schedule::OnAirAt(c.notes, Utc(c.wday, c.hour, c.minute)), c.on)
            << c.notes << " day " << c.wday << " " << c.hour << ":" << c.minute;
}

TEST(BroadcastScheduleTest, TheReadoutNamesTheStationOnTheAir) {
    const StationList list = schedule::ParseFile(Sample()).stations;
    const auto position = [&](const char* name) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].m_Name == name && list[i].m_Frequency == 6.0)
                return static_cast<int>(i);
        // Not -1, which FindStationAt returns for no station: a name missing from the sample must
        // not match a failed search.
        return -2;
    };
    // Wednesday 14:30: Romania is on, Havana (listed first) is not.
    EXPECT_EQ(schedule::FindStationAt(list, 6.0002, Utc(3, 14, 30)), position("R Romania Int."));
    EXPECT_EQ(schedule::FindStationAt(list, 6.0, Utc(3, 0, 30)), position("R Habana Cuba"));
    // Neither on the air: the first within 500 Hz, as always.
    EXPECT_EQ(schedule::FindStationAt(list, 6.0, Utc(3, 10, 0)), position("R Habana Cuba"));
    // 6.001 is 1 kHz away from 6.0, outside the 500 Hz, so being on the air does not help.
    EXPECT_EQ(schedule::FindStationAt(list, 6.001, Utc(3, 14, 30)), -1);
    // Stations without a schedule keep the first-found rule.
    const StationList plain = {MakeStation("A", 7.1), MakeStation("B", 7.1002)};
    // Both stations are 100 Hz away and neither has notes, so the first in the list wins.
    EXPECT_EQ(schedule::FindStationAt(plain, 7.1001, Utc(3, 14, 30)), 0);
}

TEST(BroadcastScheduleTest, MalformedBytesNeverCrash) {
    const std::string header = "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;\n";
    // The explicit length keeps the NUL bytes in the text; built from the literal alone, the
    // string would end at the first one. 1e400 is beyond the range of a double, and nan parses as
    // a number in the C library, hence the check for finite frequencies.
    const std::string bodies[] = {
        ";;;;;;;;;;;;;;;;;;;;",  std::string("6000;0000-0100;;\0;R\0;", 20),
        "1e400;0000-0100;;X;Y",  "nan;0000-0100;;X;Y",
        "-6000;0000-0100;;X;Y",  "6000;0000-0100;" + std::string(100000, 'M') + ";X;Y",
        "6000;2400-0100;;X;Y",   "6000;0060-0100;;X;Y",
        "\xff\xfe\x80\x81;\x9d",
    };
    for (const std::string& body : bodies) {
        const cdf::ImportResult r = schedule::ParseFile(header + body);
        for (const CStation& s : r.stations)
            EXPECT_TRUE(std::isfinite(s.m_Frequency));
    }
    EXPECT_TRUE(schedule::ParseFile(header + "nan;0000-0100;;X;Y").stations.empty());

    // Notes stay within what a memory file can hold; the lines left out are listed.
    std::string many = header;
    // The lines share station and frequency but differ in the remark, so each adds a time to the
    // same memory until its notes are full.
    for (int i = 0; i < 4000; ++i)
        many += "6000;0000-0100;;X;Y;E;Eu;remark " + std::to_string(i) + "\n";
    const cdf::ImportResult full = schedule::ParseFile(many);
    ASSERT_EQ(full.stations.size(), 1u);
    EXPECT_LE(full.stations[0].m_Notes.size(), 0xFFFFu);
    // With its line break a note line here is shorter than 40 bytes, so notes that take lines
    // until the next no longer fits end within 40 bytes of the limit.
    EXPECT_GT(full.stations[0].m_Notes.size(), 0xFFFFu - 40);
    ASSERT_FALSE(full.skipped.empty());
    // The header and 4000 lines make 4001: the list of skipped lines reaches to the file's end.
    EXPECT_EQ(full.skipped.back().line, 4001);
    EXPECT_NE(full.skipped[0].reason.find("full"), std::string::npos);
    // 2400 is good as an end, as in 0000-2400, but not as a start.
    EXPECT_TRUE(schedule::ParseFile(header + "6000;2400-0100;;X;Y").stations.empty());
}

}  // namespace
