#pragma once
// The ports the settings panel offers: "COM1".."COMn", the built-in virtual receiver
// "SIM", the serial devices present on this machine and the configured port, whatever
// it is. USB adapters are offered under their stable /dev/serial/by-id/ names, which
// survive re-plugging into another socket, with the description the system gives.
#include <QString>
#include <vector>

namespace portchoices {

// A serial device found on this machine.
struct SerialDevice {
    QString path;         // the name the program stores and opens ("/dev/serial/by-id/...")
    QString description;  // e.g. "FT232R USB UART (FTDI)"; may be empty
};

// One entry of the port list.
struct PortChoice {
    QString name;         // what is stored as "COMPORT" and opened
    QString description;  // shown beside the name; may be empty
    // The list's text: the name, with the description after it when there is one.
    QString DisplayText() const;
};

// What the system shows of its serial devices. byIdDirectory holds the stable links;
// every device with such a link is offered under the link's name. Other devices
// (built-in ports without a link, ACM modems ...) are offered under their own path,
// except /dev/ttyS<k>, which the list already holds as "COM<k+1>" up to maxPort.
std::vector<SerialDevice> ScanSerialDevices(
    const QString& byIdDirectory = QStringLiteral("/dev/serial/by-id"));

// The list: "COM%d" for 1..maxPort, "SIM", the devices and the configured port, each name
// once (letter case ignored for "COMn" and "SIM"), in alphabetical order (letter case
// ignored) as the list box has always kept it.
std::vector<PortChoice> BuildPortChoices(int maxPort, const QString& configured,
                                         const std::vector<SerialDevice>& devices);

// The index of the entry for port: the entry of that name (letter case ignored), else
// the first entry whose name begins with port, else -1.
int FindPortChoice(const std::vector<PortChoice>& choices, const QString& port);

}  // namespace portchoices
