/*
 * Repeats a notification while the left button is held, using two timers in turn. The press
 * notifies and starts the first timer, its timeout hands over to the repeat timer, and the release
 * stops both. Pointer moves only switch m_bInside, which the timeouts check, so the timers keep
 * running while the pointer is away.
 */
#include "ui/widgets/CRepButton.h"

#include <QMouseEvent>

CRepButton::CRepButton(QWidget* parent, int id) : QPushButton(parent), m_nID(id) {
    Init();
}

CRepButton::CRepButton(const QString& caption, int id, QWidget* parent)
    : QPushButton(caption, parent), m_nID(id) {
    Init();
}

CRepButton::~CRepButton() {
    m_FirstTimer.stop();
    m_RepeatTimer.stop();
}

void CRepButton::Init() {
    setAutoDefault(false);
    m_FirstTimer.setTimerType(Qt::PreciseTimer);
    m_RepeatTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_FirstTimer, &QTimer::timeout, this, &CRepButton::OnFirstTimer);
    connect(&m_RepeatTimer, &QTimer::timeout, this, &CRepButton::OnRepeatTimer);
}

void CRepButton::Notify() {
    emit repeated(m_nID, 3);
}

void CRepButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_bInside = 1;
        Notify();
        // A press can arrive while an earlier repeat is still running; stopping it makes the full
        // first delay apply again.
        m_RepeatTimer.stop();
        m_FirstTimer.start(kFirstDelayMs);
    }
    QPushButton::mousePressEvent(event);
}

void CRepButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click is a second press.
    mousePressEvent(event);
}

void CRepButton::mouseMoveEvent(QMouseEvent* event) {
    // Not passed on: the button stays down while the pointer is away.
    m_bInside = rect().contains(event->position().toPoint()) ? 1 : 0;
}

void CRepButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_FirstTimer.stop();
        m_RepeatTimer.stop();
        if (QWidget* parent = parentWidget())
            parent->setFocus(Qt::OtherFocusReason);
    }
    QPushButton::mouseReleaseEvent(event);
}

void CRepButton::OnFirstTimer() {
    // The first timer is not single-shot, so with the pointer away it fires again every 200 ms and
    // starts the repeat once the pointer is back.
    if (m_bInside != 1)
        return;
    m_FirstTimer.stop();
    m_RepeatTimer.start(kRepeatDelayMs);
    Notify();
}

void CRepButton::OnRepeatTimer() {
    if (m_bInside != 1)
        return;
    Notify();
}
