/*
 * Handles the choice of mode, filter and AGC and shows the result on the buttons, readouts and
 * filter graph. A mode press only submits a request; the readout and lights change when ShowMode
 * is called. Filter and AGC choices are shown at once and then requested if Request() allows it.
 * The filter paths share SetFilter, which updates the value and the graph, and differ in how they
 * light the buttons: by position or by the filter number held. The filter buttons are created in
 * the constructor, before settings can be applied to them.
 */
#include "ui/panel/CModeGroup.h"

#include <QLabel>
#include <QStringList>
#include <cstring>

#include "receiver/model/ReceiverState.h"
#include "receiver/protocol/FilterTable.h"
#include "services/settings/OperatingSettings.h"
#include "ui/panel/CSwlPanel.h"
#include "ui/widgets/CBiStateButton.h"
#include "ui/widgets/CFilterButton.h"
#include "ui/widgets/CFilterControl.h"

namespace {

using Id = ControlId;
using Group = CModeGroup;

// The table carries the mode's character code as an int, cast back here. SetModeButtons finds the
// mode rows by comparing their action with this function, so each mode row must use it.
void SelectModeRow(CModeGroup& g, int code) {
    g.SelectMode(static_cast<char>(code));
}
// SetAgcMode finds the AGC rows by this function, for their lights and for the readout's word.
void SelectAgcRow(CModeGroup& g, int agc) {
    g.SelectAgc(agc);
}
void SelectFilterRow(CModeGroup& g, int position) {
    g.SelectFilterButton(position);
}

// The mode buttons with the code each selects, the AGC buttons with theirs (the
// caption is also the AGC readout's word), and the twelve filter buttons, which are
// captioned with the filter they hold.
const CommandRow<CModeGroup> kControls[] = {
    {Id::ModeAM, "AM", {195, 110, 235, 127}, SelectModeRow, '0'},
    {Id::ModeLSB, "LSB", {195, 130, 235, 147}, SelectModeRow, '2'},
    {Id::ModeUSB, "USB", {195, 150, 235, 167}, SelectModeRow, '1'},
    {Id::ModeCW, "CW", {195, 170, 235, 187}, SelectModeRow, '3'},
    {Id::ModeRTTY, "RTTY", {195, 190, 235, 207}, SelectModeRow, '5'},
    {Id::ModeSAM, "SAM", {195, 210, 235, 227}, SelectModeRow, '6'},
    {Id::ModeFM, nullptr, {}, SelectModeRow, '4'},
    {Id::ManualMode, "ManMD", {365, 190, 405, 207}, [](Group& g, int) { g.ToggleManualMode(); }},
    {Id::RemoteNextMode, nullptr, {}, [](Group& g, int) { g.NextMode(); }},
    {Id::AgcFast, "Fast", {411, 170, 449, 187}, SelectAgcRow, '3'},
    {Id::AgcMed, "Med", {450, 170, 488, 187}, SelectAgcRow, '2'},
    {Id::AgcSlow, "Slow", {489, 170, 527, 187}, SelectAgcRow, '1'},
    {FilterButtonId(1), nullptr, {65, 150, 103, 167}, SelectFilterRow, 1},
    {FilterButtonId(2), nullptr, {104, 150, 142, 167}, SelectFilterRow, 2},
    {FilterButtonId(3), nullptr, {143, 150, 181, 167}, SelectFilterRow, 3},
    {FilterButtonId(4), nullptr, {65, 170, 103, 187}, SelectFilterRow, 4},
    {FilterButtonId(5), nullptr, {104, 170, 142, 187}, SelectFilterRow, 5},
    {FilterButtonId(6), nullptr, {143, 170, 181, 187}, SelectFilterRow, 6},
    {FilterButtonId(7), nullptr, {65, 190, 103, 207}, SelectFilterRow, 7},
    {FilterButtonId(8), nullptr, {104, 190, 142, 207}, SelectFilterRow, 8},
    {FilterButtonId(9), nullptr, {143, 190, 181, 207}, SelectFilterRow, 9},
    {FilterButtonId(10), nullptr, {65, 210, 103, 227}, SelectFilterRow, 10},
    {FilterButtonId(11), nullptr, {104, 210, 142, 227}, SelectFilterRow, 11},
    {FilterButtonId(12), nullptr, {143, 210, 181, 227}, SelectFilterRow, 12},
};

// A mode's readout name (its presets are the model's: tuning::ModePresetOf).
struct ModeInfo {
    // A character and not a number: CW is '3', not 3.
    char code;
    const char* name;
};
const ModeInfo kModes[] = {
    {'0', "AM"}, {'1', "USB"}, {'2', "LSB"}, {'3', "CW"}, {'4', "FM"}, {'5', "RTTY"}, {'6', "SAM"},
};

// Returns null for an unknown code, and the callers differ on it: ModeCodeToString falls back to
// "AM", SelectMode does nothing.
const ModeInfo* FindMode(char code) {
    for (const ModeInfo& m : kModes)
        if (m.code == code)
            return &m;
    return nullptr;
}

const QColor kYellow(255, 255, 0), kCyan(0, 255, 255);

}  // namespace

std::string FilterName(int n) {
    const radiolink::filter& row = radiolink::FilterRow(n);
    // The length is bounded by the field's size, so a name that fills it without a closing zero is
    // still read correctly.
    return std::string(row.text, strnlen(row.text, sizeof(row.text)));
}

CModeGroup::CModeGroup(CSwlPanel& panel) : CPanelGroup(panel) {
    AddButtons(kControls);
    // The mode column's captions in one size.
    QVector<CBiStateButton*> modes;
    for (ControlId id : {ControlId::ModeAM, ControlId::ModeLSB, ControlId::ModeUSB,
                         ControlId::ModeCW, ControlId::ModeRTTY, ControlId::ModeSAM})
        modes.push_back(m_Panel.Button(id));
    // The first button's font is the starting size for the whole column, so that button must
    // exist.
    if (modes.front())
        CBiStateButton::ShareCaptionSize(modes, modes.front()->font());
    CreateFilterButtons();
    const QFont& small = m_Panel.PanelOptions().m_SmallFont;
    // The texts given to the two readouts are placeholders until ShowMode and SetAgcMode are
    // called.
    m_ModeReadout = AddReadout(ControlId::ModeReadout, QStringLiteral("AM"),
                               Rect({167, 55, 200, 75}).adjusted(2, 2, -2, -2), small,
                               Qt::AlignLeft | Qt::AlignVCenter, kYellow, true);
    m_AgcReadout = AddReadout(ControlId::AgcReadout, QStringLiteral("fast"),
                              Rect({395, 18, 450, 35}).adjusted(2, 2, -2, -2), small,
                              Qt::AlignCenter, kCyan, true);
}

void CModeGroup::CreateFilterButtons() {
    QStringList filterNames;  // rows 1 ... 34 of the filter table
    // Row 0 is left out, so entry 0 of the list is filter 1.
    for (int n = 1; n < radiolink::kFilterRows; ++n)
        filterNames << QString::fromStdString(FilterName(n));
    for (int position = 1; position <= 12; ++position) {
        const ControlId id = FilterButtonId(position);
        auto* button = new CFilterButton(&m_Panel);
        button->setGeometry(Rect(FindRow(kControls, id)->rect));
        button->setFont(m_Panel.PanelOptions().m_SmallFont);
        button->SetFilterNames(filterNames);
        button->ProgramFilterButton(position);  // until the settings assign its filter
        // Two buttons may hold the same filter: the reader tells them apart by place.
        button->SetSpokenName(QStringLiteral("Filter %1, button ") + QString::number(position));
        // id and position are captured by value, because the loop's variables are gone by the time
        // a signal arrives.
        QObject::connect(button, &QAbstractButton::clicked, &m_Panel, [this, id] { Run(id); });
        // A reassignment sends the position and its new filter and leaves the filter in use alone.
        QObject::connect(button, &CFilterButton::reassigned, &m_Panel, [this, position](int n) {
            receiver::Request r;
            r.filterButton = receiver::FilterButton{position, n};
            Submit(r);
        });
        m_FilterButtons[position - 1] = button;
        m_Panel.Register(id, button);
    }
    m_FilterGraph = new CFilterControl(&m_Panel);
    m_FilterGraph->Create(Rect({65, 110, 181, 149}), &m_Panel, int(ControlId::FilterGraph));
    m_FilterGraph->SetFilterCount(radiolink::kFilterRows - 1);
    // The graph asks by filter number and knows no button, so this goes to SetFilterX, which
    // lights buttons by number.
    QObject::connect(m_FilterGraph, &CFilterControl::filterRequested, &m_Panel,
                     [this](int n) { SetFilterX(n); });
    m_Panel.Register(ControlId::FilterGraph, m_FilterGraph);
}

bool CModeGroup::Run(ControlId id) {
    return RunRow(kControls, *this, id);
}

QString CModeGroup::ModeCodeToString(char code) {
    const ModeInfo* mode = FindMode(code);
    return QString::fromLatin1(mode ? mode->name : "AM");
}

void CModeGroup::ShowMode(char code) {
    m_ModeReadout->setText(ModeCodeToString(code));
    // Must be set before SetModeButtons, which compares each row with it. FM has a row without a
    // caption or place, so the readout is what tells the operator of it.
    Values().m_VfoAMode = code;
    SetModeButtons();
}

void CModeGroup::SelectMode(char code) {
    // The receiver applies the mode's step and filter presets and shows the result.
    if (FindMode(code) && Request()) {
        receiver::Request r;
        r.chooseMode = code;
        Submit(r);
    }
}

void CModeGroup::SetModeButtons() {
    for (const auto& row : kControls)
        if (row.action == SelectModeRow)
            Light(row.id, row.arg == Values().m_VfoAMode);
}

void CModeGroup::NextMode() {
    // The steps run AM, LSB, USB, CW, FM and back to AM. RTTY and SAM have no entry, so from them
    // nothing happens.
    static const char kNext[][2] = {{'0', '2'}, {'2', '1'}, {'1', '3'}, {'3', '4'}, {'4', '0'}};
    for (const auto& step : kNext) {
        if (step[0] == Values().m_VfoAMode) {
            SelectMode(step[1]);
            return;
        }
    }
}

void CModeGroup::ToggleManualMode() {
    receiver::Request r;
    // Asks for the opposite of the receiver's present state; the button's light is left to
    // ShowManualMode.
    r.manualMode = State().g_manual_mode == 0;
    Submit(r);
}

void CModeGroup::ShowManualMode(bool on) {
    Light(ControlId::ManualMode, on);
}

// Sends nothing and lights no button; each caller adds what it needs.
void CModeGroup::SetFilter(int n) {
    Values().m_Filter = n;
    m_FilterGraph->SetFilterNumber(n);  // where its right-click steps start
    m_FilterGraph->SetBandwidth(radiolink::FilterBandwidth(n));
}

// position must be 1 to 12, as in the table; it is not checked. The light goes by position, so if
// buttons 2 and 5 both hold filter 8, pressing 5 lights only 5.
void CModeGroup::SelectFilterButton(int position) {
    CFilterButton* button = m_FilterButtons[position - 1];
    SetFilter(button->m_AssignedFilter);
    ClearFilter();
    button->SetSelected(1);
    RequestFilter();
}

// With a position outside 1 to 12 the filter is shown and no button is lit.
void CModeGroup::ShowFilterButton(int position, int n) {
    SetFilter(n);
    ClearFilter();
    if (position >= 1 && position <= 12)
        m_FilterButtons[position - 1]->SetSelected(1);
}

// For a filter chosen by number: every button that holds n lights, and none if no button holds it.
void CModeGroup::SetFilterX(int n) {
    SetFilter(n);
    CheckFilterHighlite(n);
    RequestFilter();
}

void CModeGroup::RequestFilter() {
    if (Request()) {
        receiver::Request r;
        // Takes the filter from Values(), so SetFilter must have run before.
        r.filter = Values().m_Filter;
        Submit(r);
    }
}

void CModeGroup::ClearFilter() {
    for (CFilterButton* b : m_FilterButtons)
        b->SetSelected(0);
}

void CModeGroup::CheckFilterHighlite(int n) {
    for (CFilterButton* b : m_FilterButtons)
        b->SetSelected(b->m_AssignedFilter == n ? 1 : 0);
}

void CModeGroup::ProgramFilterButton(int position, int filterNumber) {
    if (position >= 1 && position <= 12)
        m_FilterButtons[position - 1]->ProgramFilterButton(filterNumber);
}

int CModeGroup::AssignedFilter(int position) const {
    // 0 means there is no such button; the filters offered start at 1.
    if (position < 1 || position > 12)
        return 0;
    return m_FilterButtons[position - 1]->m_AssignedFilter;
}

// agc is a character code as in the table: '2' lights "Med" and puts that caption in the readout.
// A code that matches no row turns all three lights off and empties the readout.
void CModeGroup::SetAgcMode(int agc) {
    Values().m_Agc = agc;
    QString readout;
    for (const auto& row : kControls) {
        if (row.action != SelectAgcRow)
            continue;
        Light(row.id, row.arg == agc);
        if (row.arg == agc)
            readout = QString::fromLatin1(row.caption);
    }
    m_AgcReadout->setText(readout);
}

// The panel shows the choice at once, and keeps it even when Request() says no and nothing is
// sent.
void CModeGroup::SelectAgc(int agc) {
    SetAgcMode(agc);
    if (Request()) {
        receiver::Request r;
        r.agc = static_cast<char>(Values().m_Agc);
        Submit(r);
    }
    FocusToMain();
}

void CModeGroup::ApplySettings(const OperatingSettings& settings) {
    const int filter = settings.status.m_FilterNumber;
    SetFilter(filter);
    SetAgcMode(settings.status.AgcMode);
    // The array counts from 0 and the positions from 1. The buttons must have their filters before
    // CheckFilterHighlite compares them with the saved one. No request is submitted here.
    for (int i = 0; i < 12; ++i)
        ProgramFilterButton(i + 1, settings.preference.filterButtons[i]);
    CheckFilterHighlite(filter);
}
