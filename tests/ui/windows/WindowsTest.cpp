/*
 * Checks the monitor bar, the exit, help and about windows by building the real widgets and
 * reading back their lists, labels, fields and pages. Each test calls App before it constructs a
 * widget, since Qt widgets need a running QApplication. The windows are made afresh on the stack
 * in each test, so no widget state passes from one to the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>

#include "support/TestApp.h"
#include "ui/windows/CAboutDlg.h"
#include "ui/windows/CExitDlg.h"
#include "ui/windows/CHelpWindow.h"
#include "ui/windows/CMonitorBar.h"

namespace {

using testsupport::App;

TEST(MonitorBar, ListsKeepTheNewest46Lines) {
    App();
    CMonitorBar bar;
    for (int i = 1; i <= 46; ++i) {
        bar.AddToDataOutWindow(QString::number(i));
    }
    QListWidget* list = bar.ToRadioList();
    ASSERT_EQ(list->count(), 46);
    EXPECT_EQ(list->item(0)->text(), "1");
    bar.AddToDataOutWindow("47");
    ASSERT_EQ(list->count(), 46);
    EXPECT_EQ(list->item(0)->text(), "2");
    EXPECT_EQ(list->item(45)->text(), "47");
    EXPECT_EQ(bar.FromRadioList()->count(), 0);
    // Puts a line in the other list as well, so that ClearLists has something to remove from both.
    bar.AddToDataInWindow("58 01 00 0D ");
    bar.ClearLists();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(bar.FromRadioList()->count(), 0);
}

TEST(MonitorBar, ClearButtonAsksTheMainWindow) {
    App();
    CMonitorBar bar;
    int requests = 0;
    // The connection is direct within one thread, so the count is already up to date when click
    // returns.
    QObject::connect(&bar, &CMonitorBar::clearRequested, [&] { ++requests; });
    bar.ClearButton()->click();
    EXPECT_EQ(requests, 1);
}

// Dialogs laid out in dialog units must show their texts whole.
TEST(DialogLayout, LabelsAndButtonsShowTheirWholeText) {
    App();
    CExitDlg exitDialog;
    CMonitorBar monitor;
    // The casts give both entries one type, which the braced list needs for its element type to be
    // deduced.
    for (QWidget* dialog : {static_cast<QWidget*>(&exitDialog), static_cast<QWidget*>(&monitor)}) {
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            // Measures the text as a single line in the label's own font, so equal widths still
            // pass.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << label->text().toStdString();
        }
        for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width())
                << button->text().toStdString();
        }
    }
}

TEST(ExitDialog, FieldIsMasked) {
    App();
    CExitDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Exit Password");
    EXPECT_EQ(dialog.PasswordField()->echoMode(), QLineEdit::Password);
    // Masking changes only what is drawn, and Password must still return the typed text.
    dialog.PasswordField()->setText("abc");
    EXPECT_EQ(dialog.Password(), "abc");
}

TEST(HelpWindow, ContentsAndTroubleshootingPagesExist) {
    App();
    CHelpWindow help;
    help.ShowContents();
    EXPECT_TRUE(help.Browser()->toPlainText().contains("Receiver Controls"));
    help.ShowTopic(508);
    EXPECT_EQ(help.Browser()->source(), QUrl("qrc:/help/topic508.html"));
    // The source shows only which address was asked for; a word from the page shows that its
    // content was loaded.
    EXPECT_TRUE(help.Browser()->toPlainText().contains("dialout"));
    // An unknown topic falls back to the contents.
    EXPECT_EQ(CHelpWindow::TopicUrl(4711), CHelpWindow::ContentsUrl());
    help.close();
}

}  // namespace

namespace {

// About gives the receiver software's own line and the program's version beside it.
TEST(AboutBox, ShowsTheProgramsOwnVersion) {
    testsupport::App();
    CAboutDlg about;
    QStringList texts;
    for (const QLabel* l : about.findChildren<QLabel*>())
        texts << l->text();
    // The list's contains compares whole strings, so a label with any extra text around the line
    // would not match.
    EXPECT_TRUE(texts.contains(QStringLiteral("GUI Version QUOR 1.09 12/1/2000")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Varnel Control Panel ") +
                               QLatin1String(VARNEL_PROGRAM_VERSION)))
        << texts.join(QLatin1Char('|')).toStdString();
}

}  // namespace
