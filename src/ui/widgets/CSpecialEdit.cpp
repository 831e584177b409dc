/*
 * Moves the focus to the parent before emitting entered, then still passes Enter to QLineEdit, so
 * its own Return handling runs last.
 */
#include "ui/widgets/CSpecialEdit.h"

#include <QKeyEvent>

CSpecialEdit::CSpecialEdit(QWidget* parent, int id) : QLineEdit(parent), m_nID(id) {}

void CSpecialEdit::SetFocusToParent() {
    if (QWidget* parent = parentWidget())
        parent->setFocus(Qt::OtherFocusReason);
}

void CSpecialEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        SetFocusToParent();
        emit entered(m_nID);
    }
    QLineEdit::keyPressEvent(event);
}
