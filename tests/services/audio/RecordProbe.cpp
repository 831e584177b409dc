// A program that records the way both of the real ones do, for the tests to stop or to
// kill: audio_record_probe DEVICE RATE CHANNELS FORMAT FOLDER SECONDS. It prints
// "path <file>" once, then "synced <seconds>" whenever more of the recording is safe on
// the disk, and ends by itself (finishing the file) once SECONDS are written (0: never).
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include <cstdio>

#include "services/audio/CAudioInput.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7) {
        std::fprintf(stderr,
                     "usage: audio_record_probe DEVICE RATE CHANNELS FORMAT FOLDER SECONDS\n");
        return 2;
    }
    AudioSettings settings;
    settings.device = args[1].toStdString();
    settings.sampleRate = args[2].toInt();
    settings.channels = args[3].toInt();
    settings.format = args[4].toStdString();
    settings.folder = args[5].toStdString();
    const double limit = args[6].toDouble();

    audio::CAudioInput input;
    input.SetSettings(settings, QString());
    QString error;
    if (!input.StartRecording({QDateTime(), 9.58, QStringLiteral("Radio X")}, &error)) {
        std::fprintf(stdout, "error %s\n", error.toUtf8().constData());
        return 1;
    }
    std::fprintf(stdout, "path %s\n", input.RecordingPath().toUtf8().constData());
    std::fflush(stdout);
    double told = 0.0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const double synced = input.SyncedSeconds();
        if (synced > told) {
            told = synced;
            std::fprintf(stdout, "synced %.3f\n", synced);
            std::fflush(stdout);
        }
        if (limit > 0 && input.RecordedSeconds() >= limit)
            app.quit();
    });
    watch.start(5);
    return app.exec();
}
