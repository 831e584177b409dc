/*
 * Runs the transfer-file check from a repeating timer and gives it the receiver as a set of
 * callbacks: read the state, submit a request, change the period, report a problem. Configure only
 * stores the path and export time, which the next check picks up.
 */
#include "receiver/control/ExchangeWatcher.h"

namespace radio {

ExchangeWatcher::ExchangeWatcher(std::function<const ReceiverState&()> now,
                                 std::function<bool(const receiver::Request&)> submit) {
    m_Receiver.now = std::move(now);
    m_Receiver.submit = std::move(submit);
    m_Receiver.setCheckPeriod = [this](int milliseconds) {
        // Starting a running QTimer begins its countdown again, so an unchanged period leaves it
        // alone; a stopped timer is started even at the same period.
        if (m_Timer.interval() != milliseconds || !m_Timer.isActive()) {
            m_Timer.start(milliseconds);
        }
    };
    m_Receiver.showProblem = [this](const std::string& text) {
        emit notice({Notice::Kind::ExchangeFileError, QString::fromLocal8Bit(text.c_str())});
    };
    m_Timer.setInterval(exchange::ExchangeCheck::kSlowPeriod);
    connect(&m_Timer, &QTimer::timeout, this, &ExchangeWatcher::Check);
}

void ExchangeWatcher::Configure(const QString& transferPath, int exportTime) {
    m_Path = transferPath;
    m_ExportTime = exportTime;
}

void ExchangeWatcher::Start() {
    m_Timer.start(exchange::ExchangeCheck::kSlowPeriod);
}

void ExchangeWatcher::Stop() {
    m_Timer.stop();
}

void ExchangeWatcher::Check() {
    // A call arriving while a check is still running, say from a callback, is dropped, not queued.
    if (m_Running) {
        return;
    }
    m_Running = true;
    m_Check.Check(m_Path.toLocal8Bit().toStdString(), m_ExportTime, m_Receiver);
    m_Running = false;
}

bool ExchangeWatcher::SendToCompanion(const QString& path, double freqMHz, char mode) {
    std::string error;
    if (exchange::ExchangeCheck::SendToCompanion(path.toLocal8Bit().toStdString(), freqMHz, mode,
                                                 &error)) {
        return true;
    }
    emit notice({Notice::Kind::CompanionFileError,
                 QStringLiteral("Unable to send the frequency to OSTREL (%1): %2.")
                     .arg(path, QString::fromLocal8Bit(error.c_str()))});
    return false;
}

}  // namespace radio
