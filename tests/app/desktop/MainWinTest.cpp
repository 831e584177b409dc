#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <deque>
#include <functional>
#include <optional>

#include <QTcpServer>
#include <QTcpSocket>

#include "app/desktop/CMainWin.h"
#include "receiver/port/CPortByName.h"
#include "receiver/protocol/HexText.h"
#include "receiver/protocol/RadioCommands.h"
#include "services/memory/CMemoryDocument.h"
#include "services/settings/ExitPassword.h"
#include "support/KeyRequests.h"
#include "support/MainWinFixture.h"
#include "support/PanelRequests.h"
#include "support/StartupBytes.h"
#include "support/TestApp.h"
#include "ui/widgets/DialogUnits.h"
#include "ui/windows/CMonitorBar.h"

namespace {

using testsupport::App;

// Answers the main window's questions from a script.
struct ScriptedDialogs : IMainDialogs {
    std::vector<QString> portErrors;
    std::vector<QString> errors;
    std::deque<Answer> muteAnswers;
    std::deque<std::optional<QString>> passwords;
    int passwordAsked = 0;
    void ShowPortError(const QString& text) override { portErrors.push_back(text); }
    void ShowError(const QString& text) override { errors.push_back(text); }
    std::function<void()> whileAsking;  // runs while the mute question is open
    Answer AskMuteOnExit() override {
        if (whileAsking)
            whileAsking();
        Answer a = muteAnswers.empty() ? Answer::Cancel : muteAnswers.front();
        if (!muteAnswers.empty())
            muteAnswers.pop_front();
        return a;
    }
    std::optional<QString> AskExitPassword() override {
        ++passwordAsked;
        std::optional<QString> p = passwords.empty() ? std::nullopt : passwords.front();
        if (!passwords.empty())
            passwords.pop_front();
        return p;
    }
    void ShowAbout() override {}
};

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

const QByteArray kDefaultStartup = QByteArray::fromStdString(testsupport::DefaultStartupBytes());

// A main window in a temporary directory on a fake port, with a fake panel.
class MainWinTest : public testsupport::MainWinFixture<ScriptedDialogs> {
  protected:
    void SetUp() override { App(); }

    void Start(bool withPanel = true) { StartMainWin(withPanel); }

    QString ReadSettings() {
        QFile f(dir.filePath("varnel.ini"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll());
    }
};

TEST_F(MainWinTest, StartupSequenceWithDefaultSettings) {
    Start();
    EXPECT_EQ(port->written(), kDefaultStartup);
    const ReceiverState& s = win->Receiver().State();
    EXPECT_EQ(s.m_bRadioMode, 1);
    EXPECT_EQ(s.radio_freq, 15.0);
    EXPECT_EQ(s.CommunicationsPort, "COM1");
    EXPECT_EQ(port->lastOpenedPath(), "/dev/ttyS0");
    EXPECT_TRUE(win->Receiver().Poll().Timer().isActive());
    EXPECT_EQ(win->Receiver().Poll().Timer().interval(), 100);
    EXPECT_TRUE(win->ClockTimer().isActive());
    // The panel was filled and follows line level and volume.
    EXPECT_EQ(panel->values.m_VfoAFreq, 15.0);
    EXPECT_EQ(panel->values.m_VfoAMode, '0');
    EXPECT_EQ(panel->values.m_Filter, 1);
    EXPECT_EQ(panel->line, 63);
    EXPECT_EQ(panel->volume, 20);
    ASSERT_TRUE(win->TimedMessageBox());
    EXPECT_EQ(win->TimedMessageBox()->text(), "Initializing Radio");
    win->RemoveTimedMessageWindow();
    EXPECT_FALSE(win->TimedMessageBox());
    EXPECT_TRUE(win->windowTitle() == "QUOR Varnel Control Panel V1.09");
}

TEST_F(MainWinTest, StartupWithoutPanelStillInitialisesTheReceiver) {
    Start(false);
    EXPECT_EQ(port->written(), kDefaultStartup);
    EXPECT_EQ(win->FrontPanel(), nullptr);
    EXPECT_FALSE(win->Command(40010)->isEnabled());
}

TEST_F(MainWinTest, SignalRepliesFeedTheMeterAndTextRepliesControlThePoll) {
    Start();
    port->clearWritten();
    win->Receiver().State().m_SMeterHoldOff = 1;
    port->feed(Bytes({'X', 0x00, 0x64, 0x0D}));  // raw 100
    EXPECT_EQ(win->Receiver().State().smeterval, 1936);
    EXPECT_EQ(panel->signal, 1936);
    EXPECT_EQ(panel->peak, 1936);
    EXPECT_EQ(win->Receiver().State().m_SMeterHoldOff, 0);
    QListWidget* from = win->MonitorBar()->FromRadioList();
    ASSERT_GE(from->count(), 1);
    EXPECT_EQ(from->item(from->count() - 1)->text(), "METER= 100");  // shown though hidden

    win->Receiver().State().m_SMeterHoldOff = 1;
    port->feed("VARNEL VER 1.0\r");
    EXPECT_EQ(win->Receiver().State().m_SMeterHoldOff, 0);
    EXPECT_TRUE(port->written().isEmpty());

    // The power-up banner re-initialises the receiver, notice included.
    win->RemoveTimedMessageWindow();
    port->feed("DSP START\r");
    EXPECT_EQ(port->written(), kDefaultStartup);
    ASSERT_TRUE(win->TimedMessageBox());
    EXPECT_EQ(win->TimedMessageBox()->text(), "Initializing Radio");
}

TEST_F(MainWinTest, SilentReceiverIsReinitialisedWhenItAnswersAgain) {
    Start();
    port->clearWritten();
    int requests = 0;
    for (int tick = 1; tick <= 21; ++tick) {
        win->Receiver().Poll().Tick();
    }
    requests = port->written().count("X\r");
    EXPECT_EQ(requests, 3);  // ticks 1, 5 and 12; the next would be 22
    EXPECT_EQ(win->Receiver().State().g_dead, 1);
    port->clearWritten();
    port->feed(Bytes({'X', 0x02, 0x00, 0x0D}));
    win->Receiver().Poll().Tick();
    // No notice while silent, the whole sequence, then the next request.
    EXPECT_EQ(port->written(), kDefaultStartup + QByteArray("X\r"));
    EXPECT_EQ(win->Receiver().State().g_dead, 0);
}

TEST_F(MainWinTest, AReceiverThatDoesNotAnswerIsShownOnThePanelAndTheControlBar) {
    Start();
    auto* field = win->ControlBar()->findChild<QLineEdit*>(QStringLiteral("ControlBarField"));
    ASSERT_TRUE(field);
    for (int tick = 1; tick <= 10; ++tick)
        win->Receiver().Poll().Tick();
    EXPECT_EQ(panel->linkStatus, LinkStatus::Answering);
    EXPECT_EQ(field->text(), "");
    win->Receiver().Poll().Tick();  // the eleventh tick without a reply
    EXPECT_EQ(panel->linkStatus, LinkStatus::NoReply);
    EXPECT_EQ(field->text(), "no reply");
    port->feed(Bytes({'X', 0x00, 0x10, 0x0D}));
    EXPECT_EQ(panel->linkStatus, LinkStatus::Answering);
    EXPECT_EQ(field->text(), "");
    // A lost line is told apart, and outweighs the silence it brings.
    port->setUnplugged(true);
    for (int tick = 1; tick <= 11; ++tick)
        win->Receiver().Poll().Tick();
    EXPECT_EQ(panel->linkStatus, LinkStatus::Disconnected);
    EXPECT_EQ(field->text(), "disconnected");
}

TEST_F(MainWinTest, PortErrorIsShownAndNothingIsWritten) {
    CMainWin::Environment env;
    WriteSettings("[INTERFACE]\nCOMPORT=COMX\n");
    Start();
    ASSERT_EQ(dialogs->portErrors.size(), 1u);
    EXPECT_EQ(dialogs->portErrors[0],
              "Communications port COMX is not a valid port assignment\r\non this system.\r\n\r\n"
              "Please select another COMM Port.");
    EXPECT_EQ(win->Receiver().State().idCommDev, -1);
    EXPECT_TRUE(port->written().isEmpty());
    // Nobody is being initialised: the port's message stands alone.
    EXPECT_FALSE(win->TimedMessageBox());
    // Tuning still works on the panel and in the monitor, without writing.
    win->show();
    win->Command(40017)->trigger();
    SyncPanel();
    panel->values.m_VfoAFreq = 7.1;
    win->Receiver().Submit(fromPanel::Frequency(7.1));
    EXPECT_TRUE(port->written().isEmpty());
    EXPECT_GE(win->MonitorBar()->ToRadioList()->count(), 1);
}

TEST_F(MainWinTest, PanelChangesAndKeysReachTheReceiver) {
    Start();
    SyncPanel();
    port->clearWritten();
    panel->values.m_Filter = 16;
    win->Receiver().Submit(fromPanel::Filter(16));
    ASSERT_EQ(port->writes().size(), 2u);
    EXPECT_EQ(port->writes()[0].at(0), 'N');
    EXPECT_EQ(port->writes()[1].at(0), 'W');

    // Keyboard tuning up from 29.999 MHz with 5 kHz gives 30 MHz.
    panel->values.m_VfoAFreq = 29.999;
    panel->values.m_Step = 5000;
    win->Receiver().Submit(fromPanel::Frequency(29.999));
    win->Receiver().Submit(fromPanel::Step(5000));
    port->clearWritten();
    testsupport::TuneKey(win->Receiver(), 1);
    EXPECT_EQ(win->Receiver().State().radio_freq, 30.0);
    EXPECT_EQ(panel->values.m_VfoAFreq, 30.0);
    EXPECT_EQ(port->writes().size(), 1u);
    EXPECT_NE(std::find(panel->calls.begin(), panel->calls.end(), "MoveEncoder 3"),
              panel->calls.end());

    // The external request chooses LSB for 7.2 MHz through the panel.
    port->clearWritten();
    receiver::Request byBandPlan;
    byBandPlan.origin = receiver::Origin::Exchange;
    byBandPlan.vfoAFreq = 7.2;
    byBandPlan.modeByBandPlan = true;
    EXPECT_TRUE(win->Receiver().Submit(byBandPlan));
    EXPECT_EQ(win->Receiver().State().radio_freq, 7.2);
    EXPECT_EQ(win->Receiver().State().Mode, '2');
    EXPECT_NE(std::find(panel->calls.begin(), panel->calls.end(), "ShowMode 2"),
              panel->calls.end());
    ASSERT_GE(port->writes().size(), 2u);
    EXPECT_EQ(port->writes()[0].at(0), 'M');
    EXPECT_EQ(port->writes().back().at(0), 'N');
    // A frequency the receiver cannot tune is refused: nothing changes, not even the
    // band register of the band it would have left.
    port->clearWritten();
    const Bands fortyBefore = win->Receiver().HamBands()[12];  // "40 Meters SSB"
    byBandPlan.vfoAFreq = 40.0;
    EXPECT_FALSE(win->Receiver().Submit(byBandPlan));
    EXPECT_EQ(win->Receiver().State().radio_freq, 7.2);
    EXPECT_TRUE(port->written().isEmpty());
    EXPECT_EQ(win->Receiver().HamBands()[12].Frequency, fortyBefore.Frequency);

    // Volume keys go through the mute: muted, a volume key un-mutes first (V, A, V).
    receiver::Request muteKey;
    muteKey.toggleMute = true;
    EXPECT_TRUE(win->Receiver().Submit(muteKey));
    EXPECT_EQ(panel->mute, 1);
    port->clearWritten();
    testsupport::VolumeKey(win->Receiver(), 1);
    ASSERT_EQ(port->writes().size(), 3u);
    EXPECT_EQ(port->writes()[0].at(0), 'V');
    EXPECT_EQ(port->writes()[1].at(0), 'A');
    EXPECT_EQ(port->writes()[2],
              QByteArray::fromStdString(radiolink::VolumeCommand(23).toString()));
    EXPECT_EQ(panel->mute, 0);
    EXPECT_EQ(panel->volume, 23);
}

TEST_F(MainWinTest, AFrequencyFarOutsideAnyBandIsConvertedWithoutOverflow) {
    // The memory cell of 2,000,000 MHz does not fit 32 bits: the sanitizer build stops
    // here when the conversion is not range-safe.
    Start();
    SyncPanel();
    port->clearWritten();
    panel->values.m_VfoAFreq = 2.0e6;
    win->Receiver().Submit(fromPanel::Frequency(2.0e6));
    ASSERT_EQ(port->writes().size(), 1u);
    EXPECT_EQ(port->writes()[0].at(0), 'N');
}

TEST_F(MainWinTest, StepKeysAndTypedDigits) {
    Start();
    win->Receiver().State().TuneStep = 25;
    testsupport::StepKey(win->Receiver(), 1);
    EXPECT_EQ(win->Receiver().State().TuneStep, 50);
    EXPECT_EQ(panel->shownStep, 50);
    QKeyEvent seven(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    QApplication::sendEvent(win.get(), &seven);
    EXPECT_EQ(panel->entry, QChar('7'));
    // The arrow keys are window-wide commands.
    EXPECT_EQ(win->Command(150)->shortcut(), QKeySequence(Qt::Key_Right));
    EXPECT_EQ(win->Command(150)->shortcutContext(), Qt::WindowShortcut);
}

TEST_F(MainWinTest, ArrowKeysTuneWhileAPanelControlHasTheFocus) {
    Start();
    SyncPanel();
    panel->values.m_Step = 1000;
    win->Receiver().Submit(fromPanel::Step(1000));
    auto* button = new QPushButton("control", panel->widget);
    win->show();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    port->clearWritten();
    QTest::keyClick(button, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(win->Receiver().State().radio_freq, 15.001);
    QTest::keyClick(button, Qt::Key_Up);
    EXPECT_EQ(win->Receiver().State().TuneStep, 2500);
    QTest::keyClick(button, Qt::Key_Left);
    EXPECT_DOUBLE_EQ(win->Receiver().State().radio_freq, 14.9985);
    EXPECT_EQ(port->writes().size(), 2u);
}

TEST_F(MainWinTest, TrafficMonitorFollowsVisibilityAndClearFlushes) {
    Start();
    EXPECT_FALSE(win->MonitorDock()->isVisible());
    EXPECT_EQ(win->MonitorBar()->ToRadioList()->count(), 0);  // hidden: nothing listed
    win->show();
    win->Command(40017)->trigger();
    EXPECT_TRUE(win->MonitorDock()->isVisible());
    win->Receiver().Measuring().RequestReading();
    ASSERT_EQ(win->MonitorBar()->ToRadioList()->count(), 1);
    EXPECT_EQ(win->MonitorBar()->ToRadioList()->item(0)->text(), "58 0D ");
    port->setWritesStalled(true);
    win->Receiver().Measuring().RequestReading();
    port->feed(QByteArray("X"));  // half a reply, no carriage return yet
    emit win->MonitorBar()->clearRequested();
    port->setWritesStalled(false);
    port->feed(Bytes({0x00, 0x10, 0x0D}));
    EXPECT_EQ(win->MonitorBar()->ToRadioList()->count(), 0);
    // The split reply was lost: what arrived after the clear is no signal reply.
    EXPECT_EQ(win->MonitorBar()->FromRadioList()->item(0)->text(), "00 10 0D ");
}

TEST_F(MainWinTest, ControlBarButtonsInTheirPlaces) {
    Start();
    struct Place {
        const char* text;
        int x, width;
    };
    const Place places[] = {{"Radio", 5, 30},      {"Sweep", 37, 30}, {"Memory", 69, 30},
                            {"Settings", 101, 30}, {"Time", 133, 25}, {"Mute", 160, 25},
                            {"Call", 187, 25},     {"Exit", 214, 25}};
    for (const Place& p : places) {
        auto* button = win->ControlBar()->findChild<QPushButton*>(QStringLiteral("ControlBar") +
                                                                  QString::fromLatin1(p.text));
        ASSERT_TRUE(button) << p.text;
        EXPECT_EQ(button->text(), p.text);
        EXPECT_EQ(button->geometry(), dlu::Rect(p.x, 5, p.width, 15)) << p.text;
    }
    auto* field = win->ControlBar()->findChild<QLineEdit*>(QStringLiteral("ControlBarField"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->pos(), QPoint(dlu::X(263), dlu::Y(9)));
    EXPECT_TRUE(field->text().isEmpty());
}

TEST_F(MainWinTest, PanelTogglesFollowTheLastRaisedPanel) {
    Start();
    win->show();
    QAction* radio = win->Command(40010);
    QAction* memories = win->Command(40013);
    ASSERT_TRUE(radio && memories);
    QMdiSubWindow* radioWindow = nullptr;
    for (QMdiSubWindow* w : win->ClientArea()->subWindowList()) {
        if (w->windowTitle() == "Radio Window")
            radioWindow = w;
    }
    ASSERT_TRUE(radioWindow);
    EXPECT_TRUE(radioWindow->isVisible());
    memories->trigger();  // memory panel shown and raised
    radio->trigger();     // radio visible but not last raised: raised, stays visible
    EXPECT_TRUE(radioWindow->isVisible());
    radio->trigger();  // now the last raised: hidden
    EXPECT_FALSE(radioWindow->isVisible());
    radio->trigger();
    EXPECT_TRUE(radioWindow->isVisible());
}

TEST_F(MainWinTest, ExitPasswordLocksTheCloseBoxAndIsVerified) {
    const std::string hash = HashExitPassword("Secret", 1000);
    WriteSettings(QByteArray("[SPECIAL]\nPASSWORD=") + hash.c_str() + "\n");
    Start();
    win->showMaximized();
    EXPECT_FALSE(win->close());  // the close box does nothing
    EXPECT_EQ(dialogs->passwordAsked, 0);
    // Neither minimising nor restoring takes the window out of the way.
    for (Qt::WindowStates state :
         {Qt::WindowStates(Qt::WindowNoState), Qt::WindowStates(Qt::WindowMinimized)}) {
        win->setWindowState(state);
        QCoreApplication::processEvents();
        EXPECT_EQ(win->windowState(), Qt::WindowMaximized) << int(state);
    }
    dialogs->passwords = {QString("secret"), std::nullopt, QString("Secret")};
    win->OnExit();  // wrong letter case: abandoned silently
    EXPECT_FALSE(win->ExitAccepted());
    win->OnExit();  // Cancel
    EXPECT_FALSE(win->ExitAccepted());
    EXPECT_FALSE(ReadSettings().contains("VFO-A FREQUENCY"));
    win->OnExit();
    EXPECT_TRUE(win->ExitAccepted());
    EXPECT_EQ(dialogs->passwordAsked, 3);
    // The hash stays in the file as it was; the password is never written.
    const QString saved = ReadSettings();
    EXPECT_TRUE(saved.contains(QString::fromStdString(hash)));
    EXPECT_FALSE(saved.contains("=Secret"));
}

TEST_F(MainWinTest, MuteOnExitAndSettingsWrittenOnlyOnAcceptedExit) {
    WriteSettings("[OPERATING STATUS]\nMUTE ALWAYS=2\nVFO-A FREQUENCY=07.100000\n");
    Start();
    SyncPanel();
    panel->values.m_VfoAFreq = 9.58;
    win->Receiver().Submit(fromPanel::Frequency(9.58));
    port->clearWritten();
    dialogs->muteAnswers = {IMainDialogs::Answer::Cancel};
    EXPECT_FALSE(win->RunExit(true));
    EXPECT_TRUE(port->written().isEmpty());
    EXPECT_TRUE(ReadSettings().contains("VFO-A FREQUENCY=07.100000"));
    EXPECT_TRUE(port->isOpen());

    dialogs->muteAnswers = {IMainDialogs::Answer::Yes};
    EXPECT_TRUE(win->RunExit(true));
    ASSERT_EQ(port->writes().size(), 2u);
    EXPECT_EQ(port->writes()[0], QByteArray::fromStdString(radiolink::VolumeCommand(0).toString()));
    EXPECT_EQ(port->writes()[1],
              QByteArray::fromStdString(radiolink::LineLevelCommand(0).toString()));
    EXPECT_FALSE(port->isOpen());
    const QString saved = ReadSettings();
    EXPECT_TRUE(saved.contains("VFO-A FREQUENCY=09.580000"));
    EXPECT_TRUE(saved.contains("MUTE ALWAYS=2"));
    EXPECT_TRUE(saved.contains("COMPORT=COM1"));
}

// The window says at start that the settings file could not be read, and at exit that
// it was therefore not written; no port is opened on the defaults' guess meanwhile.
TEST_F(MainWinTest, AnUnreadableSettingsFileIsSaidAtStartAndAtExit) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("varnel.ini"));
    Start();
    ASSERT_EQ(dialogs->errors.size(), 1u);
    EXPECT_TRUE(dialogs->errors[0].contains("could not be read (is a folder)"))
        << dialogs->errors[0].toStdString();
    EXPECT_TRUE(dialogs->portErrors.empty());
    EXPECT_EQ(port->openCount(), 0);
    EXPECT_TRUE(win->RunExit(true));
    ASSERT_EQ(dialogs->errors.size(), 2u);
    EXPECT_TRUE(dialogs->errors[1].startsWith("Unable to save the settings file"));
    EXPECT_TRUE(dialogs->errors[1].contains("could not be read at start"));
    EXPECT_TRUE(QFileInfo(dir.filePath("varnel.ini")).isDir());
}

// The memory list's file from one start to the next: one that is not there is said and
// kept; one saved with Save As is the list's file from then on, in the caption and at
// the next start.
TEST_F(MainWinTest, TheMemoryFileSurvivesAMissingStartAndFollowsSaveAs) {
    const auto memoryCaption = [this] {
        for (QMdiSubWindow* w : win->ClientArea()->subWindowList()) {
            if (w->windowTitle().startsWith("Radio Memory"))
                return w->windowTitle();
        }
        return QString();
    };
    const QString gone = dir.filePath("stick/stations.rmf");
    WriteSettings("[OPERATING STATUS]\nMEMORY FILE=" + gone.toLocal8Bit() + "\n");
    Start();
    ASSERT_EQ(dialogs->errors.size(), 1u);
    EXPECT_TRUE(dialogs->errors[0].startsWith("The memory file " + gone));
    EXPECT_EQ(win->MemoryDocument()->Count(), 0);
    ASSERT_TRUE(win->RunExit(true));
    EXPECT_TRUE(ReadSettings().contains("MEMORY FILE=" + gone + "\n"));
    CloseMainWin();

    Start();
    const QString saved = dir.filePath("saved.rmf");
    win->MemoryDocument()->AppendStation(CStation());
    memoryDialogs->chosen = saved;
    win->Command(503)->trigger();  // Save As
    EXPECT_EQ(memoryCaption(), "Radio Memory " + saved);
    ASSERT_TRUE(win->RunExit(true));
    EXPECT_TRUE(ReadSettings().contains("MEMORY FILE=" + saved + "\n"));
    CloseMainWin();

    Start();
    EXPECT_TRUE(dialogs->errors.empty());
    EXPECT_EQ(win->MemoryDocument()->Count(), 1);
    EXPECT_EQ(memoryCaption(), "Radio Memory " + saved);
}

TEST_F(MainWinTest, TerminationRequestExitsWithoutQuestions) {
    WriteSettings("[SPECIAL]\nPASSWORD=plain\n[OPERATING STATUS]\nMUTE ALWAYS=1\n");
    Start();
    port->clearWritten();
    win->OnTerminationRequest();
    EXPECT_TRUE(win->ExitAccepted());
    EXPECT_EQ(dialogs->passwordAsked, 0);
    EXPECT_TRUE(port->written().isEmpty());  // MUTE ALWAYS 1 leaves the audio
    EXPECT_TRUE(ReadSettings().contains("VFO-A FREQUENCY=15.000000"));
}

TEST_F(MainWinTest, TerminationWhileAQuestionIsOpenEndsTheProgramOnce) {
    WriteSettings("[OPERATING STATUS]\nMUTE ALWAYS=2\n");
    Start();
    port->clearWritten();
    dialogs->whileAsking = [this] { win->OnTerminationRequest(); };
    dialogs->muteAnswers = {IMainDialogs::Answer::No};
    EXPECT_FALSE(win->RunExit(true));  // the question ends nothing more
    EXPECT_TRUE(win->ExitAccepted());
    // Muted once by the termination (nobody to ask), port closed, settings written.
    EXPECT_EQ(port->writes().size(), 2u);
    EXPECT_FALSE(port->isOpen());
    EXPECT_TRUE(ReadSettings().contains("MUTE ALWAYS=2"));
}

TEST_F(MainWinTest, SettingsReaderCommandsAreLoggedBeforeThePortOpens) {
    WriteSettings("[SPECIAL]\nCOMMLOG=1\n");
    Start();
    const QByteArray log = [this] {
        QFile f(dir.filePath("comms.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The filter read from the settings: tuning command and filter command, logged
    // while no port is open; then the initialisation, which reaches the wire.
    EXPECT_TRUE(log.startsWith("Log File Begin\r\nR< 4E 5D BF 1A A9 55 4F 0D \r\r\n"))
        << log.left(200).toStdString();
    const int filter = log.indexOf("R< 57 21 0D ");
    const int version = log.indexOf("R< 3F 0D ");
    EXPECT_GE(filter, 0);
    EXPECT_GT(version, filter);
    EXPECT_EQ(port->written(), kDefaultStartup);
}

TEST_F(MainWinTest, SettingsReaderFilterGoesOutBeforeTheOffsetsAreRead) {
    // "TX FILTER" applies the filter; the RIT and PBT offsets and switches are read
    // after it, so its logged tuning command is built without them, while the
    // initialisation that reaches the receiver has them.
    WriteSettings(
        "[SPECIAL]\nCOMMLOG=1\n[OPERATING STATUS]\nVFO-A MODE=USB\nRX FILTER=8\n"
        "RIT STATUS=1\nRIT FREQUENCY=500\nPBT STATUS=1\nPBT FREQUENCY=-300\n");
    Start();
    const QByteArray log = [this] {
        QFile f(dir.filePath("comms.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const ReceiverState& s = win->Receiver().State();
    ASSERT_EQ(s.m_RitActive, 1);
    ASSERT_EQ(s.m_PbtFreq, -300);
    ReceiverState beforeOffsets = s;
    beforeOffsets.m_RitActive = beforeOffsets.m_PbtActive = 0;
    beforeOffsets.m_RitFreq = beforeOffsets.m_PbtFreq = 0;
    const radiolink::RadioCommand early = radiolink::TuneCommand(beforeOffsets);
    const radiolink::RadioCommand full = radiolink::TuneCommand(s);
    ASSERT_NE(early, full);
    const QByteArray firstLine =
        "Log File Begin\r\nR< " +
        QByteArray::fromStdString(radiolink::HexText(early.data(), early.size())) + "\r\r\n";
    EXPECT_TRUE(log.startsWith(firstLine)) << log.left(200).toStdString();
    const QByteArray wire = port->written();
    EXPECT_FALSE(wire.contains(QByteArray::fromStdString(early.toString())));
    EXPECT_TRUE(wire.contains(QByteArray::fromStdString(full.toString())));
}

TEST_F(MainWinTest, WindowPlacesAreSavedAndRestored) {
    WriteSettings(
        "[MAIN WINDOW]\nMAXIMIZE=FALSE\nLOCATION=0010 0020 0810 0620\n"
        "[MEMORY WINDOW]\nVISIBLE=TRUE\nLOCATION=0200 0050\n");
    Start();
    win->ShowFrame();
    EXPECT_FALSE(win->isMaximized());
    QMdiSubWindow* memory = nullptr;
    QMdiSubWindow* radio = nullptr;
    for (QMdiSubWindow* w : win->ClientArea()->subWindowList()) {
        if (w->windowTitle() == "Radio Memory")
            memory = w;
        if (w->windowTitle() == "Radio Window")
            radio = w;
    }
    ASSERT_TRUE(memory && radio);
    EXPECT_TRUE(memory->isVisible());
    EXPECT_EQ(memory->pos(), QPoint(200, 50));
    radio->move(30, 140);
    win->Command(40010)->trigger();  // the radio window was raised last: hidden
    ASSERT_TRUE(win->RunExit(true));
    const QString saved = ReadSettings();
    EXPECT_TRUE(saved.contains("MAXIMIZE=FALSE"));
    EXPECT_TRUE(saved.contains("LOCATION=0200 0050"));
    EXPECT_TRUE(saved.contains("LOCATION=0030 0140"));
    const int radioSection = saved.indexOf("[RADIO WINDOW]");
    ASSERT_GE(radioSection, 0);
    EXPECT_TRUE(saved.mid(radioSection).contains("VISIBLE=FALSE"));
}

TEST_F(MainWinTest, ClockReadoutsReachThePanel) {
    WriteSettings("[OPERATING STATUS]\nUTC_HOUR_CORRECTION=0\nUTC_MINUTE_CORRECTION=0\n");
    Start();
    win->OnClockTimer();
    EXPECT_TRUE(panel->local.startsWith("LOC "));
    EXPECT_TRUE(panel->utc.startsWith("UTC "));
    EXPECT_EQ(panel->local.size(), 12);
    EXPECT_EQ(win->ClockTimer().interval(), 1000);
}

}  // namespace

namespace {

TEST_F(MainWinTest, ALostPortIsShownAndTheReceiverIsInitialisedWhenItReturns) {
    // A device node of our own, so that its presence can be watched.
    const QString device = dir.filePath("tty");
    ASSERT_LE(device.size(), 39);
    QFile node(device);
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    node.close();
    WriteSettings("[INTERFACE]\nCOMPORT=" + device.toLocal8Bit() + "\n");
    Start();
    win->RemoveTimedMessageWindow();
    auto* field = win->ControlBar()->findChild<QLineEdit*>(QStringLiteral("ControlBarField"));
    ASSERT_TRUE(field);

    port->setUnplugged(true);
    EXPECT_TRUE(win->Receiver().Port().Disconnected());
    EXPECT_TRUE(panel->disconnected);
    EXPECT_EQ(field->text(), "disconnected");
    // Without the port, commands are shown and logged but go nowhere.
    port->clearWritten();
    win->Receiver().Poll().Tick();
    EXPECT_TRUE(port->written().isEmpty());

    // The device comes back: within two seconds it is open again and the receiver
    // gets the whole start-up sequence with the current state.
    port->setUnplugged(false);
    QDeadlineTimer deadline(2000);
    while (port->written().size() < kDefaultStartup.size() && !deadline.hasExpired())
        QTest::qWait(20);
    EXPECT_EQ(port->written().left(kDefaultStartup.size()), kDefaultStartup);
    EXPECT_FALSE(win->Receiver().Port().Disconnected());
    EXPECT_FALSE(panel->disconnected);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(win->Receiver().State().idCommDev, 0);

    // Lost again, and the operator opens the port himself before the link finds it:
    // the indication goes with the wait.
    port->setUnplugged(true);
    ASSERT_TRUE(win->Receiver().Port().Disconnected());
    port->setUnplugged(false);
    win->Receiver().Port().Open();
    EXPECT_FALSE(win->Receiver().Port().Disconnected());
    EXPECT_FALSE(panel->disconnected);
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(win->Receiver().Link().watching());
}

}  // namespace

namespace {

// A receiver that holds clear-to-send off (switched off) gets nothing stale when it
// comes back: what could not go out within 255 ms was given up, and the
// initialisation after its banner carries the current state.
TEST_F(MainWinTest, NothingStaleGoesOutAfterClearToSendWasHeldOff) {
    Start();
    win->RemoveTimedMessageWindow();
    SyncPanel();
    port->setWritesStalled(true);
    for (int i = 0; i < 5; ++i) {
        testsupport::TuneKey(win->Receiver(), 1);
        QTest::qWait(120);
    }
    QTest::qWait(400);  // longer than the wait for clear-to-send
    port->clearWritten();
    port->setWritesStalled(false);
    port->feed("VARNEL DSP READY\r");
    QDeadlineTimer deadline(2000);
    while (win->Receiver().Link().queuedCommands() > 0 && !deadline.hasExpired())
        QTest::qWait(10);
    const radiolink::RadioCommand current = radiolink::TuneCommand(win->Receiver().State());
    const QByteArray now(reinterpret_cast<const char*>(current.data()), current.size());
    const QByteArray& written = port->written();
    // Every tuning word on the wire is the current frequency's (the initialisation
    // sends it with the filter), and the initialisation is all there.
    qsizetype at = written.indexOf("?\r");
    ASSERT_GE(at, 0) << written.toHex(' ').toStdString();
    // Before the initialisation only a signal request of the last 255 ms, or the current
    // tuning the receiver was owed, may come.
    QByteArray before = written.left(at);
    before.replace(now, "").replace("X\r", "");
    EXPECT_TRUE(before.isEmpty()) << written.toHex(' ').toStdString();
    for (qsizetype n = written.indexOf('N'); n >= 0; n = written.indexOf('N', n + 8))
        EXPECT_EQ(written.mid(n, 8), now) << written.toHex(' ').toStdString();
    EXPECT_TRUE(written.contains(now));
    EXPECT_TRUE(written.contains(QByteArray("V\x00\x11\r", 4)));
}

}  // namespace

namespace {

// A receiver on another machine: the window starts without waiting for it, shows it
// away, and initialises it as soon as the connection is made, and again after a loss.
TEST_F(MainWinTest, ANetworkReceiverIsShownAwayUntilItsServerAnswers) {
    quint16 tcpPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        tcpPort = probe.serverPort();
    }
    WriteSettings("[INTERFACE]\nCOMPORT=tcp://127.0.0.1:" + QByteArray::number(tcpPort) + "\n");
    CMainWin::Environment env = FakeEnvironment();
    env.port = std::make_unique<radiolink::CPortByName>();  // the program's own
    port = nullptr;
    win = std::make_unique<CMainWin>(std::move(env));
    auto* field = win->ControlBar()->findChild<QLineEdit*>(QStringLiteral("ControlBarField"));
    ASSERT_TRUE(field);
    EXPECT_TRUE(dialogs->portErrors.empty());  // a server away is no port error
    QDeadlineTimer away(1500);
    while (!win->Receiver().Port().Disconnected() && !away.hasExpired())
        QTest::qWait(20);
    EXPECT_TRUE(win->Receiver().Port().Disconnected());
    EXPECT_TRUE(panel->disconnected);
    // The control bar says why.
    EXPECT_EQ(field->text(), "disconnected: Connection refused");

    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, tcpPort));
    for (int round = 0; round < 2; ++round) {
        QDeadlineTimer deadline(3000);
        while (!server.hasPendingConnections() && !deadline.hasExpired())
            QTest::qWait(20);
        QTcpSocket* peer = server.nextPendingConnection();
        ASSERT_TRUE(peer) << "round " << round;
        QByteArray in;
        while (in.size() < kDefaultStartup.size() && !deadline.hasExpired()) {
            QTest::qWait(20);
            in += peer->readAll();
        }
        EXPECT_EQ(in.left(kDefaultStartup.size()), kDefaultStartup) << "round " << round;
        EXPECT_FALSE(win->Receiver().Port().Disconnected()) << "round " << round;
        EXPECT_EQ(field->text(), "") << "round " << round;
        peer->abort();  // the server goes away
        QDeadlineTimer lost(1000);
        while (!win->Receiver().Port().Disconnected() && !lost.hasExpired())
            QTest::qWait(20);
        EXPECT_TRUE(win->Receiver().Port().Disconnected()) << "round " << round;
    }
    win.reset();
}

}  // namespace
