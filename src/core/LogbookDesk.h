#pragma once
// The reception log and the survey as the main window runs them: the store in the
// data folder (opened at its first use), the "Reception Log" and "On the Air" windows,
// logging the reception now (Ctrl+L), the signal average of the last second, and the
// survey engine's receiver side. The main window owns one and calls it from a few
// places (its menu, the replies, the guards that keep a survey, a sweep and the
// operator from breaking each other).
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "logbook/COnAirWnd.h"
#include "logbook/CReceptionLogWnd.h"
#include "logbook/Reception.h"
#include "logbook/SignalAverage.h"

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
    // Ctrl+L: the reception now, into the log; the notes then have the focus. False
    // when nothing was logged (the reason has been shown).
    bool LogReceptionNow();

    // One reception from the receiver (after it has been decoded).
    void OnReply(const QByteArray& bytes);

    // ---- survey ----
    bool StartSurvey();
    void StopSurvey();
    bool SurveyActive() const;
    // An operator's retune, a receiver re-initialisation or the exit: the survey ends.
    void EndSurveyForOperator();
    // A front panel change while a survey runs: one that would retune, change mode,
    // filter, AGC or offsets ends it (true; the panel already shows what the operator
    // wants); any other leaves the survey's own frequency, filter and AGC out of the
    // comparison.
    bool GuardPanelChange(PanelValues& values);
    void MuteChanged();

    logbook::ReceptionStore* Store() const { return m_Store.get(); }
    logbook::SurveyEngine& Survey() const { return *m_Survey; }
    logbook::CReceptionLogWnd* LogPanel() const { return m_LogPanel; }
    logbook::COnAirWnd* OnAirPanel() const { return m_OnAirPanel; }
    QMdiSubWindow* LogWindow() const { return m_LogWindow; }
    QMdiSubWindow* OnAirWindow() const { return m_OnAirWindow; }
    const QString& LogPath() const { return m_LogPath; }

  private:
    class SurveyHost;
    bool EnsureOpen();
    void CreateLogWindow();
    void CreateOnAirWindow();
    QMdiSubWindow* AddWindow(QWidget* panel, const QSize& size, const QPoint& at);
    logbook::Reception ReceptionNow() const;
    void LogMeasured(const std::vector<logbook::MeasuredStation>& stations);
    void TuneOnAir(const logbook::OnAirStation& station);
    void SurveyEnded(bool completed);

    CMainWin& m_Win;
    QString m_LogPath;
    std::unique_ptr<IMemoryDialogs> m_Dialogs;
    std::unique_ptr<logbook::ReceptionStore> m_Store;
    bool m_ProblemShown = false;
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
    bool m_SurveyRunsPoll = false;
};
