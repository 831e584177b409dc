#pragma once
// The receiver, whether or not a window shows it: its state and band registers, the
// command builder and the reply decoder, and the parts it conducts, each with one
// reason to change:
//   PortKeeper       the port and its link, a lost line and its return
//   PollConductor    the signal poll and the silence rule, on their own timer
//   StartUpSequence  the start-up and every re-initialisation
//   SweepConductor   the sweep engine, its request count and its guards, and the
//                    measuring session the sweep and the survey acquire in turn
//   ExchangeWatcher  the exchange files of other programs, on their own timer
//   NetworkHost      network control
//   SettingsBinding  the settings file
//   TuningDesk       the one tuning path: every origin's requests and their rules
// Every change, whoever asks for it, comes in as a request (Submit); what
// the views must show goes out through the view interface (IFrontPanel, nothing when
// there is none) and the signals. Problems are notices: nothing here opens a dialog or
// waits for an answer.
#include <QMetaMethod>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "receiver/control/ExchangeWatcher.h"
#include "receiver/control/NetworkHost.h"
#include "receiver/control/Notice.h"
#include "receiver/control/PollConductor.h"
#include "receiver/control/PortKeeper.h"
#include "receiver/control/SettingsBinding.h"
#include "receiver/control/StartUpSequence.h"
#include "receiver/control/SweepConductor.h"
#include "receiver/control/TuningDesk.h"
#include "receiver/model/IFrontPanel.h"
#include "receiver/model/NoFrontPanel.h"
#include "receiver/model/ReceiverPresence.h"
#include "receiver/model/ReceiverState.h"
#include "receiver/model/Request.h"
#include "receiver/port/ISerialPort.h"
#include "receiver/port/SerialLink.h"
#include "receiver/protocol/RadioCommander.h"
#include "receiver/protocol/SignalDecoder.h"
#include "services/settings/HamBands.h"
#include "services/settings/OperatingSettings.h"

namespace radio {

class ReceiverController : public QObject {
    Q_OBJECT
  public:
    static constexpr const char* kProgramName = "QUOR Varnel Control Panel V1.09";

    struct Options {
        // Directory of "varnel.ini", "comms.txt" and the exchange files; empty: the
        // current working directory.
        QString workingDirectory;
        // The serial port; null: the real port.
        std::unique_ptr<radiolink::ISerialPort> port;
        // The built-in virtual receiver ("SIM") paces its side like a 1200-baud line.
        bool simulatorPacing = true;
        // A port that does not open is looked for again, as a lost line is.
        bool retryUnopenedPort = false;
        // The monotonic clock the signal readings are timed by; null: the system's.
        std::function<ReceiverPresence::Clock::time_point()> clock;
    };

    explicit ReceiverController(Options options);
    ~ReceiverController() override;

    // ---- start-up ----
    // The settings the frame needs and the communications log.
    void ReadStartSettings();
    // The operating status into the state, the view, the band registers and the parts;
    // the exchange files are watched from here on.
    void ApplyOperatingStatus();
    // Opens the port, initialises the receiver and starts network control. With a
    // settings file that could not be read no port is opened (SettingsFile().ReadFailed()):
    // the default port is only a guess.
    void StartReceiver();
    // The operator picked a port: it is opened and the receiver initialised.
    void UsePort(const QString& portName);

    // ---- what the receiver is ----
    ReceiverState& State() { return m_State; }
    HamBandTable& HamBands() { return m_HamBands; }
    OperatingSettings& Settings() { return m_Settings; }
    const radiolink::SignalDecoder& Decoder() const { return m_Decoder; }
    // Whether the receiver is there: its line, its answers, its newest reading.
    const ReceiverPresence& Presence() const { return m_Presence; }
    radiolink::SerialLink& Link() { return m_Port.Link(); }
    PortKeeper& Port() { return m_Port; }
    PollConductor& Poll() { return m_Poll; }
    SweepConductor& Sweep() { return m_Sweep; }
    ExchangeWatcher& Exchange() { return m_Exchange; }
    NetworkHost& Network() { return m_Network; }
    SettingsBinding& SettingsFile() { return m_SettingsFile; }
    // The settings file's path and the files beside it.
    const SettingsBinding& SettingsFile() const { return m_SettingsFile; }

    // ---- views ----
    // The front panel, or null for none; the receiver shows its changes there.
    void SetView(IFrontPanel* view);
    // Shows the whole state on the view.
    void FillView() { m_Tuning.FillView(); }
    // The stored stations that name the station at the frequency (the memory list, not
    // owned); null: none.
    void SetStationIndex(const receiver::IStationIndex* index) { m_Tuning.SetStationIndex(index); }

    // The receiver as it now is, for every view to draw.
    const ReceiverState& Now() const { return m_State; }
    // A request to change the receiver, whoever asks (network control, the exchange
    // file, the memory list, ...): carried out through the tuning path with its guards
    // and rules, then `changed` tells what it changed. False when the receiver cannot
    // take it yet (see TuningDesk::Submit).
    bool Submit(const receiver::Request& request);

    // Who measures with the receiver (the sweep or the survey): the one that acquires it
    // holds the signal poll; a submitted operator request ends it.
    // A running sweep or survey gives the receiver back with Measuring().EndForOperator()
    // (the exit does so before it asks about the mute).
    MeasuringSession& Measuring() { return m_Sweep.Session(); }
    // The station readout names the stored station at the frequency (the stations have
    // been read).
    void ShowStationAtFrequency() { m_Tuning.FrequencyToIndex(m_State.radio_freq); }

    // Another origin that tunes the receiver on its own for a while, as the sweep does.
    using TuningOrigin = TuningDesk::TuningOrigin;
    void SetTuningOrigin(TuningOrigin origin) { m_Tuning.SetTuningOrigin(std::move(origin)); }

    // ---- the receiver's commands ----
    void OnCommNotify(const QByteArray& reply);

    // Command 556: the frequency and mode to the companion transceiver's file.
    void SendFreqToOstrel();

    // ---- the end ----
    // Whether the receiver is muted at an exit nobody is asked about.
    bool MuteWhenNobodyAsks() const;
    // The receiver's share of the accepted exit: a sweep ends, the receiver is muted
    // when asked, the settings are saved (every capture included), the last commands
    // reach the receiver and the port closes. False with the reason when the settings
    // could not be saved (the exit goes on; the old file is kept).
    bool FinishExit(bool mute, QString* saveError);

    // The notices given while nobody listened (before the window was built), once.
    std::vector<Notice> TakeUnheardNotices();

  signals:
    void notice(const radio::Notice& notice);
    // These parts of the state (Now()) changed: at once for a submitted request, and
    // within kChangeWatchMs for a change any other way, once anybody listens.
    void changed(receiver::ChangeSet changes);
    // The receiver answers, does not answer ("no reply") or its line is away
    // ("disconnected").
    void linkStatusChanged(LinkStatus status);
    // A decoded text from the receiver for the traffic monitor.
    void meterText(const QString& text);
    // The receiver is about to be tuned to freq (the sweep plot's marker follows).
    void tuning(double freq);
    // The front panel gave the keyboard away.
    void focusToViewRequested();

  public:
    static constexpr int kChangeWatchMs = 50;

  protected:
    void connectNotify(const QMetaMethod& signal) override;

  private:
    void SendToRadio(const void* bytes, int count);
    void ReportChanges();
    void Tell(const radio::Notice& notice);
    void OpenPort();
    void OnLinkStatus(LinkStatus status);
    void OnReceiverReachable();

    QString m_WorkingDirectory;
    ReceiverState m_State;
    HamBandTable m_HamBands = BuiltInHamBands();
    OperatingSettings m_Settings;
    NoFrontPanel m_NoView;
    IFrontPanel* m_View = &m_NoView;

    radiolink::RadioCommander m_Commander;
    radiolink::SignalDecoder m_Decoder;
    ReceiverPresence m_Presence;
    PortKeeper m_Port;
    PollConductor m_Poll;
    SweepConductor m_Sweep;
    TuningDesk m_Tuning;
    StartUpSequence m_StartUp;
    ExchangeWatcher m_Exchange;
    NetworkHost m_Network;
    SettingsBinding m_SettingsFile;
    std::vector<Notice> m_Unheard;
    // What `changed` has told so far, and the look for changes made without a request.
    ReceiverState m_Reported;
    QTimer m_ChangeWatch;
};

}  // namespace radio

Q_DECLARE_METATYPE(receiver::ChangeSet)
