/*
 * Lets a panel inside an MDI sub-window be raised, dragged and closed by way of that frame. A left
 * press records where the frame was gripped, moves follow the pointer and a release ends the drag.
 * event() keeps an event filter on the current frame, so that its close box ends in HideFrame().
 */
#include "ui/windows/CPanelWindow.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>

CPanelWindow::CPanelWindow(QWidget* parent) : QWidget(parent) {}

QWidget* CPanelWindow::Frame() const {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        return sub;
    }
    return const_cast<CPanelWindow*>(this);
}

void CPanelWindow::HideFrame() {
    Frame()->hide();
    emit hidden();
}

void CPanelWindow::mousePressEvent(QMouseEvent* event) {
    QWidget* frame = Frame();
    frame->raise();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea()) {
        sub->mdiArea()->setActiveSubWindow(sub);
    }
    if (event->button() == Qt::LeftButton && frame != this) {
        m_Dragging = true;
        // Pressed at global (500,300) with the frame at (40,60), the offset is (460,240); a move
        // to (510,300) then puts the frame at (50,60).
        m_DragOffset = event->globalPosition().toPoint() - frame->pos();
    }
    OnBackgroundPress();
    event->accept();
}

void CPanelWindow::mouseMoveEvent(QMouseEvent* event) {
    if (m_Dragging && (event->buttons() & Qt::LeftButton)) {
        Frame()->move(event->globalPosition().toPoint() - m_DragOffset);
    }
    event->accept();
}

void CPanelWindow::mouseReleaseEvent(QMouseEvent* event) {
    m_Dragging = false;
    event->accept();
}

bool CPanelWindow::event(QEvent* e) {
    if (e->type() == QEvent::ParentChange) {
        if (m_WatchedFrame) {
            m_WatchedFrame->removeEventFilter(this);
        }
        m_WatchedFrame = qobject_cast<QMdiSubWindow*>(parentWidget());  // null if not framed
        if (m_WatchedFrame) {
            m_WatchedFrame->installEventFilter(this);
        }
    }
    return QWidget::event(e);
}

bool CPanelWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_WatchedFrame && e->type() == QEvent::Close) {
        // The close box hides the panel; it is never destroyed before the main window.
        e->ignore();
        HideFrame();
        // True keeps the event from the sub-window's own handler, while ignore() makes close()
        // take it as refused.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}
