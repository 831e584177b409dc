// Logins: the password checked against its salted hash, a token per session that ends,
// and a limit on attempts per address.
#include <gtest/gtest.h>

#include <set>

#include "services/settings/ExitPassword.h"
#include "services/web/WebSessions.h"

namespace {

using Outcome = web::WebSessions::Outcome;

class WebSessionsTest : public ::testing::Test {
  protected:
    web::WebSessions::Clock::time_point now{};
    web::WebSessions sessions{HashExitPassword("copper wire", 1000), [this] { return now; }};
    const QHostAddress home{QStringLiteral("192.168.1.20")};
};

TEST_F(WebSessionsTest, TheRightPasswordGivesAFreshTokenThatEnds) {
    QByteArray a, b;
    EXPECT_EQ(sessions.LogIn(home, "copper wire", &a), Outcome::LoggedIn);
    EXPECT_EQ(sessions.LogIn(home, "copper wire", &b), Outcome::LoggedIn);
    EXPECT_EQ(a.size(), 64);
    EXPECT_NE(a, b);
    EXPECT_TRUE(sessions.Valid(a));
    // A token one character off is no token (whatever its first character was).
    QByteArray altered = a;
    altered[0] = altered[0] == '0' ? '1' : '0';
    EXPECT_FALSE(sessions.Valid(altered));
    EXPECT_FALSE(sessions.Valid(QByteArray()));
    sessions.LogOut(a);
    EXPECT_FALSE(sessions.Valid(a));
    EXPECT_TRUE(sessions.Valid(b));
    now += web::WebSessions::kLifetime;
    EXPECT_FALSE(sessions.Valid(b));
}

TEST_F(WebSessionsTest, AttemptsAreLimitedPerAddressForAMinute) {
    QByteArray token;
    for (int i = 0; i < web::WebSessions::kAttemptsPerMinute; ++i) {
        EXPECT_EQ(sessions.LogIn(home, "Copper wire", &token), Outcome::Wrong) << i;
    }
    // The right one too is refused until the minute has passed.
    EXPECT_EQ(sessions.LogIn(home, "copper wire", &token), Outcome::TooMany);
    // The same computer over a dual-stack socket counts as the same address.
    EXPECT_EQ(
        sessions.LogIn(QHostAddress(QStringLiteral("::ffff:192.168.1.20")), "copper wire", &token),
        Outcome::TooMany);
    EXPECT_EQ(sessions.LogIn(QHostAddress(QStringLiteral("192.168.1.21")), "copper wire", &token),
              Outcome::LoggedIn);
    now += std::chrono::minutes(1);
    EXPECT_EQ(sessions.LogIn(home, "copper wire", &token), Outcome::LoggedIn);
}

TEST_F(WebSessionsTest, SessionsAreBoundedTheOldestGoingFirst) {
    std::vector<QByteArray> tokens;
    for (int i = 0; i <= web::WebSessions::kMaxSessions; ++i) {
        QByteArray t;
        now += std::chrono::seconds(13);  // within the attempt limit
        ASSERT_EQ(sessions.LogIn(home, "copper wire", &t), Outcome::LoggedIn);
        tokens.push_back(t);
    }
    EXPECT_FALSE(sessions.Valid(tokens.front()));
    EXPECT_TRUE(sessions.Valid(tokens[1]));
    EXPECT_TRUE(sessions.Valid(tokens.back()));
}

TEST(WebSessionCookie, TheTokenIsFoundAmongOtherCookies) {
    EXPECT_EQ(web::WebSessions::TokenInCookies("a=1; varnel_session=abc; b=2"), "abc");
    EXPECT_EQ(web::WebSessions::TokenInCookies("varnel_session=abc"), "abc");
    EXPECT_EQ(web::WebSessions::TokenInCookies("xvarnel_session=abc"), "");
    EXPECT_EQ(web::WebSessions::TokenInCookies(""), "");
}

}  // namespace
