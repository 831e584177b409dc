/*
 * Asks for a password and leaves checking it to the caller: OK accepts whatever was typed, Cancel
 * rejects, and Password() hands over the text afterwards.
 */
#include "ui/windows/CExitDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/widgets/ControlLooks.h"
#include "ui/widgets/DialogUnits.h"

CExitDlg::CExitDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Exit Password"));
    setFont(dlu::DialogFont());
    setFixedSize(dlu::X(143), dlu::Y(61));
    auto* prompt = new QLabel(QStringLiteral("Password required for termination."), this);
    prompt->setGeometry(dlu::Rect(10, 7, 125, 9));
    m_Password = new QLineEdit(this);
    m_Password->setObjectName(QStringLiteral("ExitPassword"));
    m_Password->setAccessibleName(QStringLiteral("Password"));
    m_Password->setEchoMode(QLineEdit::Password);
    // The field never offers its text to other programs.
    m_Password->setContextMenuPolicy(Qt::NoContextMenu);
    m_Password->setGeometry(dlu::Rect(10, 20, 123, 12));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(dlu::Rect(20, 40, 45, 14));
    // Enter in the password field presses this button.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(dlu::Rect(78, 40, 45, 14));
    widgets::OrderDialogButtons(ok, cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The field takes the focus so that typing can start at once.
    m_Password->setFocus();
}

// Gives the text as typed, empty if there is none. It is still there after Cancel, so the dialog's
// result has to be looked at first.
QString CExitDlg::Password() const {
    return m_Password->text();
}
