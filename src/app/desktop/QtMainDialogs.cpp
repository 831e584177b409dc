/*
 * Shows the main window's messages and questions as modal boxes over the parent widget; each call
 * returns only after the operator has closed the dialog.
 */
#include "app/desktop/QtMainDialogs.h"

#include <QMessageBox>

#include "ui/windows/CAboutDlg.h"
#include "ui/windows/CExitDlg.h"

void QtMainDialogs::ShowPortError(const QString& text) {
    // The messages were written with CR LF line breaks; a Qt label wants plain LF.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox::warning(m_parent, ApplicationTitle(), shown, QMessageBox::Ok);
}

void QtMainDialogs::ShowError(const QString& text) {
    QMessageBox::critical(m_parent, ApplicationTitle(), text, QMessageBox::Ok);
}

IMainDialogs::Answer QtMainDialogs::AskMuteOnExit() {
    const auto button = QMessageBox::question(
        m_parent, QStringLiteral("Exit"), QStringLiteral(" Mute Receiver Audio on Exit ?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    switch (button) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        // Escape or closing the box arrives here as well, since Qt takes Cancel as the box's
        // escape button.
        default:
            return Answer::Cancel;
    }
}

std::optional<QString> QtMainDialogs::AskExitPassword() {
    CExitDlg dialog(m_parent);
    if (dialog.exec() != QDialog::Accepted) {
        // No value means the operator backed out; an accepted but empty password would still come
        // back as a value, so a caller can tell the two apart.
        return std::nullopt;
    }
    return dialog.Password();
}

void QtMainDialogs::ShowAbout() {
    CAboutDlg dialog(m_parent);
    dialog.exec();
}
