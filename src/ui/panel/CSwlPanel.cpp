// The shell of the front panel: geometry, the control groups, painting, dragging by
// the free face, focus, hiding on close, the typed-digit shortcut and the change
// notification.
#include "ui/panel/CSwlPanel.h"

#include <QMetaMethod>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "receiver/model/ReceiverState.h"
#include "services/settings/OperatingSettings.h"
#include "ui/panel/CBandGroup.h"
#include "ui/panel/CEntryGroup.h"
#include "ui/panel/CModeGroup.h"
#include "ui/panel/COffsetGroup.h"
#include "ui/panel/CStepGroup.h"
#include "ui/panel/PanelFrame.h"
#include "ui/panel/PanelKeyboard.h"
#include "ui/widgets/ArialFont.h"
#include "ui/widgets/CBiStateButton.h"
#include "ui/widgets/CEncoder.h"
#include "ui/widgets/CFreqDisplay.h"

namespace {

const QColor kPanelGrey(192, 192, 192);

// Conversion toward zero to a 16-bit integer, as the layout arithmetic expects.
int Trunc16(double v) {
    if (!(v == v))
        return 0;
    return static_cast<int16_t>(std::trunc(std::clamp(v, -32768.0, 32767.0)));
}

// The sunken two-pixel frame drawn around black display areas; r is the inner area.
void DrawSunkenFrame(QPainter& p, const QRect& r) {
    const int l = r.left(), t = r.top(), rt = r.right() + 1, b = r.bottom() + 1;
    auto hline = [&p](int x1, int x2, int y, const QColor& c) {
        p.fillRect(QRect(QPoint(x1, y), QPoint(x2 - 1, y)), c);
    };
    auto vline = [&p](int x, int y1, int y2, const QColor& c) {
        p.fillRect(QRect(QPoint(x, y1), QPoint(x, y2 - 1)), c);
    };
    // outer ring, 2 pixels out
    hline(l - 2, rt + 2, t - 2, QColor(128, 128, 128));
    vline(l - 2, t - 2, b + 2, QColor(128, 128, 128));
    hline(l - 2, rt + 2, b + 1, Qt::white);
    vline(rt + 1, t - 2, b + 2, Qt::white);
    // inner ring, 1 pixel out
    hline(l - 1, rt + 1, t - 1, QColor(63, 63, 63));
    vline(l - 1, t - 1, b + 1, QColor(63, 63, 63));
    hline(l - 1, rt + 1, b, kPanelGrey);
    vline(rt, t - 1, b + 1, kPanelGrey);
}

// The controls the hand cursor shows over: the ones that are dragged.
const ControlId kDraggedControls[] = {
    ControlId::FilterGraph, ControlId::DialScale, ControlId::VolumeSlider, ControlId::LineSlider,
    ControlId::RitDrag,     ControlId::PbtDrag,   ControlId::XitDrag,
};

}  // namespace

CSwlPanel::Options::Options()
    : m_FreqFont(widgets::ArialFont(48)),
      m_MiniFont(widgets::ArialFont(25)),
      m_TimeFont(widgets::ArialFont(17, QFont::Normal)),
      m_SmallFont(widgets::ArialFont(14, QFont::Normal)),
      m_TinyFont(widgets::ArialFont(14)),
      m_MicroFont(widgets::ArialFont(12, QFont::Bold)) {}

CSwlPanel::CSwlPanel(const ReceiverState& state, HamBandTable& hamBands, const Options& options,
                     SubmitFunction submit, QWidget* parent)
    : QWidget(parent),
      CPanelView(*this),
      m_Options(options),
      m_State(state),
      m_HamBands(hamBands),
      m_Submit(std::move(submit)) {
    setWindowTitle(QStringLiteral("Radio Window"));
    setFont(m_Options.m_SmallFont);
    setFocusPolicy(Qt::ClickFocus);
    m_Values.m_VfoAFreq = 15.0;
    resize(DesignClientSize());
    // The order is the order of the face's layers where controls touch: the AGC
    // readout lies over the VFO A readout's top row, the XIT readout over the step
    // readout's corner. The offsets need the passband graphic of the modes.
    m_Entry = std::make_unique<CEntryGroup>(*this);
    m_Modes = std::make_unique<CModeGroup>(*this);
    m_Steps = std::make_unique<CStepGroup>(*this);
    m_Bands = std::make_unique<CBandGroup>(*this);
    m_Offsets = std::make_unique<COffsetGroup>(*this);
    m_Frame = new PanelFrame(*this);
    SetHandCursors();
    panelkeys::ApplyKeyboardAndTips(*this);
}

CSwlPanel::~CSwlPanel() = default;

QRect CSwlPanel::crecta(int x1, int y1, int x2, int y2) const {
    const double sx = m_Options.scx, sy = m_Options.scy;
    const int left = Trunc16(sx * (x1 - lx)), top = Trunc16(sy * y1);
    const int right = Trunc16(sx * (x2 - lx)), bottom = Trunc16(sy * y2);
    // Right and bottom are exclusive edges, as in the design table.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QSize CSwlPanel::DesignClientSize() const {
    const double sx = m_Options.scx, sy = m_Options.scy;
    return QSize(Trunc16(659 * sx), Trunc16(350 * sy) - Trunc16(100 * sy));
}

// ---- settings ----------------------------------------------------------------------

void CSwlPanel::ApplyWindowSettings(Options& options, const OperatingSettings& settings) {
    options.scx = static_cast<float>(settings.windows.scx);
    options.scy = static_cast<float>(settings.windows.scy);
    options.g_frscale = settings.status.g_frscale != 0;
}

void CSwlPanel::SetBandDefinitions(std::vector<ScaleBand> bands) {
    m_Entry->SetBandDefinitions(std::move(bands));
}

// ---- commands, children, notification -----------------------------------------------

std::vector<CPanelGroup*> CSwlPanel::Groups() const {
    return {m_Modes.get(), m_Steps.get(), m_Bands.get(), m_Offsets.get(), m_Entry.get()};
}

bool CSwlPanel::OnCommand(ControlId id) {
    for (CPanelGroup* group : Groups())
        if (group->Run(id))
            return true;
    return false;
}

void CSwlPanel::Register(ControlId id, QWidget* widget) {
    m_Children[id] = widget;
}

QWidget* CSwlPanel::Child(ControlId id) const {
    auto it = m_Children.find(id);
    return it == m_Children.end() ? nullptr : it->second;
}

CBiStateButton* CSwlPanel::Button(ControlId id) const {
    return qobject_cast<CBiStateButton*>(Child(id));
}

QString CSwlPanel::ReadoutText(ControlId id) const {
    if (auto* label = qobject_cast<QLabel*>(Child(id)))
        return label->text();
    return QString();
}

void CSwlPanel::SetHandCursors() {
    const QCursor hand = CEncoder::HandCursor(m_Options.g_QUOR);  // "IDC_HAND" or "IDC_HAND2"
    for (ControlId id : kDraggedControls)
        if (QWidget* w = Child(id))
            w->setCursor(hand);
}

void CSwlPanel::ChangeNotifyParent() {
    if (NotificationsEnabled())
        emit changed();
}

bool CSwlPanel::BeginRequest() {
    if (!NotificationsEnabled())
        return false;
    emit changed();
    return true;
}

bool CSwlPanel::Submit(receiver::Request request) {
    request.origin = receiver::Origin::Panel;
    return m_Submit && m_Submit(request);
}

void CSwlPanel::SetFocusToParent() {
    if (isSignalConnected(QMetaMethod::fromSignal(&CSwlPanel::focusToMainRequested))) {
        emit focusToMainRequested();
        return;
    }
    QWidget* top = window();
    if (top && top != this)
        top->setFocus(Qt::OtherFocusReason);
}

// ---- the face ---------------------------------------------------------------------------

void CSwlPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kPanelGrey);
    const QRect display = crecta(48, 5, 552, 77);
    p.fillRect(display, Qt::black);
    DrawSunkenFrame(p, display);
    p.setFont(m_Options.m_SmallFont);
    p.setPen(kPanelGrey);
    // Centred on their boxes; a caption wider than its box may run over the black
    // display area around it rather than lose its ends.
    p.drawText(crecta(395, 5, 450, 20), Qt::AlignCenter | Qt::TextDontClip, QStringLiteral("Agc"));
    p.drawText(crecta(450, 5, 500, 20), Qt::AlignCenter | Qt::TextDontClip,
               QStringLiteral("Step Tune"));
}

void CSwlPanel::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() == 1 && text[0].unicode() < 128 &&
        (text[0].isDigit() || text[0] == QLatin1Char('.'))) {
        for (int i = 0; i < std::max(1, event->count()); ++i)
            StartFrequencyEntry(text[0]);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CSwlPanel::closeEvent(QCloseEvent* event) {
    // Closing only hides the panel; the main window's view menu shows it again.
    event->ignore();
    hide();
}

bool CSwlPanel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // The readouts let the mouse through to the face (which drags the panel), so the
        // face shows their tooltips (a station name cut to the readout's width).
        auto* help = static_cast<QHelpEvent*>(event);
        for (const auto& [id, child] : m_Children) {
            auto* label = qobject_cast<QLabel*>(child);
            if (label && label->isVisible() && !label->toolTip().isEmpty() &&
                label->geometry().contains(help->pos())) {
                QToolTip::showText(help->globalPos(), label->toolTip(), this, label->geometry());
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::WindowActivate) {
        // A click on a frequency readout of the inactive program opens its entry
        // before the activation arrives; that entry keeps the keyboard.
        const bool entryOpen =
            m_Entry && (m_Entry->MainDisplay()->IsEditing() || m_Entry->VfoBDisplay()->IsEditing());
        if (!entryOpen)
            SetFocusToParent();
    }
    return QWidget::event(event);
}
