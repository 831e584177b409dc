// The frequency exchange files: the transfer record another program uses to tune the
// receiver and to learn its frequency, and the companion transceiver's file.
#include <QDir>
#include <QFileInfo>

#include "core/CMainWin.h"
#include "model/TuningRules.h"

// The receiver as the exchange check sees it.
class CMainWin::ExchangeReceiver : public exchange::IExchangeReceiver {
  public:
    explicit ExchangeReceiver(CMainWin& win) : m_win(win) {}
    double Frequency() const override { return m_win.m_State.radio_freq; }
    char Mode() const override { return m_win.m_State.Mode; }
    bool Muted() const override { return m_win.m_State.MuteStatus != 0; }
    bool SweepActive() const override { return m_win.m_State.m_bSweepActive != 0; }
    void ToggleMute() override { m_win.MuteAudio(); }
    void SetCheckPeriod(int milliseconds) override { m_win.m_ClockTimer.start(milliseconds); }
    bool TuneWithModeAndFilter(double freq, std::optional<char> mode,
                               std::optional<int> filter) override {
        return m_win.ApplyExchangeTune(freq, mode, filter);
    }
    bool TuneByBandPlan(double freq) override {
        if (!tuning::ExternalRequestAccepted(freq)) {
            return false;
        }
        m_win.set_freq(freq, tuning::kRequestByBandPlan);
        return true;
    }
    void ShowProblem(const std::string& text) override {
        m_win.m_Dialogs->ShowError(QString::fromLocal8Bit(text.c_str()));
    }

  private:
    CMainWin& m_win;
};

QString CMainWin::TransferFilePath() const {
    const QString name = QString::fromLocal8Bit(m_Settings.status.FtranFileName.c_str());
    if (name == QLatin1String("NONAME") || name.isEmpty() || QDir::isAbsolutePath(name)) {
        return name;
    }
    return WorkingFile(name);
}

void CMainWin::check_file() {
    if (m_ExchangeCheckRunning) {
        return;
    }
    m_ExchangeCheckRunning = true;
    ExchangeReceiver receiver(*this);
    m_Exchange.Check(TransferFilePath().toLocal8Bit().toStdString(),
                     m_Settings.status.g_export_time, receiver);
    m_ExchangeCheckRunning = false;
}

bool CMainWin::ApplyExchangeTune(double freq, std::optional<char> mode, std::optional<int> filter) {
    if (!tuning::ExternalRequestAccepted(freq)) {
        return false;
    }
    // The band being left is stored first, with the mode it had.
    set_freq(freq, tuning::kRequestCallerTunes);
    if (mode) {
        m_State.Mode = *mode;
    }
    m_pSwlPanel->ShowMode(m_State.Mode);
    m_pSwlPanel->ShowFrequency(m_State.radio_freq);
    if (filter) {
        m_State.m_FilterNumber = static_cast<int16_t>(*filter);
        m_pSwlPanel->SetFilterX(*filter);
    }
    // The panel already shows what the state holds, so its notification sends nothing;
    // the receiver gets the mode, the filter and the tuning words here.
    if (mode) {
        SetMode(m_State.Mode, m_State.Mode);
    }
    if (filter) {
        SetFilter(m_State.m_FilterNumber);
    }
    SetRadioFrequencies();
    return true;
}

void CMainWin::SendFreqToOstrel() {
    const std::string& configured = m_Settings.status.OstrelFileName;
    if (configured.empty()) {
        return;
    }
    QString path = QString::fromLocal8Bit(configured.c_str());
    if (!QDir::isAbsolutePath(path)) {
        path = WorkingFile(path);
    }
    std::string error;
    if (!exchange::ExchangeCheck::SendToCompanion(path.toLocal8Bit().toStdString(),
                                                  m_State.radio_freq, m_State.Mode, &error)) {
        m_Dialogs->ShowError(QStringLiteral("Unable to send the frequency to OSTREL (%1): %2.")
                                 .arg(path, QString::fromLocal8Bit(error.c_str())));
    }
}
