/*
 * Checks that exit passwords can be hashed, recognised and verified. HashExitPassword makes a text
 * of prefix, iteration count, salt and key parted by dollar signs, and VerifyExitPassword compares
 * an entered password with such a text or with a plain stored value. The tests go from fresh
 * hashes, through fixed derivations with a known result, to damaged texts that have to match
 * nothing. Because the count and the salt travel in the stored text, verifying needs no other
 * input.
 */
#include "services/settings/ExitPassword.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Few iterations keep the tests quick; the format carries the count.
constexpr int kFast = 50;

TEST(ExitPassword, HashHasThePrefixAndASaltOfItsOwn) {
    const std::string a = HashExitPassword("secret", kFast);
    const std::string b = HashExitPassword("secret", kFast);
    EXPECT_TRUE(IsExitPasswordHash(a));
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test; the 50 is kFast.
    EXPECT_EQ(a.rfind("$varnel-pbkdf2-sha256$50$", 0), 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find("secret"), std::string::npos);
}

TEST(ExitPassword, VerifyHashAndPlainValues) {
    const std::string hash = HashExitPassword("Open Sesame", kFast);
    const struct {
        const char* entered;
        std::string stored;
        bool ok;
    } cases[] = {
        {"Open Sesame", hash, true},
        {"open sesame", hash, false},
        {"Open Sesame ", hash, false},
        {"", hash, false},
        {"Open Sesame", "Open Sesame", true},  // plain value from an older file
        {"open sesame", "Open Sesame", false},
        {"Open Sesam", "Open Sesame", false},
        {"Open Sesame!", "Open Sesame", false},
        {"", "x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VerifyExitPassword(c.entered, c.stored), c.ok) << c.entered << " / " << c.stored;
}

TEST(ExitPassword, KnownDerivation) {
    // Published PBKDF2-HMAC-SHA256 vectors for "password" with the salt "salt".
    const std::string p = std::string(kExitPasswordHashPrefix);
    const std::string one =
        p + "1$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b";
    const std::string two =
        p + "2$73616c74$ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43";
    const std::string many =
        p + "4096$73616c74$c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a";
    EXPECT_TRUE(VerifyExitPassword("password", one));
    EXPECT_TRUE(VerifyExitPassword("password", two));
    EXPECT_TRUE(VerifyExitPassword("password", many));
    EXPECT_FALSE(VerifyExitPassword("Password", many));
    // Upper-case hex is the same key.
    EXPECT_TRUE(VerifyExitPassword(
        "password",
        p + "1$73616C74$120FB6CFFCF8B32C43E7225256C4F837A86548C92CCC35480805987CB70BE17B"));
}

TEST(ExitPassword, MalformedHashesMatchNothing) {
    const std::string good = HashExitPassword("pw", kFast);
    const std::string tail = good.substr(kExitPasswordHashPrefix.size());
    const std::string p(kExitPasswordHashPrefix);
    // The cases damage one part at a time, such as empty fields, letters for the count, or a key
    // one digit short or long. Dropping two characters of the tail removes the 50 and leaves a
    // count of 0, which works only while kFast has two digits.
    for (const std::string& bad :
         {p, p + "$$", p + "abc" + tail.substr(tail.find('$')), p + "0" + tail.substr(2),
          p + "99999999" + tail.substr(tail.find('$')), good.substr(0, good.size() - 1), good + "0",
          good.substr(0, good.size() - 2) + "zz", p + "10$00$" + std::string(64, '0')})
        EXPECT_FALSE(VerifyExitPassword("pw", bad)) << bad;
    // The undamaged text still verifies, so the failures above come from the damage and not from
    // the password.
    EXPECT_TRUE(VerifyExitPassword("pw", good));
}

TEST(ExitPassword, ConstantTimeEquals) {
    EXPECT_TRUE(ConstantTimeEquals("abc", "abc"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "ab"));
    EXPECT_TRUE(ConstantTimeEquals("", ""));
}

}  // namespace
