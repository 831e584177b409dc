/*
 * Turns a correct password into a random token and later tells whether that token still holds.
 * LogIn adds to the token map and the order queue together, and LogOut takes from both, so the two
 * name the same sessions. Expiry and the login limit both read m_Now.
 */
#include "services/web/WebSessions.h"

#include <QList>
#include <QRandomGenerator>
#include <algorithm>

#include "services/settings/ExitPassword.h"

namespace web {

WebSessions::WebSessions(std::string stored, std::function<Clock::time_point()> now)
    : m_Stored(std::move(stored)), m_Now(std::move(now)) {}

WebSessions::Outcome WebSessions::LogIn(const QHostAddress& from, const QByteArray& password,
                                        QByteArray* token) {
    const Clock::time_point now = m_Now();
    // An IPv4 client reaching a dual-stack socket counts as the same address.
    bool v4 = false;
    const quint32 ip4 = from.toIPv4Address(&v4);
    const QString who = v4 ? QHostAddress(ip4).toString() : from.toString();
    std::deque<Clock::time_point>& tries = m_Attempts[who];
    // Times stand oldest first, so this stops at the first try under a minute old: five tries at 0
    // to 4 s block a sixth until 60 s.
    while (!tries.empty() && now - tries.front() >= std::chrono::minutes(1)) {
        tries.pop_front();
    }
    if (static_cast<int>(tries.size()) >= kAttemptsPerMinute) {
        return Outcome::TooMany;
    }
    // Counted before the check, so correct logins use up tries too; a TooMany refusal is not
    // recorded and does not lengthen the wait.
    tries.push_back(now);
    if (m_Stored.empty() ||
        !VerifyExitPassword(
            std::string_view(password.constData(), static_cast<size_t>(password.size())),
            m_Stored)) {
        return Outcome::Wrong;
    }
    QByteArray t(32, Qt::Uninitialized);
    // Eight 32-bit words fill the 32 bytes, giving 64 hex characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(t.data()), t.size() / 4);
    *token = t.toHex();
    // Expired sessions still count here, since Valid does not remove them.
    while (m_Order.size() >= static_cast<size_t>(kMaxSessions)) {
        m_Sessions.remove(m_Order.front());
        m_Order.pop_front();
    }
    m_Sessions.insert(*token, now + kLifetime);
    m_Order.push_back(*token);
    return Outcome::LoggedIn;
}

void WebSessions::LogOut(const QByteArray& token) {
    if (m_Sessions.remove(token) > 0) {
        m_Order.erase(std::remove(m_Order.begin(), m_Order.end(), token), m_Order.end());
    }
}

bool WebSessions::Valid(const QByteArray& token) const {
    if (token.isEmpty()) {
        return false;
    }
    const auto it = m_Sessions.constFind(token);
    return it != m_Sessions.constEnd() && m_Now() < it.value();
}

QByteArray WebSessions::TokenInCookies(const QByteArray& cookieHeader) {
    const QByteArray name = QByteArray(kCookieName) + '=';
    for (const QByteArray& part : cookieHeader.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.startsWith(name)) {
            return p.mid(name.size());
        }
    }
    return QByteArray();
}

}  // namespace web
