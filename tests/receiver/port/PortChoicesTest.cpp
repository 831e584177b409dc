/*
 * Checks the list from which a serial port is chosen: how it is put together from numbered COM
 * names, found devices, the simulator and the configured port, and how a typed text is looked up
 * in it. The first test passes in a fixed device list, so the result does not depend on the
 * machine. The second scans a temporary folder of links and checks just its own entries, since the
 * machine may add real devices.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "receiver/port/PortChoices.h"

namespace {

using portchoices::BuildPortChoices;
using portchoices::FindPortChoice;
using portchoices::PortChoice;

QStringList Names(const std::vector<PortChoice>& choices) {
    QStringList names;
    for (const PortChoice& c : choices) {
        names << c.name;
    }
    return names;
}

// A stable adapter name longer than 39 characters, to show that the list keeps it whole.
const QString kAdapter = QStringLiteral(
    "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A9XYZQ1B-if00-port0-a-name-longer-than-39");

TEST(PortChoices, ListHoldsComPortsSimDevicesAndTheConfiguredPort) {
    const std::vector<portchoices::SerialDevice> devices = {
        {kAdapter, QStringLiteral("FT232R USB UART (FTDI)")},
        {QStringLiteral("/dev/ttyACM0"), QString()},
    };
    struct Case {
        int maxPort;
        QString configured;
        QStringList names;
    };
    // The number limits the COM names, and 0 gives none. A configured port is matched without
    // regard to case, so com3 and sim add no second entry, while COM9 with a limit of 2 is added
    // beside COM1 and COM2.
    const Case cases[] = {
        // Alphabetical as the list has always been kept: COM10 before COM2.
        {10,
         QStringLiteral("com3"),
         {"COM1", "COM10", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9",
          "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A9XYZQ1B-if00-port0-a-name-longer-than-39",
          "/dev/ttyACM0", "SIM"}},
        // A configured port the list would not hold is added, not replaced.
        {2, QStringLiteral("COM9"), {"COM1", "COM2", "COM9", kAdapter, "/dev/ttyACM0", "SIM"}},
        {0, QStringLiteral("/dev/pts/7"), {"/dev/pts/7", kAdapter, "/dev/ttyACM0", "SIM"}},
        {0, QStringLiteral("sim"), {kAdapter, "/dev/ttyACM0", "SIM"}},
    };
    for (const Case& c : cases) {
        QStringList expected = c.names;
        // Sorting the expected names the way the list is sorted lets the rows be written in a
        // readable order; the slash, for instance, puts device paths before the COM names.
        std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        const auto choices = BuildPortChoices(c.maxPort, c.configured, devices);
        EXPECT_EQ(Names(choices), expected) << c.configured.toStdString();
        const int found = FindPortChoice(choices, c.configured);
        ASSERT_GE(found, 0);
        EXPECT_EQ(choices[found].name.compare(c.configured, Qt::CaseInsensitive), 0);
    }
    const auto choices = BuildPortChoices(8, QString(), devices);
    EXPECT_EQ(choices[FindPortChoice(choices, kAdapter)].DisplayText(),
              kAdapter + QStringLiteral("  \u2013  FT232R USB UART (FTDI)"));
    EXPECT_EQ(choices[FindPortChoice(choices, QStringLiteral("com"))].name, "COM1");  // begins with
    // An empty text finds nothing, although strictly each name begins with it.
    EXPECT_EQ(FindPortChoice(choices, QString()), -1);
    EXPECT_EQ(FindPortChoice(choices, QStringLiteral("LPT1")), -1);
}

TEST(PortChoices, StableNamesAreFoundAndGoneDevicesSkipped) {
    QTemporaryDir byId;
    const QString live = byId.filePath(QStringLiteral("usb-Maker_Adapter_1234-if00-port0"));
    // A link to /dev/null stands for a plugged-in adapter because its target exists. The second
    // link points to a file that is never created, as a stale link would.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), live));
    ASSERT_TRUE(QFile::link(byId.filePath(QStringLiteral("gone")),
                            byId.filePath(QStringLiteral("usb-Unplugged-if00"))));
    const std::vector<portchoices::SerialDevice> devices =
        portchoices::ScanSerialDevices(byId.path());
    bool sawLive = false;
    for (const portchoices::SerialDevice& d : devices) {
        EXPECT_FALSE(d.path.contains(QStringLiteral("Unplugged")));
        EXPECT_FALSE(d.path.startsWith(QStringLiteral("/dev/ttyS"))) << d.path.toStdString();
        // The path has to be the link's own name and not the target it leads to, because the link
        // is the name that stays stable.
        sawLive = sawLive || d.path == live;
    }
    EXPECT_TRUE(sawLive);
    // A directory that does not exist (no USB adapters ever plugged in) is no fault.
    for (const portchoices::SerialDevice& d :
         portchoices::ScanSerialDevices(byId.filePath(QStringLiteral("none")))) {
        // Entries from elsewhere on the machine are allowed here; what must not appear is a path
        // made up from the absent folder.
        EXPECT_FALSE(d.path.startsWith(byId.path()));
    }
}

}  // namespace
