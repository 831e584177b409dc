#include "receiver/control/ReceiverController.h"

#include <QDir>
#include <QMetaMethod>

#include "receiver/model/TuningRules.h"

namespace radio {

// The receiver as the exchange check sees it.
namespace {

QString InDirectory(const QString& directory, const QString& name) {
    const QString dir = directory.isEmpty() ? QDir::currentPath() : directory;
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

// The transfer file's path as the check opens it, or "NONAME".
QString TransferFilePath(const OperatingSettings& settings, const QString& workingDirectory) {
    const QString name = QString::fromLocal8Bit(settings.status.FtranFileName.c_str());
    if (name == QLatin1String("NONAME") || name.isEmpty() || QDir::isAbsolutePath(name)) {
        return name;
    }
    return InDirectory(workingDirectory, name);
}

}  // namespace

ReceiverController::ReceiverController(Options options)
    : m_WorkingDirectory(options.workingDirectory),
      m_Commander(m_State, [this](const uint8_t* bytes, int count) { SendToRadio(bytes, count); }),
      m_Presence(std::move(options.clock)),
      m_Port(m_State, std::move(options.port), options.simulatorPacing),
      m_Poll(
          m_State, [this] { m_StartUp.InitializeRadio(); },
          [this] { m_Commander.SMeterTrigger(); }),
      m_Sweep(m_State, m_Commander, m_Port.Link(), m_Poll,
              SweepConductor::Hooks{[this] { m_Tuning.MuteAudio(); },
                                    [this](double freq) { m_View->ShowFrequency(freq); }}),
      m_Tuning(m_State, m_HamBands, m_Settings, m_Commander, m_Sweep, m_View,
               TuningDesk::Hooks{[this] { emit focusToViewRequested(); }}),
      m_StartUp(m_State, m_Commander, m_Port.Link(), m_Poll, m_Sweep),
      m_Exchange([this]() -> const ReceiverState& { return m_State; },
                 [this](const receiver::Request& r) { return Submit(r); }),
      m_Network(
          m_State, m_Presence, [this](const receiver::Request& r) { return Submit(r); },
          std::string("Corvane Varnel receiver, ") + kProgramName),
      m_SettingsFile(m_Settings, m_State, m_HamBands,
                     InDirectory(options.workingDirectory, QStringLiteral("varnel.ini"))) {
    qRegisterMetaType<radio::Notice>();
    m_Port.SetRetryUnopened(options.retryUnopenedPort);
    m_SettingsFile.SetFinalCapture([this](OperatingSettings& settings) {
        settings.network = m_Network.Settings();
        // The program ends while the time-station list is open: nothing was kept, so the
        // operator's own frequency, mode and filter are the ones saved.
        if (const auto& back = m_Tuning.TimeStationsReturn()) {
            settings.status.radio_freq = back->freq;
            settings.status.Mode = back->mode;
            settings.status.m_FilterNumber = static_cast<int16_t>(back->filter);
        }
    });
    m_Commander.setAfterTuneHook([this] { m_Tuning.AfterTune(); });
    m_Commander.setMuteToggleHook([this] { m_Tuning.MuteAudio(); });
    // Every retune moves the sweep plot's marker to the receiver's frequency.
    m_Commander.setBeforeTuneHook([this] { emit tuning(m_State.radio_freq); });
    // The initialisation sends the whole state: the operator's, not another origin's.
    m_StartUp.SetBeforeReinitialize([this] { m_Tuning.EndOriginForInitialisation(); });
    // A network line that passes nothing on is made anew while the receiver is silent.
    m_Poll.SetAfterTick([this] {
        if (m_State.g_dead) {
            Link().ReceiverSilent();
        }
    });
    // A receiver that stops answering (and a lost line) is shown for what it is.
    m_Poll.SetSilenceHook([this] { m_Presence.NoteSilence(); });
    m_Presence.SetHook([this](LinkStatus status) { OnLinkStatus(status); });
    m_StartUp.SetLevelHooks([this] { m_View->SetLineLevel(m_State.g_line); },
                            [this] { m_View->SetVolume(m_State.Volume); });

    // The decoder first, then the sweep's request count: a sweep reading has counted
    // itself by the time its reply is counted.
    radiolink::SerialLink& link = m_Port.Link();
    connect(&link, &radiolink::SerialLink::replyReceived, this, &ReceiverController::OnCommNotify);
    connect(&link, &radiolink::SerialLink::replyReceived, &m_Sweep, &SweepConductor::ReplyReceived);
    connect(&link, &radiolink::SerialLink::replyReceived, &m_Poll, &PollConductor::ReplyHandled);
    m_Poll.SetLinkDelay([this] { return Link().port().linkDelayMs(); });
    // The views say why the line does not work, where the line can tell.
    connect(&m_Port, &PortKeeper::lineTrouble, this, [this](const QString& reason) {
        m_Presence.SetReason(reason.toStdString());
        emit linkStatusChanged(m_Presence.Status());
    });
    connect(&m_Port, &PortKeeper::connectionChanged, this,
            [this](bool disconnected) { m_Presence.SetLineLost(disconnected); });
    connect(&m_Port, &PortKeeper::receiverReachable, this,
            &ReceiverController::OnReceiverReachable);
    connect(&m_Port, &PortKeeper::notice, this, &ReceiverController::Tell);
    connect(&m_StartUp, &StartUpSequence::notice, this, &ReceiverController::Tell);
    connect(&m_Exchange, &ExchangeWatcher::notice, this, &ReceiverController::Tell);
    connect(&m_Network, &NetworkHost::notice, this, &ReceiverController::Tell);
}

ReceiverController::~ReceiverController() {
    // Clients are served from the state, which goes below.
    m_Network.Stop();
    m_Poll.End();
    m_Exchange.Stop();
    m_Port.Close();
}

void ReceiverController::Tell(const radio::Notice& notice) {
    if (!isSignalConnected(QMetaMethod::fromSignal(&ReceiverController::notice))) {
        m_Unheard.push_back(notice);
        return;
    }
    emit this->notice(notice);
}

std::vector<Notice> ReceiverController::TakeUnheardNotices() {
    std::vector<Notice> unheard;
    unheard.swap(m_Unheard);
    return unheard;
}

void ReceiverController::SetView(IFrontPanel* view) {
    m_View = view ? view : &m_NoView;
}

// ---- start-up ----

void ReceiverController::ReadStartSettings() {
    m_SettingsFile.ReadEarly();
    if (m_SettingsFile.ReadFailed()) {
        m_Settings.problems.push_back(
            QStringLiteral("The settings file %1 could not be read (%2). The program runs on its "
                           "default settings and opens no receiver port until one is chosen; the "
                           "file is left as it is and is not written at exit.")
                .arg(m_SettingsFile.Path(), m_SettingsFile.ReadError())
                .toLocal8Bit()
                .toStdString());
    }
    if (m_Settings.special.m_bCommLogging == 1) {
        Link().log().setLogging(true);
        Link().log().Open(m_SettingsFile.FileBeside(QStringLiteral("comms.txt")));
    }
}

void ReceiverController::ApplyOperatingStatus() {
    ReceiverState before = m_State;
    m_SettingsFile.ReadOperatingStatus();
    for (const std::string& problem : m_Settings.problems) {
        Tell({Notice::Kind::SettingsProblem, QString::fromLocal8Bit(problem.c_str())});
    }
    m_Network.Configure(m_Settings.network);
    // The panel's share: volume control, meter, filter and step shown, AGC, attenuator,
    // filter buttons, cursors, offsets and switches, call sign, meter selector, step
    // captions, auxiliary offset.
    m_View->ApplySettings(m_Settings);
    // With signal polling off the operator's meter gives the poll back.
    m_Poll.ReviewOwners();
    // The port is not open yet: the filter's commands are logged, not sent. The filter
    // is applied as soon as "TX FILTER" is read, and the RIT and PBT offsets and switches
    // come later in the file's order, so its tuning command is built without them.
    const auto swapOffsets = [](ReceiverState& a, ReceiverState& b) {
        std::swap(a.m_RitFreq, b.m_RitFreq);
        std::swap(a.m_RitActive, b.m_RitActive);
        std::swap(a.m_PbtFreq, b.m_PbtFreq);
        std::swap(a.m_PbtActive, b.m_PbtActive);
    };
    swapOffsets(m_State, before);
    m_Commander.SetFilter(m_State.m_FilterNumber);
    swapOffsets(m_State, before);
    m_Exchange.Configure(TransferFilePath(m_Settings, m_WorkingDirectory),
                         m_Settings.status.g_export_time);
    m_Exchange.Start();
}

void ReceiverController::OpenPort() {
    const bool opened = m_Port.Open();
    // A port that is not there is a line that is away, whether or not it is looked for
    // again: the views say "disconnected" rather than, a second later, "no reply".
    m_Presence.SetLineLost(!opened || m_Port.Disconnected());
}

void ReceiverController::StartReceiver() {
    if (m_SettingsFile.ReadFailed()) {
        // The port the defaults name ("COM1") is a guess: whatever is on that line would
        // be sent the receiver's initialisation. The line stays away until the operator
        // chooses a port (UsePort).
        m_Presence.SetLineLost(true);
    } else {
        OpenPort();
        m_StartUp.WakeUpRadio();
    }
    m_Tuning.FrequencyToIndex(m_State.radio_freq);
    m_Network.Start();
}

void ReceiverController::UsePort(const QString& portName) {
    m_State.CommunicationsPort = portName.trimmed().toStdString();
    OpenPort();
    m_StartUp.WakeUpRadio();
}

void ReceiverController::OnLinkStatus(LinkStatus status) {
    m_View->ShowLinkStatus(status);
    if (status == LinkStatus::Answering) {
        // The station readout shows the station at the frequency again.
        m_Tuning.FrequencyToIndex(m_State.radio_freq);
    } else {
        m_Decoder.DropMeter();
    }
    emit linkStatusChanged(status);
}

void ReceiverController::OnReceiverReachable() {
    // As at start-up: the receiver is woken and gets the whole current state, and the
    // poll starts afresh (a silence noticed while the line was away is not the
    // receiver's).
    m_State.g_dead = 0;
    m_State.g_sent_smeter = 0;
    m_StartUp.WakeUpRadio();
}

// ---- the receiver's commands ----

void ReceiverController::SendToRadio(const void* bytes, int count) {
    Link().Send(bytes, count);
}

void ReceiverController::OnCommNotify(const QByteArray& reply) {
    radiolink::ReplyHooks hooks;
    hooks.meterText = [this](const std::string& text) {
        emit meterText(QString::fromStdString(text));
    };
    hooks.showMeter = [this](int32_t signal, int32_t peak) { m_View->ShowSignal(signal, peak); };
    hooks.initializeRadio = [this] { m_StartUp.InitializeRadio(); };
    hooks.sweepLevel = [this](double freq, int32_t level) {
        m_Sweep.SignalLevel(freq, static_cast<unsigned int>(level));
    };
    const radiolink::ReplyClass kind =
        m_Decoder.HandleReply(m_State, reinterpret_cast<const uint8_t*>(reply.constData()),
                              static_cast<int>(reply.size()), hooks);
    if (kind.hasSignalValue) {
        m_Presence.NoteReading();  // the first after a silence ends it
    }
}

void ReceiverController::SendFreqToOstrel() {
    const std::string& configured = m_Settings.status.OstrelFileName;
    if (configured.empty()) {
        return;
    }
    QString path = QString::fromLocal8Bit(configured.c_str());
    if (!QDir::isAbsolutePath(path)) {
        path = m_SettingsFile.FileBeside(path);
    }
    m_Exchange.SendToCompanion(path, m_State.radio_freq, m_State.Mode);
}

// ---- the end ----

bool ReceiverController::MuteWhenNobodyAsks() const {
    // "Always" and "ask" leave the receiver silent when nobody can be asked.
    return m_State.m_MuteAlways == 0 || m_State.m_MuteAlways == 2;
}

bool ReceiverController::FinishExit(bool mute, QString* saveError) {
    m_Tuning.EndSweepForOperator();
    if (mute) {
        // The receiver stays silent after the program has gone.
        m_Commander.SetRadioVolume(0);
        m_Commander.SetAuxCodecVolume(0);
    }
    QString error;
    const bool saved = m_SettingsFile.Save(&error);
    if (saved) {
        Tell({Notice::Kind::Saved,
              QStringLiteral("settings saved to %1").arg(m_SettingsFile.Path())});
    } else {
        Tell({Notice::Kind::SaveFailed, QStringLiteral("Unable to save the settings file %1: %2.")
                                            .arg(m_SettingsFile.Path(), error)});
        if (saveError)
            *saveError = error;
    }
    m_Poll.End();
    m_Network.Stop();
    m_Port.Close(2000);
    m_Exchange.Stop();
    Link().log().Close();
    return saved;
}

bool ReceiverController::Submit(const receiver::Request& request) {
    const bool taken = m_Tuning.Submit(request);
    ReportChanges();
    return taken;
}

void ReceiverController::ReportChanges() {
    const receiver::ChangeSet changes = receiver::ChangesBetween(m_Reported, m_State);
    if (changes.Empty()) {
        return;
    }
    m_Reported = m_State;
    m_View->Draw(m_State, changes);
    emit changed(changes);
}

void ReceiverController::connectNotify(const QMetaMethod& signal) {
    QObject::connect(&m_ChangeWatch, &QTimer::timeout, this, &ReceiverController::ReportChanges,
                     Qt::UniqueConnection);
    if (signal == QMetaMethod::fromSignal(&ReceiverController::changed) &&
        !m_ChangeWatch.isActive()) {
        // From the first listener on, what origins change without a request (the front
        // panel's own, the sweep's and the survey's measuring) is told as well, soon after.
        m_Reported = m_State;
        m_ChangeWatch.start(kChangeWatchMs);
    }
}

}  // namespace radio
