/*
 * Filters the panel's events to turn a left press into a window drag, and its sub-window's events
 * to turn closing into hiding. Press records where the pointer and the window were, Move shifts
 * the window by the pointer's travel since then, and the release ends the drag. WatchSubWindow
 * shifts the second filter to the new holder when the panel changes parent.
 */
#include "ui/panel/PanelFrame.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>

#include "ui/panel/CSwlPanel.h"

PanelFrame::PanelFrame(CSwlPanel& panel) : QObject(&panel), m_Panel(panel) {
    panel.installEventFilter(this);
}

QWidget* PanelFrame::DragTarget() const {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_Panel.parentWidget()))
        return sub;
    return m_Panel.isWindow() ? &m_Panel : nullptr;
}

bool PanelFrame::Press(QMouseEvent* event) {
    if (QWidget* frame = DragTarget())
        frame->raise();
    m_Panel.SetFocusToParent();
    // Other buttons, and a panel with nothing to drag, return false so that the panel still
    // handles the press itself.
    if (event->button() == Qt::LeftButton && DragTarget()) {
        m_Dragging = true;
        m_DragStartGlobal = event->globalPosition().toPoint();
        m_DragStartPos = DragTarget()->pos();
        event->accept();
        return true;
    }
    return false;
}

bool PanelFrame::Move(QMouseEvent* event) {
    QWidget* frame = DragTarget();
    // The held button is checked as well, so a release that never arrived here does not leave the
    // window following the pointer.
    if (m_Dragging && frame && (event->buttons() & Qt::LeftButton)) {
        // Global positions do not shift with the moving window. A window at 100, 50 pressed at
        // 300, 200 goes to 110, 45 when the pointer reaches 310, 195.
        frame->move(m_DragStartPos + (event->globalPosition().toPoint() - m_DragStartGlobal));
        event->accept();
        return true;
    }
    return false;
}

void PanelFrame::WatchSubWindow() {
    if (m_SubWindow)
        m_SubWindow->removeEventFilter(this);
    m_SubWindow = qobject_cast<QMdiSubWindow*>(m_Panel.parentWidget());
    if (m_SubWindow)
        m_SubWindow->installEventFilter(this);
}

bool PanelFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_Panel) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                return Press(static_cast<QMouseEvent*>(event));
            case QEvent::MouseMove:
                return Move(static_cast<QMouseEvent*>(event));
            case QEvent::MouseButtonRelease:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                    m_Dragging = false;
                return false;
            case QEvent::ParentChange:
                WatchSubWindow();
                return false;
            default:
                return false;
        }
    }
    if (watched == m_SubWindow && event->type() == QEvent::Close) {
        // Closing only hides the panel; the main window's view menu shows it again.
        event->ignore();
        m_SubWindow->hide();
        // True keeps the sub-window's own close handling from running after the hide.
        return true;
    }
    return false;
}
