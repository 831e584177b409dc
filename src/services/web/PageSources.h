#pragma once
// The listener's lists the web panel shows beside the receiver, as the program holds
// them: its memory list (and On the Air now, which is read from it) and its reception
// log. The page never opens a file of its own: it is handed what the window or the
// program without a window already has.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "services/logbook/Reception.h"

class CMemoryDocument;

namespace radio {
class ReceiverController;
}
namespace logbook {
class ReceptionStore;
}

namespace web {

// The program's reception log as the page uses it.
struct PageLog {
    // Logs the reception now with these notes; false with the reason when it was not
    // (or not yet) logged. said: what to tell the listener either way.
    std::function<bool(const QString& notes, QString* said)> logNow;
    // The latest receptions, newest first; problem: why the log cannot be read.
    std::function<std::vector<logbook::Reception>(int count, QString* problem)> latest;
};

struct PageSources {
    CMemoryDocument* memory = nullptr;  // not owned; null: no memory list on the page
    PageLog log;                        // empty: no reception log on the page
    // The UTC clock of On the Air now.
    std::function<QDateTime()> utcNow = [] { return QDateTime::currentDateTimeUtc(); };
};

// The UTC time broken down as the schedule rules read it.
std::tm BrokenDownUtc(const QDateTime& utc);

// The reception now as the log takes it: the receiver's frequency and mode, the station
// its readout names at utc (of the stored stations within 500 Hz, the one on the air
// first), with its language and target, and the signal level when one is known.
logbook::Reception ReceptionNow(const radio::ReceiverController& receiver,
                                const CMemoryDocument* memory, const QDateTime& utc);

// The log of a program without a window: the one store it holds, opened at its first
// use (for writing when it can be), and the reception now from the receiver's latest
// reading. The window has its own (the log desk), which also waits for a log another
// program holds.
class StorePageLog {
  public:
    StorePageLog(
        radio::ReceiverController& receiver, const CMemoryDocument* memory,
        logbook::ReceptionStore& store, QString path,
        std::function<QDateTime()> utcNow = [] { return QDateTime::currentDateTimeUtc(); });
    PageLog Hooks();
    // The recording in progress ('' for none): a reception logged meanwhile links to it.
    void SetRecordingNow(std::function<QString()> recordingNow) {
        m_RecordingNow = std::move(recordingNow);
    }
    bool LogNow(const QString& notes, QString* said);
    std::vector<logbook::Reception> Latest(int count, QString* problem);

  private:
    bool EnsureOpen(QString* problem);

    radio::ReceiverController& m_Receiver;
    const CMemoryDocument* m_Memory;
    logbook::ReceptionStore& m_Store;
    QString m_Path;
    std::function<QDateTime()> m_Now;
    std::function<QString()> m_RecordingNow;
};

}  // namespace web
