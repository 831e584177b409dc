/*
 * Compares receptions and turns their values into text and back: UTC times, frequencies, mode
 * names, SINPO and signal levels. Each reader checks the whole form before it uses any part, and
 * reports bad input by its return value. The pairs belong together: ParseKHz reads what FormatKHz
 * writes, ReadUtc what FormatUtc writes, and LevelOfSText gives the level at which SText starts to
 * show a step. A change to one side needs the same change to the other.
 */
#include "services/logbook/Reception.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace logbook {

namespace {
// S units below S9 are level / 256, so S9 starts at 9 * 256 = 2304; SText and LevelOfSText both
// count on this.
constexpr int kS9 = 2304;
constexpr int kPerDoubling = 256;
}  // namespace

const char* const kModeNames[7] = {"AM", "USB", "LSB", "CW", "FM", "RTTY", "SAM"};

bool Reception::operator==(const Reception& o) const {
    return id == o.id && utc == o.utc && frequencyHz == o.frequencyHz && mode == o.mode &&
           station == o.station && language == o.language && target == o.target &&
           signalLevel == o.signalLevel && sinpo == o.sinpo && notes == o.notes;
}

// These are the same four fields by which ReceptionBulk::AddMany recognises a duplicate.
bool Reception::SameReception(const Reception& o) const {
    return utc == o.utc && frequencyHz == o.frequencyHz && mode == o.mode && station == o.station;
}

QString ModeName(char modeCode) {
    // The position in kModeNames: '1' gives "USB". Codes outside '0'..'6' fall back to "AM".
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

std::optional<UtcFields> ReadUtc(const QString& text) {
    // "yyyy-MM-ddTHH:mm:ssZ", read by hand: a log is read and written by the hundred
    // thousand, and this is its most frequent check.
    if (text.size() != 20 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-') ||
        text[10] != QLatin1Char('T') || text[13] != QLatin1Char(':') ||
        text[16] != QLatin1Char(':') || text[19] != QLatin1Char('Z')) {
        return std::nullopt;
    }
    // Takes only the digits 0 to 9, so a sign or a space fails and no field can be negative.
    auto number = [&](int at, int digits, int& out) {
        out = 0;
        for (int i = at; i < at + digits; ++i) {
            const QChar c = text[i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return false;
            }
            out = out * 10 + (c.unicode() - '0');
        }
        return true;
    };
    UtcFields f;
    if (!number(0, 4, f.year) || !number(5, 2, f.month) || !number(8, 2, f.day) ||
        !number(11, 2, f.hour) || !number(14, 2, f.minute) || !number(17, 2, f.second)) {
        return std::nullopt;
    }
    // QDate refuses days such as 30 February; a leap second (":60") is refused too.
    if (!QDate::isValid(f.year, f.month, f.day) || f.hour > 23 || f.minute > 59 || f.second > 59) {
        return std::nullopt;
    }
    return f;
}

QDateTime ParseUtc(const QString& text) {
    const std::optional<UtcFields> f = ReadUtc(text);
    if (!f) {
        return {};
    }
    return QDateTime(QDate(f->year, f->month, f->day), QTime(f->hour, f->minute, f->second),
                     Qt::UTC);
}

int64_t HzFromMHz(double mhz) {
    // Rounds because a product such as 9.58 * 1e6 may land just below the whole hertz, and a plain
    // cast would then lose one.
    return static_cast<int64_t>(std::llround(mhz * 1e6));
}

QString FormatKHz(int64_t hz) {
    const int64_t whole = hz / 1000;
    const int64_t part = hz % 1000;
    return QStringLiteral("%1.%2").arg(whole).arg(part, 3, 10, QLatin1Char('0'));
}

std::optional<int64_t> ParseKHz(const QString& text) {
    // At most nine digits before the point keep the hertz far within 64 bits. "9580." passes, as
    // the decimals may be empty.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,9})(?:\\.(\\d{0,3}))?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    QString decimals = m.captured(2);
    // Filled up on the right, so that ".5" counts as 500 Hz and not 5: "9580.5" gives 9580 * 1000
    // + 500 = 9580500.
    while (decimals.size() < 3) {
        decimals += QLatin1Char('0');
    }
    const int64_t hz = m.captured(1).toLongLong() * 1000 + decimals.toLongLong();
    if (hz <= 0) {
        return std::nullopt;
    }
    return hz;
}

QString ShownUtc(const QString& utc) {
    QString shown = utc;
    shown.replace(QLatin1Char('T'), QLatin1Char(' '));
    shown.remove(QLatin1Char('Z'));
    return shown;
}

QString SearchText(const Reception& r) {
    // The tabs keep a typed word from matching across the end of one field and the start of the
    // next.
    return QStringList{ShownUtc(r.utc),
                       FormatKHz(r.frequencyHz),
                       r.mode,
                       r.station,
                       r.language,
                       r.target,
                       r.signalLevel ? SText(*r.signalLevel) : QString(),
                       r.sinpo,
                       r.notes}
        .join(QLatin1Char('\t'))
        .toCaseFolded();
}

bool IsValidSinpo(const QString& sinpo) {
    static const QRegularExpression form(QStringLiteral("^[1-5]{5}$"));
    return sinpo.isEmpty() || form.match(sinpo).hasMatch();
}

QString SText(int level) {
    // 2517 gives 213 * 6 / 256 = 4 dB and still reads "S9"; 2518 gives 5 dB and reads "S9+5".
    const int db = level > kS9 ? (level - kS9) * 6 / kPerDoubling : 0;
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
    // The first level whose whole dB above S9 reach the step; a reading beyond what the
    // log's signal level holds (0..65535) is no reading, so that it cannot come back from
    // an export as a level the import refuses.
    bool ok = false;
    const qint64 db = m.captured(2).toLongLong(&ok);
    // Adding 5 before dividing by 6 rounds up. For "S9+10" that is 2304 + 2565 / 6 = 2731, the
    // first level SText shows as "S9+10"; 2730 still gives 9 dB, shown as "S9+5".
    const qint64 level = kS9 + (db * kPerDoubling + 5) / 6;
    return ok && db <= 100000 && level <= 65535 ? static_cast<int>(level) : 0;
}

}  // namespace logbook
