/*
 * Builds the mode, filter and AGC controls from static tables and turns a control id into a change
 * of the shared panel values. Run looks the id up in those tables and hands over to a Select
 * method, which stores the value, updates lights and readouts and notifies. The Show and Set
 * methods update values and display without notifying, so ApplySettings can use them at start-up.
 * The filter buttons hold assigned filter numbers, so a mode's filter preset names a button
 * position and reaches the filter through that button.
 */
#include "panel/CModeGroup.h"

#include <QLabel>
#include <QStringList>
#include <cstring>

#include "link/FilterTable.h"
#include "model/ReceiverState.h"
#include "panel/CStepGroup.h"
#include "panel/CSwlPanel.h"
#include "settings/OperatingSettings.h"
#include "widgets/CBiStateButton.h"
#include "widgets/CFilterButton.h"
#include "widgets/CFilterControl.h"

namespace {

// A mode: its button, its code and the presets it brings along (the step in Hz and
// the filter button position; FM has no filter preset, SAM takes AM's filter).
struct ModeRow {
    // The presets are member pointers, read from the receiver state when the mode is selected, so
    // a preset changed at run time counts from the next selection.
    ControlId id;
    const char* caption;  // null: no button on this layout
    DesignRect rect;
    char code;
    int16_t ReceiverState::*step;
    int16_t ReceiverState::*filterPosition;
};
const ModeRow kModes[] = {
    {ControlId::ModeAM,
     "AM",
     {195, 110, 235, 127},
     '0',
     &ReceiverState::amstep,
     &ReceiverState::amfilter},
    {ControlId::ModeLSB,
     "LSB",
     {195, 130, 235, 147},
     '2',
     &ReceiverState::ssbstep,
     &ReceiverState::ssbfilter},
    {ControlId::ModeUSB,
     "USB",
     {195, 150, 235, 167},
     '1',
     &ReceiverState::ssbstep,
     &ReceiverState::ssbfilter},
    {ControlId::ModeCW,
     "CW",
     {195, 170, 235, 187},
     '3',
     &ReceiverState::cwstep,
     &ReceiverState::cwfilter},
    {ControlId::ModeRTTY,
     "RTTY",
     {195, 190, 235, 207},
     '5',
     &ReceiverState::rttystep,
     &ReceiverState::rttyfilter},
    {ControlId::ModeSAM,
     "SAM",
     {195, 210, 235, 227},
     '6',
     &ReceiverState::samstep,
     &ReceiverState::amfilter},
    {ControlId::ModeFM, nullptr, {}, '4', &ReceiverState::fmstep, nullptr},
};

// Codes and readout names.
struct ModeName {
    char code;
    const char* name;
};
// AM has no row because ModeCodeToString falls back to it.
const ModeName kModeNames[] = {{'1', "USB"}, {'2', "LSB"},  {'3', "CW"},
                               {'4', "FM"},  {'5', "RTTY"}, {'6', "SAM"}};

// The AGC buttons: the code they select and the readout's word for it.
struct AgcRow {
    // The codes are characters held in an int: Fast is '3', which is 51, not the number 3.
    ControlId id;
    const char* caption;
    DesignRect rect;
    int agc;
    const char* readout;
};
const AgcRow kAgc[] = {
    {ControlId::AgcFast, "Fast", {411, 170, 449, 187}, '3', "Fast"},
    {ControlId::AgcMed, "Med", {450, 170, 488, 187}, '2', "Med"},
    {ControlId::AgcSlow, "Slow", {489, 170, 527, 187}, '1', "Slow"},
};

const CommandRow<CModeGroup> kCommands[] = {
    {ControlId::ManualMode,
     "ManMD",
     {365, 190, 405, 207},
     [](CModeGroup& g) { g.ToggleManualMode(); }},
    {ControlId::RemoteNextMode, nullptr, {}, [](CModeGroup& g) { g.NextMode(); }},
};

const QColor kYellow(255, 255, 0), kCyan(0, 255, 255);

}  // namespace

// The length is bounded by the size of the text field, so a name that fills it without a
// terminating zero is still read correctly.
std::string FilterName(int n) {
    const radiolink::filter& row = radiolink::FilterRow(n);
    return std::string(row.text, strnlen(row.text, sizeof(row.text)));
}

CModeGroup::CModeGroup(CSwlPanel& panel) : CPanelGroup(panel) {
    AddButtons(kModes);
    AddButtons(kCommands);
    CreateFilterButtons();
    AddButtons(kAgc);
    const QFont& small = m_Panel.PanelOptions().m_SmallFont;
    m_ModeReadout = AddReadout(ControlId::ModeReadout, QStringLiteral("AM"),
                               Rect({167, 55, 200, 75}).adjusted(2, 2, -2, -2), small,
                               Qt::AlignLeft | Qt::AlignVCenter, kYellow, true);
    m_AgcReadout = AddReadout(ControlId::AgcReadout, QStringLiteral("fast"),
                              Rect({395, 18, 450, 35}).adjusted(2, 2, -2, -2), small,
                              Qt::AlignCenter, kCyan, true);
}

void CModeGroup::CreateFilterButtons() {
    // Numbered row by row, three to a row.
    static const int kColumns[3][2] = {{65, 103}, {104, 142}, {143, 181}};
    QStringList filterNames;  // rows 1 ... 34 of the filter table
    for (int n = 1; n < radiolink::kFilterRows; ++n)
        filterNames << QString::fromStdString(FilterName(n));
    // For example i = 4 gives row 1, column 1 and position 5, with the design rectangle 104, 170,
    // 142, 187.
    for (int i = 0; i < 12; ++i) {
        const int row = i / 3, col = i % 3;
        const int position = i + 1;
        auto* button = new CFilterButton(&m_Panel);
        button->setGeometry(
            Rect({kColumns[col][0], 150 + 20 * row, kColumns[col][1], 167 + 20 * row}));
        button->setFont(m_Panel.PanelOptions().m_SmallFont);
        button->SetFilterNames(filterNames);
        // Until ApplySettings assigns the saved numbers, each button holds the filter equal to its
        // position.
        button->ProgramFilterButton(position);
        // The position is captured by value because the click comes long after the loop has ended.
        // The panel is the context object, so the connection lasts as long as the panel and this
        // group must still exist whenever a click can arrive.
        QObject::connect(button, &QAbstractButton::clicked, &m_Panel,
                         [this, position] { SelectFilterButton(position); });
        m_FilterButtons[i] = button;
        m_Panel.Register(FilterButtonId(position), button);
    }
    m_FilterGraph = new CFilterControl(&m_Panel);
    m_FilterGraph->Create(Rect({65, 110, 181, 149}), &m_Panel, int(ControlId::FilterGraph));
    m_FilterGraph->SetFilterCount(radiolink::kFilterRows - 1);
    QObject::connect(m_FilterGraph, &CFilterControl::filterRequested, &m_Panel,
                     [this](int n) { SetFilterX(n); });
    m_Panel.Register(ControlId::FilterGraph, m_FilterGraph);
}

bool CModeGroup::Run(ControlId id) {
    if (const ModeRow* mode = FindRow(kModes, id)) {
        SelectMode(mode->code);
        return true;
    }
    if (const AgcRow* agc = FindRow(kAgc, id)) {
        SelectAgc(agc->agc);
        return true;
    }
    if (RunRow(kCommands, *this, id))
        return true;
    // Relies on the twelve filter ids being consecutive: Filter1 + 4 gives position 5. An id
    // outside the range is refused with false, as not belonging to this group.
    const int position = int(id) - int(ControlId::Filter1) + 1;
    if (position >= 1 && position <= 12) {
        SelectFilterButton(position);
        return true;
    }
    return false;
}

QString CModeGroup::ModeCodeToString(char code) {
    for (const ModeName& m : kModeNames)
        if (m.code == code)
            return QString::fromLatin1(m.name);
    return QStringLiteral("AM");
}

void CModeGroup::ShowMode(char code) {
    m_ModeReadout->setText(ModeCodeToString(code));
    Values().m_VfoAMode = code;
    SetModeButtons();
}

// An unknown code changes nothing. Otherwise the mode is shown first, and manual mode stops there,
// keeping step and filter.
void CModeGroup::SelectMode(char code) {
    const ModeRow* mode = nullptr;
    for (const ModeRow& row : kModes)
        if (row.code == code)
            mode = &row;
    if (!mode)
        return;
    ShowMode(code);
    if (Values().m_ManualMode) {
        Notify();
        return;
    }
    m_Panel.Steps().RoundToStep(State().*mode->step);
    // A position outside 1 to 12, including the 0 used for a mode without a preset, leaves the
    // current filter alone. Otherwise SelectFilterButton also sends the notification, after mode
    // and step are already in place.
    const int position = mode->filterPosition ? State().*mode->filterPosition : 0;
    if (position >= 1 && position <= 12)
        SelectFilterButton(position);
}

void CModeGroup::SetModeButtons() {
    for (const ModeRow& row : kModes)
        Light(row.id, row.code == Values().m_VfoAMode);
}

// Cycles AM, LSB, USB, CW, FM and back to AM. RTTY and SAM are not in the cycle, so from them the
// call does nothing.
void CModeGroup::NextMode() {
    static const char kNext[][2] = {{'0', '2'}, {'2', '1'}, {'1', '3'}, {'3', '4'}, {'4', '0'}};
    for (const auto& step : kNext) {
        if (step[0] == Values().m_VfoAMode) {
            SelectMode(step[1]);
            return;
        }
    }
}

// Sends no notification; the flag takes effect at the next SelectMode.
void CModeGroup::ToggleManualMode() {
    Values().m_ManualMode = Values().m_ManualMode ? 0 : 1;
    Light(ControlId::ManualMode, Values().m_ManualMode != 0);
}

// Leaves the button lights and the notification to the caller, since a button press and a filter
// number light the buttons differently.
void CModeGroup::SetFilter(int n) {
    Values().m_Filter = n;
    m_FilterGraph->SetFilterNumber(n);  // where its right-click steps start
    m_FilterGraph->SetBandwidth(radiolink::FilterBandwidth(n));
}

// The position must be 1 to 12, as it indexes the array unchecked. Only the chosen button is lit,
// even if another holds the same filter number.
void CModeGroup::SelectFilterButton(int position) {
    CFilterButton* button = m_FilterButtons[position - 1];
    SetFilter(button->m_AssignedFilter);
    ClearFilter();
    button->SetSelected(1);
    Notify();
}

void CModeGroup::SetFilterX(int n) {
    SetFilter(n);
    CheckFilterHighlite(n);
    Notify();
}

void CModeGroup::ClearFilter() {
    for (CFilterButton* b : m_FilterButtons)
        b->SetSelected(0);
}

// Compares by number, so two buttons assigned the same filter both light, and none does if n is
// assigned nowhere.
void CModeGroup::CheckFilterHighlite(int n) {
    for (CFilterButton* b : m_FilterButtons)
        b->SetSelected(b->m_AssignedFilter == n ? 1 : 0);
}

// Changes the assignment only: the current filter and the lights stay until a later selection or
// highlight check.
void CModeGroup::ProgramFilterButton(int position, int filterNumber) {
    if (position >= 1 && position <= 12)
        m_FilterButtons[position - 1]->ProgramFilterButton(filterNumber);
}

int CModeGroup::AssignedFilter(int position) const {
    if (position < 1 || position > 12)
        return 0;
    return m_FilterButtons[position - 1]->m_AssignedFilter;
}

// A code without a row, such as the number 3 instead of '3', is still stored, but darkens all
// three buttons and empties the readout.
void CModeGroup::SetAgcMode(int agc) {
    Values().m_Agc = agc;
    const AgcRow* lit = nullptr;
    for (const AgcRow& row : kAgc) {
        Light(row.id, row.agc == agc);
        if (row.agc == agc)
            lit = &row;
    }
    m_AgcReadout->setText(lit ? QString::fromLatin1(lit->readout) : QString());
}

void CModeGroup::SelectAgc(int agc) {
    SetAgcMode(agc);
    Notify();
    FocusToMain();
}

void CModeGroup::ApplySettings(const OperatingSettings& settings) {
    const int filter = settings.status.m_FilterNumber;
    SetFilter(filter);
    SetAgcMode(settings.status.AgcMode);
    for (int i = 0; i < 12; ++i)
        ProgramFilterButton(i + 1, settings.preference.filterButtons[i]);
    // Must follow the loop above, because the highlight compares against the numbers just assigned
    // to the buttons.
    CheckFilterHighlite(filter);
}
