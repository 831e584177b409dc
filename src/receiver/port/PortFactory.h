#pragma once
// Which port a configured port name needs, and the port itself: a serial device
// ("COMn", a device path, the virtual receiver's pseudo-terminal), raw TCP
// ("tcp://HOST:PORT") or telnet with the com-port option ("rfc2217://HOST:PORT").
#include <QString>
#include <memory>

#include "receiver/port/ISerialPort.h"

namespace radiolink {

enum class PortKind { SerialDevice, RawTcp, Rfc2217 };

// The kind of port for a name or device path as the link opens it.
PortKind KindOfPort(const QString& nameOrPath);
std::unique_ptr<ISerialPort> MakePort(PortKind kind);

}  // namespace radiolink
