#include "app/headless/HeadlessServer.h"

#include <QFileInfo>

#include "services/logbook/ReceptionStore.h"

HeadlessServer::HeadlessServer(Options options) : m_Log(options.log) {
    radio::ReceiverController::Options receiver;
    receiver.workingDirectory = options.workingDirectory;
    receiver.port = std::move(options.port);
    receiver.simulatorPacing = options.simulatorPacing;
    // Nobody is there to pick another port: the one named is waited for.
    receiver.retryUnopenedPort = true;
    m_Receiver = std::make_unique<radio::ReceiverController>(std::move(receiver));
    connect(&m_Audio, &audio::CAudioInput::problem, this,
            [this](const QString& message) { Log(QStringLiteral("error: ") + message); });
    connect(&m_Audio, &audio::CAudioInput::recordingStarted, this,
            [this](const QString& path) { Log(QStringLiteral("recording to %1").arg(path)); });
    connect(&m_Audio, &audio::CAudioInput::recordingStopped, this,
            [this](const QString& path, double seconds) {
                Log(QStringLiteral("recording %1 finished (%2 s)")
                        .arg(path, QString::number(seconds, 'f', 1)));
            });
    connect(m_Receiver.get(), &radio::ReceiverController::notice, this,
            [this](const radio::Notice& notice) {
                const QString& words = notice.logText.isEmpty() ? notice.text : notice.logText;
                Log(notice.IsProblem() ? QStringLiteral("error: ") + words : words);
                if (notice.kind == radio::Notice::Kind::NetworkPortError)
                    m_NetworkFailed = true;
            });
}

HeadlessServer::~HeadlessServer() {
    // The schedule and the web panel's listeners use the sound input: they go first.
    m_Schedule.reset();
    m_Web.reset();
}

void HeadlessServer::Log(const QString& text) {
    // One event, one line: the receiver's messages were made for boxes.
    QString line = text.simplified();
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Whatever reads the log may have gone: the line is lost, nothing else.
    std::fprintf(m_Log, "varnel: %s\n", line.toLocal8Bit().constData());
    std::fflush(m_Log);
    std::clearerr(m_Log);
}

bool HeadlessServer::Start() {
    Log(QStringLiteral("settings from %1").arg(m_Receiver->SettingsPath()));
    m_Receiver->ReadStartSettings();
    const radio::SettingsBinding& file = m_Receiver->SettingsFile();
    if (file.ReadFailed()) {
        // Nobody is there to choose a port, and the default one is a guess: the program
        // stops rather than initialise whatever is on that line.
        Log(QStringLiteral("error: the settings file %1 could not be read (%2); the receiver is "
                           "not started and the file is left as it is")
                .arg(file.Path(), file.ReadError()));
        return false;
    }
    m_Receiver->ApplyOperatingStatus();
    m_Receiver->StartReceiver();
    if (m_NetworkFailed) {
        // Serving network control is what this program is for: ended with an error, a
        // service manager starts it again later, when the port may be free or the
        // address there. The receiver and the settings end as at any exit.
        Log(
            QStringLiteral("error: network control cannot be served as varnel.ini asks, so "
                           "the program ends"));
        Finish();
        return false;
    }
    if (!m_Receiver->Network().Settings().enabled) {
        Log(QStringLiteral("network control is off ([NETWORK CONTROL] ENABLED=1 turns it on)"));
    }
    const WebPanelSettings& web = m_Receiver->Settings().web;
    if (web.enabled) {
        m_Web = std::make_unique<web::WebPanelServer>(*m_Receiver);
        m_Web->SetAudioInput(&m_Audio);
        connect(m_Web.get(), &web::WebPanelServer::logLine, this, &HeadlessServer::Log);
        QString error;
        if (!m_Web->Start(web, &error)) {
            // The receiver and network control go on serving without it.
            Log(QStringLiteral("error: ") + error);
            m_Web.reset();
        }
    }
    const AudioSettings& audio = m_Receiver->Settings().audio;
    m_Audio.SetSettings(audio, QFileInfo(m_Receiver->SettingsPath()).absolutePath());
    const QString folder = QFileInfo(m_Receiver->SettingsPath()).absolutePath();
    m_Schedule = std::make_unique<recordings::CScheduledRecorder>(
        *m_Receiver, m_Audio, recordings::RecordingSchedule::FileIn(folder),
        [this, folder](const logbook::Reception& reception, const QString& recording) {
            // The log is opened for each entry and closed again, so the desktop program's
            // "Export Log" or another reader finds it free meanwhile.
            logbook::ReceptionStore store;
            logbook::Reception r = reception;
            logbook::StoreStatus s = store.Open(logbook::LogPathIn(folder));
            if (s.ok())
                s = store.Add(r);
            if (s.ok())
                s = store.SetRecording(r.id, recording);
            if (!s.ok())
                Log(QStringLiteral("error: the scheduled recording %1 was not logged: %2")
                        .arg(recording, s.message));
        });
    connect(m_Schedule.get(), &recordings::CScheduledRecorder::missed, this,
            [this](const QString& text) { Log(QStringLiteral("error: ") + text); });
    connect(m_Schedule.get(), &recordings::CScheduledRecorder::problem, this,
            [this](const QString& text) { Log(QStringLiteral("error: ") + text); });
    connect(m_Schedule.get(), &recordings::CScheduledRecorder::recordingStarted, this,
            [this](const recordings::ScheduledRecording& e, const QString&) {
                Log(QStringLiteral("scheduled recording \"%1\" started").arg(e.label));
            });
    m_Schedule->Start();
    if (audio.record) {
        // A sound input that is not there is logged, and the receiver is served all the same.
        m_Audio.StartRecording({QDateTime::currentDateTimeUtc(), m_Receiver->Now().radio_freq, {}});
    }
    return true;
}

bool HeadlessServer::Finish() {
    if (m_Finished) {
        return true;
    }
    m_Finished = true;
    Log(QStringLiteral("ending"));
    if (m_Schedule)
        m_Schedule->Finish();
    m_Audio.StopRecording();
    const bool saved = m_Receiver->FinishExit(m_Receiver->MuteWhenNobodyAsks(), nullptr);
    emit finished();
    return saved;
}
