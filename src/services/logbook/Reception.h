#pragma once
// One logged reception: when, where, what and how well. Times are UTC, kept as
// ISO 8601 text ("2026-12-26T12:53:55Z"); frequencies are whole hertz.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

namespace logbook {

struct Reception {
    int64_t id = 0;  // the store's row id; 0 before it is stored
    QString utc;     // ISO 8601, UTC, to the second
    int64_t frequencyHz = 0;
    QString mode;  // "AM", "USB", "LSB", "CW", "FM", "RTTY", "SAM"
    QString station;
    QString language;
    QString target;  // target area
    // The signal level in the meter's unit (256 per doubling of the raw reading, 2304
    // is S9); none when no reading was known.
    std::optional<int> signalLevel;
    QString sinpo;  // five digits 1..5, or empty
    QString notes;

    bool operator==(const Reception& o) const;
    bool operator!=(const Reception& o) const { return !(*this == o); }
    // The same reception whatever its id and remarks: time, frequency, mode, station.
    bool SameReception(const Reception& o) const;
};

// The receiver's mode names, in the order of its mode codes '0'..'6'.
extern const char* const kModeNames[7];
// The name of a mode code, "AM" for an unknown one.
QString ModeName(char modeCode);
bool IsModeName(const QString& mode);

// A time as stored: "yyyy-MM-ddTHH:mm:ssZ" in UTC.
QString FormatUtc(const QDateTime& time);
// The stored text back as a time (invalid when it is not one).
QDateTime ParseUtc(const QString& text);
// Its fields, checked (a real date, a time of day); none when it is not one.
struct UtcFields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
std::optional<UtcFields> ReadUtc(const QString& text);

// Whole hertz of a frequency in MHz, rounded to the nearest hertz.
int64_t HzFromMHz(double mhz);
// "9580.000" (kHz, three decimals, exact for whole hertz).
QString FormatKHz(int64_t hz);
// A kHz text ("9580", "9580.5", "9580.000") as whole hertz; none when it is not a
// positive number with at most three decimals.
std::optional<int64_t> ParseKHz(const QString& text);

// The texts the log window shows of a reception, tab-separated and case-folded, in
// which the window's find looks for every typed word: the time as shown
// ("2026-12-26 21:05:09"), the kHz, mode, station, language, target, the S reading,
// SINPO and notes.
QString SearchText(const Reception& reception);
// "2026-12-26 21:05:09" for the stored "2026-12-26T21:05:09Z".
QString ShownUtc(const QString& utc);

// True for an empty text or five digits 1..5.
bool IsValidSinpo(const QString& sinpo);

// A signal level in S units as a listener reads them: "S1" .. "S9", then "S9+10",
// "S9+5", "S9+10" ... (6 dB a doubling above S9, rounded down to 5 dB steps).
QString SText(int signalLevel);
// The lowest level SText gives the text for (for "log everything above S7").
int LevelOfSText(const QString& text);

}  // namespace logbook
