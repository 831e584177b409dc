#include "receiver/control/ExchangeWatcher.h"

namespace radio {

// The receiver as the check sees it, with the check's period kept here.
class ExchangeWatcher::Periodic : public exchange::IExchangeReceiver {
  public:
    Periodic(exchange::IExchangeReceiver& receiver, QTimer& timer)
        : m_R(receiver), m_Timer(timer) {}
    double Frequency() const override { return m_R.Frequency(); }
    char Mode() const override { return m_R.Mode(); }
    bool Muted() const override { return m_R.Muted(); }
    bool SweepActive() const override { return m_R.SweepActive(); }
    void ToggleMute() override { m_R.ToggleMute(); }
    void SetCheckPeriod(int milliseconds) override {
        if (m_Timer.interval() != milliseconds || !m_Timer.isActive()) {
            m_Timer.start(milliseconds);
        }
    }
    bool TuneWithModeAndFilter(double freq, std::optional<char> mode,
                               std::optional<int> filter) override {
        return m_R.TuneWithModeAndFilter(freq, mode, filter);
    }
    bool TuneByBandPlan(double freq) override { return m_R.TuneByBandPlan(freq); }
    void ShowProblem(const std::string& text) override { m_R.ShowProblem(text); }

  private:
    exchange::IExchangeReceiver& m_R;
    QTimer& m_Timer;
};

ExchangeWatcher::ExchangeWatcher(exchange::IExchangeReceiver& receiver) : m_Receiver(receiver) {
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
    if (m_Running) {
        return;
    }
    m_Running = true;
    Periodic receiver(m_Receiver, m_Timer);
    m_Check.Check(m_Path.toLocal8Bit().toStdString(), m_ExportTime, receiver);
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
