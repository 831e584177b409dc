/*
 * Brackets the base button's own left-button handling with two signals, one before the press is
 * passed on and one after the release, while other buttons just pass through.
 */
#include "ui/widgets/CPHButton.h"

#include <QMouseEvent>

CPHButton::CPHButton(QWidget* parent) : CBiStateButton(parent) {}

CPHButton::CPHButton(const QString& caption, QWidget* parent) : CBiStateButton(caption, parent) {}

void CPHButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit holdStarted();
    CBiStateButton::mousePressEvent(event);
}

void CPHButton::mouseReleaseEvent(QMouseEvent* event) {
    CBiStateButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit holdEnded();
}
