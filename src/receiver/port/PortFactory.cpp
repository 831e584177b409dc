/*
 * Maps the prefix of a port name to a PortKind, and a PortKind to a new port object owned by the
 * caller.
 */
#include "receiver/port/PortFactory.h"

#include "receiver/port/CQtSerialPort.h"
#include "receiver/port/CRfc2217SerialPort.h"
#include "receiver/port/CTcpSerialPort.h"
#include "receiver/port/PortNames.h"

namespace radiolink {

PortKind KindOfPort(const QString& nameOrPath) {
    const QString name = nameOrPath.trimmed();
    if (name.startsWith(QLatin1String("rfc2217://"), Qt::CaseInsensitive)) {
        return PortKind::Rfc2217;
    }
    if (name.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive)) {
        return PortKind::RawTcp;
    }
    // Anything without a network prefix ends here, even an empty name; nothing is checked for
    // existence.
    return PortKind::SerialDevice;
}

std::unique_ptr<ISerialPort> MakePort(PortKind kind) {
    switch (kind) {
        case PortKind::RawTcp:
            return std::make_unique<CTcpSerialPort>();
        case PortKind::Rfc2217:
            return std::make_unique<CRfc2217SerialPort>();
        case PortKind::SerialDevice:
            break;
    }
    return std::make_unique<CQtSerialPort>();
}

}  // namespace radiolink
