/*
 * Puts the memory-file questions to the operator in modal Qt dialogs, built anew for each call,
 * which returns when the dialog closes. Both file choosers go through one helper and differ only
 * in the accept mode; the question and the message each run a QMessageBox. The parent is a
 * QPointer, so once that widget is gone the dialogs open without a parent.
 */
#include "memory/QtMemoryDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

QString RunFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& suffix,
                      const QString& filter) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    // ExistingFile accepts only a file that is there; AnyFile lets a new name be typed for saving.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    // Asks before an existing file is replaced (the dialog's default, kept explicit).
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    // The emptiness test guards constFirst below, which needs at least one entry.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QString QtMemoryDialogs::GetOpenFileName(const QString& defaultSuffix, const QString& filter) {
    return RunFileDialog(m_parent, QFileDialog::AcceptOpen, defaultSuffix, filter);
}

QString QtMemoryDialogs::GetSaveFileName(const QString& defaultSuffix, const QString& filter) {
    return RunFileDialog(m_parent, QFileDialog::AcceptSave, defaultSuffix, filter);
}

IMemoryDialogs::Answer QtMemoryDialogs::AskYesNoCancel(const QString& text) {
    QMessageBox box(QMessageBox::Question, QString(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, m_parent);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        // Escape and closing the box end here too, so neither is taken for No.
        default:
            return Answer::Cancel;
    }
}

void QtMemoryDialogs::ShowMessage(const QString& title, const QString& text, Icon icon) {
    const QMessageBox::Icon i = icon == Icon::Information ? QMessageBox::Information
                                : icon == Icon::Warning   ? QMessageBox::Warning
                                                          : QMessageBox::Critical;
    QMessageBox box(i, title, text, QMessageBox::Ok, m_parent);
    box.exec();
}
