#pragma once
// What every control group of the front panel shares: its place in the panel, the
// panel's values, the receiver state it reads, the requests it hands the receiver,
// and the rows its buttons are laid out and wired from.
#include <QColor>
#include <QRect>
#include <QString>
#include <cstddef>

#include "receiver/model/IFrontPanel.h"
#include "receiver/model/PanelValues.h"
#include "ui/panel/PanelControlIds.h"

struct ReceiverState;
class CSwlPanel;
class CBiStateButton;
class QFont;
class QLabel;

// A rectangle in the panel's design units: left, top, right and bottom, the right and
// bottom edges exclusive. The panel scales it (CSwlPanel::crecta).
struct DesignRect {
    int x1, y1, x2, y2;
};

// One control of a group: its id, the caption and place of its button (no caption: a
// control without a two-state button of its own, such as a remote key, a readout's
// entry or a button drawn differently) and what it does, with the value it selects
// (a mode code, a band register, a preset number ...; 0 when there is none).
template <class Group>
struct CommandRow {
    ControlId id;
    const char* caption;
    DesignRect rect;
    void (*action)(Group& group, int arg);
    int arg = 0;
};

// The row of a table with the given id, or null.
template <class Row, std::size_t N>
const Row* FindRow(const Row (&rows)[N], ControlId id) {
    for (const Row& row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

class CPanelGroup {
  public:
    virtual ~CPanelGroup() = default;
    // Runs the command with the given id when it is one of this group's.
    virtual bool Run(ControlId id) = 0;
    CSwlPanel& Panel() { return m_Panel; }

  protected:
    explicit CPanelGroup(CSwlPanel& panel) : m_Panel(panel) {}

    PanelValues& Values();
    const PanelValues& Values() const;
    const ReceiverState& State() const;
    // One request of the operator's to the receiver (origin panel).
    bool Submit(const receiver::Request& request);
    // changed() for a control of the panel's own (when enabled).
    void Notify();
    // Whether an operator's request goes to the receiver now (see CSwlPanel::BeginRequest).
    bool Request();
    // VFO A's frequency as the panel now shows it, asked of the receiver.
    void RequestFrequency();
    void FocusToMain();
    QRect Rect(const DesignRect& r) const;

    // A two-state button of the panel's face: a click runs the group's command of that
    // id, a right click clears the offset AUX names.
    CBiStateButton* AddButton(ControlId id, const char* caption, const DesignRect& r);
    // The buttons of a table's rows that have a caption, except the one with the id
    // except (a button that only some set-ups show).
    template <class Group, std::size_t N>
    void AddButtons(const CommandRow<Group> (&rows)[N], ControlId except = ControlId::None);
    // A text readout: black display areas, or captions on the grey face.
    QLabel* AddReadout(ControlId id, const QString& text, const QRect& rect, const QFont& font,
                       Qt::Alignment align, const QColor& color, bool blackBackground);
    // The same without an id: a caption nobody changes.
    QLabel* AddCaption(const QString& text, const QRect& rect, const QFont& font,
                       Qt::Alignment align, const QColor& color, bool blackBackground);
    void Light(ControlId id, bool on);

    // Runs the row's action when the id is in the table.
    template <class Group, std::size_t N>
    static bool RunRow(const CommandRow<Group> (&rows)[N], Group& group, ControlId id) {
        const CommandRow<Group>* row = FindRow(rows, id);
        if (!row)
            return false;
        row->action(group, row->arg);
        return true;
    }

    CSwlPanel& m_Panel;
};

template <class Group, std::size_t N>
void CPanelGroup::AddButtons(const CommandRow<Group> (&rows)[N], ControlId except) {
    for (const CommandRow<Group>& row : rows)
        if (row.caption && row.id != except)
            AddButton(row.id, row.caption, row.rect);
}
