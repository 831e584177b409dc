#pragma once
// The reception log and the survey as the main window runs them: the store in the
// data folder (opened at its first use, for writing when it can be, otherwise for
// reading), the "Reception Log" and "On the Air" windows, logging the reception now
// (Ctrl+L), the signal average of the last second, and the survey engine's receiver side.
//
// The window's thread never waits for the log: while another program holds it, what is
// to be logged waits here in memory, in order, and is written as soon as the log is free;
// "Logged" is said only once it is committed. The main window owns one and calls it from a few
// places (its menu, the replies, the guards that keep a survey, a sweep and the
// operator from breaking each other).
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "receiver/model/MeasuringGuard.h"
#include "services/logbook/Reception.h"
#include "services/logbook/ReceptionStore.h"
#include "services/logbook/SignalAverage.h"
#include "services/settings/SettingsFormats.h"
#include "ui/logbook/COnAirWnd.h"
#include "ui/logbook/CReceptionLogWnd.h"

class CMainWin;
class IMemoryDialogs;
struct PanelValues;

namespace logbook {
class ReceptionStore;
class SurveyEngine;
class ISurveyHost;
}  // namespace logbook

class LogbookDesk : public QObject {
    Q_OBJECT
  public:
    LogbookDesk(CMainWin& win, QString logPath);
    ~LogbookDesk() override;

    // Questions, messages and file dialogs (real ones by default; tests script them).
    void SetDialogs(std::unique_ptr<IMemoryDialogs> dialogs);
    // The UTC clock of logging and of the on-air list.
    void SetClock(std::function<QDateTime()> now);

    void ToggleLogWindow();
    void ToggleOnAirWindow();
    // How long the exit waits for a log another program holds.
    static constexpr int kExitWaitMs = 3000;
    // A log file from this size on is read through (checked whole) beside the window's
    // thread before it is first opened; what is logged meanwhile waits in memory. An
    // older log of any size is given its new indexes there too.
    static constexpr qint64 kCheckBesideFrom = 8 * 1024 * 1024;
    void SetCheckBesideFrom(qint64 bytes) { m_CheckBesideFrom = bytes; }
    // The log is being checked beside the window's thread.
    bool Checking() const { return m_Checking; }

    // Ctrl+L: the reception now, into the log; the notes then have the focus. False
    // when it was not logged now (the reason has been shown): it waits for the log if
    // another program holds it, and is not logged at all if the log cannot be used.
    bool LogReceptionNow();
    // The web panel's "Log now": the reception now with the page's notes, without
    // windows on the desktop. False with the reason in said when it is not logged now
    // (it waits, in order, while another program holds the log).
    bool LogFromPage(const QString& notes, QString* said);
    // The latest receptions, newest first; problem: why the log cannot be read.
    std::vector<logbook::Reception> LatestReceptions(int count, QString* problem);
    // Logs a reception made on its own (a scheduled recording), linked to its recording.
    void LogRecorded(const logbook::Reception& reception, const QString& recording);
    // The receptions waiting for the log.
    int WaitingCount() const;
    // At the exit: gives what waits up to waitMs to go into the log. Returns what could
    // not be logged, as a sentence for the operator (empty when everything is in).
    QString FinishLogging(int waitMs = kExitWaitMs);

    // One reception from the receiver (after it has been decoded).
    void OnReply(const QByteArray& bytes);

    // ---- survey ----
    bool StartSurvey();
    void StopSurvey();
    bool SurveyActive() const;
    // A front panel change while a survey runs: one that would retune, change mode,
    // filter, AGC or offsets ends it (true; the panel already shows what the operator
    // wants); any other leaves the survey's own frequency, filter and AGC out of the
    // comparison.
    bool GuardPanelChange(PanelValues& values);
    // While a survey runs: what the operator had tuned when it began.
    tuning::OperatorTuning OperatorTuning() const;
    void MuteChanged();

    logbook::ReceptionStore* Store() const { return m_Store.get(); }
  signals:
    // Receptions went into the log.
    void receptionsChanged();

  public:
    logbook::CReceptionLogWnd* LogPanel() const { return m_LogPanel; }
    logbook::COnAirWnd* OnAirPanel() const { return m_OnAirPanel; }
    QMdiSubWindow* LogWindow() const { return m_LogWindow; }
    QMdiSubWindow* OnAirWindow() const { return m_OnAirWindow; }

  private:
    class SurveyHost;
    // Receptions waiting for the log: one of Ctrl+L, or the survey's readings (added as
    // one, those the log holds already skipped).
    struct Waiting {
        std::vector<logbook::Reception> receptions;
        bool survey = false;
        QString recording;  // the recording running when it was logged, linked once it is
    };
    enum class Outcome { Written, Busy, NotLogged };
    bool EnsureOpen(int writeWaitMs = 0);
    // Starts reading a large log through beside the window's thread (true), or says it
    // needs no such check (false).
    bool CheckBeside();
    void Checked(const logbook::StoreStatus& status);
    // The check beside the window's thread has gone on to index an older log.
    void Preparing();
    // What the log window says while the log is being checked or indexed.
    QString OpeningText() const;
    // Not open now, but it will be: another program holds it, or it is being checked.
    bool OpenPending() const;
    // Writes what waits, oldest first, until the log is busy; justAsked: the operator
    // has just asked for the newest.
    void WriteWaiting(bool justAsked);
    Outcome WriteFirstWaiting(bool justAsked);
    void ShowWaiting(bool justAsked);
    void ShowLogWindow();
    void CreateLogWindow();
    void CreateOnAirWindow();
    // At the place the settings kept for it, else placed when first shown.
    QMdiSubWindow* AddWindow(QWidget* panel, const QSize& size, const QPoint& at,
                             const std::optional<settingsfmt::WindowCorner>& saved);
    logbook::Reception ReceptionNow() const;
    void LogMeasured(const std::vector<logbook::MeasuredStation>& stations);
    void TuneOnAir(const logbook::OnAirStation& station);
    void SurveyEnded(bool completed);

    CMainWin& m_Win;
    QString m_LogPath;
    std::unique_ptr<IMemoryDialogs> m_Dialogs;
    std::unique_ptr<logbook::ReceptionStore> m_Store;
    bool m_ProblemShown = false;
    qint64 m_CheckBesideFrom = kCheckBesideFrom;
    bool m_Checking = false;
    bool m_Preparing = false;
    bool m_CheckDone = false;
    bool m_Checked = false;  // the file was found whole beside the window's thread
    std::shared_ptr<std::thread> m_Checker;
    std::shared_ptr<logbook::StoreStatus> m_CheckResult;
    std::shared_ptr<std::atomic<bool>> m_StopPreparing;
    std::deque<Waiting> m_Waiting;
    Outcome m_LastOutcome = Outcome::Written;
    QTimer m_Retry;          // tries the log again while another program holds it
    int m_FinishWaitMs = 0;  // while the exit waits: what is left of its time
    QStringList m_ExitProblems;
    std::function<QDateTime()> m_Now;
    logbook::SignalAverage m_Average;
    QElapsedTimer m_Clock;
    QPointer<logbook::CReceptionLogWnd> m_LogPanel;
    QPointer<QMdiSubWindow> m_LogWindow;
    QPointer<logbook::COnAirWnd> m_OnAirPanel;
    QPointer<QMdiSubWindow> m_OnAirWindow;
    std::unique_ptr<SurveyHost> m_SurveyHost;
    std::unique_ptr<logbook::SurveyEngine> m_Survey;
    std::vector<logbook::OnAirStation> m_Surveyed;
};
