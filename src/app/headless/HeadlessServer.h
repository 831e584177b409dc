#pragma once
// The receiver without a window: a computer beside the receiver, with no screen,
// serves network control, the exchange files and, when enabled, the web panel. Every notice is one
// line on standard error; SIGTERM, SIGINT and SIGHUP end the program the accepted way (the receiver
// muted as configured, the settings saved) with status 0. A port that cannot be
// opened, or is lost, is looked for again until it is there. A settings file that is
// there but cannot be read starts nothing, and network control that cannot listen ends
// the program as at any exit: either way with status 1. With [AUDIO] RECORD=1 it records
// the sound input from its start to its end (the file finished at the accepted exit, and
// playable up to the last second after a kill). It makes the scheduled recordings of
// recordings.schedule beside varnel.ini (edited in the desktop program's window, or by
// hand: the file is read again when it changes), each logged in the reception log.
#include <QObject>
#include <QString>
#include <cstdio>
#include <memory>

#include "receiver/control/ReceiverController.h"
#include "receiver/port/ISerialPort.h"
#include "services/audio/CAudioInput.h"
#include "services/logbook/ReceptionStore.h"
#include "services/memory/CMemoryDocument.h"
#include "services/recordings/CScheduledRecorder.h"
#include "services/web/PageSources.h"
#include "services/web/WebPanelServer.h"

class HeadlessServer : public QObject {
    Q_OBJECT
  public:
    struct Options {
        QString workingDirectory;                      // empty: the current directory
        std::unique_ptr<radiolink::ISerialPort> port;  // null: the real port
        bool simulatorPacing = true;
        std::FILE* log = stderr;
    };
    explicit HeadlessServer(Options options);
    ~HeadlessServer() override;

    // Reads the settings, opens the port and initialises the receiver. False, with the
    // reason logged, when the settings file is there but cannot be read (nothing is
    // started) or network control cannot listen (the accepted exit is made).
    bool Start();
    // The accepted exit: true when the settings were saved.
    bool Finish();
    radio::ReceiverController& Receiver() { return *m_Receiver; }
    audio::CAudioInput& Audio() { return m_Audio; }
    recordings::CScheduledRecorder* Schedule() { return m_Schedule.get(); }

  signals:
    // The accepted exit is done; the program may end.
    void finished();

  private:
    void Log(const QString& text);
    void StartWebPanel();

    std::FILE* m_Log;
    std::unique_ptr<radio::ReceiverController> m_Receiver;
    // What the web panel shows beside the receiver: the memory list the settings name
    // and the program's one reception log (opened at its first use).
    std::unique_ptr<CMemoryDocument> m_Memory;
    logbook::ReceptionStore m_LogStore;
    std::unique_ptr<web::StorePageLog> m_PageLog;
    // The web panel when [WEB PANEL] enables it; it goes before the receiver it shows.
    std::unique_ptr<web::WebPanelServer> m_Web;
    audio::CAudioInput m_Audio;
    std::unique_ptr<recordings::CScheduledRecorder> m_Schedule;
    bool m_Finished = false;
    bool m_NetworkFailed = false;
};
