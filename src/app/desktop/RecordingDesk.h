#pragma once
// The main window's recording controls: Record/Stop (the control bar's "Record",
// Ctrl+R) with the input level beside it, the scheduled recordings and their window,
// and the sound input's problems as message boxes.
#include <QObject>
#include <QPointer>
#include <memory>

class CMainWin;
class IMainDialogs;
class QAction;
class QProgressBar;
namespace audio {
class CAudioInput;
}
namespace recordings {
class CScheduledRecorder;
class CRecordingScheduleWnd;
}  // namespace recordings
namespace logbook {
struct OnAirStation;
}

class RecordingDesk : public QObject {
    Q_OBJECT
  public:
    // `record` is the window's Record command; its caption follows: "Record", "Stop".
    RecordingDesk(CMainWin& win, IMainDialogs& dialogs, QAction* record);
    ~RecordingDesk() override;

    // Record/Stop: the sound input [AUDIO] names into a file named by time, frequency
    // and station; its level on the bar meanwhile.
    void ToggleRecording();
    audio::CAudioInput& Audio() const { return *m_Audio; }
    // Record/Stop and the input level, in a group of their own on the control bar.
    void AddControls();
    // Reads recordings.schedule beside varnel.ini and starts keeping it, once the
    // window is up.
    void StartSchedule();
    // A scheduled recording still running is logged and the tuning put back.
    void EndSchedule();
    recordings::CScheduledRecorder& Schedule() const { return *m_Schedule; }
    // The "Scheduled Recordings" window, made when first shown.
    recordings::CRecordingScheduleWnd* ShowSchedule();
    // "Record This..." from On the Air: the window with the station filled in.
    void RecordThis(const logbook::OnAirStation& station);

  private:
    void ShowRecording(bool recording);

    CMainWin& m_Win;
    IMainDialogs& m_Dialogs;
    QAction* m_Record;
    std::unique_ptr<audio::CAudioInput> m_Audio;
    std::unique_ptr<recordings::CScheduledRecorder> m_Schedule;
    QPointer<recordings::CRecordingScheduleWnd> m_ScheduleWindow;
    QProgressBar* m_InputLevel = nullptr;  // on the control bar
};
