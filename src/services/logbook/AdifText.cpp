#include "services/logbook/AdifText.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace logbook {

namespace {

// Russian, Ukrainian, Belarusian, Serbian and Macedonian letters from U+0430, lower case,
// in the plain romanisation listeners see in schedules ("Радио Россия" -> "Radio
// Rossiya"); the hard and soft signs have no letter of their own.
constexpr const char* kCyrillic[] = {
    "a", "b", "v",  "g",  "d",  "e",  "zh", "z",  "i",  "y",    "k",  "l", "m",  "n", "o",  "p",
    "r", "s", "t",  "u",  "f",  "kh", "ts", "ch", "sh", "shch", "",   "y", "",   "e", "yu", "ya",
    "e", "e", "dj", "gj", "ye", "dz", "i",  "yi", "j",  "lj",   "nj", "c", "kj", "i", "u",  "dz",
};
constexpr char32_t kCyrillicFirst = 0x0430;

// Greek letters from U+03B1 (final sigma among them); accented ones decompose to these.
constexpr const char* kGreek[] = {
    "a", "v", "g", "d", "e", "z", "i", "th", "i", "k",  "l",  "m", "n",
    "x", "o", "p", "r", "s", "s", "t", "y",  "f", "ch", "ps", "o",
};
constexpr char32_t kGreekFirst = 0x03B1;

struct Spelling {
    char32_t lower;  // the lower-case letter, or a mark without case
    const char* ascii;
};

// Letters that do not decompose into a plain letter and a mark, and typographic marks
// with a plain counterpart, sorted by code.
constexpr Spelling kOther[] = {
    {0x00A1, "!"},   {0x00A9, "(C)"}, {0x00AB, "<<"}, {0x00AE, "(R)"}, {0x00B5, "u"},
    {0x00BB, ">>"},  {0x00BF, "?"},   {0x00D7, "x"},  {0x00DF, "ss"},  {0x00E6, "ae"},
    {0x00F0, "d"},   {0x00F7, "/"},   {0x00F8, "o"},  {0x00FE, "th"},  {0x0111, "d"},
    {0x0127, "h"},   {0x0131, "i"},   {0x0142, "l"},  {0x014B, "ng"},  {0x0153, "oe"},
    {0x0167, "t"},   {0x0491, "g"},   {0x0493, "gh"}, {0x049B, "q"},   {0x04A3, "ng"},
    {0x04AF, "u"},   {0x04B1, "u"},   {0x04BB, "h"},  {0x04D9, "a"},   {0x04E9, "o"},
    {0x2010, "-"},   {0x2011, "-"},   {0x2012, "-"},  {0x2013, "-"},   {0x2014, "-"},
    {0x2015, "-"},   {0x2018, "'"},   {0x2019, "'"},  {0x201A, "'"},   {0x201B, "'"},
    {0x201C, "\""},  {0x201D, "\""},  {0x201E, "\""}, {0x201F, "\""},  {0x2022, "*"},
    {0x2032, "'"},   {0x2033, "\""},  {0x2039, "<"},  {0x203A, ">"},   {0x2044, "/"},
    {0x20AC, "EUR"}, {0x2212, "-"},
};

// The plain spelling of a character, or null when it has none of its own.
const char* SpellingOf(char32_t c) {
    const char32_t lower = QChar::toLower(c);
    if (lower >= kCyrillicFirst && lower < kCyrillicFirst + std::size(kCyrillic)) {
        return kCyrillic[lower - kCyrillicFirst];
    }
    if (lower >= kGreekFirst && lower < kGreekFirst + std::size(kGreek)) {
        return kGreek[lower - kGreekFirst];
    }
    const auto it = std::lower_bound(std::begin(kOther), std::end(kOther), lower,
                                     [](const Spelling& s, char32_t v) { return s.lower < v; });
    return it != std::end(kOther) && it->lower == lower ? it->ascii : nullptr;
}

bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// The text's code points; an unpaired surrogate stays as its own (invalid) value.
std::vector<char32_t> CodePoints(const QString& text) {
    std::vector<char32_t> points;
    points.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            points.push_back(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else {
            points.push_back(c.unicode());
        }
    }
    return points;
}

bool IsUpperLetter(const std::vector<char32_t>& points, size_t i) {
    return i < points.size() && !IsSurrogate(points[i]) && QChar::isUpper(points[i]);
}

bool IsLetter(const std::vector<char32_t>& points, size_t i) {
    return i < points.size() && !IsSurrogate(points[i]) && QChar::isLetter(points[i]);
}

// A spelling of more than one letter for a capital: all capitals inside a word in
// capitals ("ЩУКА" -> "SHCHUKA"), otherwise only the first ("Щука" -> "Shchuka").
void AppendCased(QByteArray& out, const char* spelling, bool upper,
                 const std::vector<char32_t>& points, size_t i) {
    const size_t length = std::strlen(spelling);
    if (!upper || length == 0) {
        out.append(spelling, static_cast<qsizetype>(length));
        return;
    }
    const bool wordInCapitals = IsUpperLetter(points, i + 1) ||
                                (!IsLetter(points, i + 1) && i > 0 && IsUpperLetter(points, i - 1));
    for (size_t k = 0; k < length; ++k) {
        const char a = spelling[k];
        out += (k == 0 || wordInCapitals) && a >= 'a' && a <= 'z' ? static_cast<char>(a - 32) : a;
    }
}

bool IsMark(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

bool IsSpace(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Separator_Space || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

// One character that is not printable ASCII itself, at points[i].
void AppendPlain(QByteArray& out, const std::vector<char32_t>& points, size_t i) {
    const char32_t c = points[i];
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
        // Tabs and page breaks space words apart; the other controls mean nothing in text.
        if (c == '\t' || c == '\v' || c == '\f') {
            out += ' ';
        }
        return;
    }
    if (IsSurrogate(c)) {
        out += '?';
        return;
    }
    if (const char* spelling = SpellingOf(c)) {
        AppendCased(out, spelling, QChar::isUpper(c), points, i);
        return;
    }
    // Joiners, marks of direction, the soft hyphen and a skin tone after an emoji are
    // not seen on their own; a combining mark without its letter neither.
    if (QChar::category(c) == QChar::Other_Format || (c >= 0x1F3FB && c <= 0x1F3FF) || IsMark(c)) {
        return;
    }
    if (IsSpace(c)) {
        out += ' ';
        return;
    }
    // The compatibility decomposition takes accents off ("é" is "e" and an acute), writes
    // ligatures and fractions as their parts ("ﬁ", "½") and wide forms as plain ones.
    const QString parts = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    if (parts.size() == 1 && parts.at(0).unicode() == c) {
        out += '?';
        return;
    }
    QByteArray plain;
    for (const char32_t p : CodePoints(parts)) {
        if (p >= 0x20 && p < 0x7F) {
            plain += static_cast<char>(p);
        } else if (const char* spelling = SpellingOf(p)) {
            AppendCased(plain, spelling, QChar::isUpper(p), points, i);
        } else if (IsSpace(p)) {
            plain += ' ';
        } else if (!IsMark(p)) {
            // One mark for the character, not one for each of its parts.
            out += '?';
            return;
        }
    }
    out += plain;
}

bool IsPrintableAscii(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

}  // namespace

QByteArray AdifAscii(const QString& text, AdifTextKind kind) {
    if (IsPrintableAscii(text)) {
        return text.toLatin1();
    }
    const char* lineBreak = kind == AdifTextKind::MultilineString ? "\r\n" : " ";
    const std::vector<char32_t> points = CodePoints(text);
    QByteArray out;
    out.reserve(text.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const char32_t c = points[i];
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (c == '\r' || c == '\n' || c == 0x85 || c == 0x2028 || c == 0x2029) {
            if (c == '\r' && i + 1 < points.size() && points[i + 1] == '\n') {
                ++i;
            }
            out += lineBreak;
        } else {
            AppendPlain(out, points, i);
        }
    }
    return out;
}

QString AdifIntl(const QString& text, AdifTextKind kind) {
    const QString lineBreak =
        kind == AdifTextKind::MultilineString ? QStringLiteral("\r\n") : QStringLiteral(" ");
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (u == '\r' || u == '\n') {
            if (u == '\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
                ++i;
            }
            out += lineBreak;
        } else if (c.isSurrogate() || (u < 0x20 && u != '\t') || u == 0xFFFE || u == 0xFFFF) {
            // Not a character XML 1.0 can carry, not even as a reference.
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace logbook
