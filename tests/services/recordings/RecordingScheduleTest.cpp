// The schedule: when each kind of entry records, what is refused, overlaps, the file.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

#include "services/recordings/RecordingSchedule.h"

namespace {

using recordings::ScheduledRecording;
using Days = ScheduledRecording::Days;

QDateTime Utc(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc());
}

// Builds an entry that is valid apart from its days, so a test changes just the field it is about.
// A null date and a weekday mask of 0 are the defaults, and those are refused for the Once and
// Chosen kinds respectively.
ScheduledRecording Entry(Days days, int h, int mi, int minutes, QDate date = {},
                         std::uint8_t weekdays = 0) {
    ScheduledRecording e;
    e.days = days;
    e.date = date;
    e.weekdays = weekdays;
    e.start = QTime(h, mi);
    e.minutes = minutes;
    e.frequencyMHz = 9.58;
    e.mode = '0';
    e.label = QStringLiteral("Radio X");
    return e;
}

// 2027-01-04 is a Monday.
TEST(RecordingSchedule, EachKindOfDaysRecordsOnItsDays) {
    // The range is one whole week, Monday to Monday, so each weekday occurs in it once and a day
    // of the month identifies it.
    const QDateTime from = Utc(2027, 1, 4, 0, 0), to = Utc(2027, 1, 11, 0, 0);
    const struct {
        ScheduledRecording entry;
        // In the weekday mask bit 0 is Monday and bit 6 is Sunday: 0b1000101 has bits 0, 2 and 6
        // set, which gives the 4th, 6th and 10th.
        std::vector<int> days;  // the January days it records on in that week
    } cases[] = {
        {Entry(Days::Once, 3, 0, 30, QDate(2027, 1, 6)), {6}},
        {Entry(Days::Once, 3, 0, 30, QDate(2027, 1, 20)), {}},
        {Entry(Days::Daily, 3, 0, 30), {4, 5, 6, 7, 8, 9, 10}},
        {Entry(Days::Weekdays, 3, 0, 30), {4, 5, 6, 7, 8}},
        {Entry(Days::Chosen, 3, 0, 30, {}, 0b1000101), {4, 6, 10}},  // Mon, Wed, Sun
    };
    for (const auto& c : cases) {
        std::vector<int> got;
        for (const QDateTime& s : c.entry.StartsBetween(from, to)) {
            EXPECT_EQ(s.time(), QTime(3, 0));
            EXPECT_EQ(s.offsetFromUtc(), 0);
            got.push_back(s.date().day());
        }
        // The vectors are compared in order, so the starts must also come out earliest first.
        EXPECT_EQ(got, c.days) << c.entry.DaysText().toStdString();
    }
    // The range's ends: a start at `from` is in it, one at `to` is not.
    const ScheduledRecording daily = Entry(Days::Daily, 0, 0, 30);
    // Midnight starts fall exactly on both ends of the range. The 4th to the 10th make 7; counting
    // the one at `to` as well would make 8.
    EXPECT_EQ(daily.StartsBetween(from, to).size(), 7u);
}

TEST(RecordingSchedule, BadEntriesAndOverlapsAreRefusedWithTheReason) {
    recordings::RecordingSchedule schedule;
    const QDateTime now = Utc(2027, 1, 4, 1, 0);
    ScheduledRecording noTime = Entry(Days::Daily, 3, 0, 30);
    // A default QTime is invalid, which is different from midnight, a start that is allowed.
    noTime.start = QTime();
    ScheduledRecording badMode = Entry(Days::Daily, 3, 0, 30);
    badMode.mode = '9';
    const struct {
        ScheduledRecording entry;
        const char* reason;
    } bad[] = {
        {noTime, "The start time is not a time of day"},
        {Entry(Days::Daily, 3, 0, 0), "A recording lasts from 1 minute to 24 hours."},
        {Entry(Days::Daily, 3, 0, 1441), "A recording lasts from 1 minute to 24 hours."},
        {badMode, "The mode is not one of the receiver's."},
        {Entry(Days::Once, 3, 0, 30), "A recording made once needs its day."},
        {Entry(Days::Chosen, 3, 0, 30), "No day is chosen."},
    };
    // Put returns the reason for a refusal, or an empty string when it accepts. Only the beginning
    // is compared, as the text about the start time may go on after these words.
    for (const auto& c : bad)
        EXPECT_TRUE(schedule.Put(c.entry, now).startsWith(QString::fromLatin1(c.reason)))
            << c.reason;
    // A refused entry must leave nothing behind in the schedule.
    EXPECT_TRUE(schedule.Entries().empty());

    // Weekdays 23:30 for an hour, into the next day.
    ASSERT_EQ(schedule.Put(Entry(Days::Weekdays, 23, 30, 60), now), QString());
    // Each case meets only the weekday entry, which runs from 23:30 to 00:30. A start at 00:30 is
    // therefore free, while 23:00 for 31 minutes ends at 23:31 and cuts one minute into it. The
    // entry of 2026-12-01 falls on a Tuesday and its hours would collide, but it ended before
    // `now`.
    const struct {
        ScheduledRecording entry;
        bool overlaps;
    } cases[] = {
        {Entry(Days::Daily, 0, 0, 10), true},                      // Tue 00:00 is inside
        {Entry(Days::Chosen, 0, 0, 10, {}, 0b0000001), false},     // Mon 00:00: Sun 23:30 had none
        {Entry(Days::Chosen, 0, 20, 10, {}, 0b1000000), false},    // Sun 00:20: Sat had none
        {Entry(Days::Chosen, 0, 20, 10, {}, 0b0100000), true},     // Sat 00:20: Fri 23:30 runs
        {Entry(Days::Daily, 0, 30, 10), false},                    // starts as it ends
        {Entry(Days::Once, 23, 0, 31, QDate(2027, 1, 9)), false},  // a Saturday
        {Entry(Days::Once, 23, 0, 31, QDate(2027, 1, 8)), true},   // a Friday
        {Entry(Days::Once, 23, 0, 120, QDate(2026, 12, 1)), false},  // over long ago
    };
    for (const auto& c : cases) {
        const QString refused = schedule.Put(c.entry, now);
        EXPECT_EQ(!refused.isEmpty(), c.overlaps)
            << c.entry.DaysText().toStdString() << " " << c.entry.start.toString().toStdString();
        if (c.overlaps) {
            // The message describes the entry already in the schedule, not the refused one, so it
            // is the same for every overlapping case.
            EXPECT_EQ(refused, QStringLiteral(
                                   "It overlaps \"Radio X\" (weekdays at 23:30 UTC for 60 min)."));
        } else {
            // An accepted entry is taken out again, or later cases could collide with it instead
            // of the weekday one. A new entry stands at the back of the list.
            schedule.Remove(schedule.Entries().back().id);
        }
    }
    EXPECT_EQ(schedule.Entries().size(), 1u);
    // An entry changed in place does not overlap itself.
    ScheduledRecording longer = schedule.Entries()[0];
    // The copy keeps its id, so Put replaces the stored entry instead of adding a second. The new
    // span, 23:30 to 01:00, covers the old one and would be refused if the entry were compared
    // with itself.
    longer.minutes = 90;
    EXPECT_EQ(schedule.Put(longer, now), QString());
    EXPECT_EQ(schedule.Entries().size(), 1u);
    EXPECT_EQ(schedule.Entries()[0].minutes, 90);
}

TEST(RecordingSchedule, TheFileReadsBackAsWrittenAndABrokenOneIsToldAndKept) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = recordings::RecordingSchedule::FileIn(dir.path());
    recordings::RecordingSchedule schedule;
    const QDateTime now = Utc(2027, 1, 4, 1, 0);
    // The values are picked to be hard to store: a frequency with a fraction of a kilohertz,
    // quotes and a non-ASCII letter in the label, a mask with gaps and a last run.
    ScheduledRecording a = Entry(Days::Chosen, 3, 0, 30, {}, 0b0010101);
    a.frequencyMHz = 7.1005;
    a.mode = '6';
    a.filter = 12;
    a.label = QStringLiteral("Deutsche Welle \"Köln\"");
    a.lastRun = Utc(2027, 1, 1, 3, 0);
    ASSERT_EQ(schedule.Put(a, now), QString());
    ASSERT_EQ(schedule.Put(Entry(Days::Once, 5, 45, 15, QDate(2027, 2, 1)), now), QString());
    schedule.SetCheckedUntil(now);
    QString error;
    ASSERT_TRUE(schedule.Save(path, &error)) << error.toStdString();

    recordings::RecordingSchedule back;
    ASSERT_TRUE(back.Load(path, &error)) << error.toStdString();
    ASSERT_EQ(back.Entries().size(), 2u);
    const ScheduledRecording& r = back.Entries()[0];
    // Entry sets no id; the schedule gave this one 1 when it was put in, and the file has to keep
    // it.
    EXPECT_EQ(r.id, 1);
    EXPECT_EQ(r.days, Days::Chosen);
    EXPECT_EQ(r.weekdays, 0b0010101);
    EXPECT_EQ(r.start, QTime(3, 0));
    EXPECT_EQ(r.minutes, 30);
    EXPECT_DOUBLE_EQ(r.frequencyMHz, 7.1005);
    EXPECT_EQ(r.mode, '6');
    EXPECT_EQ(r.filter, 12);
    EXPECT_EQ(r.label, a.label);
    EXPECT_EQ(r.lastRun, a.lastRun);
    EXPECT_EQ(back.Entries()[1].days, Days::Once);
    EXPECT_EQ(back.Entries()[1].date, QDate(2027, 2, 1));
    // The checked-until time belongs to the schedule as a whole and is saved beside the entries.
    EXPECT_EQ(back.CheckedUntil(), now);

    // No file: an empty schedule. A damaged one: the reason, and it stays as it was.
    EXPECT_TRUE(back.Load(dir.filePath("none.schedule"), &error));
    EXPECT_TRUE(back.Entries().empty());
    // Three depths of damage: JSON cut off in the middle, valid JSON that is a list and not an
    // object, and a well-formed entry whose time, 25:00, does not exist.
    for (const QByteArray& damaged :
         {QByteArray("{\"recordings\": [{\"id\": 1, \"days\""), QByteArray("[1, 2]"),
          QByteArray("{\"recordings\": [{\"id\": 1, \"days\": \"daily\", \"start\": \"25:00\","
                     " \"minutes\": 30, \"kHz\": 9580, \"mode\": \"AM\"}]}")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
        f.close();
        // Cleared on each pass, so a message left from the pass before cannot satisfy the check
        // below.
        error.clear();
        EXPECT_FALSE(back.Load(path, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("The recording schedule ") + path +
                                     " cannot be read: "))
            << error.toStdString();
        // The file is read again byte for byte: a failed load must not rewrite, shorten or remove
        // what the user may still want to repair.
        QFile g(path);
        ASSERT_TRUE(g.open(QIODevice::ReadOnly));
        EXPECT_EQ(g.readAll(), damaged);
    }
}

}  // namespace
