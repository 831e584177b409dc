#pragma once
// The recordings to make: each at a UTC time of day for a number of minutes, once or on
// chosen days, of a frequency in a mode and filter, with a label. Kept in a file of its
// own beside varnel.ini ("recordings.schedule", JSON), written atomically, with what has
// been run and until when the program looked, so that one missed while it was not
// running is reported rather than run late.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>

#include <cstdint>
#include <optional>
#include <vector>

namespace recordings {

struct ScheduledRecording {
    enum class Days { Once, Daily, Weekdays, Chosen };

    int id = 0;  // given by the schedule, unique in it
    Days days = Days::Once;
    QDate date;                 // Once: the UTC day
    std::uint8_t weekdays = 0;  // Chosen: bit 0 Monday .. bit 6 Sunday
    QTime start;                // UTC, to the minute
    int minutes = 60;           // 1 .. 1440
    double frequencyMHz = 0.0;
    char mode = '0';  // '0' AM .. '6' SAM
    int filter = 0;   // 1 .. 34; 0: the mode's own
    QString label;
    QDateTime lastRun;  // the start of the last occurrence made (or reported missed)

    // The starts of its occurrences in [from, to), oldest first.
    std::vector<QDateTime> StartsBetween(const QDateTime& from, const QDateTime& to) const;
    // "once 2027-01-04", "daily", "weekdays", "Mon Wed Sat".
    QString DaysText() const;
};

// What is wrong with an entry as the operator would be told; empty when it can be kept.
QString CheckEntry(const ScheduledRecording& entry);
// Whether two entries ever record at the same time (from now on).
bool Overlap(const ScheduledRecording& a, const ScheduledRecording& b, const QDateTime& now);

class RecordingSchedule {
  public:
    static QString FileIn(const QString& settingsFolder);  // .../recordings.schedule

    const std::vector<ScheduledRecording>& Entries() const { return m_Entries; }
    // The program looked at the schedule up to here (its last run or exit).
    QDateTime CheckedUntil() const { return m_CheckedUntil; }
    void SetCheckedUntil(const QDateTime& utc) { m_CheckedUntil = utc; }

    // Adds (id 0) or replaces (the same id) an entry; the reason it is refused (a bad
    // value, or the entry it overlaps) or empty.
    QString Put(ScheduledRecording entry, const QDateTime& now);
    bool Remove(int id);
    ScheduledRecording* Find(int id);

    // Reads the file; a missing file is an empty schedule. False with the reason.
    bool Load(const QString& path, QString* error);
    // Writes the whole schedule atomically. False with the reason.
    bool Save(const QString& path, QString* error) const;

  private:
    std::vector<ScheduledRecording> m_Entries;
    QDateTime m_CheckedUntil;
};

}  // namespace recordings
