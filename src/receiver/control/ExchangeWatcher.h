#pragma once
// The frequency exchange files on a timer of their own: the transfer record another
// program uses to tune the receiver and to learn its frequency (checked every second,
// every 250 ms while that program drives with 'Y' records), and the companion
// transceiver's file ("To OSTREL").
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

#include "receiver/control/Notice.h"
#include "services/exchange/ExchangeCheck.h"

namespace radio {

class ExchangeWatcher : public QObject {
    Q_OBJECT
  public:
    // The receiver as the check meets it: what it holds and its requests; a problem
    // with the file is told as a notice, and the check's period is this watcher's timer.
    ExchangeWatcher(std::function<const ReceiverState&()> now,
                    std::function<bool(const receiver::Request&)> submit);

    // transferPath: the record's path as it is opened, or "NONAME"; exportTime: checks
    // between two reports of the receiver's frequency.
    void Configure(const QString& transferPath, int exportTime);
    void Start();
    void Stop();
    // One check of the transfer file (never nested).
    void Check();
    // The receiver's frequency and mode into the companion's file at path; a failure
    // is told as a notice.
    bool SendToCompanion(const QString& path, double freqMHz, char mode);

    QTimer& Timer() { return m_Timer; }

  signals:
    void notice(const radio::Notice& notice);

  private:
    exchange::ExchangeSide m_Receiver;
    exchange::ExchangeCheck m_Check;
    QTimer m_Timer;
    QString m_Path = QStringLiteral("NONAME");
    int m_ExportTime = 0;
    bool m_Running = false;
};

}  // namespace radio
