// The main window with a reception log it cannot use: one clear message, the file as it
// was, and the receiver goes on answering the operator.
#include <QCryptographicHash>
#include <QFile>
#include <QTest>

#include <QLabel>
#include <QPushButton>

#include "core/LogbookDesk.h"
#include "logbook/CReceptionLogWnd.h"
#include "logbook/ReceptionStore.h"
#include "support/MainWinFixture.h"

namespace {

struct RecordingLogDialogs : testsupport::SilentMemoryDialogs {
    QStringList* messages = nullptr;
    void ShowMessage(const QString&, const QString& text, Icon) override { *messages << text; }
};

class LogbookMainWinTest : public testsupport::MainWinFixture<> {};

TEST_F(LogbookMainWinTest, ADamagedLogIsNamedOnceLeftAloneAndTheProgramWorksOn) {
    const QString path = dir.filePath(QStringLiteral("receptions.db"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(8176, '\x13'));
    f.close();
    const QByteArray before = QCryptographicHash::hash(
        [&] {
            QFile r(path);
            r.open(QIODevice::ReadOnly);
            return r.readAll();
        }(),
        QCryptographicHash::Sha256);

    WriteSettings("[OPERATING STATUS]\nVFO-A FREQUENCY=09.580000\nVFO-A MODE=AM\n");
    StartMainWin();
    SyncPanel();
    QStringList messages;
    auto logDialogs = std::make_unique<RecordingLogDialogs>();
    logDialogs->messages = &messages;
    win->Logbook()->SetDialogs(std::move(logDialogs));

    // Ctrl+L twice and the log window: one message, naming the file and the reason.
    EXPECT_FALSE(win->Logbook()->LogReceptionNow());
    EXPECT_FALSE(win->Logbook()->LogReceptionNow());
    win->Logbook()->ToggleLogWindow();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(path));
    EXPECT_TRUE(messages[0].contains(QLatin1String("damaged")));
    ASSERT_NE(win->TimedMessageBox(), nullptr);
    // The window says so too and offers nothing that would write.
    EXPECT_TRUE(
        win->Logbook()->LogPanel()->StatusLine()->text().contains(QLatin1String("damaged")));
    EXPECT_FALSE(win->Logbook()->LogPanel()->DeleteButton()->isEnabled());

    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(after.readAll(), QCryptographicHash::Sha256), before);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));

    // The receiver still follows the operator.
    port->clearWritten();
    win->Receiver().Tuning().KeyTuneUp();
    EXPECT_GT(win->Receiver().State().radio_freq, 9.58);
    EXPECT_TRUE(QTest::qWaitFor([&] { return port->written().startsWith('N'); }, 2000));
}

}  // namespace
