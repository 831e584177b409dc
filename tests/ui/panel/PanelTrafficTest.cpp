// The front panel inside the real main window: each kind of control reaches the
// receiver as the commands its change calls for, and nothing else.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/desktop/CMainWin.h"
#include "support/FakeSerialPort.h"
#include "support/ModalDialogs.h"
#include "support/TestApp.h"
#include "ui/panel/CEntryGroup.h"
#include "ui/panel/CStepGroup.h"
#include "ui/panel/CSwlPanel.h"
#include "ui/panel/PanelControlIds.h"
#include "ui/widgets/CBiStateButton.h"
#include "ui/widgets/CFreqDisplay.h"
#include "ui/widgets/CNumericEdit.h"

namespace {

using testsupport::App;

class PanelTrafficTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        CMainWin::Environment env;
        env.workingDirectory = dir.path();
        auto fake = std::make_unique<radiolink::FakeSerialPort>();
        port = fake.get();
        env.port = std::move(fake);
        env.simulatorPacing = false;
        env.frontPanel = [this](CMainWin::FrontPanelContext& c) -> IFrontPanel* {
            CSwlPanel::Options options;
            CSwlPanel::ApplyWindowSettings(options, c.settings);
            panel = new CSwlPanel(c.state, c.hamBands, options, c.submit, c.parent);
            return panel;
        };
        win = std::make_unique<CMainWin>(std::move(env));
        port->clearWritten();
    }
    // The first byte of every command written since the last call.
    std::string Commands() {
        std::string kinds;
        for (const QByteArray& w : port->writes())
            if (!w.isEmpty() && w.at(0) != 'X')  // the signal poll may run meanwhile
                kinds += w.at(0);
        port->clearWritten();
        return kinds;
    }
    void Click(ControlId id) { qobject_cast<QAbstractButton*>(panel->Child(id))->click(); }

    QTemporaryDir dir;
    radiolink::FakeSerialPort* port = nullptr;
    CSwlPanel* panel = nullptr;  // owned by the main window
    std::unique_ptr<CMainWin> win;
};

TEST_F(PanelTrafficTest, EachKindOfControlSendsWhatItsChangeNeeds) {
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(win->Receiver().State().m_bRadioMode, 1);
    // The settings defaults: 15 MHz AM, filter 1, AGC '1'.
    Click(ControlId::AgcFast);
    EXPECT_EQ(Commands(), "G");
    Click(ControlId::AgcFast);  // the same again: nothing differs
    EXPECT_EQ(Commands(), "");
    Click(FilterButtonId(3));  // filter 11
    EXPECT_EQ(Commands(), "NW");
    EXPECT_EQ(win->Receiver().State().m_FilterNumber, 11);
    // CW: the mode with its tuning command, then the filter of the CW position (15 MHz
    // is already a multiple of the CW step).
    Click(ControlId::ModeCW);
    EXPECT_EQ(Commands(), "MNNW");
    EXPECT_EQ(win->Receiver().State().Mode, '3');
    Click(ControlId::Step1);  // a step button changes only the step
    EXPECT_EQ(Commands(), "");
    EXPECT_EQ(win->Receiver().State().TuneStep, 1.0);
    panel->Steps().TurnKnob(3);  // one knob step up
    EXPECT_EQ(Commands(), "N");
    EXPECT_DOUBLE_EQ(win->Receiver().State().radio_freq, 15.000001);
    Click(ControlId::SwapVfos);      // A / B: VFO B is 15 MHz AM with its own filter
    EXPECT_EQ(Commands(), "MMNWN");  // both modes differ, the filter too
    EXPECT_EQ(win->Receiver().State().Mode, '0');
}

}  // namespace

namespace {

// The panel's dialogs that open by a right click are in the View menu too.
TEST_F(PanelTrafficTest, ThePanelsDialogsAreInTheViewMenu) {
    QStringList items;
    for (QAction* menu : win->menuBar()->actions())
        if (menu->text() == QLatin1String("&View"))
            for (QAction* a : menu->menu()->actions())
                items << a->text();
    EXPECT_TRUE(items.contains(QStringLiteral("Tuning St&ep..."))) << items.join('|').toStdString();
    EXPECT_TRUE(items.contains(QStringLiteral("Filter for a &Button...")));
}

// The main window going away while a frequency is half typed drops the entry: no
// question about the value, no retuning from a window that is being destroyed.
TEST_F(PanelTrafficTest, ClosingWithAHalfTypedFrequencyDropsIt) {
    win->show();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    QTest::mouseClick(panel->Entry().MainDisplay(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    ASSERT_TRUE(panel->Entry().MainDisplay()->IsEditing());
    QTest::keyClicks(panel->Entry().MainDisplay()->Edit(), "999");  // not a valid frequency
    int notifications = 0;
    QObject::connect(panel, &CSwlPanel::changed, [&] { ++notifications; });
    testsupport::ModalCloser closer;
    closer.Arm();
    win.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(closer.boxes, 0);
    EXPECT_EQ(notifications, 0);
}

}  // namespace
