// The windows as a screen reader walks them: every control that does something has a
// name and the role of what it is, readouts and the meter say their values, lit
// buttons are checked, and the value controls can be stepped through the
// accessibility interfaces.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <functional>
#include <memory>

#include "receiver/model/ReceiverState.h"
#include "services/memory/CMemoryDocument.h"
#include "services/settings/HamBands.h"
#include "ui/memory/CEditStationDialog.h"
#include "ui/memory/CStationWnd.h"
#include "ui/panel/CModeGroup.h"
#include "ui/panel/CSwlPanel.h"
#include "ui/panel/CTuneSel.h"
#include "ui/panel/PanelControlIds.h"
#include "ui/sweep/CSweepPanel.h"
#include "ui/sweep/CSweepWnd.h"
#include "ui/widgets/AccessibleTree.h"
#include "ui/widgets/CBiStateButton.h"
#include "ui/widgets/CFilterDlg.h"
#include "ui/widgets/CSlider.h"
#include "ui/widgets/WidgetAccessibility.h"
#include "ui/windows/CAboutDlg.h"
#include "ui/windows/CExitDlg.h"
#include "ui/windows/CHelpWindow.h"
#include "ui/windows/CLookupCallWnd.h"
#include "ui/windows/CMonitorBar.h"
#include "ui/windows/CTransOps.h"
#include "ui/windows/CWorldTime.h"

namespace {

// The application object is made by the test main.
QApplication& App() {
    // The cast holds only if the test main made a QApplication; a plain QCoreApplication, or none,
    // would make this undefined.
    return *static_cast<QApplication*>(QCoreApplication::instance());
}

// A snapshot of one accessible object. Name, value and role are those at the time of the walk,
// while iface answers with the current state. Qt owns the interface and drops it with its widget,
// so a Node must not be used after its window is gone.
struct Node {
    QAccessibleInterface* iface;
    QString name, value;
    QAccessible::Role role;
};

// Goes depth first, a parent before its children. An invisible object is left out together with
// everything below it, so a window has to be shown before it is walked or the checks would pass on
// an empty list.
void Walk(QAccessibleInterface* iface, std::vector<Node>& out) {
    if (!iface || !iface->isValid())
        return;
    if (iface->state().invisible)
        return;
    out.push_back(
        Node{iface, wtest::SpokenName(iface), iface->text(QAccessible::Value), iface->role()});
    for (int i = 0; i < iface->childCount(); ++i)
        Walk(iface->child(i), out);
}

std::vector<Node> Tree(QWidget& w) {
    std::vector<Node> out;
    Walk(QAccessible::queryAccessibleInterface(&w), out);
    return out;
}

// Gives the first match in walk order, or null. The pointer leads into the vector passed in, so
// that vector has to outlive it; a temporary will do only where the result is just compared with
// null.
const Node* Find(const std::vector<Node>& nodes, const QString& name) {
    for (const Node& n : nodes)
        if (n.name == name)
            return &n;
    return nullptr;
}

// Controls one works with must say what they are.
std::vector<QString> Unnamed(const std::vector<Node>& nodes) {
    std::vector<QString> out;
    for (const Node& n : nodes) {
        // Only roles that are operated or that report a reading are checked; static texts and
        // containers may go without a name.
        switch (n.role) {
            case QAccessible::Button:
            case QAccessible::CheckBox:
            case QAccessible::RadioButton:
            case QAccessible::Slider:
            case QAccessible::Dial:
            case QAccessible::SpinBox:
            case QAccessible::ComboBox:
            case QAccessible::EditableText:
            case QAccessible::List:
            case QAccessible::ProgressBar:
                // A name of blanks counts as missing. Since there is no name to report, the role
                // number and the value are given to help find the control.
                if (n.name.trimmed().isEmpty())
                    out.push_back(QStringLiteral("role %1, value \"%2\"")
                                      .arg(static_cast<int>(n.role))
                                      .arg(n.value));
                break;
            default:
                break;
        }
    }
    return out;
}

class Accessibility : public ::testing::Test {
  protected:
    void SetUp() override { App(); }
};

TEST_F(Accessibility, FrontPanelSaysWhatEachControlIsAndShows) {
    ReceiverState state;
    HamBandTable bands{};
    CSwlPanel panel(state, bands, CSwlPanel::Options{}, nullptr);
    panel.show();
    panel.ShowFrequency(15.0);
    panel.ShowMode('1');  // USB
    panel.ShowSignal(2304 + 256, 3000);
    const auto nodes = Tree(panel);
    const auto unnamed = Unnamed(nodes);
    EXPECT_TRUE(unnamed.empty()) << unnamed.size() << " unnamed, first: "
                                 << (unnamed.empty() ? "" : unnamed.front().toStdString());

    const Node* vfoA = Find(nodes, QStringLiteral("VFO A frequency"));
    ASSERT_NE(vfoA, nullptr);
    EXPECT_EQ(vfoA->value, QStringLiteral("15.000000 MHz"));
    // The same frequency is offered as spoken text and, through the value interface, as a plain
    // number in MHz.
    ASSERT_NE(vfoA->iface->valueInterface(), nullptr);
    EXPECT_DOUBLE_EQ(vfoA->iface->valueInterface()->currentValue().toDouble(), 15.0);
    ASSERT_NE(Find(nodes, QStringLiteral("VFO B frequency")), nullptr);

    const Node* meter = Find(nodes, QStringLiteral("Signal strength"));
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->role, QAccessible::ProgressBar);
    // 2304 is S9 and the 256 levels above it are 6 dB. The reading follows the first argument of
    // ShowSignal; 3000 would have read about 16 dB over.
    EXPECT_EQ(meter->value, QStringLiteral("S9 +6 dB"));

    const Node* usb = Find(nodes, QStringLiteral("USB"));
    const Node* am = Find(nodes, QStringLiteral("AM"));
    ASSERT_NE(usb, nullptr);
    ASSERT_NE(am, nullptr);
    EXPECT_EQ(usb->role, QAccessible::Button);
    // A mode button has to be checkable as well as checked, or a reader could not say that it is
    // lit. AM is looked at too, to see that only the chosen mode reports it.
    EXPECT_TRUE(usb->iface->state().checkable);
    EXPECT_TRUE(usb->iface->state().checked);
    EXPECT_FALSE(am->iface->state().checked);

    struct Value {
        const char* name;
        QAccessible::Role role;
    } values[] = {{"Tuning knob", QAccessible::Dial},
                  {"Volume", QAccessible::Slider},
                  {"Line level", QAccessible::Slider},
                  {"Dial", QAccessible::Slider}};
    for (const Value& v : values) {
        const Node* n = Find(nodes, QString::fromLatin1(v.name));
        ASSERT_NE(n, nullptr) << v.name;
        EXPECT_EQ(n->role, v.role) << v.name;
        // Without a value interface a reader could name the control but neither read nor change
        // its setting as a number.
        EXPECT_NE(n->iface->valueInterface(), nullptr) << v.name;
    }
    // The knob and sliders can be reached from the keyboard.
    for (const char* name : {"Tuning knob", "Volume", "Line level"}) {
        // The loop above has already asserted that these three names exist, so the result is used
        // without a null check.
        const Node* n = Find(nodes, QString::fromLatin1(name));
        EXPECT_TRUE(n->iface->state().focusable) << name;
    }
}

// What the reader says of the panel's values: the band buttons in their column's
// words, the knob by the frequency it tunes, readouts within the receiver's range
// and rounded as shown, the signal in S units.
TEST_F(Accessibility, PanelValuesSpeakInTheOperatorsUnits) {
    ReceiverState state;
    HamBandTable bands = BuiltInHamBands();
    CSwlPanel panel(state, bands, CSwlPanel::Options{}, nullptr);
    panel.show();
    panel.ShowFrequency(9.405);
    panel.ShowStep(1000.0);
    panel.ShowSignal(2645, 2645);
    const auto nodes = Tree(panel);
    for (const char* name : {"160 m CW", "160 m SSB", "30 m CW", "49 m broadcast", "2 m", "6 m SSB",
                             "Medium wave", "General coverage"})
        EXPECT_NE(Find(nodes, QString::fromLatin1(name)), nullptr) << name;
    // Filter buttons holding the same filter go by their place.
    panel.Modes().ProgramFilterButton(9, 25);
    panel.Modes().ProgramFilterButton(10, 25);
    // The tree is walked again because the names in the first one were taken before the filter
    // buttons were programmed.
    const auto again = Tree(panel);
    const QString caption = panel.Button(FilterButtonId(9))->text();
    // Both buttons hold the same filter and so have the same caption; the place number is all that
    // tells them apart by ear.
    EXPECT_NE(Find(again, QStringLiteral("Filter %1, button 9").arg(caption)), nullptr);
    EXPECT_NE(Find(again, QStringLiteral("Filter %1, button 10").arg(caption)), nullptr);

    const Node* knob = Find(nodes, QStringLiteral("Tuning knob"));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->value, QStringLiteral("9.405000 MHz, step 1.0 kHz"));
    EXPECT_DOUBLE_EQ(knob->iface->valueInterface()->currentValue().toDouble(), 9.405);

    const Node* vfoA = Find(nodes, QStringLiteral("VFO A frequency"));
    ASSERT_NE(vfoA, nullptr);
    QAccessibleValueInterface* v = vfoA->iface->valueInterface();
    EXPECT_EQ(vfoA->value, QStringLiteral("9.405000 MHz"));
    // Compared as text, since a comparison of doubles allows a small error and would miss a long
    // binary tail that a reader would speak digit by digit.
    EXPECT_EQ(v->currentValue().toString(), QStringLiteral("9.405"));
    EXPECT_DOUBLE_EQ(v->minimumValue().toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(v->maximumValue().toDouble(), 148.0);

    const Node* meter = Find(nodes, QStringLiteral("Signal strength"));
    ASSERT_NE(meter, nullptr);
    // 2645 is 341 levels above S9, and 341 * 6 / 256 is 7.99 dB. The 8 shows that the figure is
    // rounded; cutting it off would give 7.
    EXPECT_EQ(meter->value, QStringLiteral("S9 +8 dB"));
    const double s = meter->iface->valueInterface()->currentValue().toDouble();
    // The exact quotient is 10.33; the interface gives it to one decimal. The value goes on past 9
    // for signals over S9, so the maximum checked next has to leave room for that.
    EXPECT_DOUBLE_EQ(s, 10.3);  // 2645 / 256 S units
    EXPECT_LE(s, meter->iface->valueInterface()->maximumValue().toDouble());
}

// Lists and fields of the other windows go by their labels, not by what they show.
TEST_F(Accessibility, ListsAndFieldsAreNamedByTheirLabels) {
    sweep::SweepData data;
    CSweepPanel sweepPanel(data, [] { return 9.5; });
    CTransOps settings;
    CLookupCallWnd lookup;
    CMonitorBar monitor;
    struct Expect {
        QWidget* window;
        const char* name;
        QAccessible::Role role;
    } expects[] = {
        {&sweepPanel, "Format", QAccessible::ComboBox},
        {&sweepPanel, "Style", QAccessible::ComboBox},
        {&sweepPanel, "Filter", QAccessible::ComboBox},
        {&sweepPanel, "Range", QAccessible::ComboBox},
        {&sweepPanel, "Center Frequency", QAccessible::ComboBox},
        {&sweepPanel, "Spectrum plot", QAccessible::Chart},
        {&settings, "Mute Radio On Exit?", QAccessible::ComboBox},
        {&lookup, "Call Sign", QAccessible::EditableText},
        {&lookup, "Lookup result", QAccessible::EditableText},
        {&monitor, "To Radio", QAccessible::List},
        {&monitor, "From Radio", QAccessible::List},
    };
    for (const Expect& e : expects) {
        e.window->show();
        bool found = false;
        // Name and role must match on the same node. Find would stop at the first node with the
        // name, which may be the label itself and not the field it belongs to.
        for (const Node& n : Tree(*e.window))
            found = found || (n.name == QLatin1String(e.name) && n.role == e.role);
        EXPECT_TRUE(found) << e.name;
    }
    // The manual centre field, shown with "Manual Setting", has its own name.
    sweepPanel.CenterEdit()->show();
    // The tree is a temporary, which is fine here because the pointer is only compared with null.
    EXPECT_NE(Find(Tree(sweepPanel), QStringLiteral("Manual center frequency (MHz)")), nullptr);
    // The plot tells its range and, after a sweep, its strongest signals.
    const auto sweepNodes = Tree(sweepPanel);
    const Node* plot = Find(sweepNodes, QStringLiteral("Spectrum plot"));
    ASSERT_NE(plot, nullptr);
    EXPECT_TRUE(plot->iface->text(QAccessible::Description).endsWith("not swept yet"));
    // The panel was built on this data, so filling it in stands for a finished sweep. Five points
    // make one step of 5000 Hz: index 100 is 20 steps or 0.1 MHz above 9.4, index 250 is 0.25 MHz
    // above it, and 300 points reach 9.7.
    data.hasWindow = true;
    data.m_SweepStartFreq = 9.4;
    data.m_SweepStepFreq = 5000;
    data.g_pix = 5;
    data.fullindex = 300;
    data.Sarray.fill(300);
    data.Sarray[100] = 2304 + 512;  // 9.500 MHz
    data.Sarray[250] = 2304;        // 9.650 MHz
    // The description is made when asked for, so the interface found before the data changed gives
    // the new text. Third comes the background of 300, which reads S1; its points are all equal,
    // and the first of them, at 9.4 MHz, is named.
    EXPECT_EQ(plot->iface->text(QAccessible::Description),
              QStringLiteral("9.400000 to 9.700000 MHz; strongest 9.500000 MHz S9 +12 dB, "
                             "9.650000 MHz S9, 9.400000 MHz S1"));
}

TEST_F(Accessibility, ValueControlsStepThroughTheirInterfaces) {
    CSlider slider;
    slider.Create(QRect(0, 0, 20, 115), nullptr, 360, 0);
    slider.setAccessibleName(QStringLiteral("Volume"));
    slider.SetSliderLimits(0, 10);
    slider.SetSliderPos(4);
    // Connected after the limits and the position are set, so the count below covers only the
    // changes made through the accessibility interfaces.
    QSignalSpy changed(&slider, &CSlider::settingChanged);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&slider);
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->actionInterface(), nullptr);
    iface->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(slider.GetSetting(), 5);
    // An out-of-range value is cut to the limit of 10, not refused, and the signal reports the
    // setting reached and not the 99 asked for.
    iface->valueInterface()->setCurrentValue(99);  // held at the top
    EXPECT_EQ(slider.GetSetting(), 10);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.last().at(1).toInt(), 10);
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("10"));

    CBiStateButton button(QStringLiteral("&Mute"));
    QSignalSpy clicked(&button, &QPushButton::clicked);
    QAccessibleInterface* b = QAccessible::queryAccessibleInterface(&button);
    // The ampersand only marks the shortcut letter and must not reach the spoken name.
    EXPECT_EQ(b->text(QAccessible::Name), QStringLiteral("Mute"));
    EXPECT_FALSE(b->state().checked);
    button.SetSelected(1);
    EXPECT_TRUE(b->state().checked);
    // Lit reads as a toggle button pressed in.
    EXPECT_TRUE(b->state().pressed);
    button.SetSelected(0);
    EXPECT_FALSE(b->state().pressed);
    button.SetSelected(1);
    b->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Exactly one click after three calls of SetSelected shows that lighting the button from code
    // does not count as pressing it, while the accessible press action does.
    EXPECT_EQ(clicked.count(), 1);
}

// A readout or a status text reads as a static text named by what it is and what it
// shows, even when blank.
TEST_F(Accessibility, ReadoutsAndTheStatusTextSayWhatTheyShow) {
    QLabel station;
    QLineEdit status;
    // The second widget is a line edit, which would normally report itself as editable text; with
    // a spoken caption it has to read as static text, like the label.
    status.setReadOnly(true);
    status.setAccessibleName(QStringLiteral("Receiver status"));
    widgets::SetSpokenCaption(&station, QStringLiteral("Station"));
    widgets::SetSpokenCaption(&status, QStringLiteral("Receiver status"));
    const struct {
        QWidget* w;
        // Label and line edit have no common setText, so each case brings its own setter and one
        // loop can check both.
        std::function<void(const QString&)> set;
        const char* blank;
        const char* shown;
    } cases[] = {
        {&station, [&](const QString& t) { station.setText(t); }, "Station",
         "Station: Radio Australia"},
        {&status, [&](const QString& t) { status.setText(t); }, "Receiver status",
         "Receiver status: Radio Australia"},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.w);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::StaticText) << c.blank;
        c.set(QString());
        // With nothing to show, the caption stands alone, without a colon or a trailing blank.
        EXPECT_EQ(iface->text(QAccessible::Name), QLatin1String(c.blank));
        // The double blank checks that runs of white space are joined to one before they are
        // spoken.
        c.set(QStringLiteral("Radio  Australia"));
        EXPECT_EQ(iface->text(QAccessible::Name), QLatin1String(c.shown));
    }
    // A name cut to the readout's width is read whole.
    station.setText(QStringLiteral("Radio Aus..."));
    // An explicit accessible name takes the place of the shortened text on the label, and the
    // caption still goes in front of it.
    station.setAccessibleName(QStringLiteral("Radio Australia"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&station)->text(QAccessible::Name),
              QStringLiteral("Station: Radio Australia"));
    // The memory list says a station in words, not in columns.
    CStation s;
    s.m_Name = "Radio Kashmir";
    s.m_Frequency = 9.595;
    s.m_Mode = "AM";
    s.m_Country = "India";
    EXPECT_EQ(CStationWnd::SpokenStation(s), QStringLiteral("Radio Kashmir, 9.595 MHz, AM, India"));
    // An empty field is left out together with its comma, and the frequency drops trailing zeros,
    // so 15.0 is said as "15 MHz" and not with a row of zeros.
    s.m_Country.clear();
    s.m_Frequency = 15.0;
    EXPECT_EQ(CStationWnd::SpokenStation(s), QStringLiteral("Radio Kashmir, 15 MHz, AM"));
}

TEST_F(Accessibility, MemoryWindowAndDialogsNameTheirControls) {
    // Answers as an operator who cancels everything: no file name, Cancel to questions and no
    // message shown. The test then cannot touch a file or stop at a modal dialog.
    class NoDialogs : public IMemoryDialogs {
      public:
        QString GetOpenFileName(const QString&, const QString&) override { return {}; }
        QString GetSaveFileName(const QString&, const QString&) override { return {}; }
        Answer AskYesNoCancel(const QString&) override { return Answer::Cancel; }
        void ShowMessage(const QString&, const QString&, Icon) override {}
    };
    // Declared before the window that is built on it, so it is destroyed after that window.
    CMemoryDocument doc(std::make_unique<NoDialogs>());
    CStationWnd memory(doc, 1, 0);
    CEditStationDialog sheet;
    CWorldTime worldTime;
    CTransOps settings;
    for (QWidget* w : std::initializer_list<QWidget*>{&memory, &sheet, &worldTime, &settings}) {
        w->show();
        const auto unnamed = Unnamed(Tree(*w));
        EXPECT_TRUE(unnamed.empty())
            << w->metaObject()->className() << ": " << unnamed.size()
            << " unnamed, first: " << (unnamed.empty() ? "" : unnamed.front().toStdString());
    }
    const auto nodes = Tree(memory);
    ASSERT_NE(Find(nodes, QStringLiteral("Stations")), nullptr);
    bool searchNamed = false;
    // The role is checked as well as the name, so a label reading "Find:" does not pass for the
    // search field.
    for (const Node& n : nodes)
        searchNamed = searchNamed ||
                      (n.role == QAccessible::EditableText && n.name == QStringLiteral("Find:"));
    EXPECT_TRUE(searchNamed);
}

// Every window walked as the reader's bridge walks it: no control without a name, no
// two sibling controls with one name.
TEST_F(Accessibility, EveryWindowNamesEachControlOnce) {
    class NoDialogs : public IMemoryDialogs {
      public:
        QString GetOpenFileName(const QString&, const QString&) override { return {}; }
        QString GetSaveFileName(const QString&, const QString&) override { return {}; }
        Answer AskYesNoCancel(const QString&) override { return Answer::Cancel; }
        void ShowMessage(const QString&, const QString&, Icon) override {}
    };
    ReceiverState state;
    HamBandTable bands = BuiltInHamBands();
    CSwlPanel panel(state, bands, CSwlPanel::Options{}, nullptr);
    panel.ToOstrel(true);
    CMemoryDocument doc(std::make_unique<NoDialogs>());
    CStationWnd memory(doc, 1, 0);
    CEditStationDialog sheet;
    CWorldTime worldTime;
    CTransOps settings;
    CTuneSel steps;
    CFilterDlg filters;
    filters.SetFilterNames({QStringLiteral("6000"), QStringLiteral("2400")});
    filters.OnInitDialog();
    CAboutDlg about;
    CExitDlg exitDlg;
    CLookupCallWnd lookup;
    CMonitorBar monitor;
    sweep::SweepData data;
    CSweepPanel sweepPanel(data, [] { return 9.5; });
    CHelpWindow help;
    // The windows are built once and walked one after another, each from its own root, so a name
    // has to be unique among siblings and not across windows.
    for (QWidget* w : std::initializer_list<QWidget*>{&panel, &memory, &sheet, &worldTime,
                                                      &settings, &steps, &filters, &about, &exitDlg,
                                                      &lookup, &monitor, &sweepPanel, &help}) {
        w->show();
        // Events left over from showing the window are handled first, so the walk meets it as an
        // operator would.
        QApplication::processEvents();
        const auto problems = wtest::AccessibilityProblems(*w);
        EXPECT_TRUE(problems.empty()) << w->metaObject()->className() << ":\n"
                                      << [&] {
                                             // The message is put together only when the
                                             // expectation fails, and lists every problem of the
                                             // window, so one run is enough to see them all.
                                             QString all;
                                             for (const QString& p : problems)
                                                 all += p + QLatin1Char('\n');
                                             return all.toStdString();
                                         }();
        // Hidden again so that only the window being walked is on the screen.
        w->hide();
    }
}

}  // namespace
