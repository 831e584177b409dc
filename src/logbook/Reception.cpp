/*
 * Converts the values of a logged reception between their stored form and the text an operator
 * reads or types, and compares receptions. Times are UTC text ending in Z, frequencies whole Hz
 * shown in kHz, and signal levels are counted in steps of 256 per S unit. Text that does not fit
 * gives an invalid time, no frequency or level 0, so callers check the result.
 */
#include "logbook/Reception.h"

#include <QRegularExpression>
#include <cmath>

namespace logbook {

namespace {
// S9 is nine S units of 256 steps; above it, 256 steps count as 6 dB.
constexpr int kS9 = 2304;
constexpr int kPerDoubling = 256;
}  // namespace

const char* const kModeNames[7] = {"AM", "USB", "LSB", "CW", "FM", "RTTY", "SAM"};

bool Reception::operator==(const Reception& o) const {
    return id == o.id && utc == o.utc && frequencyHz == o.frequencyHz && mode == o.mode &&
           station == o.station && language == o.language && target == o.target &&
           signalLevel == o.signalLevel && sinpo == o.sinpo && notes == o.notes;
}

bool Reception::SameReception(const Reception& o) const {
    return utc == o.utc && frequencyHz == o.frequencyHz && mode == o.mode && station == o.station;
}

// Codes '0' to '6' index the table; a code outside that range reads as AM.
QString ModeName(char modeCode) {
    const int i = modeCode - '0';
    return QString::fromLatin1(i >= 0 && i < 7 ? kModeNames[i] : kModeNames[0]);
}

bool IsModeName(const QString& mode) {
    for (const char* name : kModeNames) {
        if (mode == QLatin1String(name)) {
            return true;
        }
    }
    return false;
}

QString FormatUtc(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

QDateTime ParseUtc(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z$"));
    if (!form.match(text).hasMatch()) {
        return {};
    }
    // The pattern lets a date such as 2026-02-30 through; the conversion turns it down. Only the
    // closing Z lies beyond the 19 characters.
    QDateTime t = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!t.isValid()) {
        return {};
    }
    // Relabels the clock reading as UTC without shifting it, as the text was read without a zone.
    t.setTimeSpec(Qt::UTC);
    return t;
}

int64_t HzFromMHz(double mhz) {
    // Rounds rather than cuts, because a product such as 9.58 * 1e6 may fall just below the whole
    // Hz.
    return static_cast<int64_t>(std::llround(mhz * 1e6));
}

QString FormatKHz(int64_t hz) {
    const int64_t whole = hz / 1000;
    const int64_t part = hz % 1000;
    return QStringLiteral("%1.%2").arg(whole).arg(part, 3, 10, QLatin1Char('0'));
}

std::optional<int64_t> ParseKHz(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^(\\d{1,9})(?:\\.(\\d{0,3}))?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    QString decimals = m.captured(2);
    // Padding makes the decimals whole Hz: "9580.5" gives "500" and so 9580500 Hz.
    while (decimals.size() < 3) {
        decimals += QLatin1Char('0');
    }
    const int64_t hz = m.captured(1).toLongLong() * 1000 + decimals.toLongLong();
    if (hz <= 0) {
        return std::nullopt;
    }
    return hz;
}

bool IsValidSinpo(const QString& sinpo) {
    static const QRegularExpression form(QStringLiteral("^[1-5]{5}$"));
    return sinpo.isEmpty() || form.match(sinpo).hasMatch();
}

QString SText(int level) {
    // Whole dB above S9, rounded down: level 3000 is 696 steps over, which gives 16 dB and the
    // text "S9+15".
    const int db = level > kS9 ? (level - kS9) * 6 / kPerDoubling : 0;
    // Less than 5 dB over still reads S9, so the S number is capped at 9.
    if (db < 5) {
        const int s = std::max(0, std::min(9, level / kPerDoubling));
        return QStringLiteral("S%1").arg(s);
    }
    return QStringLiteral("S9+%1").arg(db / 5 * 5);
}

int LevelOfSText(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^S(\\d)(?:\\+(\\d+))?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed().toUpper());
    if (!m.hasMatch()) {
        return 0;
    }
    if (m.captured(2).isEmpty()) {
        return m.captured(1).toInt() * kPerDoubling;
    }
    // The first level whose whole dB above S9 reach the step.
    const int db = m.captured(2).toInt();
    // Adding 5 before dividing by 6 rounds up. S9+10 gives 2304 + 427 = 2731, which SText shows as
    // S9+10 again; one step lower would show S9+5.
    return kS9 + (db * kPerDoubling + 5) / 6;
}

}  // namespace logbook
