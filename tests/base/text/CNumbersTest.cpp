/*
 * Pins number reading and formatting to the C rules and shows that the process locale does not
 * alter them. The locale test switches the whole process to a decimal comma and sets "C" back at
 * its end, or the switch would carry over into tests run after it.
 */
#include "base/text/CNumbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

struct AtoiCase {
    const char* in;
    int out;
};

TEST(CNumbers, AtoiFollowsTheCRules) {
    const AtoiCase cases[] = {
        {"700", 700},
        {"  42xyz", 42},
        {"-7", -7},
        {"+13", 13},
        {"", 0},
        {"abc", 0},
        {"\t\n 9", 9},
        {"0012", 12},
        {"12.9", 12},
        {"- 5", 0},
        {"2147483647", 2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::c_atoi(c.in), c.out) << '"' << c.in << '"';
    // Too large for a 32-bit int, where the C standard leaves the result undefined, so the
    // expected value is taken from the library's atoi and not written down.
    EXPECT_EQ(text::c_atoi("4294967296"), std::atoi("4294967296"));
    EXPECT_EQ(text::c_atoi("99999999999999999999999"), std::atoi("99999999999999999999999"));
}

TEST(CNumbers, AtofFollowsTheCRules) {
    EXPECT_DOUBLE_EQ(text::c_atof("14.195000"), 14.195);
    EXPECT_DOUBLE_EQ(text::c_atof("  07.1abc"), 7.1);
    EXPECT_DOUBLE_EQ(text::c_atof("-3e2"), -300.0);
    EXPECT_DOUBLE_EQ(text::c_atof("001000"), 1000.0);
    EXPECT_EQ(text::c_atof(""), 0.0);
    EXPECT_EQ(text::c_atof("x1"), 0.0);
    EXPECT_EQ(text::c_atof("15,5"), 15.0);
}

// Finds an installed locale with a decimal comma, or returns nullptr.
const char* SetCommaLocale() {
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8",  "fr_FR.UTF-8",
                           "nl_NL.UTF-8", "it_IT.UTF-8", "es_ES.UTF-8"};
    for (const char* n : names) {
        if (std::setlocale(LC_ALL, n)) {
            char buf[16];
            // An accepted name alone proves little, so 1.5 is printed and its second character
            // checked: "1,5" passes.
            std::snprintf(buf, sizeof buf, "%.1f", 1.5);
            if (buf[1] == ',')
                return n;
        }
    }
    return nullptr;
}

TEST(CNumbers, DecimalCommaLocaleChangesNothing) {
    const char* name = SetCommaLocale();
    ASSERT_NE(name, nullptr) << "no decimal-comma locale installed (package locales-all)";
    // Width 9 counts the point and pads with zeros: 7.1 gives the eight characters 7.100000 and
    // gets one zero, while 144.110000 has ten and stays whole.
    EXPECT_EQ(text::c_format("%09.6f", 7.1), "07.100000");
    EXPECT_EQ(text::c_format("%09.6f", 144.11), "144.110000");
    EXPECT_EQ(text::c_format("%06.0f", 1000.0), "001000");
    EXPECT_DOUBLE_EQ(text::c_atof("14.200000"), 14.2);
    EXPECT_EQ(text::c_format("%d|%s", -5, "x"), "-5|x");
    std::setlocale(LC_ALL, "C");
}

TEST(CNumbers, LongFormatsAreNotCut) {
    std::string long_text(500, 'a');
    EXPECT_EQ(text::c_format("<%s>", long_text.c_str()).size(), 502u);
}

}  // namespace
