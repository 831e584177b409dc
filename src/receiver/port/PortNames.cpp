/*
 * Turns port names from the settings into device paths, and failed opens into text.
 * DevicePathForPort works on the name alone and never looks at the file system. After a failure,
 * OpenFailureMessage and OpenFailureLogLine both ask DeviceProblem, which inspects the device node
 * at that moment, so its answer can differ from what the open itself met. Each falls back on the
 * OpenResult in its own way when DeviceProblem finds nothing.
 */
#include "receiver/port/PortNames.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>

namespace radiolink {

bool IsNetworkPortName(const QString& portName) {
    // The explicit string_view selects the overload from NetworkAddress.h; passing the QString
    // again would recurse. The temporary std::string lives until the call has returned.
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
        // A network prefix with a malformed address gives an empty path, which callers treat as a
        // name for no port.
        const std::optional<NetworkAddress> address = ParseNetworkAddress(name);
        return address ? QString::fromStdString(address->ToString()) : QString();
    }
    if (name.size() > 3 && name.left(3).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0) {
        const QString digits = name.mid(3);
        // At most four digits are taken, which keeps toInt() far from overflow. "COM5" gives n = 5
        // and /dev/ttyS4; "COM0", "COMx" and "COM12345" all fall through to the empty string.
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

namespace {

// The words of the message itself, as the program has always shown them.
QString Message(ISerialPort::OpenResult result, const QString& portName) {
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
            // Leaves the switch for the general text below, the only one that ends in a line
            // break; OpenFailureMessage allows for that.
            break;
    }
    return QStringLiteral("Error accessing ") + portName + QStringLiteral(".\r\n");
}

}  // namespace

QString DeviceProblem(ISerialPort::OpenResult result, const QString& devicePath) {
    using R = ISerialPort::OpenResult;
    if (result == R::Ok || devicePath.isEmpty() || IsNetworkPortName(devicePath))
        return QString();  // a network address is no device node to look at
    // The order matters: access() also fails for a missing node, which would then be reported as a
    // permission problem.
    if (!QFileInfo::exists(devicePath))
        return QStringLiteral("does not exist");
    // Serial devices belong to the dialout group; a user outside it may not open them.
    if (::access(QFile::encodeName(devicePath).constData(), R_OK | W_OK) != 0)
        return QStringLiteral("permission denied (join the dialout group)");
    // Reached only when the node exists and this user may read and write it, so another program
    // holding it is the remaining explanation for these two results.
    if (result == R::AlreadyOpen || result == R::Unavailable)
        return QStringLiteral("in use by another program");
    return QString();
}

QString OpenFailureMessage(ISerialPort::OpenResult result, const QString& portName,
                           const QString& devicePath) {
    QString text = Message(result, portName);
    if (text.isEmpty() || devicePath.isEmpty())
        return text;
    // Which device the name opens ("COM5 opens /dev/ttyS4") and what is wrong with it.
    const QString name = portName.trimmed();
    // A name that is itself the path is not written twice: "/dev/ttyUSB0" stands alone, while
    // "COM5" becomes "COM5 opens /dev/ttyS4".
    QString device =
        name == devicePath ? devicePath : name + QStringLiteral(" opens ") + devicePath;
    const QString problem = DeviceProblem(result, devicePath);
    if (!problem.isEmpty())
        device += QStringLiteral(": ") + problem;
    else if (name == devicePath)
        return text;
    // Either way one blank line separates the message from the device sentence, whether or not the
    // message already ends its last line.
    const QString gap =
        text.endsWith(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\r\n\r\n");
    return text + gap + device + QLatin1Char('.');
}

QString OpenFailureLogLine(ISerialPort::OpenResult result, const QString& portName,
                           const QString& devicePath) {
    using R = ISerialPort::OpenResult;
    if (result == R::Ok)
        return QString();
    const QString name = portName.trimmed();
    // An empty path means the name could not be translated, so there is no node to examine and the
    // line lists the accepted forms instead.
    if (devicePath.isEmpty()) {
        return (name.isEmpty() ? QStringLiteral("no port is named ([INTERFACE] COMPORT is empty)")
                               : QStringLiteral("port %1 names no port").arg(name)) +
               QStringLiteral(
                   ": COMPORT takes COMn (COM1 is /dev/ttyS0), a device path such as "
                   "/dev/ttyUSB0, tcp://host:port or rfc2217://host:port for a receiver "
                   "served over the network, or SIM for the virtual receiver");
    }
    QString why = DeviceProblem(result, devicePath);
    // DeviceProblem is always empty for a network address, so there the result chooses the words.
    // For a local node the file type is consulted only after the specific results, and only if
    // stat() succeeded, since st is otherwise all zero.
    if (why.isEmpty()) {
        struct stat st {};
        const bool found = ::stat(QFile::encodeName(devicePath).constData(), &st) == 0;
        if (result == R::NoSuchPort)
            why = QStringLiteral("no such device");
        else if (result == R::Unavailable)
            why = QStringLiteral("the device is unavailable");
        else if (result == R::AlreadyOpen)
            why = QStringLiteral("in use by another program");
        else if (found && S_ISDIR(st.st_mode))
            why = QStringLiteral("it is a folder, not a serial device");
        else if (found && !S_ISCHR(st.st_mode))
            why = QStringLiteral("it is not a serial device");
        else
            why = QStringLiteral("the device does not work as a serial port");
    }
    const QString subject = name == devicePath
                                ? QStringLiteral("port %1").arg(name)
                                : QStringLiteral("port %1 (%2)").arg(name, devicePath);
    return subject + QStringLiteral(" cannot be opened: ") + why;
}

}  // namespace radiolink
