/*
 * Exercises the files the main window shares with other programs: the transfer file, the Ostrel
 * file, and the import and export of the memory list. A test puts a file into the temporary
 * directory and calls Check() or triggers a command itself, without waiting for a timer. It then
 * compares the receiver state, the fake panel, the bytes on the fake port and the files left
 * behind.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "app/desktop/CMainWin.h"
#include "receiver/protocol/FilterTable.h"
#include "services/memory/CMemoryDocument.h"
#include "support/MainWinFixture.h"
#include "support/PanelRequests.h"

namespace {

// A port error counts as an error here: none may come at all.
struct RecordingDialogs : testsupport::RecordingMainDialogs {
    void ShowPortError(const QString& text) override { errors.push_back(text); }
};

// A main window on a fake port whose transfer file is ftran.dat in its directory.
class MainWinExchangeTest : public testsupport::MainWinFixture<RecordingDialogs> {
  protected:
    // Settings have to be written before the window starts, since it reads them then.
    void Start(const QByteArray& settings = {}) {
        ASSERT_NE(qApp, nullptr);
        if (!settings.isEmpty()) {
            WriteSettings(settings);
            // A failed ASSERT inside WriteSettings leaves only that function, so the failure is
            // looked for here before going on.
            if (HasFatalFailure())
                return;
        }
        StartMainWin();
        SyncPanel();
        // Drops the start-up bytes, so that the tests see only what they cause themselves.
        port->clearWritten();
    }
    void Put(const QByteArray& record, const QString& name = QStringLiteral("ftran.dat")) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(record);
    }
    QByteArray Get(const QString& name = QStringLiteral("ftran.dat")) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Builds a 37-byte record filled with blanks: the state at 0, the frequency digits at 1 to 7,
    // the mode at 8 and the filter number as a raw byte at 12. The digits must be exactly seven,
    // or the replacement changes the length and shifts what follows.
    static QByteArray Record(char state, const char* digits, char mode, int filter) {
        QByteArray r(37, ' ');
        r[0] = state;
        r.replace(1, 7, digits);
        r[8] = mode;
        r[12] = static_cast<char>(filter);
        return r;
    }
};

TEST_F(MainWinExchangeTest, TuneRequestSendsModeFilterAndFrequencyAndKeepsTheLeftBand) {
    Start();
    const ReceiverState& s = win->Receiver().State();
    // The starting mode must differ from the requested '1', or the check on the band left behind
    // would prove nothing.
    ASSERT_EQ(s.Mode, '0');
    const int leftBand = FindHamBand(win->Receiver().HamBands(), s.radio_freq);
    ASSERT_GE(leftBand, 0);

    // The digits count steps of 10 Hz: 1420000 * 10 Hz = 14.2 MHz.
    Put(Record('Y', "1420000", '1', 5));
    win->Receiver().Exchange().Check();
    EXPECT_DOUBLE_EQ(s.radio_freq, 14.2);
    EXPECT_EQ(s.Mode, '1');
    EXPECT_EQ(s.m_FilterNumber, 5);
    EXPECT_EQ(panel->values.m_VfoAFreq, 14.2);
    EXPECT_EQ(panel->values.m_VfoAMode, '1');
    EXPECT_EQ(panel->values.m_Filter, 5);
    const QByteArray wire = port->written();
    const int modeAt = wire.indexOf(QByteArray("M1\r"));
    const int filterAt = wire.indexOf(QByteArray("W") + char(radiolink::FilterCode(5)) + '\r');
    // The last tuning word is the one compared, as it is the one that leaves the receiver on its
    // frequency.
    const int tuneAt = wire.lastIndexOf('N');
    EXPECT_GE(modeAt, 0) << wire.toHex().toStdString();
    EXPECT_GE(filterAt, 0);
    EXPECT_LT(modeAt, tuneAt) << "the tuning words follow the mode";
    EXPECT_EQ(win->Receiver().Exchange().Timer().interval(), 250);
    // 'D' replaces the 'Y' of the request, and the refused request further down is answered the
    // same way.
    EXPECT_EQ(Get()[0], 'D');
    // The band that was left remembers its own mode, not the incoming one.
    EXPECT_EQ(win->Receiver().HamBands()[static_cast<std::size_t>(leftBand)].Mode, '0');

    // The panel already shows all of it: asking for what it shows sends nothing.
    port->clearWritten();
    win->Receiver().Submit(fromPanel::Vfos(PanelVfos::Of(panel->values)));
    EXPECT_TRUE(port->written().isEmpty()) << port->written().toHex().toStdString();

    // A refused frequency changes nothing and sends nothing.
    Put(Record('Y', "3500000", '3', 9));
    // 3500000 stands for 35 MHz; the mode '3' and filter 9 that came with it must be dropped as
    // well.
    win->Receiver().Exchange().Check();
    EXPECT_DOUBLE_EQ(s.radio_freq, 14.2);
    EXPECT_EQ(s.Mode, '1');
    EXPECT_EQ(s.m_FilterNumber, 5);
    EXPECT_TRUE(port->written().isEmpty());
    EXPECT_EQ(Get()[0], 'D');
}

TEST_F(MainWinExchangeTest, ReportsTheFrequencyAndHonoursTheConfiguredPath) {
    Start("[OPERATING STATUS]\r\nTRANSFER FILE=xchg.bin\r\n");
    Put(Record('D', "0000000", ' ', 0), QStringLiteral("xchg.bin"));
    win->Receiver().Exchange().Check();
    // A record that asks for nothing is filled with the current state: 15 MHz as 1500000, then the
    // mode name padded to four characters. The same eleven characters appear again from offset 19.
    EXPECT_EQ(Get(QStringLiteral("xchg.bin")).left(12), QByteArray("D1500000AM  "));
    EXPECT_EQ(Get(QStringLiteral("xchg.bin")).mid(19, 11), QByteArray("1500000AM  "));
    // The default name must not appear beside the configured one.
    EXPECT_FALSE(QFile::exists(dir.filePath("ftran.dat")));
}

// A path in the settings that is longer than the system takes is reported at start,
// once; the checks then stay silent and tune nothing.
TEST_F(MainWinExchangeTest, AnOverLongTransferPathIsReportedOnce) {
    // 4100 characters in the name alone exceed the 4096 bytes Linux allows for a whole path.
    const QByteArray longPath = dir.path().toLocal8Bit() + "/" + QByteArray(4100, 'd');
    Start("[OPERATING STATUS]\r\nTRANSFER FILE=" + longPath + "\r\n");
    ASSERT_EQ(dialogs->errors.size(), 1u);
    EXPECT_TRUE(dialogs->errors[0].contains(QStringLiteral("\"TRANSFER FILE\"")));
    win->Receiver().Exchange().Check();
    win->Receiver().Exchange().Check();
    // 15 MHz is the frequency without any setting, so neither check tuned.
    EXPECT_DOUBLE_EQ(win->Receiver().State().radio_freq, 15.0);
    EXPECT_EQ(dialogs->errors.size(), 1u);
}

TEST_F(MainWinExchangeTest, ToOstrelWritesTheCompanionFileOrSaysWhyNot) {
    Start("[OPERATING STATUS]\r\nOSTREL TRANSFER FILE=ostrel.in\r\n");
    win->Receiver().State().radio_freq = 14.25;
    win->Receiver().State().Mode = '1';
    win->Receiver().SendFreqToOstrel();
    // The frequency is in MHz with six decimals and the mode is written by name, each on its own
    // line.
    EXPECT_EQ(Get(QStringLiteral("ostrel.in")), QByteArray("14.250000\r\nUSB\r\n"));
    EXPECT_TRUE(dialogs->errors.empty());
    // The first window is closed before the second start, which uses other settings.
    CloseMainWin();

    Start("[OPERATING STATUS]\r\nOSTREL TRANSFER FILE=radio.rec\r\n");
    win->Receiver().SendFreqToOstrel();
    ASSERT_EQ(dialogs->errors.size(), 1u);
    EXPECT_TRUE(dialogs->errors[0].contains(QStringLiteral("radio.rec")));
    // The refused name must not leave even an empty file.
    EXPECT_FALSE(QFile::exists(dir.filePath("radio.rec")));
}

TEST_F(MainWinExchangeTest, FileImportAndExportReachTheMemoryList) {
    Start();
    QAction* import = win->Command(557);
    QAction* exportCommand = win->Command(558);
    ASSERT_NE(import, nullptr);
    ASSERT_NE(exportCommand, nullptr);
    EXPECT_TRUE(import->isEnabled());
    EXPECT_TRUE(exportCommand->isEnabled());

    Put("Radio A,7.1,AM,2850,France,French\r\n", QStringLiteral("in.cdf"));
    // This path stands in for the operator's choice in the file dialog, so it is set before the
    // command is triggered.
    memoryDialogs->chosen = dir.filePath(QStringLiteral("in.cdf"));
    import->trigger();
    ASSERT_EQ(win->MemoryDocument()->Count(), 1);
    // The bandwidth of 2850 Hz in the file becomes the filter text "2.85 kHz", and the export
    // turns it back into 2850.
    EXPECT_EQ(win->MemoryDocument()->Stations()[0].m_Filter, "2.85 kHz");

    memoryDialogs->chosen = dir.filePath(QStringLiteral("out.cdf"));
    exportCommand->trigger();
    // The frequency read as 7.1 is written with six decimals and a leading blank.
    EXPECT_EQ(Get(QStringLiteral("out.cdf")),
              QByteArray("Radio A, 7.100000,AM,2850,France,French\r\n"));
}

}  // namespace
