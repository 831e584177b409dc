// The log's text as ADI's ASCII fields and ADX's international fields hold it.
#include <gtest/gtest.h>

#include "services/logbook/AdifText.h"

using namespace logbook;

namespace {

constexpr AdifTextKind kOneLine = AdifTextKind::String;
constexpr AdifTextKind kLines = AdifTextKind::MultilineString;

TEST(AdifTextTest, AsciiSpellsWhatItCanAndMarksWhatItCannot) {
    struct Case {
        QString text;
        AdifTextKind kind;
        QByteArray ascii;
    };
    const Case cases[] = {
        {QStringLiteral("Café Müller, Škoda, Đài Tiếng nói Việt Nam"), kOneLine,
         "Cafe Muller, Skoda, Dai Tieng noi Viet Nam"},
        // Spelled out, not stripped: letters of their own and marks of print.
        {QStringLiteral("Straße Łódź Ærø Œuvre Þór"), kOneLine, "Strasse Lodz Aero Oeuvre Thor"},
        {QStringLiteral("„Quote“ – ‘x’ — 3×4 … 20 €"), kOneLine,
         "\"Quote\" - 'x' - 3x4 ... 20 EUR"},
        // Compatibility forms: fractions, ligatures, wide letters, spaces of print.
        {QStringLiteral("½ ﬁ Ｆｕｌｌ\u00A0x\u2009y\u3000z"), kOneLine, "1/2 fi Full x y z"},
        // Cyrillic and Greek; a capital spelled with several letters follows its word.
        {QStringLiteral("Радио Россия, Голос Подъезда"), kOneLine, "Radio Rossiya, Golos Podezda"},
        {QStringLiteral("ЩУКА Щука Ёж ЖУК Ж"), kOneLine, "SHCHUKA Shchuka Ezh ZHUK Zh"},
        {QStringLiteral("Αθήνα ΨΥΧΗ Θεσσαλονίκη"), kOneLine, "Athina PSYCHI Thessaloniki"},
        // No plain spelling: one mark per character, however it is encoded.
        {QStringLiteral("北京 放送 🎧👍🏽 👨‍👩‍👧"), kOneLine, "?? ?? ?? ???"},
        {QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), kOneLine, "a?b"},
        // Marks already apart from their letters, joiners and soft hyphens are not seen.
        {QStringLiteral("e\u0301te Rund\u00ADfunk a\u200Db \uFEFF"), kOneLine, "ete Rundfunk ab "},
        // Tabs become spaces, other controls go; line breaks as the field's kind has them.
        {QStringLiteral("a\tb\x01"
                        "c\x7F"
                        "d\u0085e"),
         kOneLine, "a bcd e"},
        {QStringLiteral("one\r\ntwo\nthree\rfour\n\n"), kOneLine, "one two three four  "},
        {QStringLiteral("one\r\ntwo\nthree\rfour\n\n"), kLines,
         "one\r\ntwo\r\nthree\r\nfour\r\n\r\n"},
        {QStringLiteral("Привет\tмир\nстрока"), kLines, "Privet mir\r\nstroka"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(AdifAscii(c.text, c.kind), c.ascii);
    }
}

TEST(AdifTextTest, IntlKeepsEveryCharacterXmlCanHold) {
    struct Case {
        QString text;
        AdifTextKind kind;
        QString intl;
    };
    const QString unicode =
        QStringLiteral("Радио 北京 🎧👍🏽 Café\tÆ \u2028 \U0001FFFF");
    const Case cases[] = {
        {unicode, kOneLine, unicode},
        {unicode, kLines, unicode},
        {QStringLiteral("one\r\ntwo\nthree\rfour"), kLines,
         QStringLiteral("one\r\ntwo\r\nthree\r\nfour")},
        {QStringLiteral("Радио\nРоссия"), kOneLine, QStringLiteral("Радио Россия")},
        // Not characters of XML 1.0: C0 controls but tab, unpaired surrogates, U+FFFE/F.
        {QStringLiteral("a\x01"
                        "b\x1F"
                        "c\uFFFE\uFFFFd") +
             QChar(0xDC00) + QChar(0xD83C),
         kOneLine, QStringLiteral("abcd")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(AdifIntl(c.text, c.kind), c.intl);
    }
}

}  // namespace
