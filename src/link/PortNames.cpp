#include "link/PortNames.h"

#include <QHostAddress>

namespace radiolink {

namespace {

const QLatin1String kTcpScheme("tcp://");
const QLatin1String kRfc2217Scheme("rfc2217://");

// A host name as the resolver takes it: letters, digits, '-', '_' and '.', labels of
// at most 63 characters, 253 in all.
bool IsHostName(const QString& host) {
    if (host.isEmpty() || host.size() > 253 || host.startsWith(QLatin1Char('.'))) {
        return false;
    }
    int label = 0;
    for (QChar c : host) {
        if (c == QLatin1Char('.')) {
            if (label == 0) {
                return false;
            }
            label = 0;
            continue;
        }
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
                        c == QLatin1Char('_');
        if (!ok || ++label > 63) {
            return false;
        }
    }
    return true;
}

}  // namespace

QString NetworkAddress::ToString() const {
    const QString scheme = protocol == Protocol::Rfc2217 ? kRfc2217Scheme : kTcpScheme;
    const QString h =
        host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return scheme + h + QLatin1Char(':') + QString::number(port);
}

bool IsNetworkPortName(const QString& portName) {
    const QString name = portName.trimmed();
    return name.startsWith(kTcpScheme, Qt::CaseInsensitive) ||
           name.startsWith(kRfc2217Scheme, Qt::CaseInsensitive);
}

std::optional<NetworkAddress> ParseNetworkAddress(const QString& portName) {
    const QString name = portName.trimmed();
    NetworkAddress a;
    QString rest;
    if (name.startsWith(kTcpScheme, Qt::CaseInsensitive)) {
        a.protocol = NetworkAddress::Protocol::RawTcp;
        rest = name.mid(kTcpScheme.size());
    } else if (name.startsWith(kRfc2217Scheme, Qt::CaseInsensitive)) {
        a.protocol = NetworkAddress::Protocol::Rfc2217;
        rest = name.mid(kRfc2217Scheme.size());
    } else {
        return std::nullopt;
    }
    if (rest.endsWith(QLatin1Char('/'))) {
        rest.chop(1);  // "tcp://host:3000/" as URLs are often written
    }
    const int colon = static_cast<int>(rest.lastIndexOf(QLatin1Char(':')));
    if (colon <= 0) {
        return std::nullopt;
    }
    QString host = rest.left(colon);
    const QString portText = rest.mid(colon + 1);
    if (portText.isEmpty() || portText.size() > 5) {
        return std::nullopt;
    }
    for (QChar c : portText) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    const int port = portText.toInt();
    if (port < 1 || port > 65535) {
        return std::nullopt;
    }
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) {
        host = host.mid(1, host.size() - 2);
        QHostAddress v6;
        if (!host.contains(QLatin1Char(':')) || !v6.setAddress(host) ||
            v6.protocol() != QAbstractSocket::IPv6Protocol) {
            return std::nullopt;
        }
    } else if (!IsHostName(host)) {
        return std::nullopt;  // an IPv6 address without brackets, blanks, a path ...
    }
    a.host = host;
    a.port = static_cast<quint16>(port);
    return a;
}

bool IsSimulatorPort(const QString& portName) {
    return portName.trimmed().compare(QLatin1String("SIM"), Qt::CaseInsensitive) == 0;
}

QString DevicePathForPort(const QString& portName) {
    const QString name = portName.trimmed();
    if (name.startsWith(QLatin1Char('/'))) {
        return name;
    }
    if (IsNetworkPortName(name)) {
        const std::optional<NetworkAddress> address = ParseNetworkAddress(name);
        return address ? address->ToString() : QString();
    }
    if (name.size() > 3 && name.left(3).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0) {
        const QString digits = name.mid(3);
        bool allDigits = digits.size() <= 4;
        for (QChar c : digits) {
            allDigits = allDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }
        const int n = allDigits ? digits.toInt() : 0;
        if (n >= 1) {
            return QStringLiteral("/dev/ttyS%1").arg(n - 1);
        }
    }
    return QString();
}

QString OpenFailureMessage(ISerialPort::OpenResult result, const QString& portName) {
    switch (result) {
        case ISerialPort::OpenResult::Ok:
            return QString();
        case ISerialPort::OpenResult::Unavailable:
            return QStringLiteral("Communications port ") + portName +
                   QStringLiteral(
                       " unavailable.\r\n\r\nThe port may be locked by another application.");
        case ISerialPort::OpenResult::AlreadyOpen:
            return QStringLiteral("Communications port ") + portName +
                   QStringLiteral(
                       " already open.\r\n\r\nThe port may be locked by another application.");
        case ISerialPort::OpenResult::NoSuchPort:
            return QStringLiteral("Communications port ") + portName +
                   QStringLiteral(
                       " is not a valid port assignment\r\non this system.\r\n\r\nPlease select "
                       "another COMM Port.");
        case ISerialPort::OpenResult::OtherError:
            break;
    }
    return QStringLiteral("Error accessing ") + portName + QStringLiteral(".\r\n");
}

}  // namespace radiolink
