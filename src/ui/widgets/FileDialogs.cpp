#include "ui/widgets/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

namespace widgets {

namespace {

// The type a name alone gives, or none (the database's catch-all for unknown bytes).
QMimeType TypeByName(const QFileInfo& info) {
    static const QMimeDatabase database;
    const QList<QMimeType> types = database.mimeTypesForFileName(info.fileName());
    return types.isEmpty() ? QMimeType() : types.constFirst();
}

}  // namespace

QString SuffixOfFilter(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)[ )]"));
    const QRegularExpressionMatch m = pattern.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

QIcon CNameOnlyIconProvider::icon(const QFileInfo& info) const {
    // isDir() and isRoot() come from the listing's stat(); nothing here opens the file.
    if (info.isRoot())
        return QFileIconProvider::icon(QAbstractFileIconProvider::Drive);
    if (info.isDir())
        return QFileIconProvider::icon(QAbstractFileIconProvider::Folder);
    const QIcon plain = QFileIconProvider::icon(QAbstractFileIconProvider::File);
    const QMimeType type = TypeByName(info);
    if (!type.isValid())
        return plain;
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), plain));
}

QString CNameOnlyIconProvider::type(const QFileInfo& info) const {
    if (info.isRoot())
        return QStringLiteral("Drive");
    if (info.isDir())
        return QStringLiteral("Folder");
    const QMimeType type = TypeByName(info);
    if (type.isValid() && !type.comment().isEmpty())
        return type.comment();
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("File") : suffix + QStringLiteral(" File");
}

void PrepareFileDialog(QFileDialog& dialog) {
    // One provider for all dialogs: it keeps no state, and a dialog's listing may still
    // ask it from its own thread while the dialog goes away.
    static CNameOnlyIconProvider provider;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setIconProvider(&provider);
}

QString AskFilePath(QWidget* parent, FileDialogPurpose purpose, const QString& defaultSuffix,
                    const QString& filter, const QString& title) {
    QFileDialog dialog(parent);
    PrepareFileDialog(dialog);
    if (!title.isEmpty()) {
        dialog.setWindowTitle(title);
    }
    const bool open = purpose == FileDialogPurpose::Open;
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(defaultSuffix);
    // A name typed without a suffix gets the one of the kind chosen in the list ("ADX
    // (*.adx)"); a list of any file keeps the caller's.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, defaultSuffix](const QString& chosen) {
                         const QString suffix = SuffixOfFilter(chosen);
                         dialog.setDefaultSuffix(suffix.isEmpty() ? defaultSuffix : suffix);
                     });
    // Asks before an existing file is replaced (the dialog's default, kept explicit).
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

}  // namespace widgets
