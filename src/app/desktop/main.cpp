// The control panel program. Settings come from "varnel.ini" in the working directory,
// or with --home in the program's own data folder (the desktop entry starts it so);
// --headless runs the receiver without a window; --hash-password makes a hash for the
// exit password; --export-log writes the reception log to a file without a window.
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "app/common/DataHome.h"
#include "app/common/PasswordTool.h"
#include "app/common/TerminationSignals.h"
#include "app/desktop/CApp.h"
#include "app/desktop/CMainWin.h"
#include "app/desktop/FrontPanelFactory.h"
#include "app/desktop/LogbookDesk.h"
#include "base/files/FolderLock.h"
#include "base/text/ProgramVersion.h"
#include "receiver/control/ReceiverController.h"
#include "receiver/port/PortNames.h"
#include "services/logbook/ExportCommand.h"
#include "services/logbook/ReceptionStore.h"
#include "services/web/WebPanelServer.h"

namespace {

constexpr const char* kUsage =
    "usage: varnel [--headless] [--home] [--hash-password] [--export-log FILE]\n"
    "              [--help] [--version]\n"
    "\n"
    "Control panel of the Corvane Varnel receiver. Reads and writes varnel.ini\n"
    "in the working directory; [INTERFACE] COMPORT names the serial port\n"
    "(COM1 = /dev/ttyS0, a device path such as /dev/ttyUSB0, or SIM for the\n"
    "built-in virtual receiver).\n"
    "\n"
    "  --headless       no window: run the receiver, network control and the\n"
    "                   exchange files only, with one line per event on standard\n"
    "                   error; a port that cannot be opened is waited for\n"
    "  --home           work in $VARNEL_HOME, by default ~/.local/share/varnel;\n"
    "                   a first start there gets a varnel.ini naming SIM\n"
    "  --hash-password  read an exit password and print the line to store as\n"
    "                   [SPECIAL] PASSWORD in varnel.ini\n"
    "  --export-log FILE\n"
    "                   write the reception log (receptions.db next to\n"
    "                   varnel.ini) to FILE, ADIF for .adi, ADIF as XML for\n"
    "                   .adx, CSV for .csv, and exit without a window\n"
    "  --help           print this text\n"
    "  --version        print the program's version\n"
    "\n"
    "SIGTERM, SIGINT and SIGHUP end the program as Quit does, without questions:\n"
    "the receiver is muted as configured and the settings are saved.\n"
    "\n"
    "One program at a time uses a data folder (it holds .varnel.lock there); a\n"
    "second one says which program holds it and ends with status 1. --export-log\n"
    "only reads, and works beside the running program.";

struct Arguments {
    bool home = false;
    bool headless = false;
    const char* exportLog = nullptr;
    int exitCode = -1;  // 0 or more: the program's work is done (help, password tool)
};

Arguments ParseArguments(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--home") == 0) {
            args.home = true;
            std::string stray;
            if (datahome::StrayHomeFolder(i + 1 < argc ? argv[i + 1] : nullptr, &stray)) {
                std::fprintf(stderr, "varnel: %s\n", stray.c_str());
                args.exitCode = 2;
                return args;
            }
        } else if (std::strcmp(argv[i], "--headless") == 0) {
            args.headless = true;
        } else if (std::strcmp(argv[i], "--hash-password") == 0) {
            args.exitCode = RunHashPasswordTool(stdin, stdout, stderr);
            return args;
        } else if (std::strcmp(argv[i], "--export-log") == 0) {
            if (i + 1 >= argc) {
                std::fputs("varnel: --export-log needs a file name\n", stderr);
                args.exitCode = 2;
                return args;
            }
            args.exportLog = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::puts(kUsage);
            args.exitCode = 0;
            return args;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("varnel %s\n", text::ProgramVersion());
            args.exitCode = 0;
            return args;
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            // Qt's own options (-style, -platform) have one dash; anything else with
            // two is a mistake worth saying.
            std::fprintf(stderr, "varnel: unknown option %s\n%s\n", argv[i], kUsage);
            args.exitCode = 2;
            return args;
        }
    }
    return args;
}

// The folder given by --home, made ready; false when it cannot be used.
bool EnterHome(datahome::Prepared& prepared, QString& homeDir) {
    homeDir = datahome::Directory();
    prepared = datahome::Enter(homeDir);
    if (!prepared.ok)
        std::fprintf(stderr, "varnel: %s\n", qPrintable(prepared.message));
    return prepared.ok;
}

// Without a window: the receiver's own program, next to this one, takes the process
// over with the same arguments, so it loads no widget or graphics library and keeps the
// process id a service manager or a script knows. Returns only when it cannot start.
int RunHeadless(char** argv) {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string program;
    if (length > 0) {
        self[length] = '\0';
        program = self;
        const std::string::size_type slash = program.rfind('/');
        program.erase(slash == std::string::npos ? 0 : slash + 1);
    }
    program += "varnel-headless";
    argv[0] = program.data();
    execv(program.c_str(), argv);
    const int error = errno;
    if (error == ENOENT) {
        std::fprintf(stderr,
                     "varnel: --headless needs the program varnel-headless next to varnel "
                     "(%s), and it is not there; install both together\n",
                     program.c_str());
    } else {
        std::fprintf(stderr, "varnel: cannot start %s: %s\n", program.c_str(),
                     std::strerror(error));
    }
    return 1;
}

// The desktop entry's name lets the desktop match the window to its menu entry.
void SetDesktopIdentity() {
    QGuiApplication::setDesktopFileName(QStringLiteral("org.varnel.Varnel"));
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/desktop/icon-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}

// Shown without blocking: the panel behind it already works.
void ShowFirstStartNotice(CMainWin& window, const QString& homeDir) {
    auto* notice =
        new QMessageBox(QMessageBox::Information, QStringLiteral("Corvane Radio Control Panel"),
                        datahome::FirstStartNotice(homeDir), QMessageBox::Ok,
                        window.isVisible() ? &window : nullptr);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    // Shown beside the panel, not in its way: it comes at every start on the virtual
    // receiver, and the panel works while it is up.
    notice->setWindowModality(Qt::NonModal);
    notice->show();
}

// The data folder taken for this program for as long as it runs; false when another
// program holds it, which the user is then told (a message box, and a line for whoever
// started the program from a terminal or a script).
bool LockDataFolder(safefile::FolderLock& lock) {
    const QString folder = QDir::currentPath();
    switch (lock.Acquire(folder, QStringLiteral("varnel"))) {
        case safefile::FolderLock::Outcome::Locked:
            return true;
        case safefile::FolderLock::Outcome::Failed:
            std::fprintf(stderr,
                         "varnel: warning: the data folder cannot be locked (%s): nothing keeps "
                         "another program from using it at the same time\n",
                         qPrintable(lock.Reason()));
            return true;
        case safefile::FolderLock::Outcome::Held:
            break;
    }
    // Ended from outside meanwhile (the session closing), the box goes with the program.
    TerminationSignals termination;
    const QString inUse = datahome::FolderInUse(folder, lock.HeldBy());
    std::fprintf(stderr, "varnel: %s\n", qPrintable(inUse));
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Corvane Radio Control Panel"),
                    QStringLiteral("The control panel cannot start here: %1.\n\n"
                                   "One program at a time may use a folder's settings and "
                                   "receiver. Close that one, or start this one in another "
                                   "folder.")
                        .arg(inUse),
                    QMessageBox::Ok);
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &box,
                     &QMessageBox::reject);
    box.exec();
    return false;
}

// The log of the working directory, or with --home of the data folder, to a file.
int ExportLog(const Arguments& args, int argc, char** argv) {
    QCoreApplication core(argc, argv);
    const QString target = QFileInfo(QString::fromLocal8Bit(args.exportLog)).absoluteFilePath();
    const QString folder = args.home ? datahome::Directory() : QDir::currentPath();
    return logbook::RunExportLog(logbook::LogPathIn(folder), target, stdout, stderr);
}

// The web panel when [WEB PANEL] enables it: the same receiver in a browser. A panel
// that cannot start says why and the window goes on without it.
std::unique_ptr<web::WebPanelServer> StartWebPanel(CMainWin& window) {
    const WebPanelSettings& settings = window.Receiver().Settings().web;
    if (!settings.enabled) {
        return nullptr;
    }
    auto panel = std::make_unique<web::WebPanelServer>(window.Receiver());
    panel->SetAudioInput(&window.Audio());
    QObject::connect(panel.get(), &web::WebPanelServer::logLine, [](const QString& line) {
        std::fprintf(stderr, "varnel: %s\n", qPrintable(line));
    });
    // The window's own memory list and reception log: the page shows them, never a
    // second copy of either file.
    web::PageSources sources;
    sources.memory = window.MemoryDocument();
    LogbookDesk* desk = window.Logbook();
    if (desk) {
        sources.log.logNow = [desk](const QString& notes, QString* said) {
            return desk->LogFromPage(notes, said);
        };
        sources.log.latest = [desk](int count, QString* problem) {
            return desk->LatestReceptions(count, problem);
        };
        QObject::connect(desk, &LogbookDesk::receptionsChanged, panel.get(),
                         &web::WebPanelServer::LogChanged);
    }
    panel->SetSources(std::move(sources));
    QString error;
    if (!panel->Start(settings, &error)) {
        QMessageBox::warning(&window, QStringLiteral("Corvane Radio Control Panel"),
                             QStringLiteral("The web panel is not served: %1.").arg(error));
        return nullptr;
    }
    return panel;
}

}  // namespace

int main(int argc, char** argv) {
    // Whatever reads standard error may go away: a write to it then fails, and the
    // program carries on (and still saves at the end) instead of dying of it.
    std::signal(SIGPIPE, SIG_IGN);
    const Arguments args = ParseArguments(argc, argv);
    if (args.exitCode >= 0) {
        return args.exitCode;
    }
    if (args.exportLog) {
        return ExportLog(args, argc, argv);
    }
    if (args.headless) {
        return RunHeadless(argv);
    }
    CApp app(argc, argv);
    datahome::Prepared prepared;
    QString homeDir;
    if (args.home)
        EnterHome(prepared, homeDir);
    // Held until the program ends, after the settings have been saved.
    safefile::FolderLock folderLock;
    if (!LockDataFolder(folderLock))
        return 1;
    // The receiver first: its port opens and its initialisation starts before anything
    // of the window is made.
    auto receiver =
        std::make_unique<radio::ReceiverController>(radio::ReceiverController::Options{});
    receiver->ReadStartSettings();
    receiver->ApplyOperatingStatus();
    receiver->StartReceiver();
    // The first command goes out now; the rest follow at the line's pace while the
    // window is built.
    const auto yieldToReceiver = [] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    yieldToReceiver();
    SetDesktopIdentity();
    yieldToReceiver();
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
    environment.receiver = std::move(receiver);
    environment.frontPanel = MakeFrontPanelFactory();
    environment.yieldToReceiver = yieldToReceiver;
    CMainWin window(std::move(environment));
    constructed = &window;
    dismissStartupDialogs.stop();
    if (terminationPending) {
        window.OnTerminationRequest();
        return 0;
    }
    window.ShowFrame();
    // Goes before the window, whose receiver it shows; served afresh when the settings
    // panel changes it.
    std::unique_ptr<web::WebPanelServer> webPanel = StartWebPanel(window);
    QObject::connect(&window, &CMainWin::webPanelSettingsChanged, &window, [&webPanel, &window] {
        webPanel.reset();
        // Settings the panel's page already calls unservable are not served, and not
        // said again in a box at every field.
        if (!WebPanelProblem(window.Receiver().Settings().web)) {
            webPanel = StartWebPanel(window);
        }
    });
    // The hint on choosing the receiver's port comes at every start on the virtual
    // receiver, until a real port has been chosen.
    if (prepared.createdSettings || radiolink::IsSimulatorPort(QString::fromStdString(
                                        window.Receiver().Now().CommunicationsPort))) {
        ShowFirstStartNotice(window, homeDir.isEmpty() ? QDir::currentPath() : homeDir);
    }
    return app.exec();
}
