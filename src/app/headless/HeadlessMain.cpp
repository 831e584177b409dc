// The receiver without a window, as its own program: `varnel --headless` hands itself
// over to it, and the service manager's unit starts it that way. It links only the
// receiver's side (QtCore, QtNetwork, QtSerialPort), so a computer with no screen
// loads no widget or graphics library for it.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include "app/common/DataHome.h"
#include "app/common/TerminationSignals.h"
#include "app/headless/HeadlessServer.h"
#include "base/files/FolderLock.h"
#include "base/text/ProgramVersion.h"

namespace {

constexpr const char* kUsage =
    "usage: varnel-headless [--home] [--help] [--version]\n"
    "       varnel --headless [--home]\n"
    "\n"
    "The Corvane Varnel receiver without a window: reads varnel.ini in the working\n"
    "directory, opens its port, initialises and polls the receiver, serves network\n"
    "control and the exchange files, with one line per event on standard error; a\n"
    "port that cannot be opened is waited for.\n"
    "\n"
    "  --home           work in $VARNEL_HOME, by default ~/.local/share/varnel;\n"
    "                   a first start there gets a varnel.ini naming SIM\n"
    "  --help           print this text\n"
    "  --version        print the program's version\n"
    "\n"
    "SIGTERM, SIGINT and SIGHUP end the program the accepted way: the receiver is\n"
    "muted as configured and the settings are saved.\n"
    "\n"
    "One program at a time uses a data folder (it holds .varnel.lock there); a\n"
    "second one says which program holds it and ends with status 1.";

}  // namespace

int main(int argc, char** argv) {
    // Whatever reads the log may go away (a pager, a log collector that dies): a write
    // to it then fails, and the program keeps serving, saves and mutes as ever.
    std::signal(SIGPIPE, SIG_IGN);
    bool home = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--home") == 0) {
            home = true;
            std::string stray;
            if (datahome::StrayHomeFolder(i + 1 < argc ? argv[i + 1] : nullptr, &stray)) {
                std::fprintf(stderr, "varnel: %s\n", stray.c_str());
                return 2;
            }
        } else if (std::strcmp(argv[i], "--headless") == 0) {
            // The option that brought the user here.
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::puts(kUsage);
            return 0;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("varnel %s\n", text::ProgramVersion());
            return 0;
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            std::fprintf(stderr, "varnel: unknown option %s\n%s\n", argv[i], kUsage);
            return 2;
        }
    }
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("varnel"));
    if (home) {
        const QString homeDir = datahome::Directory();
        const datahome::Prepared prepared = datahome::Enter(homeDir);
        if (!prepared.ok) {
            std::fprintf(stderr, "varnel: %s\n", qPrintable(prepared.message));
            return 1;
        }
        if (prepared.createdSettings) {
            std::fprintf(stderr,
                         "varnel: first start in %s: a varnel.ini naming the virtual receiver "
                         "(SIM) was made there\n",
                         qPrintable(homeDir));
        }
    }
    // Held until the program ends, after the settings have been saved.
    safefile::FolderLock folderLock;
    const QString folder = QDir::currentPath();
    switch (folderLock.Acquire(folder, QStringLiteral("varnel-headless"))) {
        case safefile::FolderLock::Outcome::Locked:
            break;
        case safefile::FolderLock::Outcome::Held:
            std::fprintf(stderr,
                         "varnel: %s: one program at a time may use a data folder; stop that "
                         "one, or start this one in another folder\n",
                         qPrintable(datahome::FolderInUse(folder, folderLock.HeldBy())));
            return 1;
        case safefile::FolderLock::Outcome::Failed:
            std::fprintf(stderr,
                         "varnel: warning: the data folder cannot be locked (%s): nothing keeps "
                         "another program from using it at the same time\n",
                         qPrintable(folderLock.Reason()));
            break;
    }
    TerminationSignals termination;
    HeadlessServer server(HeadlessServer::Options{});
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &server,
                     [&server](int) {
                         server.Finish();
                         QCoreApplication::exit(0);
                     });
    if (!server.Start())
        return 1;
    return app.exec();
}
