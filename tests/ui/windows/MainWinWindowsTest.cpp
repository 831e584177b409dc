// The auxiliary windows inside the main window: the commands that open them, what the
// settings panel's changes do to the receiver and the settings file, the time-station
// dialog's traffic, and lookups through a fake call-book library.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include "services/audio/CAudioInput.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <functional>
#include <set>

#include "app/desktop/CMainWin.h"
#include "app/desktop/LogbookDesk.h"
#include "receiver/protocol/RadioCommands.h"
#include "support/MainWinFixture.h"
#include "support/ModalDialogs.h"
#include "support/TestApp.h"
#include "ui/memory/CStationWnd.h"
#include "ui/sweep/CSweepPanel.h"
#include "ui/widgets/AccessibleTree.h"
#include "ui/widgets/CSpecialEdit.h"
#include "ui/widgets/TextLayoutCheck.h"
#include "ui/windows/CHelpWindow.h"
#include "ui/windows/CLookupCallWnd.h"
#include "ui/windows/CMonitorBar.h"
#include "ui/windows/CTransOps.h"
#include "ui/windows/CWorldTime.h"

namespace {

using testsupport::App;

// Each subdirectory is one situation for the library search: "good" holds a working hamcall.so,
// "noentry" one without the expected function, and "none-here" stands for finding no library.
QString FakeCallBook(const char* dir) {
    return QStringLiteral(FAKE_CALLBOOK_DIR) + QLatin1Char('/') + QLatin1String(dir);
}

// What the fake library last received.
std::string FakeLastLocation() {
    const QByteArray path = (FakeCallBook("good") + QStringLiteral("/hamcall.so")).toLocal8Bit();
    // RTLD_NOLOAD gives a handle only if the library is already in the process. The function
    // therefore reads the copy the program itself loaded, and cannot make a test pass by loading
    // one.
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return "(not loaded)";
    auto get = reinterpret_cast<const char* (*)()>(dlsym(handle, "FakeLastLocation"));
    // Copied into a string before dlclose(), since the pointer may lead into the library's own
    // memory.
    std::string text = get ? get() : "";
    // A handle got with RTLD_NOLOAD still counts as a reference, so it is given back here; the
    // program's own reference keeps the library loaded.
    dlclose(handle);
    return text;
}

// Fixture for tests that need the whole main window with a fake serial port, front panel and
// dialogs. A test writes its settings file first, then calls Start(), which builds the window from
// it; ops, win and panelTimeButton are of use only after that. To go through a restart, a test
// ends the window and calls Start() again on the same directory.
class MainWinWindowsTest : public testsupport::MainWinFixture<> {
  protected:
    void SetUp() override { App(); }

    // A file that cannot be opened reads as empty. Checks that a line is present then fail, but a
    // check that something is absent would pass.
    QByteArray ReadSettings() {
        QFile f(dir.filePath("varnel.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void Start(const char* callBookDir = "good") {
        CMainWin::Environment env = FakeEnvironment(false);
        env.callBookDirectories = {FakeCallBook(callBookDir)};
        // Points into the test's own directory, so that serial devices of the machine running the
        // tests do not get into the port list.
        env.serialByIdDirectory = dir.filePath("no-by-id");
        // Keeps the callback that the main window hands to its front panel, so that a test can
        // press the panel's hidden time button without a real panel.
        testsupport::PutFakePanel(env, panel, [this](CMainWin::FrontPanelContext& c) {
            panelTimeButton = c.timeStations;
        });
        win = std::make_unique<CMainWin>(std::move(env));
        // The tests look at the traffic of the operations alone.
        win->Receiver().Poll().Timer().stop();
        // Borrowed from the main window, so it dangles once that window is gone and is set anew by
        // the next Start().
        ops = win->Windows().settings;
        ASSERT_NE(ops, nullptr);
    }

    // Chooses the port list's entry named name as a click would.
    void ChoosePort(const QString& name) {
        // Entries are found by the port name in their user data, not by the text shown. The page
        // and both windows are shown before the click, so that the entry is laid out and its
        // rectangle is a real target.
        QListWidget* list = ops->InterfacePage()->PortList();
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->data(Qt::UserRole).toString() == name) {
                ops->ShowPage(1);
                win->Windows().settingsWindow->show();
                win->show();
                const QRect r = list->visualItemRect(list->item(i));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
                return;
            }
        }
        // Reached only if the loop found no entry. The failure is recorded and the test goes on,
        // so later checks of the port may fail as well.
        ADD_FAILURE() << "no entry " << name.toStdString();
    }
    QStringList PortNames() const {
        QStringList names;
        for (int i = 0; i < ops->InterfacePage()->PortList()->count(); ++i)
            names << ops->InterfacePage()->PortList()->item(i)->data(Qt::UserRole).toString();
        return names;
    }

    // setText() does not emit editingFinished, the signal a user's Enter or leaving the field
    // would cause, so it is emitted by hand.
    void TypeHour(const char* text) {
        ops->PreferencesPage()->HourEdit()->setText(QString::fromLatin1(text));
        emit ops->PreferencesPage()->HourEdit()->editingFinished();
    }
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user; the second line supplies it.
    void ChooseMute(int index) {
        ops->PreferencesPage()->MuteList()->setCurrentIndex(index);
        emit ops->PreferencesPage()->MuteList()->activated(index);
    }

    // Runs the time dialog; while it is open, during() gets it.
    void RunTimeDialog(std::function<void(CWorldTime&)> during, int command = 3231) {
        // The command that opens the dialog does not return until the dialog closes, so everything
        // to be done inside it is handed to the script beforehand.
        testsupport::ModalScript script([this, during](QWidget* modal) {
            CWorldTime* dialog = win->Windows().timeDialog;
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(modal, dialog);
            during(*dialog);
            // A callback that leaves the dialog open would keep the modal loop running for ever;
            // rejecting it here ends the loop. If the callback already closed it, nothing more is
            // done.
            if (dialog->isVisible())
                dialog->reject();
        });
        script.Arm();
        // A command of 0 means the front panel's button instead of a menu command.
        if (command)
            win->Command(command)->trigger();
        else
            panelTimeButton();
        // Exactly one modal window must have come up: none means the command did nothing, and a
        // second would be an unexpected message. The main window must also have dropped its
        // pointer to the closed dialog.
        EXPECT_EQ(script.Handled(), 1);
        EXPECT_EQ(win->Windows().timeDialog, nullptr);
    }

    // Builds the expected tuning bytes from a copy of the receiver's present state with three
    // fields replaced. Whatever else goes into the command is taken from the state at the time of
    // the call, so call it while that state is the one the traffic was sent with.
    QByteArray Tune(double freq, char mode, int filter) {
        ReceiverState s = win->Receiver().State();
        s.radio_freq = freq;
        s.Mode = mode;
        s.m_FilterNumber = static_cast<int16_t>(filter);
        return QByteArray::fromStdString(radiolink::TuneCommand(s).toString());
    }
    static QByteArray Cmd(const radiolink::RadioCommand& c) {
        return QByteArray::fromStdString(c.toString());
    }

    std::function<void()> panelTimeButton;
    CTransOps* ops = nullptr;
};

// ---- commands ----

TEST_F(MainWinWindowsTest, NoCommandOfTheseWindowsIsGreyed) {
    Start();
    for (int id : {40021, 513, 3231, 506}) {
        ASSERT_NE(win->Command(id), nullptr) << id;
        EXPECT_TRUE(win->Command(id)->isEnabled()) << id;
    }
    for (const char* name : {"ControlBarSettings", "ControlBarTime", "ControlBarCall"}) {
        auto* button = win->ControlBar()->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isEnabled()) << name;
    }
    // Hidden at start; a first command shows, a second hides.
    QMdiSubWindow* settings = win->Windows().settingsWindow;
    EXPECT_TRUE(settings->isHidden());
    EXPECT_EQ(settings->windowTitle(), "Transceiver Settings");
    EXPECT_EQ(win->Windows().lookupWindow->windowTitle(), "Call Lookup");
    EXPECT_TRUE(win->Windows().lookupWindow->isHidden());
    win->Command(513)->trigger();
    EXPECT_FALSE(settings->isHidden());
    EXPECT_TRUE(win->Command(40021)->isChecked());
    // Opened by 513 and closed by 40021: two commands work on one window, so the check mark has to
    // follow whichever was used.
    win->Command(40021)->trigger();
    EXPECT_TRUE(settings->isHidden());
    EXPECT_FALSE(win->Command(40021)->isChecked());

    // "Call" shows the lookup window with the keyboard in its call-sign field.
    win->show();
    // A widget has the focus only in the active window, so without this the check on the call-sign
    // field would fail whatever the command did.
    QApplication::setActiveWindow(win.get());
    win->Command(506)->trigger();
    EXPECT_FALSE(win->Windows().lookupWindow->isHidden());
    EXPECT_TRUE(win->Windows().lookup->CallEdit()->hasFocus());
    win->Command(506)->trigger();
    EXPECT_TRUE(win->Windows().lookupWindow->isHidden());
    EXPECT_TRUE(dialogs->errors.empty());
}

TEST_F(MainWinWindowsTest, MemoryWindowShowsEveryControlNewAndRestoredFromAnOlderFile) {
    // A file of an older version: the memory window's place and visibility, no size.
    for (const char* file : {"", "[MEMORY WINDOW]\nLOCATION=0040 0030\nVISIBLE=TRUE\n"}) {
        // The first pass, with an empty file, stands for a new installation.
        WriteSettings(file);
        Start();
        win->show();
        win->Command(40013)->trigger();
        QMdiSubWindow* memory = nullptr;
        for (QMdiSubWindow* sub : win->ClientArea()->subWindowList())
            if (qobject_cast<CStationWnd*>(sub->widget()))
                memory = sub;
        ASSERT_NE(memory, nullptr);
        // If the file's VISIBLE=TRUE has already opened the window at start, the first command hid
        // it, and a second one brings it back.
        if (!memory->isVisible())
            win->Command(40013)->trigger();
        ASSERT_TRUE(memory->isVisible()) << file;
        // Lets pending layout and resize events run, so that the geometry read below is final.
        QApplication::processEvents();
        QWidget* panel = memory->widget();
        const QRect client = panel->rect();
        const auto* find = panel->findChild<QLineEdit*>(QString::number(CStationWnd::IDC_SEARCH));
        ASSERT_NE(find, nullptr);
        // Only direct children are taken, because their geometry is in the panel's own coordinates
        // and can be compared with its client rectangle as it stands.
        for (const QWidget* control : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(client.contains(control->geometry()))
                << file << ": " << control->metaObject()->className() << " "
                << control->objectName().toStdString() << " outside the client area";
        EXPECT_TRUE(find->isVisible());
        // The window's visible part, inside its frame, shows the whole field.
        const QRect shown(panel->mapTo(memory, QPoint()), panel->size());
        // The panel's rectangle is moved into the subwindow's coordinates first. A panel larger
        // than the window around it would pass the client-area check above and fail here.
        EXPECT_TRUE(memory->contentsRect().contains(shown)) << file;
        // Alt+N puts the keyboard into it.
        QTest::keyClick(panel, Qt::Key_N, Qt::AltModifier);
        // The next pass writes another settings file, which must not happen with this window still
        // alive.
        CloseMainWin();
    }
}

TEST_F(MainWinWindowsTest, TrafficMonitorOpensFromTheViewMenuWithoutPushingThePanelsAside) {
    Start();
    win->show();
    QApplication::processEvents();
    // The entry is looked up by its texts, with the ampersands that mark the access keys, so a
    // renamed menu or entry ends the test at the assertion below.
    QAction* entry = nullptr;
    for (QAction* menu : win->menuBar()->actions())
        if (menu->text() == QStringLiteral("&View"))
            for (QAction* a : menu->menu()->actions())
                if (a->text() == QStringLiteral("&Traffic Monitor"))
                    entry = a;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M));
    // Taken before the monitor opens: a docked monitor would shrink the client area, while a
    // floating one must leave it as it was.
    const QRect area = win->ClientArea()->geometry();
    entry->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(win->MonitorDock()->isVisible());
    EXPECT_TRUE(win->MonitorDock()->isFloating());
    EXPECT_EQ(win->ClientArea()->geometry(), area);
    EXPECT_TRUE(entry->isChecked());
    // Its own close box hides it, and the entry follows.
    win->MonitorDock()->close();
    QApplication::processEvents();
    EXPECT_FALSE(entry->isChecked());
    entry->trigger();
    EXPECT_TRUE(win->MonitorDock()->isVisible());
}

// The main window as a screen reader walks it, with every panel and the monitor open:
// each control named, no two sibling controls with one name.
TEST_F(MainWinWindowsTest, ScreenReaderFindsEveryControlOfTheMainWindowNamed) {
    Start();
    win->show();
    // Everything is made visible first, so that the walk below meets the controls of every panel
    // and not just of those open at start.
    for (QMdiSubWindow* sub : win->ClientArea()->subWindowList())
        sub->show();
    win->Command(40017)->trigger();
    QApplication::processEvents();
    // The monitor dock is also walked as a root of its own.
    for (QWidget* w : std::initializer_list<QWidget*>{win.get(), win->MonitorDock()}) {
        const auto problems = wtest::AccessibilityProblems(*w);
        // All problems are joined into one message, so that a failing run lists every unnamed
        // control at once.
        QString all;
        for (const QString& p : problems)
            all += p + QLatin1Char('\n');
        EXPECT_TRUE(problems.empty()) << all.toStdString();
    }
    // The control bar's captions clear their buttons' frames and each other.
    const auto texts = wtest::CheckTexts(win->ControlBar());
    EXPECT_TRUE(texts.empty()) << wtest::Joined(texts).toStdString();
    // The field lies to the right of the buttons, so a button that grew too wide would run into
    // it; the comparison requires each button's last pixel column to lie before the field's first.
    const QRect field = win->ControlBar()->findChild<QLineEdit*>("ControlBarField")->geometry();
    for (const QPushButton* b : win->ControlBar()->findChildren<QPushButton*>())
        EXPECT_LT(b->geometry().right(), field.left()) << b->text().toStdString();
}

// The table separates two sorts of failure. A library that is present but unusable, or one named
// in the settings that cannot be used, is reported as an error. Having no library and naming none
// is normal and stays silent, with just the greyed command and the button's tool tip.
TEST_F(MainWinWindowsTest, CallIsGreyedWithTheReasonWhenTheLibraryCannotServe) {
    struct Case {
        const char* dir;
        const char* settings;
        const char* reason;  // empty: nothing is said
    };
    const Case cases[] = {
        {"noentry", "", "no entry point \"LookupCallSign\""},
        {"none-here", "", ""},
        {"none-here", "[PREFERENCE]\nHAM CALL LIBRARY=lib/hamcall.so\n", "not an absolute path"},
        {"none-here", "[PREFERENCE]\nHAM CALL LIBRARY=/nowhere/hamcall.so\n", "was found"},
    };
    for (const Case& c : cases) {
        WriteSettings(c.settings);
        Start(c.dir);
        EXPECT_FALSE(win->Command(506)->isEnabled()) << c.dir;
        auto* call = win->ControlBar()->findChild<QPushButton*>(QStringLiteral("ControlBarCall"));
        EXPECT_FALSE(call->isEnabled());
        // Required in every case, including the silent one, as it is the only explanation the user
        // gets there.
        EXPECT_FALSE(call->toolTip().isEmpty());
        if (*c.reason) {
            ASSERT_EQ(dialogs->errors.size(), 1u) << c.dir;
            EXPECT_TRUE(dialogs->errors[0].contains(QString::fromLatin1(c.reason)))
                << dialogs->errors[0].toStdString();
        } else {
            EXPECT_TRUE(dialogs->errors.empty());
        }
        win->Command(506)->trigger();  // nothing to open
        EXPECT_TRUE(win->Windows().lookupWindow->isHidden());
        // Called by hand to end this case's window before the next settings file is written.
        // GoogleTest calls it once more after the test body.
        TearDown();
    }
    // A library named by its absolute path in the settings is used.
    WriteSettings("[PREFERENCE]\nHAM CALL LIBRARY=" + FakeCallBook("good").toUtf8() + "\n");
    // The setting names the directory that holds hamcall.so, not the file itself. The search
    // directory has no library, so the command can only be enabled because the setting was
    // followed.
    Start("none-here");
    EXPECT_TRUE(win->Command(506)->isEnabled());
}

// ---- settings panel: the port ----

TEST_F(MainWinWindowsTest, PortListOffersTheConfiguredPortAndNeverSwitchesByItself) {
    // Three kinds of name that a plain numbered list could miss: COM9 lies above MAX PORT=8, SIM
    // is no numbered port, and the device path is not in the by-id directory the fixture uses.
    const char* configured[] = {"COM9", "SIM",
                                "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"};
    for (const char* name : configured) {
        WriteSettings(QByteArray("[INTERFACE]\nCOMPORT=") + name + "\nMAX PORT=8\n");
        Start();
        const QString wanted = QString::fromLatin1(name);
        EXPECT_TRUE(PortNames().contains(wanted)) << name;
        EXPECT_TRUE(PortNames().contains("COM8"));
        EXPECT_TRUE(PortNames().contains("SIM"));
        EXPECT_EQ(ops->PortText(), wanted);
        ASSERT_NE(ops->InterfacePage()->PortList()->currentItem(), nullptr);
        EXPECT_EQ(ops->InterfacePage()->PortList()->currentItem()->data(Qt::UserRole).toString(),
                  wanted);
        // Unrelated changes leave the port alone.
        const int opens = port->openCount();
        ChooseMute(2);
        TypeHour("-3");
        EXPECT_EQ(win->Receiver().State().CommunicationsPort, name);
        EXPECT_EQ(port->openCount(), opens);
        TearDown();
    }
}

// A receiver started before the window gets its first commands at the line's pace
// while the window is built: the slow scan of the serial devices waits until they are
// all with the port, and then the list is there, the port in use chosen.
TEST_F(MainWinWindowsTest, PortListIsFilledOnceTheFirstCommandsAreOut) {
    // The window is built here without Start(), because the slow port and the yield hook must be
    // in place before the constructor runs, and because the receiver's timer must keep running.
    WriteSettings("[INTERFACE]\nCOMPORT=COM3\nMAX PORT=8\n");
    CMainWin::Environment env = FakeEnvironment(false);
    env.serialByIdDirectory = dir.filePath("no-by-id");
    // 1,000,000,000 / 120 is 8,333,333 nanoseconds a byte, that is 120 bytes a second, or 1200
    // baud at ten bits to a byte.
    port->setByteTimeNs(1'000'000'000 / 120);  // 1200 baud
    int yields = 0;
    // Counts how often the constructor gives way to the receiver, and lets waiting events run as
    // it does. User input is left out, since nobody may click in a half-built window.
    env.yieldToReceiver = [&yields] {
        ++yields;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    win = std::make_unique<CMainWin>(std::move(env));
    ops = win->Windows().settings;
    ASSERT_NE(ops, nullptr);
    EXPECT_GT(yields, 0);
    // The list must be empty only while commands are still waiting. On a slow machine they may all
    // be out by the time the constructor returns, and a filled list is then right.
    if (win->Receiver().Link().queuedCommands() > 0) {
        EXPECT_EQ(ops->InterfacePage()->PortList()->count(), 0);
    }
    // Waits up to five seconds with the event loop running, which both the sending of the commands
    // and the later scan depend on.
    QTRY_VERIFY_WITH_TIMEOUT(ops->InterfacePage()->PortList()->count() > 0, 5000);
    EXPECT_TRUE(PortNames().contains("COM8"));
    ASSERT_NE(ops->InterfacePage()->PortList()->currentItem(), nullptr);
    EXPECT_EQ(ops->InterfacePage()->PortList()->currentItem()->data(Qt::UserRole).toString(),
              "COM3");
    EXPECT_EQ(ops->PortText(), "COM3");
    // Initialised in full, in order, nothing dropped.
    EXPECT_TRUE(port->written().startsWith("?\r")) << port->written().toHex().toStdString();
    // The file gives no frequency, mode or filter, so these are the starting values: 15 MHz, mode
    // '0', filter 1.
    EXPECT_TRUE(port->written().contains(Tune(15.0, '0', 1)));
}

TEST_F(MainWinWindowsTest, ChoosingAPortReopensAndInitialisesTheReceiver) {
    Start();
    // The number in a COM name is one higher than that of the device: the default opens ttyS0, and
    // below COM3 opens ttyS2 and COM5 opens ttyS4.
    EXPECT_EQ(port->lastOpenedPath(), "/dev/ttyS0");
    const int opens = port->openCount();
    // Drops the bytes sent at start, so that what is found below was sent by the new
    // initialisation.
    port->clearWritten();

    ChoosePort(QStringLiteral("COM3"));
    EXPECT_EQ(win->Receiver().State().CommunicationsPort, "COM3");
    EXPECT_EQ(port->openCount(), opens + 1);
    EXPECT_EQ(port->lastOpenedPath(), "/dev/ttyS2");
    // The whole initialisation, starting with the version request.
    EXPECT_TRUE(port->written().startsWith("?\r")) << port->written().toHex().toStdString();
    EXPECT_TRUE(port->written().contains(Tune(15.0, '0', 1)));

    // The port already open: nothing.
    port->clearWritten();
    // The port has not changed, so the click must neither reopen it nor send the receiver a second
    // initialisation.
    ChoosePort(QStringLiteral("COM3"));
    EXPECT_EQ(port->openCount(), opens + 1);
    EXPECT_TRUE(port->written().isEmpty());

    // A port that fails to open is reported, and choosing it again tries again.
    port->setOpenResult(radiolink::ISerialPort::OpenResult::NoSuchPort);
    ChoosePort(QStringLiteral("COM5"));
    ASSERT_EQ(dialogs->portErrors.size(), 1u);
    EXPECT_TRUE(dialogs->portErrors[0].contains("COM5"));
    // The fake port counts attempts, so the failed opening raises the count too. That COM5 is
    // tried again by the next click shows that a failed port is not taken for one already open.
    EXPECT_EQ(port->openCount(), opens + 2);
    port->setOpenResult(radiolink::ISerialPort::OpenResult::Ok);
    ChoosePort(QStringLiteral("COM5"));
    EXPECT_EQ(port->openCount(), opens + 3);
    EXPECT_EQ(port->lastOpenedPath(), "/dev/ttyS4");
    EXPECT_TRUE(port->isOpen());
    // Still one: the successful second try adds no report.
    EXPECT_EQ(dialogs->portErrors.size(), 1u);

    // The choice survives a restart.
    win->RunExit(false);
    EXPECT_TRUE(ReadSettings().contains("COMPORT=COM5\n"));
}

// Guards against the name being cut on its way through the settings file: it has 81 characters,
// and a shortened one would name no device. Unlike a COM name it goes to the port unchanged.
TEST_F(MainWinWindowsTest, LongStableDeviceNameSurvivesTheNextStart) {
    const QByteArray name =
        "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller_D-if00-port0";
    WriteSettings("[INTERFACE]\nCOMPORT=" + name + "\n");
    Start();
    EXPECT_EQ(win->Receiver().State().CommunicationsPort, name.toStdString());
    EXPECT_EQ(port->lastOpenedPath(), QString::fromLatin1(name));
    win->RunExit(false);
    // Ends the first window; the settings file stays in the test's directory, and the second
    // Start() reads it.
    TearDown();
    Start();
    EXPECT_EQ(win->Receiver().State().CommunicationsPort, name.toStdString());
}

// ---- settings panel: preferences and the settings file ----

TEST_F(MainWinWindowsTest, HourAndMuteChoicesApplyAtOnceAndAreChecked) {
    WriteSettings(
        "[OPERATING STATUS]\nUTC_HOUR_CORRECTION=9\nUTC_MINUTE_CORRECTION=0\nMUTE ALWAYS=7\n");
    Start();
    // A positive correction is shown with its sign, so the 9 in the file becomes "+9".
    EXPECT_EQ(ops->PreferencesPage()->HourEdit()->text(), "+9");
    // A stored mute choice outside the list shows none and is never stored as one.
    EXPECT_EQ(ops->PreferencesPage()->MuteList()->currentIndex(), -1);
    TypeHour("-5");
    EXPECT_EQ(win->Receiver().State().m_iUtcHours, -5);
    // Changing the hour must not carry the mute list along: its index is -1 here, and storing that
    // would overwrite the 7 from the file.
    EXPECT_EQ(win->Receiver().State().m_MuteAlways, 7);
    // Two entries that are no number and two that are out of range. Each must leave the receiver
    // at -5 and put the last good value back into the field.
    for (const char* bad : {"abc", "", "30", "-24"}) {
        TypeHour(bad);
        EXPECT_EQ(win->Receiver().State().m_iUtcHours, -5) << bad;
        EXPECT_EQ(ops->PreferencesPage()->HourEdit()->text(), "-5") << bad;
    }
    ChooseMute(2);
    EXPECT_EQ(win->Receiver().State().m_MuteAlways, 2);
    ChooseMute(0);
    EXPECT_EQ(win->Receiver().State().m_MuteAlways, 0);

    // The clock follows the new correction at its next tick.
    win->OnClockTimer();
    // The first four characters of the panel's clock texts come before the time and are skipped. A
    // text that does not parse gives an invalid QTime, which the assertion below catches.
    const QTime local = QTime::fromString(panel->local.mid(4), QStringLiteral("hh:mm:ss"));
    const QTime utc = QTime::fromString(panel->utc.mid(4), QStringLiteral("hh:mm:ss"));
    ASSERT_TRUE(local.isValid() && utc.isValid());
    // With a correction of -5, UTC is five hours behind local time: local 14 and UTC 9 give (14 -
    // 9 + 24) % 12 = 5. Adding 24 keeps the sum positive across midnight, as in 2 - 21 + 24 = 5,
    // and the remainder by 12 lets a twelve-hour display pass too.
    EXPECT_EQ((local.hour() - utc.hour() + 24) % 12, 5 % 12);
}

// Follows values from the file through the panel and back. Some are changed in the panel, and the
// others must come out as they went in, apart from the function keys, whose names are written in
// their full form.
TEST_F(MainWinWindowsTest, PanelValuesAndPlaceAreSavedAsTheFileSays) {
    WriteSettings(
        "[PREFERENCE]\nTavro FUNCTION KEY 1=mode\nTavro FUNCTION KEY 2=\n"
        "Tavro FUNCTION KEY 3=Bogus\nHAM CALL=D:\nMUTE DURING SWEEP=1\n"
        "[OPERATING STATUS]\nAUX T HANG=40\nKEYER SPEED=60\nKEYER WEIGHT=200\nPOWER=77\n"
        "MUTE ALWAYS=1\n"
        "[TX OPTIONS WINDOW]\nLOCATION=0030 0040\nVISIBLE=FALSE\n");
    Start();
    EXPECT_EQ(win->Windows().settingsWindow->pos(), QPoint(30, 40));
    EXPECT_EQ(ops->HamCallPath(), "D:");
    EXPECT_EQ(ops->Companion()->HiddenSlider(1404)->value(), 40);
    EXPECT_EQ(ops->PreferencesPage()->MuteList()->currentText(), "Never");
    ops->PreferencesPage()->HamCallEdit()->setText(QStringLiteral("/srv/callbook"));
    ops->SweepMuteCheck()->setChecked(false);
    EXPECT_EQ(win->Receiver().Settings().preference.bMuteDuringSweep, 0);  // the sweep reads it
    // Lists are counted from zero, so list 1 is function key 2; the entry chosen is the "A/B
    // Toggle" expected in the file.
    ops->Companion()->FunctionKeyList(1)->setCurrentIndex(4);
    // The file says VISIBLE=FALSE, so this command opens the window, and VISIBLE=TRUE is what must
    // be saved.
    win->Command(40021)->trigger();
    win->Windows().settingsWindow->move(50, 60);

    win->RunExit(false);
    const QByteArray saved = ReadSettings();
    // "mode" is completed to "Mode Selections", and the unknown "Bogus" comes out as "Tuning
    // Steps". The keyer, power and hang values were not touched and must be unchanged.
    for (const char* line :
         {"Tavro FUNCTION KEY 1=Mode Selections\n", "Tavro FUNCTION KEY 2=A/B Toggle\n",
          "Tavro FUNCTION KEY 3=Tuning Steps\n", "HAM CALL=/srv/callbook\n",
          "MUTE DURING SWEEP=0\n", "AUX T HANG=40\n", "KEYER SPEED=60\n", "KEYER WEIGHT=200\n",
          "POWER=77\n", "MUTE ALWAYS=1\n"}) {
        EXPECT_TRUE(saved.contains(line)) << line << "\n" << saved.toStdString();
    }
    // Other sections can have LOCATION and VISIBLE lines as well, so the comparison starts at this
    // section's heading.
    const int section = saved.indexOf("[TX OPTIONS WINDOW]");
    ASSERT_GE(section, 0);
    EXPECT_TRUE(
        saved.mid(section).startsWith("[TX OPTIONS WINDOW]\nLOCATION=0050 0060\nVISIBLE=TRUE\n"))
        << saved.mid(section).toStdString();

    // And they come back.
    TearDown();
    // The second start reads the file just written, which shows that the saved form is also one
    // the program can load.
    Start();
    EXPECT_EQ(ops->HamCallPath(), "/srv/callbook");
    EXPECT_FALSE(ops->MuteDuringSweep());
    EXPECT_EQ(ops->Companion()->FunctionKeyList(1)->currentText(), "A/B Toggle");
    EXPECT_FALSE(win->Windows().settingsWindow->isHidden());
    EXPECT_EQ(win->Windows().settingsWindow->pos(), QPoint(50, 60));
}

// The Web Panel page edits [WEB PANEL]: shown from the file, applied at once (the
// program serves it afresh), and saved with only the password's hash.
TEST_F(MainWinWindowsTest, WebPanelPageAppliesAndSavesItsSectionWithOnlyAHash) {
    WriteSettings("[WEB PANEL]\nENABLED=0\nADDRESS=127.0.0.1\nPORT=8600\n");
    Start();
    EXPECT_EQ(ops->WebPanelPage()->WebPanelPortEdit()->text(), "8600");
    EXPECT_FALSE(ops->WebPanelPage()->WebPanelCheck()->isChecked());
    // Counts requests to serve the panel afresh. The check box and the port make two, and the
    // password brings it to three.
    int restarts = 0;
    QObject::connect(win.get(), &CMainWin::webPanelSettingsChanged, [&restarts] { ++restarts; });
    ops->ShowPage(2);
    ops->WebPanelPage()->WebPanelCheck()->setChecked(true);
    ops->WebPanelPage()->WebPanelPortEdit()->setText(QStringLiteral("8700"));
    emit ops->WebPanelPage()->WebPanelPortEdit()->editingFinished();
    EXPECT_EQ(restarts, 2);
    EXPECT_TRUE(win->Receiver().Settings().web.enabled);
    EXPECT_EQ(win->Receiver().Settings().web.port, 8700);
    // Leaving the field with the same port must not count as a change.
    emit ops->WebPanelPage()->WebPanelPortEdit()->editingFinished();
    EXPECT_EQ(restarts, 2) << "nothing changed, nothing served afresh";
    ops->WebPanelPage()->WebPanelPasswordEdit()->setText(QStringLiteral("dial at dawn"));
    emit ops->WebPanelPage()->WebPanelPasswordEdit()->editingFinished();
    EXPECT_EQ(restarts, 3);

    win->RunExit(false);
    const QByteArray saved = ReadSettings();
    const int section = saved.indexOf("[WEB PANEL]");
    ASSERT_GE(section, 0) << saved.toStdString();
    // The comparison stops after the hash's prefix, because the rest need not be the same from run
    // to run. The check after it makes sure that the typed words are nowhere in the file.
    EXPECT_TRUE(saved.mid(section).startsWith(
        "[WEB PANEL]\nENABLED=1\nADDRESS=127.0.0.1\nPORT=8700\nPASSWORD=$varnel-pbkdf2-sha256$"))
        << saved.mid(section).toStdString();
    EXPECT_FALSE(saved.contains("dial at dawn"));
}

// The Audio page edits [AUDIO]: shown from the file, taken by the sound input at once
// and saved.
TEST_F(MainWinWindowsTest, AudioPageAppliesToTheSoundInputAndIsSaved) {
    WriteSettings("[AUDIO]\nDEVICE=hw:9,0\nSAMPLE RATE=16000\nFORMAT=FLAC\nFOLDER=tapes\n");
    Start();
    // Replaces the search for sound devices with one that finds none, before the page is shown, so
    // that the result does not depend on the machine. The configured device must be shown although
    // the search did not find it.
    ops->SetCaptureDeviceLister([] { return std::vector<audio::CaptureDevice>(); });
    ops->ShowPage(CTransOps::kAudioPage);
    EXPECT_EQ(ops->AudioPage()->AudioDeviceList()->currentText(), "hw:9,0");
    EXPECT_EQ(ops->AudioPage()->SampleRateList()->currentText(), "16000");
    // A relative folder is taken from the directory of the settings file: "tapes" becomes that
    // directory plus "tapes", wherever the program was started.
    const QString home = QFileInfo(win->Receiver().SettingsFile().Path()).absolutePath();
    EXPECT_EQ(win->Audio().RecordingsFolder(), QDir(home).filePath("tapes"));

    ops->AudioPage()->AudioDeviceList()->setEditText(QStringLiteral("plughw:1,0"));
    // Changing the text from code does not emit editingFinished, so the signal is sent by hand,
    // here and for the folder.
    emit ops->AudioPage()->AudioDeviceList()->lineEdit()->editingFinished();
    ops->AudioPage()->RecordingsFolderEdit()->setText(QStringLiteral("air"));
    emit ops->AudioPage()->RecordingsFolderEdit()->editingFinished();
    EXPECT_EQ(win->Receiver().Settings().audio.device, "plughw:1,0");
    EXPECT_EQ(win->Audio().Settings().device, "plughw:1,0");
    EXPECT_EQ(win->Audio().RecordingsFolder(), QDir(home).filePath("air"));

    win->RunExit(false);
    const QByteArray saved = ReadSettings();
    const int section = saved.indexOf("[AUDIO]");
    ASSERT_GE(section, 0) << saved.toStdString();
    // The lines the file had stay in their places, with the values now.
    EXPECT_TRUE(saved.mid(section).startsWith(
        "[AUDIO]\nDEVICE=plughw:1,0\nSAMPLE RATE=16000\nFORMAT=FLAC\nFOLDER=air\n"))
        << saved.mid(section).toStdString();
}

// ---- time stations ----

TEST_F(MainWinWindowsTest, TimeDialogTunesInAmWithFilterOneAndRestoresOrKeeps) {
    WriteSettings("[OPERATING STATUS]\nVFO-A FREQUENCY=14.200000\nVFO-A MODE=USB\nRX FILTER=6\n");
    Start();
    // USB from the file is mode '1' in the receiver. The dialog must turn it into '0', so starting
    // from another mode makes both the change and the return visible.
    ASSERT_EQ(win->Receiver().State().Mode, '1');
    port->clearWritten();
    panel->calls.clear();

    // Opened and left at once: the traffic of both ends, and the old settings back.
    QByteArray whileOpen;
    RunTimeDialog([&](CWorldTime& dialog) {
        // Holds what was sent between the command and the dialog's appearance. Clearing the port
        // after it leaves the closing traffic alone for the second comparison.
        whileOpen = port->written();
        EXPECT_EQ(win->Receiver().State().Mode, '0');
        EXPECT_EQ(win->Receiver().State().m_FilterNumber, 1);
        EXPECT_EQ(panel->values.m_VfoAMode, '0');
        EXPECT_EQ(panel->values.m_Filter, 1);
        port->clearWritten();
        dialog.RestoreButton()->click();
    });
    // On opening, the filter changes before the mode. The first tuning therefore still has mode
    // '1' but already filter 1, and the last one has both new values.
    EXPECT_EQ(whileOpen, Tune(14.2, '1', 1) + Cmd(radiolink::FilterCommand(1)) +
                             Cmd(radiolink::ModeCommand('0')) + Tune(14.2, '0', 1));
    // On closing, the mode goes back first, and its tuning already carries filter 6. The filter
    // command then brings a second, equal tuning.
    EXPECT_EQ(port->written(), Cmd(radiolink::ModeCommand('1')) + Tune(14.2, '1', 6) +
                                   Cmd(radiolink::FilterCommand(6)) + Tune(14.2, '1', 6));
    EXPECT_EQ(win->Receiver().State().radio_freq, 14.2);
    EXPECT_EQ(win->Receiver().State().Mode, '1');
    EXPECT_EQ(win->Receiver().State().m_FilterNumber, 6);
    EXPECT_EQ(panel->values.m_VfoAFreq, 14.2);
    EXPECT_EQ(panel->values.m_VfoAMode, '1');
    EXPECT_EQ(panel->values.m_Filter, 6);
    // The filter buttons showed filter 1 while the dialog was open, then filter 6 again.
    const std::vector<std::string> lit = {"CheckFilterHighlite 1", "CheckFilterHighlite 6"};
    std::vector<std::string> highlights;
    // Other panel calls are passed over: rfind() with position 0 matches only at the start of the
    // text. Comparing the whole list also shows that no further highlight came in between.
    for (const std::string& c : panel->calls)
        if (c.rfind("CheckFilterHighlite", 0) == 0)
            highlights.push_back(c);
    EXPECT_EQ(highlights, lit);

    // 10 MHz, then 5 MHz, then "Exit and Keep Changes".
    port->clearWritten();
    RunTimeDialog([&](CWorldTime& dialog) {
        port->clearWritten();
        dialog.StationButton(3234)->click();
        // A station button sends one tuning command and nothing else, since the mode and filter
        // were set when the dialog opened.
        EXPECT_EQ(port->written(), Tune(10.0, '0', 1));
        EXPECT_EQ(panel->values.m_VfoAFreq, 10.0);
        dialog.StationButton(3233)->click();
        dialog.KeepButton()->click();
    });
    EXPECT_EQ(win->Receiver().State().radio_freq, 5.0);
    EXPECT_EQ(win->Receiver().State().Mode, '0');
    EXPECT_EQ(win->Receiver().State().m_FilterNumber, 1);
    EXPECT_EQ(panel->values.m_VfoAFreq, 5.0);
    EXPECT_EQ(panel->values.m_Filter, 1);

    // The close box restores, and the front panel's hidden button opens the same dialog.
    RunTimeDialog(
        [&](CWorldTime& dialog) {
            // The dialog restores what it found when it was opened. That is the 5 MHz kept by the
            // previous run, not the 14.2 MHz the test began with, so 14.67 has to give way to 5.0.
            dialog.StationButton(3239)->click();
            dialog.close();
        },
        0);
    EXPECT_EQ(win->Receiver().State().radio_freq, 5.0);
    EXPECT_EQ(win->Receiver().State().Mode, '0');

    // Keeping the stations survives a restart.
    win->RunExit(false);
    // The frequency is written with two digits before the point, so 5.0 becomes 05.000000.
    EXPECT_TRUE(ReadSettings().contains("VFO-A FREQUENCY=05.000000\n"));
}

TEST_F(MainWinWindowsTest, TimeDialogEndsARunningSweepFirst) {
    WriteSettings("[OPERATING STATUS]\nVFO-A FREQUENCY=14.200000\nVFO-A MODE=USB\nRX FILTER=6\n");
    Start();
    // Sends the sweep panel's own start signal with its present parameters, as its start control
    // would. The assertion after it makes sure that there is a sweep to be ended.
    emit win->Windows().sweep->startRequested(win->Windows().sweep->StartParameters());
    ASSERT_TRUE(win->Receiver().Sweep().Engine().Active());
    RunTimeDialog([&](CWorldTime& dialog) {
        // The sweep must be over before the dialog notes the settings it will restore. Otherwise
        // it would note a frequency from the middle of the sweep, and Restore would bring that
        // back.
        EXPECT_FALSE(win->Receiver().Sweep().Engine().Active());
        dialog.RestoreButton()->click();
    });
    // Both gave back what they found: the operator's own settings.
    EXPECT_EQ(win->Receiver().State().radio_freq, 14.2);
    EXPECT_EQ(win->Receiver().State().Mode, '1');
    EXPECT_EQ(win->Receiver().State().m_FilterNumber, 6);
}

// The program ends from inside the dialog's modal loop, with a station tuned. The file must hold
// the 14.2 MHz, USB and filter 6 from before the dialog, not the station's 10 MHz.
TEST_F(MainWinWindowsTest, EndingTheProgramWithTheTimeDialogOpenSavesTheOperatorsSettings) {
    WriteSettings("[OPERATING STATUS]\nVFO-A FREQUENCY=14.200000\nVFO-A MODE=USB\nRX FILTER=6\n");
    Start();
    RunTimeDialog([&](CWorldTime& dialog) {
        dialog.StationButton(3234)->click();
        win->RunExit(false);  // the system asks the program to end
    });
    const QByteArray saved = ReadSettings();
    for (const char* line : {"VFO-A FREQUENCY=14.200000\n", "VFO-A MODE=USB\n", "RX FILTER=6\n"}) {
        EXPECT_TRUE(saved.contains(line)) << line << saved.toStdString();
    }
}

// ---- call-sign lookup ----

TEST_F(MainWinWindowsTest, LookupShowsTheLibrarysAnswersAndMonitorsTheRecord) {
    WriteSettings("[PREFERENCE]\nHAM CALL=D:\n");
    Start();
    CLookupCallWnd* lookup = win->Windows().lookup;
    win->Command(506)->trigger();
    // Runs one lookup and returns the result text. It also checks that each lookup empties the
    // field and greys Find again, so every call has to set the text anew.
    auto find = [&](const char* call) {
        lookup->CallEdit()->setText(QString::fromLatin1(call));
        lookup->FindButton()->click();
        EXPECT_TRUE(lookup->CallEdit()->text().isEmpty());
        EXPECT_FALSE(lookup->FindButton()->isEnabled());
        return lookup->ResultText();
    };

    EXPECT_EQ(find("W1AW"),
              "Club Call\r\nW1AW - Extra Class\r\nHIRAM PERCY MAXIM\r\n225 MAIN ST\r\n"
              "NEWINGTON, CT  06111\r\n");
    // A bare drive such as D: is completed before the library gets it: it receives D:\ham0\.
    EXPECT_EQ(FakeLastLocation(), "D:\\ham0\\");
    struct Case {
        const char* call;
        const char* text;
    };
    // Calls on which the fake library answers with its different failures. Only the unknown call
    // is repeated in the text; the database errors stand alone.
    const Case cases[] = {
        {"NOCALL", "NOCALL\r\nCallsign Not Found!\r\n"},
        {"NODB", "Database Not Found!\r\n"},
        {"IDX", "Database Index Error!\r\n"},
        {"MEM", "Database Memory Error!\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find(c.call), c.text) << c.call;
    }
    // Results the library may not give are said plainly, never read past the buffer.
    EXPECT_TRUE(find("ODD").contains("-7"));
    EXPECT_TRUE(find("BIG").contains("more than"));
    EXPECT_TRUE(find("HUGE").contains("more than"));
    const QString edge = find("EDGE");
    EXPECT_EQ(edge.count(QLatin1Char('A')), 2047);  // the record ends at result + 1

    // A path with '/' goes to the library unchanged; an over-long one not at all.
    ops->PreferencesPage()->HamCallEdit()->setText(QStringLiteral("/srv/callbook/"));
    find("W1AW");
    EXPECT_EQ(FakeLastLocation(), "/srv/callbook/");
    ops->PreferencesPage()->HamCallEdit()->setText(QStringLiteral("/") +
                                                   QString(300, QLatin1Char('p')));
    EXPECT_TRUE(find("W1AW").contains("too long"));
    // The path has 1 + 300 = 301 characters. The library still reports the previous one, which
    // shows that it was not called at all for this lookup.
    EXPECT_EQ(FakeLastLocation(), "/srv/callbook/");

    // With the traffic monitor shown each found record adds its bytes and its call.
    ops->PreferencesPage()->HamCallEdit()->setText(QStringLiteral("D:"));
    win->Command(40017)->trigger();
    win->show();
    ASSERT_TRUE(win->MonitorDock()->isVisible());
    QListWidget* toRadio = win->MonitorBar()->ToRadioList();
    // Counted after the monitor is open, so that lines already there do not matter; the found
    // record must add exactly two.
    const int before = toRadio->count();
    find("W1AW");
    ASSERT_EQ(toRadio->count(), before + 2);
    // The first four bytes are the ASCII codes of W1AW. Just the beginning of the line is
    // compared.
    EXPECT_TRUE(toRadio->item(before)->text().startsWith("57 31 41 57 B6 45 B7 43 "));
    EXPECT_EQ(toRadio->item(before + 1)->text(), "W1AW");

    // Enter in the call field looks up too, and the keyboard goes back to the main window.
    QApplication::setActiveWindow(win.get());
    lookup->CallEdit()->setFocus();
    QTest::keyClicks(lookup->CallEdit(), "nocall");
    QTest::keyClick(lookup->CallEdit(), Qt::Key_Return);
    EXPECT_EQ(lookup->ResultText(), "NOCALL\r\nCallsign Not Found!\r\n");
    EXPECT_TRUE(win->hasFocus());
}

// ---- the desktop's keys ----

// Escape hides the panel that has the focus and Help; Ctrl+W closes Help; F10 opens the
// menu bar; Ctrl+Q quits as Alt+X does; Tab reaches the control bar's buttons and its
// status text, which is read, not typed into.
TEST_F(MainWinWindowsTest, DesktopKeysCloseOpenAndQuit) {
    Start();
    win->show();
    QApplication::setActiveWindow(win.get());
    // The focus checks below mean nothing until the window is active, so the test stops here if
    // that does not happen.
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    const struct {
        const char* name;
        int command;
        QMdiSubWindow* panel;
    } panels[] = {{"memory", 40013, win->Windows().memoryWindow},
                  {"settings", 513, win->Windows().settingsWindow},
                  {"call lookup", 506, win->Windows().lookupWindow}};
    for (const auto& p : panels) {
        ASSERT_NE(p.panel, nullptr) << p.name;
        win->Command(p.command)->trigger();
        ASSERT_TRUE(p.panel->isVisible()) << p.name;
        win->ClientArea()->setActiveSubWindow(p.panel);
        // The focus chain is a ring, so the walk begins after the panel's own widget and ends at
        // the first one that Tab can reach, or back at the panel's widget if there is none.
        QWidget* inside = p.panel->widget()->nextInFocusChain();
        while (inside != p.panel->widget() && !(inside->focusPolicy() & Qt::TabFocus))
            inside = inside->nextInFocusChain();
        inside->setFocus(Qt::TabFocusReason);
        // Makes sure that the focus is really inside the panel; otherwise Escape would go
        // elsewhere and say nothing about this panel.
        ASSERT_TRUE(p.panel->isAncestorOf(QApplication::focusWidget())) << p.name;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(p.panel->isHidden()) << p.name;
        EXPECT_TRUE(win->hasFocus()) << p.name;
        EXPECT_FALSE(win->Command(p.command)->isChecked()) << p.name;
    }
    // Ctrl+F in the memory window goes to its Find field.
    win->Command(40013)->trigger();
    auto* memory = qobject_cast<CStationWnd*>(win->Windows().memoryWindow->widget());
    ASSERT_NE(memory, nullptr);
    memory->ListBox()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(memory->ListBox(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), memory->Control(CStationWnd::IDC_SEARCH));
    // This hides the memory window, and the next command shows it again, so that it is open while
    // the focus is moved to the main window.
    win->Command(40013)->trigger();
    // Escape with the focus in the main window closes nothing.
    win->Command(40013)->trigger();
    win->setFocus();
    QTest::keyClick(win.get(), Qt::Key_Escape);
    EXPECT_TRUE(win->Windows().memoryWindow->isVisible());

    for (const QKeySequence& key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        // Opened anew for each key, since the key before has closed it.
        win->Command(508)->trigger();
        CHelpWindow* help = win->Windows().help;
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(help->isVisible());
        QApplication::setActiveWindow(help);
        help->Browser()->setFocus();
        QTest::keySequence(help->Browser(), key);
        EXPECT_FALSE(help->isVisible()) << key.toString().toStdString();
    }

    QApplication::setActiveWindow(win.get());
    win->setFocus();
    QTest::keyClick(win.get(), Qt::Key_F10);
    ASSERT_NE(win->menuBar()->activeAction(), nullptr);
    EXPECT_EQ(win->menuBar()->activeAction()->text(), "File");
    // The first Escape closes the opened menu and the second leaves the menu bar, so that the keys
    // sent later are not taken by the menu.
    QTest::keyClick(win->menuBar()->activeAction()->menu(), Qt::Key_Escape);
    QTest::keyClick(win->menuBar(), Qt::Key_Escape);

    auto* field = win->ControlBar()->findChild<QLineEdit*>(QStringLiteral("ControlBarField"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isReadOnly());
    for (QWidget* w : win->ControlBar()->findChildren<QWidget*>())
        if (qobject_cast<QPushButton*>(w) || w == field) {
            EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus) << w->objectName().toStdString();
            // What it does, and its key where it has one.
            EXPECT_TRUE(w == field || !w->toolTip().isEmpty()) << w->objectName().toStdString();
        }
    // The bar's buttons in one face and size.
    std::set<QString> barFonts;
    for (QPushButton* b : win->ControlBar()->findChildren<QPushButton*>())
        barFonts.insert(b->font().toString());
    EXPECT_EQ(barFonts.size(), 1u);
    EXPECT_TRUE(win->ControlBar()
                    ->findChild<QPushButton*>(QStringLiteral("ControlBarMute"))
                    ->toolTip()
                    .contains(QLatin1String("Alt+M")));

    win->setFocus();
    QTest::keyClick(win.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(win->ExitAccepted());
}

// Panels opened for the first time do not land on the front panel, nor all on one spot.
TEST_F(MainWinWindowsTest, PanelsOpenedTheFirstTimeLeaveTheFrontPanelFree) {
    Start();
    // A fixed size, because where the panels find room depends on the space around the front
    // panel.
    win->resize(1024, 720);
    win->show();
    QApplication::processEvents();
    QMdiSubWindow* front = win->Windows().radio;
    ASSERT_NE(front, nullptr);
    ASSERT_TRUE(front->isVisible());
    std::vector<QPoint> corners;
    // Each window's place is read right after its command, while it is the one on top. It must
    // keep clear of the front panel and must not share its corner with a window opened before it.
    for (int command : {40013, 513, 40012, 506}) {
        win->Command(command)->trigger();
        QMdiSubWindow* top =
            win->ClientArea()->subWindowList().isEmpty() ? nullptr : win->Windows().top.data();
        ASSERT_NE(top, nullptr) << command;
        EXPECT_FALSE(top->geometry().intersects(front->geometry()))
            << command << " at " << top->x() << "," << top->y();
        EXPECT_EQ(std::count(corners.begin(), corners.end(), top->pos()), 0) << command;
        corners.push_back(top->pos());
    }
}

// The Reception Log and On the Air keep their places in the settings file as the other
// panels do; a file whose log windows were never opened gains no sections for them.
TEST_F(MainWinWindowsTest, TheLogWindowsKeepTheirPlaces) {
    Start();
    // Saves the settings, as ending the program from outside does. No log window has been opened
    // in this run, so nothing about one may be written.
    win->OnTerminationRequest();
    EXPECT_FALSE(ReadSettings().contains("ON THE AIR WINDOW"));
    CloseMainWin();

    Start();
    win->show();
    win->Logbook()->ToggleOnAirWindow();
    win->Logbook()->ToggleLogWindow();
    ASSERT_NE(win->Logbook()->OnAirWindow(), nullptr);
    // Unlike numbers of digits are used on purpose: the file pads each coordinate to four, so 123
    // and 45 become 0123 0045.
    win->Logbook()->OnAirWindow()->move(123, 45);
    win->Logbook()->LogWindow()->move(7, 300);
    win->OnTerminationRequest();
    const QByteArray saved = ReadSettings();
    EXPECT_TRUE(saved.contains("[ON THE AIR WINDOW]\nLOCATION=0123 0045\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("[RECEPTION LOG WINDOW]\nLOCATION=0007 0300\n"));
    CloseMainWin();

    Start();
    win->show();
    // The window is made visible only now, in a new run, and must appear at the saved place rather
    // than at one chosen for a first opening.
    win->Logbook()->ToggleOnAirWindow();
    EXPECT_EQ(win->Logbook()->OnAirWindow()->pos(), QPoint(123, 45));
}

}  // namespace
