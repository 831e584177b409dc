#include "services/network/PeerAccess.h"

#include <QNetworkInterface>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace net {

namespace {

// The IPv4 address inside an IPv4-mapped IPv6 address (::ffff:a.b.c.d), if it is one.
// Only that form: "::" and the old IPv4-compatible ::a.b.c.d are IPv6 addresses.
std::optional<quint32> MappedIPv4(const QHostAddress& address) {
    if (address.protocol() != QAbstractSocket::IPv6Protocol) {
        return std::nullopt;
    }
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    for (int i = 0; i < 10; ++i) {
        if (bytes[i] != 0) {
            return std::nullopt;
        }
    }
    if (bytes[10] != 0xff || bytes[11] != 0xff) {
        return std::nullopt;
    }
    return (quint32(bytes[12]) << 24) | (quint32(bytes[13]) << 16) | (quint32(bytes[14]) << 8) |
           quint32(bytes[15]);
}

// An IPv4 client reaching a dual-stack socket shows as ::ffff:a.b.c.d; it is judged as
// the IPv4 address it is.
QHostAddress Plain(const QHostAddress& address) {
    if (const std::optional<quint32> v4 = MappedIPv4(address)) {
        return QHostAddress(*v4);
    }
    return address;
}

bool DottedQuad(const QString& text) {
    static const QRegularExpression quad(
        QStringLiteral("^(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])"
                       "(\\.(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])){3}$"));
    return quad.match(text).hasMatch();
}

// One entry of the list, read exactly as written; nullopt when it is not an address or
// subnet in one of the accepted forms.
std::optional<std::pair<QHostAddress, int>> ParseEntry(const QString& entry) {
    const qsizetype slash = entry.indexOf(QLatin1Char('/'));
    const QString addressText = slash < 0 ? entry : entry.left(slash);
    QHostAddress address;
    if (DottedQuad(addressText)) {
        address.setAddress(addressText);
    } else if (addressText.contains(QLatin1Char(':')) && !addressText.contains(QLatin1Char('%')) &&
               address.setAddress(addressText) &&
               address.protocol() == QAbstractSocket::IPv6Protocol) {
        // an IPv6 address
    } else {
        return std::nullopt;
    }
    const bool v4 = address.protocol() == QAbstractSocket::IPv4Protocol;
    int length = v4 ? 32 : 128;
    if (slash >= 0) {
        const QString lengthText = entry.mid(slash + 1);
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
        if (digits.match(lengthText).hasMatch()) {
            length = lengthText.toInt();
        } else if (v4 && DottedQuad(lengthText)) {
            // A netmask: Qt accepts only a contiguous one.
            const auto subnet = QHostAddress::parseSubnet(entry);
            if (subnet.second < 0) {
                return std::nullopt;
            }
            length = subnet.second;
        } else {
            return std::nullopt;
        }
        if (length > (v4 ? 32 : 128)) {
            return std::nullopt;
        }
    }
    // An IPv4-mapped subnet of a prefix of 96 or more is the IPv4 subnet it maps.
    if (const std::optional<quint32> mapped = MappedIPv4(address); mapped && length >= 96) {
        return std::make_pair(QHostAddress(*mapped), length - 96);
    }
    return std::make_pair(address, length);
}

}  // namespace

bool PeerAccess::Parse(const QString& list, QString* error) {
    std::vector<std::pair<QHostAddress, int>> subnets;
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    for (const QString& entry : list.split(separators, Qt::SkipEmptyParts)) {
        const auto subnet = ParseEntry(entry);
        if (!subnet) {
            if (error) {
                *error = entry;
            }
            return false;
        }
        subnets.push_back(*subnet);
    }
    m_subnets = std::move(subnets);
    return true;
}

bool PeerAccess::Allowed(const QHostAddress& peer) const {
    const QHostAddress address = Plain(peer);
    if (address.isNull()) {
        return false;
    }
    if (address.isLoopback()) {
        return true;
    }
    // A program on this computer that reaches the server through one of its own network
    // addresses (not the loopback) is still a program on this computer. Compared as they
    // are: Qt's tolerant comparison would take an IPv4-compatible ::a.b.c.d for a.b.c.d,
    // and ::127.0.0.1 for the loopback, though such an address is IPv6 and anybody's.
    for (const QHostAddress& own : QNetworkInterface::allAddresses()) {
        if (Plain(own).isEqual(address, QHostAddress::StrictConversion)) {
            return true;
        }
    }
    for (const auto& subnet : m_subnets) {
        // Each family only within its own: an IPv6 subnet never admits an IPv4 client.
        if (subnet.first.protocol() == address.protocol() && address.isInSubnet(subnet)) {
            return true;
        }
    }
    return false;
}

}  // namespace net
