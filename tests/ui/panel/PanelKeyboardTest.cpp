// The front panel from the keyboard: Tab walks its groups in the order the face shows
// them, readouts included, and stops at every control that takes the focus once; the
// menu key on a filter button or the knob opens its dialog; every control has a
// tooltip that names its key where it has one.
#include <QAction>
#include <QLabel>
#include <QToolTip>

#include "PanelFixture.h"
#include "ui/panel/PanelKeyboard.h"
#include "ui/widgets/CFilterDlg.h"
#include "ui/widgets/CMeter.h"

namespace paneltest {
namespace {

using Id = ControlId;

ControlId IdOf(const CSwlPanel& panel, const QWidget* w) {
    for (ControlId id : panelkeys::TabOrder())
        if (panel.Child(id) == w)
            return id;
    return ControlId::None;
}

void WaitForModals(const ModalScript& script, int count) {
    for (int i = 0; i < 500 && script.Handled() < count; ++i)
        QTest::qWait(10);
}

class PanelKeyboard : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        panel->show();
        QApplication::setActiveWindow(panel.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    }
    // The stops Tab (or Shift+Tab) makes from VFO A until it comes back there.
    std::vector<ControlId> Walk(bool forward) {
        panel->Child(Id::VfoADisplay)->setFocus(Qt::TabFocusReason);
        std::vector<ControlId> stops;
        for (int i = 0; i < 200; ++i) {
            QWidget* at = QApplication::focusWidget();
            EXPECT_NE(at, nullptr);
            if (!at)
                break;
            QTest::keyClick(at, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            QWidget* next = QApplication::focusWidget();
            if (next == panel->Child(Id::VfoADisplay))
                break;
            stops.push_back(IdOf(*panel, next));
        }
        return stops;
    }
};

TEST_F(PanelKeyboard, TabWalksTheGroupsAsTheFaceShowsThem) {
    const std::vector<ControlId> stops = Walk(true);
    // Every control that takes the focus is a stop, once, and nothing else is.
    std::vector<ControlId> focusable;
    for (QWidget* w : panel->findChildren<QWidget*>())
        if (w->isVisibleTo(panel.get()) && (w->focusPolicy() & Qt::TabFocus) &&
            w != panel->Child(Id::VfoADisplay) && !qobject_cast<CNumericEdit*>(w))
            focusable.push_back(IdOf(*panel, w));
    std::vector<ControlId> sortedStops = stops;
    std::sort(sortedStops.begin(), sortedStops.end());
    std::sort(focusable.begin(), focusable.end());
    EXPECT_EQ(sortedStops, focusable);
    EXPECT_EQ(std::count(stops.begin(), stops.end(), ControlId::None), 0);

    // The groups come one after the other, each whole, left to right across the face.
    const std::vector<std::vector<ControlId>> groups = {
        {Id::VfoBDisplay},
        {FilterButtonId(1), FilterButtonId(2), FilterButtonId(3), FilterButtonId(4),
         FilterButtonId(5), FilterButtonId(6), FilterButtonId(7), FilterButtonId(8),
         FilterButtonId(9), FilterButtonId(10), FilterButtonId(11), FilterButtonId(12),
         Id::MemoryStore, Id::MemoryRecall},
        {Id::ModeAM, Id::ModeLSB, Id::ModeUSB, Id::ModeCW, Id::ModeRTTY, Id::ModeSAM},
        {Id::TuningKnob, Id::StoreScratchPad, Id::KnobLock, Id::RecallScratchPad},
        {Id::Pbt, Id::Rit, Id::SwapVfos, Id::VfoAEqualsB, Id::ManualMode, Id::Mute, Id::PbtDrag,
         Id::RitDrag},
        {Id::AgcFast, Id::AgcMed, Id::AgcSlow, StepButtonId(1), StepButtonId(2), StepButtonId(3),
         StepButtonId(4), StepButtonId(5), StepButtonId(6)},
        {Id::VolumeSlider, Id::LineSlider},
        {Id::Band160Cw, Id::Band80Cw, Id::Band40Cw, Id::Band30, Id::Band20Cw, Id::Band17Cw,
         Id::Band15Cw, Id::Band12Cw, Id::Band10Cw, Id::BandMediumWave, Id::BandBottom},
        {Id::Band160Ssb, Id::Band80Ssb, Id::Band40Ssb, Id::Band20Ssb, Id::Band17Ssb, Id::Band15Ssb,
         Id::Band12Ssb, Id::Band10Ssb, Id::Band6Ssb, Id::Band6Fm},
        {Id::Band60, Id::Band49, Id::Band41, Id::Band31, Id::Band25, Id::Band22, Id::Band19,
         Id::Band16, Id::Band13, Id::Band11, Id::BandGeneral},
    };
    std::vector<ControlId> expected;
    for (const auto& g : groups)
        expected.insert(expected.end(), g.begin(), g.end());
    EXPECT_EQ(stops, expected);

    // Shift+Tab goes the same way back.
    std::vector<ControlId> back = Walk(false);
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, stops);
}

TEST_F(PanelKeyboard, MenuKeyOnTheFocusedControlOpensItsDialog) {
    const struct {
        const char* name;
        QWidget* control;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::function<bool(QWidget*)> isIt;
    } cases[] = {
        {"knob", panel->Child(Id::TuningKnob), Qt::Key_Menu, Qt::NoModifier,
         [this](QWidget* m) { return m == &panel->Steps().StepDialog(); }},
        {"knob", panel->Child(Id::TuningKnob), Qt::Key_F10, Qt::ShiftModifier,
         [this](QWidget* m) { return m == &panel->Steps().StepDialog(); }},
        {"filter button", panel->Child(FilterButtonId(3)), Qt::Key_Menu, Qt::NoModifier,
         [](QWidget* m) { return qobject_cast<CFilterDlg*>(m) != nullptr; }},
    };
    for (const auto& c : cases) {
        bool right = false;
        ModalScript close([&](QWidget* modal) {
            right = c.isIt(modal);
            qobject_cast<QDialog*>(modal)->reject();
        });
        close.Arm();
        c.control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(c.control, c.key, c.mods);
        EXPECT_EQ(close.Handled(), 1) << c.name;
        EXPECT_TRUE(right) << c.name;
    }
}

// The two dialogs are actions of the panel for the main window's menu: the step
// dialog, and the assignment of the filter button that had the focus.
TEST_F(PanelKeyboard, ItsDialogsAreActionsForAMenu) {
    auto* step = panel->findChild<QAction*>(QStringLiteral("PanelDialogStep"));
    auto* filter = panel->findChild<QAction*>(QStringLiteral("PanelDialogFilter"));
    ASSERT_NE(step, nullptr);
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(step->text().endsWith(QLatin1String("...")));
    EXPECT_TRUE(filter->text().endsWith(QLatin1String("...")));
    QWidget* modal = nullptr;
    int selection = -1;
    ModalScript close([&](QWidget* m) {
        modal = m;
        if (auto* dlg = qobject_cast<CFilterDlg*>(m))
            selection = dlg->m_Selection;
        qobject_cast<QDialog*>(m)->reject();
    });
    close.Arm();
    step->trigger();
    // The menu's action runs the dialog once the event loop takes it up.
    WaitForModals(close, 1);
    EXPECT_EQ(close.Handled(), 1);
    EXPECT_EQ(modal, &panel->Steps().StepDialog());
    // Button 5 holds filter 15 (the fixture's assignment).
    panel->Child(FilterButtonId(5))->setFocus(Qt::TabFocusReason);
    panel->Child(Id::ModeAM)->setFocus(Qt::TabFocusReason);
    panel->Child(FilterButtonId(5))->setFocus(Qt::TabFocusReason);
    close.Arm();
    filter->trigger();
    WaitForModals(close, 2);
    EXPECT_EQ(close.Handled(), 2);
    EXPECT_EQ(selection, 15);
}

TEST_F(PanelKeyboard, EveryControlSaysWhatItDoesAndItsKey) {
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        const bool control = (w->focusPolicy() & Qt::TabFocus) || qobject_cast<CScale*>(w) ||
                             qobject_cast<CMeter*>(w) || qobject_cast<CFilterControl*>(w);
        if (!w->isVisibleTo(panel.get()) || !control || qobject_cast<CNumericEdit*>(w))
            continue;
        EXPECT_FALSE(w->toolTip().trimmed().isEmpty())
            << w->metaObject()->className() << " " << int(IdOf(*panel, w)) << " "
            << w->accessibleName().toStdString();
    }
    const struct {
        ControlId id;
        const char* key;
    } keys[] = {{Id::ModeAM, "Alt+A"},         {Id::ModeUSB, "Alt+U"},
                {Id::ModeLSB, "Alt+L"},        {Id::ModeCW, "Alt+C"},
                {Id::Mute, "Alt+M"},           {Id::VolumeSlider, "Ctrl+Right"},
                {Id::TuningKnob, "Shift+F10"}, {FilterButtonId(1), "Shift+F10"}};
    for (const auto& k : keys)
        EXPECT_TRUE(panel->Child(k.id)->toolTip().contains(QLatin1String(k.key)))
            << int(k.id) << " " << panel->Child(k.id)->toolTip().toStdString();
    // A band button names its band.
    EXPECT_TRUE(panel->Child(Id::Band6Fm)->toolTip().contains(QLatin1String("2 m")));
}

// "no reply" stands out as "disconnected" does, and a station's name does not.
TEST_F(PanelKeyboard, AMissingReceiverIsSaidAsVisiblyWhateverTheCause) {
    auto* readout = qobject_cast<QLabel*>(panel->Child(Id::StationReadout));
    ASSERT_NE(readout, nullptr);
    panel->SetStationName(QStringLiteral("WWV"));
    const QColor name = readout->palette().color(QPalette::WindowText);
    const bool nameBold = readout->font().bold();
    std::vector<std::pair<QColor, bool>> looks;
    for (LinkStatus s : {LinkStatus::NoReply, LinkStatus::Disconnected}) {
        panel->ShowLinkStatus(s);
        looks.emplace_back(readout->palette().color(QPalette::WindowText), readout->font().bold());
        EXPECT_FALSE(readout->text().endsWith(QChar(0x2026))) << readout->text().toStdString();
        panel->ShowLinkStatus(LinkStatus::Answering);
    }
    EXPECT_EQ(looks[0], looks[1]);
    EXPECT_NE(looks[0], std::make_pair(name, nameBold));
    EXPECT_EQ(readout->palette().color(QPalette::WindowText), name);
}

}  // namespace
}  // namespace paneltest
