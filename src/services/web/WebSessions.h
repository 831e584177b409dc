#pragma once
// Who is logged in to the web panel: a session is a random token the browser keeps in
// a cookie, good for kLifetime after the login and ended by a logout. Logins are
// limited per address (kAttemptsPerMinute), so a password cannot be guessed at speed,
// and the number of sessions is bounded (the oldest goes first).
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <chrono>
#include <deque>
#include <functional>

namespace web {

class WebSessions {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::hours kLifetime{12};
    static constexpr int kAttemptsPerMinute = 5;
    static constexpr int kMaxSessions = 64;

    // stored: the salted hash (a plain text works as for the exit password).
    explicit WebSessions(std::string stored, std::function<Clock::time_point()> now = Clock::now);

    enum class Outcome { LoggedIn, Wrong, TooMany };
    // On LoggedIn, token holds the new session's token.
    Outcome LogIn(const QHostAddress& from, const QByteArray& password, QByteArray* token);
    void LogOut(const QByteArray& token);
    bool Valid(const QByteArray& token) const;
    // The session token in a Cookie header, or empty.
    static QByteArray TokenInCookies(const QByteArray& cookieHeader);

    static constexpr const char* kCookieName = "varnel_session";

  private:
    std::string m_Stored;
    std::function<Clock::time_point()> m_Now;
    QHash<QByteArray, Clock::time_point> m_Sessions;  // token -> when it ends
    std::deque<QByteArray> m_Order;                   // oldest first
    QHash<QString, std::deque<Clock::time_point>> m_Attempts;
};

}  // namespace web
