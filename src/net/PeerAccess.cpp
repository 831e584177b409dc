#include "net/PeerAccess.h"

#include <QNetworkInterface>
#include <QRegularExpression>
#include <QStringList>

namespace net {

namespace {

// An IPv4 client reaching a dual-stack socket shows as ::ffff:a.b.c.d; it is judged as
// the IPv4 address it is.
QHostAddress Plain(const QHostAddress& address) {
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        bool isV4 = false;
        const quint32 v4 = address.toIPv4Address(&isV4);
        if (isV4) {
            return QHostAddress(v4);
        }
    }
    return address;
}

}  // namespace

bool PeerAccess::Parse(const QString& list, QString* error) {
    std::vector<std::pair<QHostAddress, int>> subnets;
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    for (const QString& entry : list.split(separators, Qt::SkipEmptyParts)) {
        std::pair<QHostAddress, int> subnet;
        if (entry.contains(QLatin1Char('/'))) {
            subnet = QHostAddress::parseSubnet(entry);
        } else if (subnet.first.setAddress(entry)) {
            subnet.second = subnet.first.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128;
        }
        if (subnet.first.isNull() || subnet.second < 0) {
            if (error) {
                *error = entry;
            }
            return false;
        }
        subnet.first = Plain(subnet.first);
        if (subnet.first.protocol() == QAbstractSocket::IPv4Protocol && subnet.second > 32) {
            subnet.second -= 96;
        }
        subnets.push_back(subnet);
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
    // addresses (not the loopback) is still a program on this computer.
    for (const QHostAddress& own : QNetworkInterface::allAddresses()) {
        if (Plain(own).isEqual(address)) {
            return true;
        }
    }
    for (const auto& subnet : m_subnets) {
        if (address.isInSubnet(subnet)) {
            return true;
        }
    }
    return false;
}

}  // namespace net
