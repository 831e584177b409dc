/*
 * Gives the control groups their common way to the panel: values, receiver state, requests and
 * focus are forwarded to the one CSwlPanel, so the groups share a single set of values. It also
 * builds their buttons and labels as children of the panel, which owns them. Widgets registered
 * under an id can be found again through the panel, which is how Light reaches a button.
 */
#include "ui/panel/CPanelGroup.h"

#include <QLabel>
#include <QPalette>

#include "ui/panel/CSwlPanel.h"
#include "ui/widgets/CBiStateButton.h"

namespace {
const QColor kPanelGrey(192, 192, 192);
}  // namespace

PanelValues& CPanelGroup::Values() {
    return m_Panel.EditValues();
}

const PanelValues& CPanelGroup::Values() const {
    return m_Panel.EditValues();
}

const ReceiverState& CPanelGroup::State() const {
    return m_Panel.State();
}

bool CPanelGroup::Submit(const receiver::Request& request) {
    return m_Panel.Submit(request);
}

void CPanelGroup::Notify() {
    m_Panel.ChangeNotifyParent();
}

bool CPanelGroup::Request() {
    return m_Panel.BeginRequest();
}

// Reads the frequency from Values(), so the new one must be stored there before the call.
void CPanelGroup::RequestFrequency() {
    if (Request()) {
        receiver::Request r;
        r.vfoAFreq = Values().m_VfoAFreq;
        Submit(r);
    }
}

void CPanelGroup::FocusToMain() {
    m_Panel.SetFocusToParent();
}

QRect CPanelGroup::Rect(const DesignRect& r) const {
    return m_Panel.crecta(r.x1, r.y1, r.x2, r.y2);
}

CBiStateButton* CPanelGroup::AddButton(ControlId id, const char* caption, const DesignRect& r) {
    auto* button = new CBiStateButton(QString::fromLatin1(caption), &m_Panel);
    button->setGeometry(Rect(r));
    button->setFont(m_Panel.PanelOptions().m_SmallFont);
    // Run is virtual, so the click reaches the derived group's own table. The lambda holds this
    // group, which must outlive the button's clicks.
    QObject::connect(button, &QAbstractButton::clicked, &m_Panel, [this, id] { Run(id); });
    CSwlPanel* panel = &m_Panel;
    // Goes through the panel's command dispatch and not this group's Run, because AuxClear belongs
    // to the offset group whichever group made the button.
    QObject::connect(button, &CBiStateButton::rightClicked, &m_Panel,
                     [panel] { panel->OnCommand(ControlId::AuxClear); });
    m_Panel.Register(id, button);
    return button;
}

QLabel* CPanelGroup::AddReadout(ControlId id, const QString& text, const QRect& rect,
                                const QFont& font, Qt::Alignment align, const QColor& color,
                                bool blackBackground) {
    QLabel* label = AddCaption(text, rect, font, align, color, blackBackground);
    m_Panel.Register(id, label);
    return label;
}

QLabel* CPanelGroup::AddCaption(const QString& text, const QRect& rect, const QFont& font,
                                Qt::Alignment align, const QColor& color, bool blackBackground) {
    auto* label = new QLabel(text, &m_Panel);
    label->setGeometry(rect);
    label->setFont(font);
    label->setAlignment(align);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Window, blackBackground ? QColor(Qt::black) : kPanelGrey);
    label->setPalette(pal);
    // Without the fill a label does not paint its Window colour, so captions on the grey face let
    // the panel show through.
    label->setAutoFillBackground(blackBackground);
    // Labels are part of the face: a press on them drags the panel like the background.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

void CPanelGroup::Light(ControlId id, bool on) {
    // Some commands have no button on the panel; the lookup then gives null and nothing is lit.
    if (CBiStateButton* b = m_Panel.Button(id))
        b->SetSelected(on ? 1 : 0);
}
