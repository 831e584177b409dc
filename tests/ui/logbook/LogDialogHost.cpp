// The control panel's main window with its real front panel, real file dialogs and the
// reception log of its working directory, on the built-in virtual receiver, driven line by
// line from standard input so that a test in another process can log, show the dialogs,
// let other programs use the log and then kill it:
//   log       the window's Ctrl+L command
//   dialogs   every file dialog of the memory list and of the log window, each shown until
//             its folder listing has settled and then closed with Escape
//   windows   every other window of the View and Help menus (the settings panel scans the
//             serial ports), a modal one closed with Escape
// Each command is answered on standard output with "done <command> <count>" once it has
// been carried out (for dialogs, the number of file dialogs shown).
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "app/desktop/CMainWin.h"
#include "app/desktop/CommandIds.h"
#include "app/desktop/FrontPanelFactory.h"
#include "app/desktop/LogbookDesk.h"
#include "ui/logbook/CReceptionLogWnd.h"

namespace {

// The memory commands with a file dialog, and every other window of the View and Help
// menus.
constexpr int kFileDialogs[] = {ID_FILE_OPEN, ID_FILE_SAVEAS, ID_FILE_IMPORT, ID_FILE_EXPORT};
constexpr int kWindows[] = {ID_VIEW_MEMORIES, ID_VIEW_SPECTRUM, ID_VIEW_SETTINGS, ID_VIEW_TIME,
                            ID_VIEW_CALL,     ID_VIEW_ONAIR,    ID_HELP_CONTENTS, ID_HELP_TROUBLE};

// Counts the file dialogs that come up while `run` runs and closes each with Escape once
// its listing has had time to settle; a message box instead (nothing to export) is
// accepted.
int WithDialogsClosed(const std::function<void()>& run) {
    int fileDialogs = 0;
    QWidget* seen = nullptr;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == seen)
            return;
        seen = modal;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->accept();
            return;
        }
        if (qobject_cast<QFileDialog*>(modal))
            ++fileDialogs;
        // The listing runs on a thread of its own and asks for icons and types as it goes.
        QTimer::singleShot(700, modal, [modal] { QTest::keyClick(modal, Qt::Key_Escape); });
    });
    poll.start();
    run();
    return fileDialogs;
}

void Answer(const char* command, int count) {
    std::printf("done %s %d\n", command, count);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CMainWin::Environment environment;
    environment.frontPanel = MakeFrontPanelFactory();
    CMainWin window(std::move(environment));
    window.ShowFrame();
    QAction* logNow = window.Command(ID_LOG_NOW);
    if (!logNow) {
        std::fputs("no Ctrl+L command\n", stderr);
        return 1;
    }

    QByteArray input;
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            commands.setEnabled(false);
            return;
        }
        input.append(buffer, n);
        while (input.contains('\n')) {
            const QByteArray line = input.left(input.indexOf('\n')).trimmed();
            input.remove(0, input.indexOf('\n') + 1);
            if (line == "log") {
                logNow->trigger();
                Answer("log", 1);
            } else if (line == "dialogs") {
                int shown = 0;
                for (int id : kFileDialogs)
                    shown += WithDialogsClosed([&] { window.Command(id)->trigger(); });
                LogbookDesk& desk = *window.Logbook();
                if (!desk.LogWindow() || !desk.LogWindow()->isVisible())
                    desk.ToggleLogWindow();
                for (const char* name : {"ReceptionLogImport", "ReceptionLogExport"}) {
                    auto* button = desk.LogPanel()->findChild<QPushButton*>(QLatin1String(name));
                    if (button)
                        shown += WithDialogsClosed([button] { button->click(); });
                }
                Answer("dialogs", shown);
            } else if (line == "windows") {
                int opened = 0;
                for (int id : kWindows) {
                    if (QAction* a = window.Command(id)) {
                        WithDialogsClosed([a] { a->trigger(); });
                        ++opened;
                    }
                }
                // The settings panel's port scan is left until the receiver's
                // initialisation is on the line; give it that time.
                QTest::qWait(1500);
                Answer("windows", opened);
            } else {
                std::fprintf(stderr, "unknown command %s\n", line.constData());
            }
        }
    });
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
