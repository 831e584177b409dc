// The main window's recording controls: Record/Stop on the control bar and Ctrl+R, the
// input level beside it while a recording runs, the scheduled recordings, and the sound
// input's problems as message boxes.
#include "app/desktop/RecordingDesk.h"

#include <QAction>
#include <QFileInfo>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <ctime>

#include "app/desktop/CMainWin.h"
#include "app/desktop/IMainDialogs.h"
#include "app/desktop/LogbookDesk.h"
#include "services/audio/AudioLevel.h"
#include "services/audio/CAudioInput.h"
#include "services/logbook/OnAir.h"
#include "services/memory/BroadcastSchedule.h"
#include "services/memory/CMemoryDocument.h"
#include "services/memory/StationText.h"
#include "services/recordings/CScheduledRecorder.h"
#include "ui/recordings/CRecordingScheduleWnd.h"
#include "ui/widgets/ControlLooks.h"
#include "ui/widgets/DialogUnits.h"

namespace {

// The meter shows the top 60 dB: below that a receiver's audio is only its hiss.
constexpr int kLevelFloorDb = -60;

}  // namespace

RecordingDesk::RecordingDesk(CMainWin& win, IMainDialogs& dialogs, QAction* record)
    : m_Win(win), m_Dialogs(dialogs), m_Record(record) {
    m_Audio = std::make_unique<audio::CAudioInput>();
    // Like Ctrl+L, wherever the focus is in the program.
    record->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    record->setShortcutContext(Qt::ApplicationShortcut);
    win.addAction(record);
    connect(m_Audio.get(), &audio::CAudioInput::problem, this,
            [this](const QString& message) { m_Dialogs.ShowError(message); });
    connect(m_Audio.get(), &audio::CAudioInput::recordingStarted, this,
            [this](const QString& path) {
                ShowRecording(true);
                m_Win.ShowTimedMessageWindow(
                    QStringLiteral("Recording to %1").arg(QFileInfo(path).fileName()));
            });
    connect(m_Audio.get(), &audio::CAudioInput::recordingStopped, this,
            [this](const QString&, double) { ShowRecording(false); });
    connect(m_Audio.get(), &audio::CAudioInput::level, this, [this](double dBFS) {
        if (m_InputLevel) {
            m_InputLevel->setValue(std::max(kLevelFloorDb, static_cast<int>(dBFS)));
        }
    });
}

RecordingDesk::~RecordingDesk() {
    m_Schedule.reset();
    // A recording still running is finished, its file whole, before the bar it shows on goes.
    m_Audio->disconnect(this);
    m_Audio.reset();
}

void RecordingDesk::ShowRecording(bool recording) {
    // The bar's button shows the command's caption.
    m_Record->setText(recording ? QStringLiteral("Stop") : QStringLiteral("Record"));
    if (m_InputLevel) {
        m_InputLevel->setEnabled(recording);
        m_InputLevel->setValue(kLevelFloorDb);
    }
}

void RecordingDesk::AddControls() {
    // Beside the classic bar, in a group of their own: Record/Stop and the input level.
    auto* box = new QWidget(m_Win.ControlBar());
    box->setFixedSize(dlu::X(66), dlu::Y(25));
    QFont font = box->font();
    font.setPixelSize(11);
    box->setFont(font);
    auto* record = new QToolButton(box);
    record->setObjectName(QStringLiteral("ControlBarRecord"));
    record->setDefaultAction(m_Record);  // its caption follows: "Record", "Stop"
    record->setToolButtonStyle(Qt::ToolButtonTextOnly);
    record->setGeometry(dlu::Rect(2, 5, 32, 15));
    // Reached by Tab as the bar's other buttons; a click leaves the focus where the arrow
    // keys tune.
    record->setFocusPolicy(Qt::TabFocus);
    record->setToolTip(QStringLiteral("Record the receiver's audio, or stop recording (Ctrl+R)"));
    widgets::FitControlText(record);
    m_InputLevel = new QProgressBar(box);
    m_InputLevel->setObjectName(QStringLiteral("ControlBarInputLevel"));
    m_InputLevel->setAccessibleName(QStringLiteral("Input level"));
    m_InputLevel->setRange(kLevelFloorDb, 0);
    m_InputLevel->setValue(kLevelFloorDb);
    m_InputLevel->setTextVisible(false);
    m_InputLevel->setEnabled(false);
    m_InputLevel->setGeometry(dlu::Rect(36, 9, 28, 12));
    m_Win.ControlBar()->addWidget(box);
}

void RecordingDesk::ToggleRecording() {
    if (m_Audio->IsRecording()) {
        m_Audio->StopRecording();
        return;
    }
    // Named after what the receiver is tuned to and the stored station on the air there.
    radio::ReceiverController& receiver = m_Win.Receiver();
    const ReceiverState& s = receiver.Now();
    audio::RecordingSubject subject;
    subject.startUtc = QDateTime::currentDateTimeUtc();
    subject.frequencyMHz = s.radio_freq;
    if (const CMemoryDocument* memory = m_Win.MemoryDocument()) {
        const std::time_t t = static_cast<std::time_t>(subject.startUtc.toSecsSinceEpoch());
        std::tm utc{};
        gmtime_r(&t, &utc);
        const StationList& stations = memory->Stations();
        const int at = schedule::FindStationAt(stations, s.radio_freq, utc);
        if (at >= 0) {
            subject.station =
                StationTextToQString(stations[static_cast<size_t>(at)].m_Name).trimmed();
        }
    }
    m_Audio->SetSettings(receiver.Settings().audio,
                         QFileInfo(receiver.SettingsFile().Path()).absolutePath());
    // A device or a folder that cannot be had is told through problem().
    m_Audio->StartRecording(subject);
}

void RecordingDesk::StartSchedule() {
    radio::ReceiverController& receiver = m_Win.Receiver();
    m_Audio->SetSettings(receiver.Settings().audio,
                         QFileInfo(receiver.SettingsFile().Path()).absolutePath());
    m_Schedule = std::make_unique<recordings::CScheduledRecorder>(
        receiver, *m_Audio,
        recordings::RecordingSchedule::FileIn(
            QFileInfo(receiver.SettingsFile().Path()).absolutePath()),
        [this](const logbook::Reception& reception, const QString& recording) {
            if (LogbookDesk* log = m_Win.Logbook()) {
                log->LogRecorded(reception, recording);
            }
        });
    connect(m_Schedule.get(), &recordings::CScheduledRecorder::missed, this,
            [this](const QString& text) { m_Dialogs.ShowError(text); });
    connect(m_Schedule.get(), &recordings::CScheduledRecorder::problem, this,
            [this](const QString& text) { m_Dialogs.ShowError(text); });
    connect(m_Schedule.get(), &recordings::CScheduledRecorder::recordingStarted, this,
            [this](const recordings::ScheduledRecording& entry, const QString&) {
                m_Win.ShowTimedMessageWindow(
                    QStringLiteral("Scheduled recording: %1").arg(entry.label));
            });
    // What was missed while the program was not running is told once the window is up.
    QTimer::singleShot(0, m_Schedule.get(), [this] { m_Schedule->Start(); });
}

void RecordingDesk::EndSchedule() {
    m_Schedule.reset();
}

recordings::CRecordingScheduleWnd* RecordingDesk::ShowSchedule() {
    if (!m_ScheduleWindow) {
        m_ScheduleWindow = new recordings::CRecordingScheduleWnd(*m_Schedule, &m_Win);
        m_ScheduleWindow->setWindowFlag(Qt::Window);
        m_ScheduleWindow->resize(560, 480);
    }
    m_ScheduleWindow->Reload();
    m_ScheduleWindow->show();
    m_ScheduleWindow->raise();
    m_ScheduleWindow->activateWindow();
    return m_ScheduleWindow;
}

void RecordingDesk::RecordThis(const logbook::OnAirStation& station) {
    recordings::ScheduledRecording e;
    e.frequencyMHz = station.frequencyMHz;
    const char* const modes[] = {"AM", "USB", "LSB", "CW", "FM", "RTTY", "SAM"};
    for (int i = 0; i < 7; ++i) {
        if (station.mode.trimmed().compare(QLatin1String(modes[i]), Qt::CaseInsensitive) == 0) {
            e.mode = static_cast<char>('0' + i);
        }
    }
    bool ok = false;
    const int filter = station.filter.trimmed().toInt(&ok);
    e.filter = ok && filter >= 1 && filter <= 34 ? filter : 0;
    e.label = station.name.trimmed();
    // The rest of the broadcast, from the next minute.
    e.minutes = std::max(1, station.minutesLeft - 1);
    ShowSchedule()->FillNew(e);
}
