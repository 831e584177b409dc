/*
 * Builds the list of ports a user can pick from and finds entries in it. ScanSerialDevices asks
 * the system for its devices, BuildPortChoices merges them with the fixed names and the configured
 * port without looking at the machine, and FindPortChoice turns a stored name into an index. That
 * index holds only for the vector searched, as another build may order its entries differently.
 */
#include "receiver/port/PortChoices.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <algorithm>
#include <map>

namespace portchoices {

QString PortChoice::DisplayText() const {
    return description.isEmpty() ? name : name + QStringLiteral("  \u2013  ") + description;
}

namespace {

// "USB Serial (FTDI)" from the two parts the system gives, either of which may be empty.
QString Describe(const QSerialPortInfo& info) {
    QString text = info.description().trimmed();
    const QString maker = info.manufacturer().trimmed();
    // A maker the description already mentions is not repeated: "FTDI Cable" by "ftdi" stays as it
    // is.
    if (!maker.isEmpty() && !text.contains(maker, Qt::CaseInsensitive)) {
        text = text.isEmpty() ? maker : text + QStringLiteral(" (") + maker + QLatin1Char(')');
    }
    return text;
}

bool IsBuiltInPort(const QString& path) {
    static const QRegularExpression builtIn(QStringLiteral("^/dev/ttyS\\d+$"));
    return builtIn.match(path).hasMatch();
}

}  // namespace

std::vector<SerialDevice> ScanSerialDevices(const QString& byIdDirectory) {
    // The system's devices by their real path, with their descriptions.
    std::map<QString, QString> descriptions;
    std::map<QString, bool> claimed;
    // Asked once: the system takes a while to list its ports.
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports) {
        const QString path = info.systemLocation();
        // Keyed by the resolved path, because the links below are resolved too before they are
        // looked up; a path that does not resolve keeps its own spelling.
        descriptions[QFileInfo(path).canonicalFilePath().isEmpty()
                         ? path
                         : QFileInfo(path).canonicalFilePath()] = Describe(info);
        claimed[path] = false;
    }

    std::vector<SerialDevice> devices;
    const QDir dir(byIdDirectory);
    // Device nodes are not regular files, so QDir::System is needed to list links to them.
    for (const QFileInfo& link : dir.entryInfoList(QDir::Files | QDir::System, QDir::Name)) {
        const QString target = link.canonicalFilePath();
        if (target.isEmpty()) {
            continue;  // a dangling link: the device has gone
        }
        const auto it = descriptions.find(target);
        devices.push_back(
            {link.absoluteFilePath(), it == descriptions.end() ? QString() : it->second});
        claimed[target] = true;
    }
    for (const QSerialPortInfo& info : ports) {
        const QString path = info.systemLocation();
        const QString real = QFileInfo(path).canonicalFilePath();
        // A device may be claimed under its real path while the system reports an alias, so both
        // spellings are checked.
        if (claimed[path] || (!real.isEmpty() && claimed[real]) || IsBuiltInPort(path)) {
            continue;
        }
        devices.push_back({path, Describe(info)});
    }
    return devices;
}

std::vector<PortChoice> BuildPortChoices(int maxPort, const QString& configured,
                                         const std::vector<SerialDevice>& devices) {
    std::vector<PortChoice> choices;
    auto add = [&choices](const QString& name, const QString& description) {
        if (name.isEmpty()) {
            return;
        }
        const bool caseFree = !name.startsWith(QLatin1Char('/'));
        for (PortChoice& c : choices) {
            if (c.name.compare(name, caseFree ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0) {
                // A repeated name adds no entry, but fills in a description that was still empty.
                if (c.description.isEmpty()) {
                    c.description = description;
                }
                return;
            }
        }
        choices.push_back({name, description});
    };
    for (int n = 1; n <= maxPort; ++n) {
        add(QStringLiteral("COM%1").arg(n), QString());
    }
    add(QStringLiteral("SIM"), QStringLiteral("built-in virtual receiver"));
    for (const SerialDevice& d : devices) {
        add(d.path, d.description);
    }
    // Added last, so a configured port that is also a found device keeps the device's description.
    add(configured.trimmed(), QString());
    // Names compare as text, not by number: COM10 comes before COM2.
    std::stable_sort(choices.begin(), choices.end(), [](const PortChoice& a, const PortChoice& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return choices;
}

int FindPortChoice(const std::vector<PortChoice>& choices, const QString& port) {
    const QString wanted = port.trimmed();
    if (wanted.isEmpty()) {
        return -1;
    }
    // Full matches need a pass of their own: "COM10" may stand before "COM2", and a prefix must
    // not win over an exact name further down.
    for (size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].name.compare(wanted, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    for (size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].name.startsWith(wanted, Qt::CaseInsensitive)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace portchoices
