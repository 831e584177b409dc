#pragma once
// Port names as the settings file holds them: "COMn" is the n-th serial port
// (/dev/ttyS<n-1>), a name starting with "/" is a device path used as it stands, and
// "SIM" is the built-in virtual receiver (started by the main window, which then opens
// the device path the receiver gives it). A network address (NetworkAddress.h) names
// a receiver on another machine.
#include <QString>
#include <optional>

#include "receiver/protocol/NetworkAddress.h"

#include "receiver/port/ISerialPort.h"

namespace radiolink {

// True for "SIM" (any case, surrounding blanks ignored).
bool IsSimulatorPort(const QString& portName);

// The device path for a port name, or an empty string when the name names no port on
// this system ("COM0", "COMx", "LPT1", "", ...). "COMn" is accepted in any case. A
// well-formed network address gives itself, written the standard way.
// "SIM" also gives an empty string: the caller supplies the virtual receiver's path.
QString DevicePathForPort(const QString& portName);

// The network address forms for a port name as the settings hold it.
bool IsNetworkPortName(const QString& portName);
std::optional<NetworkAddress> ParseNetworkAddress(const QString& portName);

// What stands in the way of opening the device at devicePath, found by looking at the
// device node after an open failed with result: "does not exist", "permission denied
// (join the dialout group)", "in use by another program", or empty when none of these
// is the cause (or no path is known).
QString DeviceProblem(ISerialPort::OpenResult result, const QString& devicePath);

// The message shown when opening portName failed with result (empty for Ok). Given the
// device path the name opened, it says which device that is and why it failed.
QString OpenFailureMessage(ISerialPort::OpenResult result, const QString& portName,
                           const QString& devicePath = QString());

// The same failure as one line of a log, for a program without a window: which device
// the name opens and why it did not open ("port COM9 (/dev/ttyS8) cannot be opened: does
// not exist"). The message box's words are the window's, with their advice to choose
// another port there.
QString OpenFailureLogLine(ISerialPort::OpenResult result, const QString& portName,
                           const QString& devicePath = QString());

}  // namespace radiolink
