// A program that logs receptions as fast as it can into the log named on its command
// line, numbered from its second argument, and prints the number of each one once its transaction
// has committed. The crash test kills it with SIGKILL in the middle of this.
#include <QCoreApplication>
#include <cstdio>

#include "logbook/ReceptionStore.h"

// The reception number n, with every field filled so that a half row shows.
logbook::Reception Numbered(int n) {
    logbook::Reception r;
    r.utc = QStringLiteral("2026-12-26T%1:%2:%3Z")
                .arg(n / 3600 % 24, 2, 10, QLatin1Char('0'))
                .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
                .arg(n % 60, 2, 10, QLatin1Char('0'));
    r.frequencyHz = 5000000 + n;
    r.mode = QStringLiteral("AM");
    r.station = QStringLiteral("Station %1").arg(n);
    r.language = QStringLiteral("Language %1").arg(n);
    r.target = QStringLiteral("Target %1").arg(n);
    r.signalLevel = n;
    r.sinpo = QStringLiteral("45444");
    r.notes = QStringLiteral("Notes of reception %1 ").arg(n).repeated(20);
    return r;
}

#ifndef LOG_WRITER_NO_MAIN
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        return 2;
    }
    const int first = QByteArray(argv[2]).toInt();
    logbook::ReceptionStore store;
    const logbook::StoreStatus opened = store.Open(QString::fromLocal8Bit(argv[1]));
    if (!opened.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.message));
        return 1;
    }
    for (int n = first;; ++n) {
        logbook::Reception r = Numbered(n);
        if (!store.Add(r).ok()) {
            return 1;
        }
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
}
#endif
