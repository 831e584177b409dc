/*
 * Exercises a transceiver settings panel through its own widgets: a fixture fills the port list,
 * selects SIM and shows page 1, then a test clicks, types or emits a widget's signal and reads the
 * outcome back. Settings structures go in through setters and come out through the matching
 * getters or CaptureSettings, while signal spies count how often changed() is reported. A chosen
 * port takes another path: it waits in the panel until TakeChosenPort() collects it, once. The
 * text rules and the network address dialog are tested by themselves, without the panel.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include "services/settings/ExitPassword.h"
#include "services/settings/OperatingSettings.h"
#include "support/TestApp.h"
#include "ui/windows/CNetworkPortDialog.h"
#include "ui/windows/CTransOps.h"
#include "ui/windows/SettingsPanelRules.h"

namespace {

using testsupport::App;

// Blanks around the number are dropped and the accepted range runs from -23 to 23. Outside it
// there is no clamping: "24" gives no value, not 23.
TEST(SettingsPanelRules, HourCorrectionIsCheckedAndShownSigned) {
    // The expected side is an optional so that a correction of 0 and a refused text stay distinct:
    // "0" must give a value that holds 0, "" must give none. The eleven-digit entry does not fit a
    // 32-bit int and has to be refused, not wrapped into range.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"-5", -5},
        {"+9", 9},
        {" 3 ", 3},
        {"0", 0},
        {"23", 23},
        {"-23", -23},
        {"24", std::nullopt},
        {"-100", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"5h", std::nullopt},
        {"+-1", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const auto& [text, hours] : cases) {
        // The text is streamed into the message because a failure would otherwise show the same
        // line for whichever case broke.
        EXPECT_EQ(panelrules::ParseHourCorrection(QString::fromLatin1(text)), hours) << text;
    }
    EXPECT_EQ(panelrules::FormatHourCorrection(9), "+9");
    // Zero takes the plus sign too, so a shown correction starts with a sign in the three cases
    // checked here.
    EXPECT_EQ(panelrules::FormatHourCorrection(0), "+0");
    EXPECT_EQ(panelrules::FormatHourCorrection(-5), "-5");
}

// The two lookups treat an unknown value differently: a mute choice out of range gives -1, which
// selects nothing, while an unknown function key falls back to entry 0.
TEST(SettingsPanelRules, StoredChoices) {
    EXPECT_EQ(panelrules::MuteChoiceIndex(2), 2);
    EXPECT_EQ(panelrules::MuteChoiceIndex(3), -1);
    EXPECT_EQ(panelrules::MuteChoiceIndex(-1), -1);
    // The stored name need be neither complete nor in the right case: "mode" finds entry 2. More
    // than the first word counts, however, since "Tuning Sel" gives entry 1 and not entry 0, which
    // is "Tuning Steps".
    EXPECT_EQ(panelrules::FunctionKeyIndex(QStringLiteral("mode")), 2);
    EXPECT_EQ(panelrules::FunctionKeyIndex(QStringLiteral("Tuning Sel")), 1);
    EXPECT_EQ(panelrules::FunctionKeyIndex(QStringLiteral("Nothing")), 0);
    EXPECT_EQ(panelrules::FunctionKeyIndex(QString()), 0);
}

// Fixture with a visible panel on page 1 whose list holds one serial adapter beside the built-in
// entries. GoogleTest builds a new fixture for each test, so a port left waiting or a page left
// open does not reach the next one.
class TransOpsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        panel.LoadPortList(portchoices::BuildPortChoices(
            8, QStringLiteral("SIM"),
            {{QStringLiteral("/dev/serial/by-id/usb-X-if00"), QStringLiteral("Adapter")}}));
        // SIM is selected by the program here, not by an operator, so it must leave no port
        // waiting for TakeChosenPort(); OnlyAnOperatorsChoiceNamesAPort checks that.
        panel.SetSelectedCommPort(QStringLiteral("SIM"));
        panel.ShowPage(1);
        // Qt reports a child as visible only when its window is shown as well, so without this
        // call the isVisible() checks in the tests would fail.
        panel.show();
    }
    // Finds an entry by the full port name kept in its user data. The text cannot serve for this,
    // as it may be shortened or carry a description, as in the SIM entry.
    int Row(const QString& name) {
        for (int i = 0; i < panel.InterfacePage()->PortList()->count(); ++i) {
            if (panel.InterfacePage()->PortList()->item(i)->data(Qt::UserRole).toString() == name)
                return i;
        }
        // The same value QListWidget uses for no current row.
        return -1;
    }
    // Clicks the middle of a row as an operator would. The press goes to the viewport because the
    // items are drawn there and visualItemRect() answers in its coordinates. The list is not
    // scrolled first, so the row must exist and be in sight.
    void ClickRow(int row) {
        QListWidget* list = panel.InterfacePage()->PortList();
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    CTransOps panel;
};

TEST_F(TransOpsTest, PagesShowTheirOwnControls) {
    EXPECT_EQ(panel.windowTitle(), "Transceiver Settings");
    EXPECT_TRUE(panel.InterfacePage()->PortList()->isVisible());
    EXPECT_FALSE(panel.PreferencesPage()->HourEdit()->isVisible());
    // The page is changed through the list itself, which shows that a new current row switches the
    // page without a call to ShowPage().
    panel.PageList()->setCurrentRow(0);
    EXPECT_FALSE(panel.InterfacePage()->PortList()->isVisible());
    EXPECT_TRUE(panel.PreferencesPage()->HourEdit()->isVisible());
    EXPECT_TRUE(panel.SweepMuteCheck()->isVisible());
    // geometry() is relative to the parent widget, so these numbers pin the place within the
    // parent, not on the screen.
    EXPECT_EQ(panel.PreferencesPage()->HourEdit()->geometry(), QRect(260, 20, 50, 20));
    EXPECT_EQ(panel.PageList()->geometry(), QRect(5, 20, 95, 160));
    // The companion controls are never shown.
    ASSERT_NE(panel.Companion()->HiddenSlider(388), nullptr);
    EXPECT_FALSE(panel.Companion()->HiddenSlider(388)->isVisible());
    EXPECT_FALSE(panel.Companion()->FunctionKeyList(0)->isVisible());
}

// A press lands on what the operator sees under the pointer on every page: an entry of
// the page list (the pages cover the whole panel), a control of the page shown, or the
// background, which sends the keys back to the main window.
TEST_F(TransOpsTest, PressesReachWhatIsUnderThemOnEveryPage) {
    QListWidget* pages = panel.PageList();
    QSignalSpy toMain(&panel, &CPanelWindow::focusToMainRequested);
    // The rows form a ring, 0 to 1 to 2 to 3 and back to 0, so each page is left once and reached
    // once. The control is one that belongs to the page reached.
    const struct {
        int from, to;
        QWidget* control;
    } cases[] = {
        {0, 1, panel.InterfacePage()->NetworkCheck()},
        {1, 2, panel.WebPanelPage()->WebPanelPortEdit()},
        {2, 3, panel.AudioPage()->RecordingsFolderEdit()},
        {3, 0, panel.PreferencesPage()->HourEdit()},
    };
    for (const auto& c : cases) {
        panel.ShowPage(c.from);
        // The item's rectangle is in viewport coordinates while childAt() below wants the panel's,
        // hence the mapping. It is mapped back again for the click.
        const QPoint entry =
            pages->viewport()->mapTo(&panel, pages->visualItemRect(pages->item(c.to)).center());
        QWidget* hit = panel.childAt(entry);
        // Were a page stacked above the list, childAt() would return that page here. The test
        // stops at once, since the click needs this widget and the later checks need the page it
        // opens.
        ASSERT_EQ(hit, pages->viewport()) << c.from;
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&panel, entry));
        EXPECT_EQ(panel.CurrentPage(), c.to);
        const QPoint inControl = c.control->mapTo(&panel, c.control->rect().center());
        // Asks the panel which widget lies at the control's centre, so a control that is covered
        // by another widget fails even though it counts as visible.
        EXPECT_EQ(panel.childAt(inControl), c.control) << c.to;

        // The page list covers y from 20 to 179, as its geometry of (5, 20, 95, 160) gives, so y =
        // 220 lies below it.
        const QPoint background(50, 220);  // under the page list
        // The spy counts across the whole loop, so the click is measured against the count just
        // before it. This also keeps earlier clicks in the round out of the result.
        const int before = static_cast<int>(toMain.count());
        QWidget* under = panel.childAt(background);
        // childAt() returns null where no child lies under the point; the panel itself then takes
        // the press.
        QWidget* target = under ? under : &panel;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&panel, background));
        EXPECT_EQ(toMain.count(), before + 1) << c.to;
    }
}

TEST_F(TransOpsTest, OnlyAnOperatorsChoiceNamesAPort) {
    QSignalSpy changed(&panel, &CTransOps::changed);
    // Selecting a port from the program moves the highlight and sets the port text, yet it is
    // neither a choice nor a report.
    EXPECT_EQ(panel.InterfacePage()->PortList()->currentRow(), Row(QStringLiteral("SIM")));
    EXPECT_EQ(panel.PortText(), "SIM");
    EXPECT_FALSE(panel.TakeChosenPort());
    EXPECT_EQ(changed.count(), 0);

    // Another entry: chosen once, one report.
    ClickRow(Row(QStringLiteral("/dev/serial/by-id/usb-X-if00")));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(panel.TakeChosenPort(), "/dev/serial/by-id/usb-X-if00");
    // Taking the port empties the slot, so a second call finds nothing until the operator chooses
    // again.
    EXPECT_FALSE(panel.TakeChosenPort());
    // The same entry again (after a failed opening, say) is chosen again.
    ClickRow(Row(QStringLiteral("/dev/serial/by-id/usb-X-if00")));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(panel.TakeChosenPort(), "/dev/serial/by-id/usb-X-if00");
    // Keys move the choice too.
    panel.InterfacePage()->PortList()->setFocus();
    // SIM is the last entry of this list, so End lands on it and the move alone counts as a
    // choice, with no Enter needed.
    QTest::keyClick(panel.InterfacePage()->PortList(), Qt::Key_End);
    EXPECT_EQ(panel.TakeChosenPort(), "SIM");

    // Refilling the list (devices come and go) keeps the port and chooses nothing.
    panel.SetSelectedCommPort(QStringLiteral("COM9"));
    // The list is rebuilt with COM9 as the port in use. The highlight has to return to that entry,
    // and the row change this causes must not be taken for an operator's choice.
    panel.LoadPortList(portchoices::BuildPortChoices(8, QStringLiteral("COM9"), {}));
    EXPECT_EQ(panel.PortText(), "COM9");
    EXPECT_EQ(panel.InterfacePage()->PortList()->currentItem()->text(), "COM9");
    EXPECT_FALSE(panel.TakeChosenPort());
    // A port no entry fits selects nothing and is kept.
    panel.SetSelectedCommPort(QStringLiteral("LPT1"));
    // The highlight and the port text are separate: with no matching entry the row is cleared, but
    // the text still names the port.
    EXPECT_EQ(panel.InterfacePage()->PortList()->currentRow(), -1);
    EXPECT_EQ(panel.PortText(), "LPT1");
}

// A stable device name wider than the list keeps its end (the adapter's serial number)
// in sight, shortened before it; the whole name and description are its tooltip.
TEST_F(TransOpsTest, LongDeviceNamesKeepTheirSerialNumberInSight) {
    const QString longName =
        QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    panel.LoadPortList(portchoices::BuildPortChoices(
        2, QStringLiteral("SIM"), {{longName, QStringLiteral("FT232R USB UART (FTDI)")}}));
    // The lookup works with the long name because the item's data keeps it whole. If it were
    // missing, Row() would give -1 and item() null, which the next line catches before the text is
    // read.
    const QListWidgetItem* item = panel.InterfacePage()->PortList()->item(Row(longName));
    ASSERT_NE(item, nullptr);
    const QString shown = item->text();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("_A50285BI-if00-port0"))) << shown.toStdString();
    // U+2026 is the ellipsis character; at the front it shows that the beginning was cut and not
    // the end.
    EXPECT_TRUE(shown.startsWith(QChar(0x2026))) << shown.toStdString();
    // Measured with the list's own font against the viewport, which is the room left for text once
    // the list's frame is taken off.
    EXPECT_LE(QFontMetrics(panel.InterfacePage()->PortList()->font()).horizontalAdvance(shown),
              panel.InterfacePage()->PortList()->viewport()->width());
    EXPECT_TRUE(item->toolTip().startsWith(longName));
    EXPECT_TRUE(item->toolTip().contains(QStringLiteral("FTDI")));
    // Short ones stay whole, with their descriptions.
    EXPECT_EQ(panel.InterfacePage()->PortList()->item(Row(QStringLiteral("SIM")))->text(),
              QStringLiteral("SIM  \u2013  built-in virtual receiver"));
}

// Any device path or address can be typed under the list; Enter chooses it.
TEST_F(TransOpsTest, ATypedDevicePathIsChosenWithEnter) {
    QSignalSpy changed(&panel, &CTransOps::changed);
    QLineEdit* edit = panel.InterfacePage()->PortEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), "SIM");  // the port in use
    for (const char* typed : {"/dev/pts/7", "  /dev/ttyUSB3 ", "tcp://shack.local:7000"}) {
        edit->setFocus();
        edit->setText(QString::fromLatin1(typed));
        // The choice of the round before has already been taken, so a port found here could only
        // have come from setText().
        EXPECT_FALSE(panel.TakeChosenPort());  // nothing until Enter
        QTest::keyClick(edit, Qt::Key_Return);
        // Blanks around the name are dropped before it is chosen: "  /dev/ttyUSB3 " is taken as
        // "/dev/ttyUSB3".
        EXPECT_EQ(panel.TakeChosenPort(), QString::fromLatin1(typed).trimmed()) << typed;
    }
    // Three names and three presses of Enter: setting the text added no reports of its own.
    EXPECT_EQ(changed.count(), 3);
    // A typed name of an entry selects that entry too; an empty field chooses nothing.
    edit->setText(QStringLiteral("com2"));
    QTest::keyClick(edit, Qt::Key_Return);
    // The entry is matched without regard to case, so "com2" highlights COM2, although the port
    // chosen keeps the spelling typed.
    EXPECT_EQ(panel.InterfacePage()->PortList()->currentRow(), Row(QStringLiteral("COM2")));
    edit->clear();
    QTest::keyClick(edit, Qt::Key_Return);
    // The choice of "com2" was deliberately left waiting: Enter in the emptied field must neither
    // replace nor discard it. The call after this one shows that no second choice was queued
    // behind it.
    EXPECT_EQ(panel.TakeChosenPort(), "com2");
    EXPECT_FALSE(panel.TakeChosenPort());
}

TEST_F(TransOpsTest, HourCorrectionAndMuteChoice) {
    QSignalSpy changed(&panel, &CTransOps::changed);
    panel.ShowPage(0);
    panel.SetHourCorrection(9);
    EXPECT_EQ(panel.PreferencesPage()->HourEdit()->text(), "+9");
    // One entry typed into the hour field, with the value kept, the text shown afterwards and the
    // number of changed() reports it may cause.
    struct Case {
        const char* typed;
        int hours;
        const char* shown;
        int reports;
    };
    // The order matters, because a refused entry brings back the value before it: "-5" is
    // accepted, so "abc" and "30" both return to -5 without a report, and "7" then replaces it and
    // is shown as "+7".
    const Case cases[] = {
        {"-5", -5, "-5", 1}, {"abc", -5, "-5", 0}, {"30", -5, "-5", 0}, {"7", 7, "+7", 1}};
    for (const Case& c : cases) {
        // Cleared in each round so that the expected number is for this entry alone.
        changed.clear();
        panel.PreferencesPage()->HourEdit()->setText(QString::fromLatin1(c.typed));
        // setText() does not emit editingFinished, so the signal is emitted by hand in place of
        // Enter or of leaving the field.
        emit panel.PreferencesPage()->HourEdit()->editingFinished();
        EXPECT_EQ(panel.HourCorrection(), c.hours) << c.typed;
        EXPECT_EQ(panel.PreferencesPage()->HourEdit()->text(), c.shown) << c.typed;
        EXPECT_EQ(changed.count(), c.reports) << c.typed;
    }

    // A stored value that fits no entry leaves the list without a selection, and the panel then
    // reports no choice instead of a made-up one.
    panel.SetMuteChoice(7);
    EXPECT_EQ(panel.PreferencesPage()->MuteList()->currentIndex(), -1);
    EXPECT_FALSE(panel.MuteChoice());
    panel.SetMuteChoice(2);
    EXPECT_EQ(panel.PreferencesPage()->MuteList()->currentText(), "Ask");
    EXPECT_EQ(panel.MuteChoice(), 2);
}

TEST_F(TransOpsTest, SettingsTravelThroughThePanel) {
    QSignalSpy changed(&panel, &CTransOps::changed);
    OperatingSettings settings;
    settings.status.KeyerSpeed = 25;
    settings.status.KeyerWeight = 100;
    settings.status.iAuxTxHang = 40;
    // One shortened name, one empty and one unknown, to show below what the panel makes of each.
    settings.preference.tavroFunctionKeys = {"mode", "", "Bogus"};
    settings.preference.hamCallPath = "/srv/callbook/";
    settings.preference.bMuteDuringSweep = 0;
    panel.ApplySettings(settings);
    EXPECT_EQ(changed.count(), 0);  // filling the panel reports nothing
    // Slider positions are not always the stored numbers: of 25, 100 and 40 put in above, only 40
    // appears unchanged.
    EXPECT_EQ(panel.Companion()->HiddenSlider(388)->value(), 15);
    EXPECT_EQ(panel.Companion()->HiddenSlider(393)->value(), 20);
    EXPECT_EQ(panel.Companion()->HiddenSlider(1404)->value(), 40);
    EXPECT_EQ(panel.HamCallPath(), "/srv/callbook/");
    EXPECT_FALSE(panel.MuteDuringSweep());

    // Captured into a new object, so the values applied above cannot be mistaken for captured
    // ones.
    OperatingSettings saved;
    panel.CaptureSettings(saved);
    // Capturing writes the full names of the entries selected, not the texts read: "mode" becomes
    // "Mode Selections", and both the empty and the unknown name become entry 0, "Tuning Steps".
    EXPECT_EQ(saved.preference.tavroFunctionKeys,
              (std::array<std::string, 3>{"Mode Selections", "Tuning Steps", "Tuning Steps"}));
    EXPECT_EQ(saved.preference.hamCallPath, "/srv/callbook/");
    EXPECT_EQ(saved.preference.bMuteDuringSweep, 0);
}

TEST_F(TransOpsTest, NetworkControlIsOnTheInterfacePage) {
    QSignalSpy changed(&panel, &CTransOps::changed);
    // Only the allow list is set; the state, address and port expected below are the structure's
    // own defaults.
    NetworkControlSettings settings;
    settings.allow = "192.168.1.0/24";
    panel.SetNetworkControl(settings);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(panel.InterfacePage()->NetworkCheck()->isChecked());
    EXPECT_EQ(panel.InterfacePage()->NetworkAddressEdit()->text(), "127.0.0.1");
    EXPECT_EQ(panel.InterfacePage()->NetworkPortEdit()->text(), "4532");
    EXPECT_EQ(panel.InterfacePage()->NetworkAllowEdit()->text(), "192.168.1.0/24");
    // The controls lie inside the page's frame, clear of the port list.
    const QRect frame(QPoint(105, 5), QPoint(panel.width() - 6, panel.height() - 6));
    const QWidget* controls[] = {
        panel.InterfacePage()->NetworkCheck(), panel.InterfacePage()->NetworkPortEdit(),
        panel.InterfacePage()->NetworkAddressEdit(), panel.InterfacePage()->NetworkAllowEdit()};
    for (const QWidget* w : controls) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_TRUE(frame.contains(w->geometry())) << w->objectName().toStdString();
        EXPECT_FALSE(w->geometry().intersects(panel.InterfacePage()->PortList()->geometry()))
            << w->objectName().toStdString();
    }
    panel.ShowPage(0);
    EXPECT_FALSE(panel.InterfacePage()->NetworkCheck()->isVisible());
    panel.ShowPage(1);

    QTest::mouseClick(panel.InterfacePage()->NetworkCheck(), Qt::LeftButton);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(panel.NetworkControl().enabled);
    const struct {
        const char* address;
        const char* port;
        const char* expectAddress;
        const char* shownPort;
        int expectPort;
        int reports;
    } cases[] = {
        {"0.0.0.0", "14532", "0.0.0.0", "14532", 14532, 2},
        {"  ", "0", "127.0.0.1", "14532", 14532, 1},  // empty: the loopback
        {"::1", "65536", "::1", "14532", 14532, 1},
        {"192.168.1.5", " 4533 ", "192.168.1.5", "4533", 4533, 2},
    };
    for (const auto& c : cases) {
        changed.clear();
        panel.InterfacePage()->NetworkAddressEdit()->setText(QString::fromLatin1(c.address));
        emit panel.InterfacePage()->NetworkAddressEdit()->editingFinished();
        panel.InterfacePage()->NetworkPortEdit()->setText(QString::fromLatin1(c.port));
        emit panel.InterfacePage()->NetworkPortEdit()->editingFinished();
        EXPECT_EQ(changed.count(), c.reports) << c.address;
        // The field must show the port in force, not the refused text, so that the operator sees
        // what is kept.
        EXPECT_EQ(panel.InterfacePage()->NetworkPortEdit()->text(), c.shownPort) << c.port;
        const NetworkControlSettings s = panel.NetworkControl();
        EXPECT_TRUE(s.enabled);
        EXPECT_EQ(s.address, c.expectAddress) << c.address;
        EXPECT_EQ(s.port, c.expectPort) << c.port;
        // Editing the address and port must leave the allow list as it was set.
        EXPECT_EQ(s.allow, "192.168.1.0/24");
    }
}

}  // namespace

namespace {

// The web panel's page: the file's values and rules; a password typed becomes the
// hash the file keeps and is shown neither in the clear nor as its hash.
TEST_F(TransOpsTest, WebPanelPageTakesTheFilesValuesAndKeepsOnlyAHash) {
    WebPanelSettings file;
    file.port = 8600;
    panel.SetWebPanel(file);
    panel.ShowPage(2);
    EXPECT_FALSE(panel.InterfacePage()->PortList()->isVisible());
    const QWidget* controls[] = {panel.WebPanelPage()->WebPanelCheck(),
                                 panel.WebPanelPage()->WebPanelPortEdit(),
                                 panel.WebPanelPage()->WebPanelAddressEdit(),
                                 panel.WebPanelPage()->WebPanelPasswordEdit(),
                                 panel.WebPanelPage()->WebPanelNoPasswordButton(),
                                 panel.WebPanelPage()->WebPanelCertificateEdit(),
                                 panel.WebPanelPage()->WebPanelKeyEdit()};
    for (const QWidget* w : controls) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_TRUE(panel.rect().contains(w->geometry())) << w->objectName().toStdString();
        // Fails only for a line edit without an accessible name; the check box and the button are
        // let through.
        EXPECT_FALSE(w->accessibleName().isEmpty() && qobject_cast<const QLineEdit*>(w))
            << w->objectName().toStdString();
    }
    EXPECT_EQ(panel.WebPanelPage()->WebPanelPortEdit()->text(), "8600");
    EXPECT_FALSE(panel.WebPanelPage()->WebPanelNoPasswordButton()->isEnabled())
        << "no password to remove";
    // Created after SetWebPanel(), so the count covers the click alone.
    QSignalSpy changed(&panel, &CTransOps::changed);
    QTest::mouseClick(panel.WebPanelPage()->WebPanelCheck(), Qt::LeftButton);
    EXPECT_TRUE(panel.WebPanel().enabled);
    EXPECT_EQ(changed.count(), 1);

    // One entry in a text field and the text expected once editing ends. The rows build on each
    // other: 8600 comes back twice until 8700 is accepted.
    struct Field {
        QLineEdit* edit;
        const char* typed;
        const char* shown;
    };
    // A port outside 1..65535 gives the one before back, as the file's rule does; an
    // empty address is this computer's.
    for (const Field& f :
         {Field{panel.WebPanelPage()->WebPanelPortEdit(), "70000", "8600"},
          Field{panel.WebPanelPage()->WebPanelPortEdit(), "port", "8600"},
          Field{panel.WebPanelPage()->WebPanelPortEdit(), " 8700 ", "8700"},
          Field{panel.WebPanelPage()->WebPanelAddressEdit(), "", "127.0.0.1"},
          Field{panel.WebPanelPage()->WebPanelAddressEdit(), " 0.0.0.0 ", "0.0.0.0"}}) {
        f.edit->setText(QString::fromLatin1(f.typed));
        emit f.edit->editingFinished();
        EXPECT_EQ(f.edit->text(), f.shown) << f.typed;
    }
    EXPECT_EQ(panel.WebPanel().port, 8700);
    EXPECT_EQ(panel.WebPanel().address, "0.0.0.0");
    // Beyond this computer without a password: the page says why it cannot be served.
    EXPECT_TRUE(panel.WebPanelStatus().contains("only with a PASSWORD"))
        << panel.WebPanelStatus().toStdString();

    QLineEdit* password = panel.WebPanelPage()->WebPanelPasswordEdit();
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    password->setText(QStringLiteral("dial at dawn"));
    emit password->editingFinished();
    const std::string hash = panel.WebPanel().password;
    // The hash is tested by verifying the password against it, so the test does not depend on the
    // exact text of the hash.
    EXPECT_TRUE(VerifyExitPassword("dial at dawn", hash)) << hash;
    EXPECT_TRUE(password->text().isEmpty()) << "nothing typed stays in the field";
    EXPECT_FALSE(password->placeholderText().contains(QString::fromStdString(hash)));
    // With a password set, the same address and port can be served, and the status changes from
    // the objection to the URL built from them.
    EXPECT_TRUE(panel.WebPanelStatus().contains("http://0.0.0.0:8700/"))
        << panel.WebPanelStatus().toStdString();
    EXPECT_TRUE(panel.WebPanelPage()->WebPanelNoPasswordButton()->isEnabled());

    // Leaving the empty field keeps the password; "No Password" removes it.
    emit password->editingFinished();
    EXPECT_EQ(panel.WebPanel().password, hash);
    QTest::mouseClick(panel.WebPanelPage()->WebPanelNoPasswordButton(), Qt::LeftButton);
    EXPECT_TRUE(panel.WebPanel().password.empty());

    // A certificate without its key is said, as the program would refuse it.
    panel.WebPanelPage()->WebPanelAddressEdit()->setText(QStringLiteral("127.0.0.1"));
    // Back to the loopback address, because the password has just been removed: otherwise the
    // status could object to that and not to the certificate.
    emit panel.WebPanelPage()->WebPanelAddressEdit()->editingFinished();
    panel.WebPanelPage()->WebPanelCertificateEdit()->setText(
        QStringLiteral("/etc/varnel/cert.pem"));
    emit panel.WebPanelPage()->WebPanelCertificateEdit()->editingFinished();
    EXPECT_TRUE(panel.WebPanelStatus().contains("both a CERTIFICATE and its KEY"));
    panel.WebPanelPage()->WebPanelKeyEdit()->setText(QStringLiteral("/etc/varnel/key.pem"));
    emit panel.WebPanelPage()->WebPanelKeyEdit()->editingFinished();
    // Once both files are named the URL changes from http to https; the port is still the 8700
    // typed earlier.
    EXPECT_TRUE(panel.WebPanelStatus().contains("https://127.0.0.1:8700/"));
    EXPECT_EQ(panel.WebPanel().key, "/etc/varnel/key.pem");
}

TEST(NetworkPortDialog, TheFieldsMakeAnAddressOrNone) {
    // The dialog is a widget, and Qt needs the application object to exist before a widget is
    // made.
    App();
    // What is entered in the dialog and the address it should make of it.
    struct Row {
        int protocol;  // 0 RFC 2217, 1 raw TCP
        const char* host;
        const char* port;
        const char* address;  // empty: none, OK disabled
    };
    // A bare IPv6 host gets brackets because its colons could not otherwise be told from the one
    // before the port; a host already in brackets is left alone. Blanks around a host are dropped,
    // but one inside it is refused, as are an empty host, a missing or zero port and a host with
    // colons that is no IPv6 address.
    const Row rows[] = {
        {0, "receiver-pi", "3000", "rfc2217://receiver-pi:3000"},
        {1, " 192.168.1.20 ", "2001", "tcp://192.168.1.20:2001"},
        {0, "fd00::20", "3000", "rfc2217://[fd00::20]:3000"},  // brackets added
        {1, "[::1]", "4000", "tcp://[::1]:4000"},
        {0, "", "3000", ""},
        {0, "receiver pi", "3000", ""},
        {0, "receiver-pi", "", ""},
        {0, "receiver-pi", "0", ""},
        {1, "fd00::zz", "3000", ""},
    };
    for (const Row& r : rows) {
        // A new dialog for each row, so no field keeps a value from the row before.
        CNetworkPortDialog dialog(QString{});
        dialog.ProtocolList()->setCurrentIndex(r.protocol);
        dialog.HostEdit()->setText(QString::fromLatin1(r.host));
        dialog.PortEdit()->setText(QString::fromLatin1(r.port));
        const QString wanted = QString::fromLatin1(r.address);
        EXPECT_EQ(dialog.Address().value_or(QString()), wanted) << r.host << " " << r.port;
        // OK is tied to the same result as Address(), so the dialog cannot be accepted while its
        // fields make no address.
        EXPECT_EQ(dialog.Buttons()->button(QDialogButtonBox::Ok)->isEnabled(), !wanted.isEmpty())
            << r.host << " " << r.port;
    }
    // It starts from the address given.
    CNetworkPortDialog dialog(QStringLiteral("tcp://[fd00::7]:2001"));
    EXPECT_EQ(dialog.ProtocolList()->currentIndex(), 1);
    // The host keeps its brackets when an address is split into the fields, a form the dialog also
    // accepts as input.
    EXPECT_EQ(dialog.HostEdit()->text(), "[fd00::7]");
    EXPECT_EQ(dialog.PortEdit()->text(), "2001");
}

TEST_F(TransOpsTest, NetworkReceiverAsksChoosesAndRemembers) {
    OperatingSettings settings;
    // The remembered ports are one text separated by blanks. The middle word is no address and is
    // dropped, while the order of the other two is kept.
    settings.interfaceSection.networkPorts =
        "tcp://shed:2001 not-an-address rfc2217://[fd00::7]:3000";
    panel.ApplySettings(settings);
    panel.LoadPortList(portchoices::BuildPortChoices(8, QStringLiteral("SIM"), {}));
    // The entry comes first; the ports used before are listed among the others.
    EXPECT_EQ(panel.InterfacePage()->PortList()->item(0)->text(), CTransOps::kNetworkReceiverEntry);
    // At least 1 means two things at once: the port was found, as Row() gives -1 otherwise, and it
    // stands below the entry in row 0.
    EXPECT_GE(Row(QStringLiteral("tcp://shed:2001")), 1);
    EXPECT_GE(Row(QStringLiteral("rfc2217://[fd00::7]:3000")), 1);
    EXPECT_EQ(panel.NetworkPorts(), QStringList({"tcp://shed:2001", "rfc2217://[fd00::7]:3000"}));

    QSignalSpy changed(&panel, &CTransOps::changed);
    std::vector<QString> offered;
    std::optional<QString> answer;
    // Stands in for the dialog: it records the address offered and returns the answer. Both are
    // captured by reference, so assigning to answer later decides the next reply, and an empty one
    // means cancelled.
    panel.SetNetworkPortAsker([&](const QString& current) {
        offered.push_back(current);
        return answer;
    });
    // Cancelled: nothing chosen, the port in use stays selected.
    ClickRow(0);
    // Events are run before the checks so that a question put off until after the click has been
    // asked by then.
    QCoreApplication::processEvents();
    ASSERT_EQ(offered.size(), 1u);
    // SIM is in use and is no network address, so the first of the remembered ports is offered.
    EXPECT_EQ(offered[0], "tcp://shed:2001");  // the one used last
    EXPECT_FALSE(panel.TakeChosenPort());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(panel.InterfacePage()->PortList()->currentRow(), Row(QStringLiteral("SIM")));

    // An address given: chosen, selected, remembered first.
    answer = QStringLiteral("rfc2217://receiver-pi:3000");
    ClickRow(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.TakeChosenPort(), "rfc2217://receiver-pi:3000");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(panel.PortText(), "rfc2217://receiver-pi:3000");
    EXPECT_EQ(panel.InterfacePage()->PortList()->currentRow(),
              Row(QStringLiteral("rfc2217://receiver-pi:3000")));
    // Moving onto the entry with the keys asks nothing; Enter does.
    panel.InterfacePage()->PortList()->setFocus();
    QTest::keyClick(panel.InterfacePage()->PortList(), Qt::Key_Home);
    QCoreApplication::processEvents();
    // Still two, the cancelled question and the answered one: Home moved to row 0 without asking.
    EXPECT_EQ(offered.size(), 2u);
    // The third question is to be cancelled, so it leaves the port in use alone.
    answer.reset();
    QTest::keyClick(panel.InterfacePage()->PortList(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[2], "rfc2217://receiver-pi:3000");  // the one in use

    // A port used before chosen from the list moves to the front; the list is kept.
    ClickRow(Row(QStringLiteral("rfc2217://[fd00::7]:3000")));
    EXPECT_EQ(panel.TakeChosenPort(), "rfc2217://[fd00::7]:3000");
    OperatingSettings captured;
    panel.CaptureSettings(captured);
    // Before this choice the order was receiver-pi, shed, fd00::7. Choosing the last moves it to
    // the front without listing it twice, and the other two keep their order.
    EXPECT_EQ(captured.interfaceSection.networkPorts,
              "rfc2217://[fd00::7]:3000 rfc2217://receiver-pi:3000 tcp://shed:2001");
}

}  // namespace

namespace {

// The audio page: the file's values in its fields, the devices listed afresh when the
// page is shown (the one named kept, listed or not), and what is typed or chosen kept
// by the file's rules and reported once.
TEST_F(TransOpsTest, AudioPageListsInputsAndKeepsTheFilesRules) {
    std::vector<audio::CaptureDevice> devices = {{"plughw:CARD=USB,DEV=0", "USB Audio, capture"},
                                                 {"default", "Default ALSA device"},
                                                 {"pulse", ""}};
    // The lister refers to the vector and does not copy it, so a device added later in the test is
    // found the next time the panel asks.
    panel.SetCaptureDeviceLister([&devices] { return devices; });
    AudioSettings file;
    file.device = "hw:7,0";
    file.sampleRate = 16000;
    file.channels = 2;
    file.format = "FLAC";
    file.record = true;
    // The second argument is the settings' folder, from which a relative recordings folder is
    // resolved and under which the default one lies.
    panel.SetAudio(file, QStringLiteral("/home/op/.varnel"));
    panel.ShowPage(CTransOps::kAudioPage);
    EXPECT_EQ(panel.PageList()->item(CTransOps::kAudioPage)->text(), "Audio");
    EXPECT_FALSE(panel.InterfacePage()->PortList()->isVisible());
    const QWidget* controls[] = {
        panel.AudioPage()->AudioDeviceList(), panel.AudioPage()->SampleRateList(),
        panel.AudioPage()->ChannelsList(), panel.AudioPage()->RecordingFormatList(),
        panel.AudioPage()->RecordingsFolderEdit()};
    for (const QWidget* w : controls) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_TRUE(panel.rect().contains(w->geometry())) << w->objectName().toStdString();
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    }
    QComboBox* device = panel.AudioPage()->AudioDeviceList();
    QStringList listed;
    for (int i = 0; i < device->count(); ++i)
        listed << device->itemText(i);
    // "default" is listed first although the lister gave it second.
    EXPECT_EQ(listed, QStringList({"default", "plughw:CARD=USB,DEV=0", "pulse"}));
    EXPECT_EQ(device->itemData(1, Qt::ToolTipRole).toString(), "USB Audio, capture");
    EXPECT_EQ(device->currentText(), "hw:7,0") << "a device not listed stays named";
    EXPECT_EQ(panel.AudioPage()->SampleRateList()->currentText(), "16000");
    // The count is read from the entry's data, as its text is meant for the operator.
    EXPECT_EQ(panel.AudioPage()->ChannelsList()->currentData().toInt(), 2);
    EXPECT_EQ(panel.AudioPage()->RecordingFormatList()->currentText(), "FLAC");
    EXPECT_TRUE(
        panel.AudioStatus().contains("/home/op/.varnel/recordings as FLAC, 16000 Hz stereo"))
        << panel.AudioStatus().toStdString();

    // A card plugged in appears when the page is shown again.
    devices.push_back({"hw:CARD=Dongle,DEV=0", "Dongle"});
    // The page has to be left and shown again, because showing it is what fetches the devices.
    panel.ShowPage(0);
    panel.ShowPage(CTransOps::kAudioPage);
    EXPECT_GE(device->findText("hw:CARD=Dongle,DEV=0"), 0);
    EXPECT_EQ(device->currentText(), "hw:7,0");

    QSignalSpy changed(&panel, &CTransOps::changed);
    // One entry typed into an editable list, the text expected afterwards and the running total of
    // reports.
    struct Typed {
        QComboBox* list;
        const char* typed;
        const char* shown;
        int reports;  // changed() so far
    };
    // Out of range or not a number: the rate before comes back, as the file's rule
    // gives its default; an empty device is ALSA's default.
    for (const Typed& t :
         {Typed{panel.AudioPage()->SampleRateList(), "96000", "16000", 0},
          Typed{panel.AudioPage()->SampleRateList(), "7999", "16000", 0},
          Typed{panel.AudioPage()->SampleRateList(), "fast", "16000", 0},
          Typed{panel.AudioPage()->SampleRateList(), " 8000 ", "8000", 1},
          Typed{panel.AudioPage()->SampleRateList(), "48000", "48000", 2},
          Typed{device, "  ", "default", 3}, Typed{device, " plughw:2,0 ", "plughw:2,0", 4},
          Typed{device, "plughw:2,0", "plughw:2,0", 4}}) {
        t.list->setEditText(QString::fromLatin1(t.typed));
        // Setting the edit text alone does not end the editing, so the line edit's signal is
        // emitted by hand. The total rises only when the value changes: 8000 and 48000 are
        // accepted, 7999 and 96000 are not, and typing "plughw:2,0" a second time leaves it at 4.
        emit t.list->lineEdit()->editingFinished();
        EXPECT_EQ(t.list->currentText(), t.shown) << t.typed;
        EXPECT_EQ(changed.count(), t.reports) << t.typed;
    }
    EXPECT_EQ(panel.Audio().sampleRate, 48000);
    EXPECT_EQ(panel.Audio().device, "plughw:2,0");

    // A listed device chosen from the list.
    device->setCurrentIndex(device->findText("pulse"));
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex(), so the
    // test emits it itself.
    emit device->activated(device->currentIndex());
    EXPECT_EQ(panel.Audio().device, "pulse");
    panel.AudioPage()->ChannelsList()->setCurrentIndex(0);
    emit panel.AudioPage()->ChannelsList()->activated(0);
    panel.AudioPage()->RecordingFormatList()->setCurrentIndex(
        panel.AudioPage()->RecordingFormatList()->findText("Ogg Opus"));
    emit panel.AudioPage()->RecordingFormatList()->activated(
        panel.AudioPage()->RecordingFormatList()->currentIndex());
    EXPECT_EQ(panel.Audio().channels, 1);
    // The list shows "Ogg Opus" while the settings hold "OPUS"; the two must not be exchanged when
    // saving.
    EXPECT_EQ(panel.Audio().format, "OPUS");
    // The 4 reports from typing plus one each for device, channels and format.
    EXPECT_EQ(changed.count(), 7);

    // The folder: typed whole (blanks of its own kept), relative (taken from the settings'
    // folder) and emptied (the default).
    panel.AudioPage()->RecordingsFolderEdit()->setText(QStringLiteral("/srv/air checks "));
    emit panel.AudioPage()->RecordingsFolderEdit()->editingFinished();
    // The blank at the end is part of the folder's name and stays, unlike those around a device or
    // a rate, which are dropped.
    EXPECT_EQ(panel.Audio().folder, "/srv/air checks ");
    EXPECT_EQ(changed.count(), 8);
    panel.AudioPage()->RecordingsFolderEdit()->setText(QStringLiteral("tapes"));
    emit panel.AudioPage()->RecordingsFolderEdit()->editingFinished();
    EXPECT_TRUE(panel.AudioStatus().contains("/home/op/.varnel/tapes as Ogg Opus, 48000 Hz mono"))
        << panel.AudioStatus().toStdString();
    panel.AudioPage()->RecordingsFolderEdit()->clear();
    emit panel.AudioPage()->RecordingsFolderEdit()->editingFinished();
    // Emptying the field stores empty text and not the path of the default folder.
    EXPECT_EQ(panel.Audio().folder, "");
    // The 8 so far, one for the relative folder and one for emptying the field.
    EXPECT_EQ(changed.count(), 10);
    EXPECT_TRUE(panel.Audio().record) << "RECORD travels as it was read";

    // A rate the web panel cannot play is said so.
    panel.AudioPage()->SampleRateList()->setEditText(QStringLiteral("44100"));
    // 44100 lies between the rates accepted above, so the remark in the status concerns the web
    // panel and not the range of the field.
    emit panel.AudioPage()->SampleRateList()->lineEdit()->editingFinished();
    EXPECT_TRUE(panel.AudioStatus().contains("web panel plays only"))
        << panel.AudioStatus().toStdString();
}

}  // namespace
