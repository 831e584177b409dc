// The control panel program. Settings come from "varnel.ini" in the working directory;
// the only option is --hash-password, which makes a hash for the exit password.
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "core/CApp.h"
#include "core/CMainWin.h"
#include "core/FrontPanelFactory.h"
#include "core/PasswordTool.h"
#include "core/TerminationSignals.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hash-password") == 0) {
            return RunHashPasswordTool(stdin, stdout, stderr);
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::puts(
                "usage: varnel [--hash-password]\n"
                "\n"
                "Control panel of the Corvane Varnel receiver. Reads and writes varnel.ini\n"
                "in the working directory; [INTERFACE] COMPORT names the serial port\n"
                "(COM1 = /dev/ttyS0, a device path such as /dev/ttyUSB0, or SIM for the\n"
                "built-in virtual receiver).\n"
                "\n"
                "  --hash-password  read an exit password and print the line to store as\n"
                "                   [SPECIAL] PASSWORD in varnel.ini\n"
                "\n"
                "SIGTERM, SIGINT and SIGHUP end the program as Quit does, without questions:\n"
                "the receiver is muted as configured and the settings are saved.");
            return 0;
        }
    }
    CApp app(argc, argv);
    app.BeginStartupInterval();
    // The handlers go in before the first message box can appear: a request to end the
    // program while a start-up message (a port error) is open closes that message, lets
    // the start-up finish, and then ends the program as Quit does.
    TerminationSignals termination;
    CMainWin* constructed = nullptr;
    bool terminationPending = false;
    QTimer dismissStartupDialogs;
    dismissStartupDialogs.setInterval(20);
    QObject::connect(&dismissStartupDialogs, &QTimer::timeout, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialog->close();
        }
    });
    QObject::connect(&termination, &TerminationSignals::terminationRequested,
                     [&constructed, &terminationPending, &dismissStartupDialogs](int) {
                         if (constructed) {
                             constructed->OnTerminationRequest();
                             return;
                         }
                         terminationPending = true;
                         dismissStartupDialogs.start();
                     });
    CMainWin::Environment environment;
    environment.frontPanel = MakeFrontPanelFactory();
    CMainWin window(std::move(environment));
    constructed = &window;
    dismissStartupDialogs.stop();
    if (terminationPending) {
        window.OnTerminationRequest();
        return 0;
    }
    window.ShowFrame();
    return app.exec();
}
