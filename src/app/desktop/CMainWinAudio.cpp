// The main window's share of the receiver's audio: Record/Stop on the control bar and
// Ctrl+R, the input level beside it while a recording runs, and the sound input's
// problems as message boxes.
#include <QAction>
#include <QFileInfo>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <ctime>

#include "app/desktop/CMainWin.h"
#include "app/desktop/CommandIds.h"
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

void CMainWin::CreateAudio() {
    m_Audio = std::make_unique<audio::CAudioInput>();
    QAction* record =
        AddCommand(ID_RECORD, QStringLiteral("Record"), [this] { ToggleRecording(); });
    // Like Ctrl+L, wherever the focus is in the program.
    record->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    record->setShortcutContext(Qt::ApplicationShortcut);
    addAction(record);
    connect(m_Audio.get(), &audio::CAudioInput::problem, this,
            [this](const QString& message) { m_Dialogs->ShowError(message); });
    const auto show = [this](bool recording) {
        // The bar's button shows the command's caption.
        Command(ID_RECORD)->setText(recording ? QStringLiteral("Stop") : QStringLiteral("Record"));
        if (m_InputLevel) {
            m_InputLevel->setEnabled(recording);
            m_InputLevel->setValue(kLevelFloorDb);
        }
    };
    connect(m_Audio.get(), &audio::CAudioInput::recordingStarted, this,
            [this, show](const QString& path) {
                show(true);
                ShowTimedMessageWindow(
                    QStringLiteral("Recording to %1").arg(QFileInfo(path).fileName()));
            });
    connect(m_Audio.get(), &audio::CAudioInput::recordingStopped, this,
            [show](const QString&, double) { show(false); });
    connect(m_Audio.get(), &audio::CAudioInput::level, this, [this](double dBFS) {
        if (m_InputLevel) {
            m_InputLevel->setValue(std::max(kLevelFloorDb, static_cast<int>(dBFS)));
        }
    });
}

void CMainWin::AddAudioControls() {
    // Beside the classic bar, in a group of their own: Record/Stop and the input level.
    auto* box = new QWidget(m_Bars.control);
    box->setFixedSize(dlu::X(66), dlu::Y(25));
    QFont font = box->font();
    font.setPixelSize(11);
    box->setFont(font);
    auto* record = new QToolButton(box);
    record->setObjectName(QStringLiteral("ControlBarRecord"));
    record->setDefaultAction(Command(ID_RECORD));  // its caption follows: "Record", "Stop"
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
    m_Bars.control->addWidget(box);
}

void CMainWin::ToggleRecording() {
    if (m_Audio->IsRecording()) {
        m_Audio->StopRecording();
        return;
    }
    // Named after what the receiver is tuned to and the stored station on the air there.
    const ReceiverState& s = m_Receiver->Now();
    audio::RecordingSubject subject;
    subject.startUtc = QDateTime::currentDateTimeUtc();
    subject.frequencyMHz = s.radio_freq;
    if (m_Memory) {
        const std::time_t t = static_cast<std::time_t>(subject.startUtc.toSecsSinceEpoch());
        std::tm utc{};
        gmtime_r(&t, &utc);
        const StationList& stations = m_Memory->Stations();
        const int at = schedule::FindStationAt(stations, s.radio_freq, utc);
        if (at >= 0) {
            subject.station =
                StationTextToQString(stations[static_cast<size_t>(at)].m_Name).trimmed();
        }
    }
    m_Audio->SetSettings(m_Receiver->Settings().audio,
                         QFileInfo(m_Receiver->SettingsFile().Path()).absolutePath());
    // A device or a folder that cannot be had is told through problem().
    m_Audio->StartRecording(subject);
}

void CMainWin::StartRecordingSchedule() {
    m_Audio->SetSettings(m_Receiver->Settings().audio,
                         QFileInfo(m_Receiver->SettingsFile().Path()).absolutePath());
    m_RecordingSchedule = std::make_unique<recordings::CScheduledRecorder>(
        *m_Receiver, *m_Audio,
        recordings::RecordingSchedule::FileIn(
            QFileInfo(m_Receiver->SettingsFile().Path()).absolutePath()),
        [this](const logbook::Reception& reception, const QString& recording) {
            if (m_Logbook) {
                m_Logbook->LogRecorded(reception, recording);
            }
        });
    connect(m_RecordingSchedule.get(), &recordings::CScheduledRecorder::missed, this,
            [this](const QString& text) { m_Dialogs->ShowError(text); });
    connect(m_RecordingSchedule.get(), &recordings::CScheduledRecorder::problem, this,
            [this](const QString& text) { m_Dialogs->ShowError(text); });
    connect(m_RecordingSchedule.get(), &recordings::CScheduledRecorder::recordingStarted, this,
            [this](const recordings::ScheduledRecording& entry, const QString&) {
                ShowTimedMessageWindow(QStringLiteral("Scheduled recording: %1").arg(entry.label));
            });
    // What was missed while the program was not running is told once the window is up.
    QTimer::singleShot(0, m_RecordingSchedule.get(), [this] { m_RecordingSchedule->Start(); });
}

recordings::CRecordingScheduleWnd* CMainWin::ShowRecordingSchedule() {
    if (!m_ScheduleWindow) {
        m_ScheduleWindow = new recordings::CRecordingScheduleWnd(*m_RecordingSchedule, this);
        m_ScheduleWindow->setWindowFlag(Qt::Window);
        m_ScheduleWindow->resize(560, 480);
    }
    m_ScheduleWindow->Reload();
    m_ScheduleWindow->show();
    m_ScheduleWindow->raise();
    m_ScheduleWindow->activateWindow();
    return m_ScheduleWindow;
}

void CMainWin::RecordThis(const logbook::OnAirStation& station) {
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
    ShowRecordingSchedule()->FillNew(e);
}
