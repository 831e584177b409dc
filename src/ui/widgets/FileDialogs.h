#pragma once
// The program's file dialogs. A file dialog lists a folder, and the platform's own
// listing tells each file's type by opening it and reading its first bytes. Opening and
// closing a file drops every POSIX record lock this process holds on it, and the
// reception log's database engine keeps such locks on its files while the program runs:
// a dialog shown on the log's folder would let another program take the log for unused
// and reset its write-ahead log, losing receptions. So every file dialog of the program
// is Qt's own (a desktop's native dialog in this process sniffs files the same way) with
// icons and types told by the name alone.
#include <QFileIconProvider>
#include <QString>

class QFileDialog;
class QWidget;

namespace widgets {

// Icons and type names for a file dialog from the file's kind and name, never from its
// contents: it only ever looks at what a directory listing gives.
class CNameOnlyIconProvider : public QFileIconProvider {
  public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

// The suffix of a name filter's first pattern ("ADX files (*.adx)" gives "adx"); empty for
// one without ("All files (*)").
QString SuffixOfFilter(const QString& filter);

// Makes a dialog the program's kind of file dialog (see above). Call before it is shown.
void PrepareFileDialog(QFileDialog& dialog);

enum class FileDialogPurpose { Open, Save };

// Asks for a file to open (an existing one) or to save to (asking before an existing file
// is replaced), with the name filter ("Memory Files (*.rmf);;All files (*)") and the
// suffix a typed name without one gets, titled title (empty: the dialog's own title).
// Empty when the dialog was cancelled.
QString AskFilePath(QWidget* parent, FileDialogPurpose purpose, const QString& defaultSuffix,
                    const QString& filter, const QString& title = QString());

}  // namespace widgets
