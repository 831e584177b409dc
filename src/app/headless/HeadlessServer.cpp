#include "app/headless/HeadlessServer.h"

#include <QDir>
#include <QFileInfo>

#include "services/logbook/ReceptionRecordings.h"
#include "services/logbook/ReceptionStore.h"

namespace {

// Nobody is there to answer: the memory list's messages become log lines, and nothing
// is ever asked (the list is only read, never saved, here).
class LoggedMemoryDialogs : public IMemoryDialogs {
  public:
    explicit LoggedMemoryDialogs(std::function<void(const QString&)> log) : m_Log(std::move(log)) {}
    QString GetOpenFileName(const QString&, const QString&) override { return QString(); }
    QString GetSaveFileName(const QString&, const QString&) override { return QString(); }
    Answer AskYesNoCancel(const QString&) override { return Answer::Cancel; }
    void ShowMessage(const QString& title, const QString& text, Icon icon) override {
        m_Log((icon == Icon::Information ? QString() : QStringLiteral("error: ")) + title +
              QStringLiteral(": ") + text);
    }

  private:
    std::function<void(const QString&)> m_Log;
};

}  // namespace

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
    Log(QStringLiteral("settings from %1").arg(m_Receiver->SettingsFile().Path()));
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
    if (m_Receiver->Settings().web.enabled) {
        StartWebPanel();
    }
    const AudioSettings& audio = m_Receiver->Settings().audio;
    m_Audio.SetSettings(audio, QFileInfo(m_Receiver->SettingsFile().Path()).absolutePath());
    const QString folder = QFileInfo(m_Receiver->SettingsFile().Path()).absolutePath();
    m_Schedule = std::make_unique<recordings::CScheduledRecorder>(
        *m_Receiver, m_Audio, recordings::RecordingSchedule::FileIn(folder),
        [this, folder](const logbook::Reception& reception, const QString& recording) {
            // The program's one store, which the web panel may hold open already: the log
            // file is never opened twice in one program.
            logbook::Reception r = reception;
            logbook::StoreStatus s;
            if (!m_LogStore.IsOpen()) {
                s = m_LogStore.Open(logbook::LogPathIn(folder),
                                    logbook::ReceptionStore::Access::WriteWhenPossible);
            }
            if (s.ok() && !m_LogStore.IsWritable())
                s = m_LogStore.WriteRefusal();
            if (s.ok())
                s = logbook::ReceptionRecordings(m_LogStore).AddWithRecording(r, recording);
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

void HeadlessServer::StartWebPanel() {
    // The memory list the window would load, for the page's list, On the Air now and
    // the station the log names.
    const OperatingSettings& settings = m_Receiver->Settings();
    m_Memory = std::make_unique<CMemoryDocument>(
        std::make_unique<LoggedMemoryDialogs>([this](const QString& line) { Log(line); }));
    m_Memory->g_rmffile = settings.status.g_rmffile;
    QString memoryFile = QString::fromStdString(settings.status.strFileName);
    if (m_Memory->strFileName != memoryFile && QDir::isRelativePath(memoryFile)) {
        memoryFile = m_Receiver->SettingsFile().FileBeside(memoryFile);
    }
    m_Memory->strFileName = memoryFile;
    radio::ReceiverController* rx = m_Receiver.get();
    m_Memory->SetReceiver(&rx->Now(), [rx](const receiver::Request& r) { return rx->Submit(r); });
    m_Memory->RecallMemFile();
    if (m_Memory->HasFileName()) {
        Log(QStringLiteral("memory list %1: %2 stations")
                .arg(m_Memory->strFileName)
                .arg(m_Memory->Count()));
    }
    m_Receiver->SetStationIndex(m_Memory.get());
    m_PageLog = std::make_unique<web::StorePageLog>(
        *m_Receiver, m_Memory.get(), m_LogStore,
        m_Receiver->SettingsFile().FileBeside(QStringLiteral("receptions.db")));
    m_PageLog->SetRecordingNow(
        [this] { return m_Audio.IsRecording() ? m_Audio.RecordingPath() : QString(); });

    m_Web = std::make_unique<web::WebPanelServer>(*m_Receiver);
    m_Web->SetAudioInput(&m_Audio);
    connect(m_Web.get(), &web::WebPanelServer::logLine, this, &HeadlessServer::Log);
    web::PageSources sources;
    sources.memory = m_Memory.get();
    sources.log = m_PageLog->Hooks();
    m_Web->SetSources(std::move(sources));
    QString error;
    if (!m_Web->Start(settings.web, &error)) {
        // The receiver and network control go on serving without it.
        Log(QStringLiteral("error: ") + error);
        m_Web.reset();
    }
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
