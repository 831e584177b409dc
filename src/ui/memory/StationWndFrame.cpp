/*
 * Lets a panel be dragged by its background and turns closing its sub-window into hiding. One
 * event filter sits on the panel from construction; a second follows whichever QMdiSubWindow
 * becomes its parent. Presses also raise the window and give the focus to the keys widget.
 */
#include "ui/memory/StationWndFrame.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QWidget>

StationWndFrame::StationWndFrame(QWidget& panel, QWidget& keys)
    : QObject(&panel), m_Panel(panel), m_Keys(keys) {
    panel.installEventFilter(this);
}

QWidget* StationWndFrame::Window() const {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_Panel.parentWidget()))
        return sub;
    return &m_Panel;
}

void StationWndFrame::Press(QMouseEvent* event) {
    // A press on the free background takes the panel to the top and starts a drag.
    QWidget* frame = Window();
    frame->raise();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    m_Keys.setFocus();
    // A panel without a sub-window is raised but never dragged.
    if (event->button() == Qt::LeftButton && frame != &m_Panel) {
        m_Dragging = true;
        // Keeps the grabbed point under the pointer: a press at (500, 300) on a window at (100,
        // 80) stores (400, 220), so moving to (510, 300) puts the window at (110, 80).
        m_DragOffset = event->globalPosition().toPoint() - frame->pos();
    }
}

void StationWndFrame::WatchSubWindow() {
    // The old sub-window must lose the filter, or its events would still arrive here.
    if (m_SubWindow)
        m_SubWindow->removeEventFilter(this);
    m_SubWindow = qobject_cast<QMdiSubWindow*>(m_Panel.parentWidget());
    if (m_SubWindow)
        m_SubWindow->installEventFilter(this);
}

bool StationWndFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_Panel) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                Press(static_cast<QMouseEvent*>(event));
                break;
            case QEvent::MouseMove:
                if (m_Dragging && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton))
                    Window()->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() -
                                   m_DragOffset);
                break;
            case QEvent::MouseButtonRelease:
                m_Dragging = false;
                break;
            case QEvent::ParentChange:
                // Parenting can come after construction, so the sub-window is looked up again at
                // each change.
                WatchSubWindow();
                return false;
            default:
                return false;
        }
        // The background's presses, moves and releases are the frame's alone.
        event->accept();
        return true;
    }
    if (watched == m_SubWindow && event->type() == QEvent::Close) {
        // Ignoring the close and hiding instead keeps the panel and its state for the next
        // showing.
        event->ignore();
        m_SubWindow->hide();
        return true;
    }
    // A press on the caption or frame brings the panel up with the list ready for keys.
    if (watched == m_SubWindow && event->type() == QEvent::MouseButtonPress) {
        m_SubWindow->raise();
        m_Keys.setFocus();
    }
    return false;
}
