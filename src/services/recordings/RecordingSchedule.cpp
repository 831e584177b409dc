/*
 * Holds the list of scheduled recordings, works out when they start, and keeps them in a JSON
 * file. New and changed entries pass the same field checks as entries read from the file, and are
 * also refused when they would overlap another one. Start times are computed on demand from the
 * day rule and the time of day, all in UTC, and are not stored. The text for an entry's days and
 * mode is written to the file and parsed back by Load, so the writing and reading sides must
 * change together.
 */
#include "services/recordings/RecordingSchedule.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimeZone>

#include <algorithm>
#include <cstring>

#include "base/files/SafeFiles.h"

namespace recordings {

namespace {

// Overlap relies on this limit: its search reaches back just far enough for recordings of a day at
// most.
constexpr int kLongestMinutes = 24 * 60;
// Monday comes first because the position is also the bit number in the weekdays mask.
const char* const kDayNames[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kModes = "0123456";
// Runs parallel to kModes by position. These are the spellings in the file: mode '6' is SAM here
// but AMS in the network protocol, and renaming one makes Load refuse files saved before.
const char* const kModeNames[7] = {"AM", "USB", "LSB", "CW", "FM", "RTTY", "SAM"};

bool RecordsOn(const ScheduledRecording& e, const QDate& day) {
    switch (e.days) {
        case ScheduledRecording::Days::Once:
            return day == e.date;
        case ScheduledRecording::Days::Daily:
            return true;
        case ScheduledRecording::Days::Weekdays:
            return day.dayOfWeek() <= 5;
        case ScheduledRecording::Days::Chosen:
            // Qt numbers Monday 1 to Sunday 7, so the day less one is the bit. With the mask 0x15
            // (Monday, Wednesday, Friday), a Wednesday tests bit 2, which is set.
            return (e.weekdays >> (day.dayOfWeek() - 1)) & 1;
    }
    return false;
}

QString ModeText(char mode) {
    // strchr also finds the terminating zero, so a mode of '\0' gives a valid pointer; the test of
    // *at keeps it from indexing past the names. An unknown mode is written as AM.
    const char* at = std::strchr(kModes, mode);
    return QString::fromLatin1(at && *at ? kModeNames[at - kModes] : kModeNames[0]);
}

std::optional<char> ModeFromText(const QString& text) {
    for (int i = 0; i < 7; ++i) {
        if (text == QLatin1String(kModeNames[i]))
            return kModes[i];
    }
    return std::nullopt;
}

}  // namespace

std::vector<QDateTime> ScheduledRecording::StartsBetween(const QDateTime& from,
                                                         const QDateTime& to) const {
    std::vector<QDateTime> out;
    // An empty or reversed range gives no starts, which Check relies on when the clock was put
    // back.
    if (!start.isValid() || !from.isValid() || !to.isValid() || !(from < to))
        return out;
    const QDate first = from.toUTC().date();
    const QDate last = to.toUTC().date();
    // Walks the UTC days in order, so the result is sorted and its last element is the newest. The
    // first and last day may lie partly outside the range: from Monday 18:00:01 to Tuesday
    // 18:00:01, a daily 18:00 gives only Tuesday's.
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        if (!RecordsOn(*this, d))
            continue;
        const QDateTime s(d, QTime(start.hour(), start.minute()), QTimeZone::utc());
        if (s >= from && s < to)
            out.push_back(s);
    }
    return out;
}

QString ScheduledRecording::DaysText() const {
    switch (days) {
        case Days::Once:
            return QStringLiteral("once ") + date.toString(Qt::ISODate);
        case Days::Daily:
            return QStringLiteral("daily");
        case Days::Weekdays:
            return QStringLiteral("weekdays");
        case Days::Chosen: {
            // The mask 0x15 gives "Mon Wed Fri", which Load splits at the spaces again.
            QStringList names;
            for (int i = 0; i < 7; ++i) {
                if ((weekdays >> i) & 1)
                    names << QString::fromLatin1(kDayNames[i]);
            }
            return names.join(QLatin1Char(' '));
        }
    }
    return {};
}

// Returns the first objection, or an empty text when the entry is acceptable. It looks at one
// entry alone; conflicts with others are found in Put.
QString CheckEntry(const ScheduledRecording& e) {
    if (!e.start.isValid())
        return QStringLiteral("The start time is not a time of day (HH:MM, UTC).");
    if (e.minutes < 1 || e.minutes > kLongestMinutes)
        return QStringLiteral("A recording lasts from 1 minute to 24 hours.");
    if (e.frequencyMHz < 0.01 || e.frequencyMHz > 2000.0)
        return QStringLiteral("The frequency is outside what the receiver tunes.");
    // The zero needs its own test because strchr would find it at the end of kModes. Load uses
    // '\0' for a mode name it does not know, so such an entry is refused here.
    if (!std::strchr(kModes, e.mode) || e.mode == '\0')
        return QStringLiteral("The mode is not one of the receiver's.");
    // 0 passes too: it stands for an entry that asks for no filter.
    if (e.filter < 0 || e.filter > 34)
        return QStringLiteral("The filter is not one of the receiver's (1 to 34).");
    if (e.days == ScheduledRecording::Days::Once && !e.date.isValid())
        return QStringLiteral("A recording made once needs its day.");
    // Only the low seven bits are days; the eighth alone does not count as a choice.
    if (e.days == ScheduledRecording::Days::Chosen && (e.weekdays & 0x7F) == 0)
        return QStringLiteral("No day is chosen.");
    return {};
}

bool Overlap(const ScheduledRecording& a, const ScheduledRecording& b, const QDateTime& now) {
    // The days repeat weekly, so a week and a day around now (and around the day of an
    // entry made once) holds every way two entries can meet; a recording lasts at most
    // a day, so one begun the day before may reach into it.
    std::vector<QDateTime> anchors = {now.toUTC()};
    for (const ScheduledRecording* e : {&a, &b}) {
        // An entry made once may lie months ahead, outside the window around now, so its own day
        // gets a window as well.
        if (e->days == ScheduledRecording::Days::Once && e->date.isValid())
            anchors.emplace_back(e->date, QTime(0, 0), QTimeZone::utc());
    }
    for (const QDateTime& anchor : anchors) {
        const QDateTime from = anchor.addDays(-2);
        const QDateTime to = anchor.addDays(9);
        for (const QDateTime& sa : a.StartsBetween(from, to)) {
            const QDateTime ea = sa.addSecs(a.minutes * 60);
            // What has already ended cannot collide, so a past one-time recording does not block
            // its old time.
            if (ea <= now)
                continue;  // over already
            for (const QDateTime& sb : b.StartsBetween(from, to)) {
                const QDateTime eb = sb.addSecs(b.minutes * 60);
                // Touching is not overlapping: 18:00 to 18:30 and 18:30 to 19:00 fail the second
                // test, as 18:30 is not before 18:30.
                if (sa < eb && sb < ea && eb > now)
                    return true;
            }
        }
    }
    return false;
}

QString RecordingSchedule::FileIn(const QString& settingsFolder) {
    return QDir(settingsFolder).filePath(QStringLiteral("recordings.schedule"));
}

QString RecordingSchedule::Put(ScheduledRecording entry, const QDateTime& now) {
    // All refusals come before the first change, so a refused entry leaves the list as it was.
    const QString bad = CheckEntry(entry);
    if (!bad.isEmpty())
        return bad;
    for (const ScheduledRecording& other : m_Entries) {
        // An entry being changed is not compared with its own stored form. A new one has id 0,
        // which no stored entry has, so it is compared with all.
        if (other.id != entry.id && Overlap(entry, other, now)) {
            return QStringLiteral("It overlaps \"%1\" (%2 at %3 UTC for %4 min).")
                .arg(other.label, other.DaysText(), other.start.toString(QStringLiteral("HH:mm")))
                .arg(other.minutes);
        }
    }
    if (ScheduledRecording* old = entry.id ? Find(entry.id) : nullptr) {
        // A changed time starts afresh; the same time keeps what was made of it.
        if (old->start == entry.start && old->days == entry.days && old->date == entry.date)
            entry.lastRun = old->lastRun;
        *old = entry;
        return {};
    }
    // An id that is no longer in the list also ends up here and is added under a new number. With
    // ids 1 and 4 the next is 5; once 4 is removed, it is 2.
    int highest = 0;
    for (const ScheduledRecording& e : m_Entries)
        highest = std::max(highest, e.id);
    entry.id = highest + 1;
    m_Entries.push_back(entry);
    return {};
}

bool RecordingSchedule::Remove(int id) {
    const auto it = std::find_if(m_Entries.begin(), m_Entries.end(),
                                 [id](const ScheduledRecording& e) { return e.id == id; });
    if (it == m_Entries.end())
        return false;
    m_Entries.erase(it);
    return true;
}

// The pointer goes into the vector, so it must not be kept across a Put, Remove or Load.
ScheduledRecording* RecordingSchedule::Find(int id) {
    for (ScheduledRecording& e : m_Entries) {
        if (e.id == id)
            return &e;
    }
    return nullptr;
}

bool RecordingSchedule::Load(const QString& path, QString* error) {
    // The old entries go before the file is read, so a caller that wants them back after a failure
    // must keep a copy, as Check does.
    m_Entries.clear();
    m_CheckedUntil = QDateTime();
    QByteArray data;
    const safefile::FileStatus s = safefile::ReadRegularFile(path, 4 << 20, data);
    // A file that does not exist yet counts as an empty schedule, not as an error.
    if (s.code == safefile::FileStatus::NotFound)
        return true;
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("The recording schedule %1 cannot be read: %2").arg(path, why);
        return false;
    };
    if (!s.ok())
        return fail(s.reason);
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parse);
    // Also catches valid JSON whose top level is an array; there is no parse error to quote then,
    // hence the second text.
    if (!doc.isObject())
        return fail(parse.error != QJsonParseError::NoError ? parse.errorString()
                                                            : QStringLiteral("not a schedule"));
    const QJsonObject root = doc.object();
    m_CheckedUntil =
        QDateTime::fromString(root.value(QLatin1String("checked")).toString(), Qt::ISODate);
    for (const QJsonValue& v : root.value(QLatin1String("recordings")).toArray()) {
        const QJsonObject o = v.toObject();
        ScheduledRecording e;
        e.id = o.value(QLatin1String("id")).toInt();
        const QString days = o.value(QLatin1String("days")).toString();
        if (days == QLatin1String("daily")) {
            e.days = ScheduledRecording::Days::Daily;
        } else if (days == QLatin1String("weekdays")) {
            e.days = ScheduledRecording::Days::Weekdays;
        } else if (days.startsWith(QLatin1String("once "))) {
            e.days = ScheduledRecording::Days::Once;
            // Skips the five characters of "once ". A date that cannot be read stays invalid and
            // is refused by the check below.
            e.date = QDate::fromString(days.mid(5), Qt::ISODate);
        } else {
            // Anything else is taken as a list of day names; a word that is not one sets no bit.
            e.days = ScheduledRecording::Days::Chosen;
            for (const QString& name : days.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                for (int i = 0; i < 7; ++i) {
                    if (name == QLatin1String(kDayNames[i]))
                        e.weekdays |= static_cast<std::uint8_t>(1u << i);
                }
            }
        }
        e.start =
            QTime::fromString(o.value(QLatin1String("start")).toString(), QStringLiteral("HH:mm"));
        e.minutes = o.value(QLatin1String("minutes")).toInt();
        // The file has kHz and the entry MHz: 7100 becomes 7.1.
        e.frequencyMHz = o.value(QLatin1String("kHz")).toDouble() / 1000.0;
        e.mode = ModeFromText(o.value(QLatin1String("mode")).toString()).value_or('\0');
        e.filter = o.value(QLatin1String("filter")).toInt();
        e.label = o.value(QLatin1String("label")).toString();
        e.lastRun =
            QDateTime::fromString(o.value(QLatin1String("lastRun")).toString(), Qt::ISODate);
        const QString bad = CheckEntry(e);
        // One bad entry fails the whole file. A missing id reads as 0 and is refused with the
        // duplicates, since Find and Remove need ids to be unique. The number in the message is
        // the entry's place in the file, counted from 1, not its id.
        if (!bad.isEmpty() || e.id <= 0 || Find(e.id))
            return fail(
                QStringLiteral("entry %1: %2")
                    .arg(m_Entries.size() + 1)
                    .arg(bad.isEmpty() ? QStringLiteral("its id is missing or used twice") : bad));
        m_Entries.push_back(e);
    }
    return true;
}

bool RecordingSchedule::Save(const QString& path, QString* error) const {
    QJsonArray list;
    for (const ScheduledRecording& e : m_Entries) {
        QJsonObject o;
        o.insert(QLatin1String("id"), e.id);
        o.insert(QLatin1String("days"), e.DaysText());
        o.insert(QLatin1String("start"), e.start.toString(QStringLiteral("HH:mm")));
        o.insert(QLatin1String("minutes"), e.minutes);
        o.insert(QLatin1String("kHz"), e.frequencyMHz * 1000.0);
        o.insert(QLatin1String("mode"), ModeText(e.mode));
        o.insert(QLatin1String("filter"), e.filter);
        o.insert(QLatin1String("label"), e.label);
        // The UTC text ends in Z, so Load gets the same moment back whatever the computer's time
        // zone. An entry without the time is written without the key and reads back as invalid.
        if (e.lastRun.isValid())
            o.insert(QLatin1String("lastRun"), e.lastRun.toUTC().toString(Qt::ISODate));
        list.append(o);
    }
    QJsonObject root;
    if (m_CheckedUntil.isValid())
        root.insert(QLatin1String("checked"), m_CheckedUntil.toUTC().toString(Qt::ISODate));
    root.insert(QLatin1String("recordings"), list);
    // The whole document is built in memory first and handed over in a single write.
    const safefile::FileStatus s =
        safefile::WriteFileAtomically(path, QJsonDocument(root).toJson(QJsonDocument::Indented));
    if (!s.ok()) {
        if (error)
            *error =
                QStringLiteral("The recording schedule %1 was not saved: %2").arg(path, s.reason);
        return false;
    }
    return true;
}

}  // namespace recordings
