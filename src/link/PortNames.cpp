/*
 * Turns a port name from the settings into a path the port can open, and a failed open into the
 * operator's message. DevicePathForPort tries a device path first, then a network address, then
 * COMn; a name matching none gives an empty string, which SerialLink::Open reports as no such
 * port.
 */
#include "link/PortNames.h"

namespace radiolink {

bool IsNetworkPortName(const QString& portName) {
    // The temporary string lives until the call has returned, so the view stays valid throughout.
    return IsNetworkPortName(std::string_view(portName.toStdString()));
}

std::optional<NetworkAddress> ParseNetworkAddress(const QString& portName) {
    return ParseNetworkAddress(std::string_view(portName.toStdString()));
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
        // A malformed address ends here with an empty path instead of being tried as a COM name.
        return address ? QString::fromStdString(address->ToString()) : QString();
    }
    if (name.size() > 3 && name.left(3).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0) {
        const QString digits = name.mid(3);
        // The limit of four digits keeps toInt from overflowing: COM3 gives /dev/ttyS2, while COM0
        // and COM12345 leave n at 0 and fall through to the empty result.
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
