// The program's file dialogs: Qt's own dialog whose listing tells types by name, and a
// typed name that gets the suffix of the kind chosen in the list.
#include "ui/widgets/FileDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The file holds plain text under a suffix that does not say so, so only a provider that goes by
// the name answers "db-wal File". log.csv is never created, so its type has to come from the name
// as well.
TEST(FileDialogsTest, ProviderTellsByNameAndNeverByContents) {
    QTemporaryDir dir;
    const QString looksLikeText = dir.filePath(QStringLiteral("receptions.db-wal"));
    QFile f(looksLikeText);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("plain text that a sniffer would call text/plain\n");
    f.close();
    widgets::CNameOnlyIconProvider provider;
    EXPECT_EQ(provider.type(QFileInfo(looksLikeText)), QStringLiteral("db-wal File"));
    EXPECT_EQ(provider.type(QFileInfo(dir.path())), QStringLiteral("Folder"));
    EXPECT_FALSE(provider.type(QFileInfo(dir.filePath(QStringLiteral("log.csv")))).isEmpty());
}

TEST(FileDialogsTest, ATypedNameTakesTheSuffixOfTheChosenKind) {
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const QString filter =
        QStringLiteral("ADIF files (*.adi);;ADX files (*.adx);;CSV files (*.csv);;All files (*)");
    struct Case {
        const char* chosen;
        const char* typed;
        const char* expected;
    };
    // "All files (*)" carries no suffix, so the third case falls back to the "adi" handed to
    // AskFilePath. In the fourth the typed ".adi" stays although the ADX kind is chosen.
    const Case cases[] = {
        {"ADX files (*.adx)", "mylog", "mylog.adx"},
        {"CSV files (*.csv)", "mylog", "mylog.csv"},
        {"All files (*)", "mylog", "mylog.adi"},
        {"ADX files (*.adx)", "mylog.adi", "mylog.adi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        bool seenOwnDialog = false;
        // Queued before AskFilePath blocks: the zero timer fires inside the dialog's own event
        // loop, while the locals captured by reference are still alive.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seenOwnDialog = dialog->testOption(QFileDialog::DontUseNativeDialog) &&
                            dynamic_cast<widgets::CNameOnlyIconProvider*>(dialog->iconProvider());
            dialog->selectNameFilter(QString::fromLatin1(c.chosen));
            // selectNameFilter does not emit filterSelected, so the signal that a user's pick in
            // the list would send is raised by hand.
            emit dialog->filterSelected(QString::fromLatin1(c.chosen));
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QString::fromLatin1(c.typed));
            // accept is protected in QFileDialog, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const QString path = widgets::AskFilePath(nullptr, widgets::FileDialogPurpose::Save,
                                                  QStringLiteral("adi"), filter);
        EXPECT_TRUE(seenOwnDialog);
        EXPECT_EQ(QFileInfo(path).fileName(), QString::fromLatin1(c.expected));
    }
    // Restored while dir still exists, because its destructor deletes the directory the process
    // would otherwise be standing in.
    QDir::setCurrent(before);
}

}  // namespace
