#pragma once
// Port names as the settings file holds them: "COMn" is the n-th serial port
// (/dev/ttyS<n-1>), a name starting with "/" is a device path used as it stands, and
// "SIM" is the built-in virtual receiver (started by the main window, which then opens
// the device path the receiver gives it). A receiver on another machine, served by a
// terminal server such as ser2net, is named by its address: "tcp://HOST:PORT" for the
// raw bytes, "rfc2217://HOST:PORT" for telnet with the com-port option. HOST is a name,
// an IPv4 address or an IPv6 address in brackets ("[::1]").
#include <QString>
#include <optional>

#include "link/ISerialPort.h"

namespace radiolink {

// True for "SIM" (any case, surrounding blanks ignored).
bool IsSimulatorPort(const QString& portName);

// The device path for a port name, or an empty string when the name names no port on
// this system ("COM0", "COMx", "LPT1", "", ...). "COMn" is accepted in any case. A
// well-formed network address gives itself, written the standard way.
// "SIM" also gives an empty string: the caller supplies the virtual receiver's path.
QString DevicePathForPort(const QString& portName);

// A receiver's network address.
struct NetworkAddress {
    enum class Protocol { RawTcp, Rfc2217 };
    Protocol protocol = Protocol::RawTcp;
    QString host;  // a name or an address, IPv6 without its brackets
    quint16 port = 0;
    // "tcp://host:port" or "rfc2217://host:port", an IPv6 host in brackets.
    QString ToString() const;
};

// True when the name has the form of a network address ("tcp://" or "rfc2217://" in
// any case, surrounding blanks ignored), well-formed or not.
bool IsNetworkPortName(const QString& portName);
// The address a network port name gives; nothing when the name is not a well-formed
// address (no host, a port outside 1..65535, a broken IPv6 address, blanks ...).
std::optional<NetworkAddress> ParseNetworkAddress(const QString& portName);

// The message shown when opening portName failed with result (empty for Ok).
QString OpenFailureMessage(ISerialPort::OpenResult result, const QString& portName);

}  // namespace radiolink
