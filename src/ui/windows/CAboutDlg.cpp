/*
 * Builds a fixed-size box with two version lines and an OK button, laid out in the units of the
 * dlu helpers; the widgets are children of the dialog, which deletes them.
 */
#include "ui/windows/CAboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "base/text/ProgramVersion.h"
#include "ui/widgets/DialogUnits.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Varnel Control Panel"));
    setFont(dlu::DialogFont());
    setFixedSize(dlu::X(299), dlu::Y(74));
    auto* version = new QLabel(QStringLiteral("GUI Version QUOR 1.09 12/1/2000"), this);
    version->setObjectName(QStringLiteral("AboutVersion"));
    version->setGeometry(dlu::Rect(40, 10, 200, 10));
    // The program's own version, the one `--version` and the desktop metadata give.
    auto* extra = new QLabel(
        QStringLiteral("Varnel Control Panel %1").arg(QLatin1String(text::ProgramVersion())), this);
    extra->setObjectName(QStringLiteral("AboutExtra"));
    extra->setGeometry(dlu::Rect(40, 26, 200, 10));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    // Ends at 248 + 44 = 292 of 299, which leaves the same 7 units at the right as at the top.
    ok->setGeometry(dlu::Rect(248, 7, 44, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
