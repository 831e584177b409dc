/*
 * Logs receptions and runs the signal survey for the main window, with a log window and an on-air
 * window made at first use. What is to be logged joins the back of m_Waiting, and WriteWaiting
 * writes from the front until the queue is empty or the log is busy, when m_Retry brings it back.
 * EnsureOpen opens the store, after a check on a thread of its own when the log is large or needs
 * indexes. Survey commands go out through SurveyHost, readings come back through OnReply, and
 * FinishLogging empties the queue at the exit.
 */
#include "app/desktop/LogbookDesk.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <atomic>
#include <ctime>

#include "app/desktop/CMainWin.h"
#include "receiver/model/MeasuringGuard.h"
#include "receiver/model/PanelValues.h"
#include "receiver/protocol/SignalDecoder.h"
#include "receiver/sweep/SweepEngine.h"
#include "services/audio/CAudioInput.h"
#include "services/logbook/ReceptionBulk.h"
#include "services/logbook/ReceptionRecordings.h"
#include "services/logbook/ReceptionStore.h"
#include "services/logbook/SurveyEngine.h"
#include "services/memory/BroadcastSchedule.h"
#include "services/memory/CMemoryDocument.h"
#include "services/memory/StationRecall.h"
#include "services/memory/StationText.h"
#include "ui/logbook/CReceptionLogWnd.h"
#include "ui/memory/QtMemoryDialogs.h"

namespace {

// Gives the UTC calendar fields the schedule lookups take: 14:05 UTC becomes tm_hour 14 and tm_min
// 5 whatever the local time zone. gmtime_r fills the caller's own struct, so no static buffer is
// shared between threads.
std::tm BrokenDown(const QDateTime& utc) {
    const std::time_t t = static_cast<std::time_t>(utc.toSecsSinceEpoch());
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm;
}

// How often a log another program holds is tried again.
constexpr int kRetryMs = 250;

constexpr const char* kIndexing =
    "The reception log is being indexed for this version of the program (once; a large "
    "log takes a while). It opens when that is done...";

// A reception as the operator knows it, for the messages.
QString Described(const logbook::Reception& r) {
    // With a ten-character date and one separator in front, the eight characters from index 11 are
    // the time as hh:mm:ss.
    return QStringLiteral("%1 kHz at %2 UTC")
        .arg(logbook::FormatKHz(r.frequencyHz), r.utc.mid(11, 8));
}

}  // namespace

// What the survey asks of the receiver and the screen, carried out by the main window.
class LogbookDesk::SurveyHost : public logbook::ISurveyHost {
  public:
    explicit SurveyHost(LogbookDesk& desk) : m_Desk(desk), m_Win(desk.m_Win) {}

    // Called before each survey starts. With -1 for nothing sent yet, the first station sends its
    // filter even when the survey before ended on the same one.
    void Begin() { m_FilterSent = -1; }
    void MuteAudio() override { Session().ToggleMute(); }
    void SetMode(char mode) override { Session().SetMode(mode); }
    void SetAgcMode(char agc) override { Session().SetAgcMode(agc); }
    void SetFilter(int filter) override { Session().SetFilter(filter); }
    void SetPoint(double freq, int filter) override { Session().SetPoint(freq, filter); }
    void PutBack(double freq, char mode, int filter) override {
        Session().PutBack(freq, mode, filter);
    }
    void TuneStation() override {
        // Tuned as the receiver measures, in AM without the operator's RIT and PBT, so
        // it hears the station's own frequency; the filter goes only when it changes.
        Session().TuneMeasuringPoint();
        const int filter = m_Win.Receiver().Now().m_FilterNumber;
        // Stations with the filters 2, 2 and 3 send a filter for the first and the third; the
        // second keeps what the receiver already has.
        if (filter != m_FilterSent) {
            Session().SelectFilterOnly(filter);
            m_FilterSent = filter;
        }
    }
    void SetRadioFrequencies() override { Session().TuneOperatorsPoint(); }
    void RequestReading() override {
        // One request in flight at a time, so each reply answers the latest tune.
        if (!m_Win.Receiver().Now().m_SMeterHoldOff) {
            Session().RequestReading();
        }
    }
    int RequestsInFlight() const override {
        return m_Win.Receiver().Measuring().RequestsInFlight();
    }
    void ShowPanelFrequency(double freq) override {
        if (m_Win.FrontPanel()) {
            m_Win.FrontPanel()->ShowFrequency(freq);
        }
    }
    void StationMeasured(int index, int level) override {
        // The index counts the points given to the engine, which were made in the order of
        // m_Surveyed. The entry's own position, not the index, tells the panel which station the
        // level belongs to.
        if (m_Desk.m_OnAirPanel && index < static_cast<int>(m_Desk.m_Surveyed.size())) {
            m_Desk.m_OnAirPanel->SetLevel(m_Desk.m_Surveyed[static_cast<size_t>(index)].position,
                                          level);
        }
    }
    void SurveyEnded(bool completed) override { m_Desk.SurveyEnded(completed); }

  private:
    radio::MeasuringSession& Session() { return m_Win.Receiver().Measuring(); }

    LogbookDesk& m_Desk;
    CMainWin& m_Win;
    // The last filter number sent in this survey, or -1.
    int m_FilterSent = -1;
};

LogbookDesk::LogbookDesk(CMainWin& win, QString logPath)
    : QObject(&win),
      m_Win(win),
      m_LogPath(std::move(logPath)),
      m_Dialogs(std::make_unique<QtMemoryDialogs>(&win)),
      m_Store(std::make_unique<logbook::ReceptionStore>()),
      m_Now([] { return QDateTime::currentDateTimeUtc(); }) {
    // Two clocks are kept apart: m_Clock counts elapsed time for the signal average, while m_Now
    // gives the time of day written to the log and can be replaced through SetClock.
    m_Clock.start();
    m_Retry.setSingleShot(true);
    m_Retry.setInterval(kRetryMs);
    // One shot each time: whoever finds the log busy starts the timer again, so the tries go on at
    // this interval until the log opens and the queue is written.
    connect(&m_Retry, &QTimer::timeout, this, [this] {
        if (m_Store->IsOpen() || EnsureOpen()) {
            WriteWaiting(false);
        }
    });
    // The host is made before the engine, which is constructed with a reference to it.
    m_SurveyHost = std::make_unique<SurveyHost>(*this);
    m_Survey = std::make_unique<logbook::SurveyEngine>(win.Receiver().Now(), *m_SurveyHost);
    // After the decoder and the count of signal requests have seen the reception.
    connect(&win.Receiver().Link(), &radiolink::SerialLink::replyReceived, this,
            &LogbookDesk::OnReply);
}

// The thread is ended first, because it posts its results to this object. The windows go next,
// while the store and the dialogs their panels were given still exist.
LogbookDesk::~LogbookDesk() {
    if (m_StopPreparing) {
        *m_StopPreparing = true;  // nothing waits for the indexes: made at the next start
    }
    // The stop flag is handed to the making of indexes, not to CheckFile, so this join can still
    // last as long as the reading of the log takes.
    if (m_Checker && m_Checker->joinable()) {
        m_Checker->join();
    }
    delete m_LogWindow.data();
    delete m_OnAirWindow.data();
}

void LogbookDesk::SetDialogs(std::unique_ptr<IMemoryDialogs> dialogs) {
    m_Dialogs = std::move(dialogs);
    delete m_LogWindow.data();  // made again with the new dialogs at its next showing
}

void LogbookDesk::SetClock(std::function<QDateTime()> now) {
    m_Now = std::move(now);
    if (m_OnAirPanel) {
        m_OnAirPanel->SetClock(m_Now);
    }
}

// True when a failed opening may yet succeed by itself: the check is still running, or another
// program holds the log. Receptions are then queued rather than refused.
bool LogbookDesk::OpenPending() const {
    return m_Checking || m_Store->OpenStatus().code == logbook::StoreStatus::Locked;
}

// Decides whether the log must be checked on a thread before it is opened, and starts that thread.
// True means the caller must not open the log now; Checked will do so when the thread has
// finished.
bool LogbookDesk::CheckBeside() {
    if (m_Checking) {
        // A log window made meanwhile says what happens (what waits says it itself).
        if (m_LogPanel && !m_LogPanel->Store() && m_Waiting.empty()) {
            m_LogPanel->SetStore(nullptr, OpeningText());
        }
        return true;
    }
    if (m_CheckDone) {
        return false;  // once: a log found damaged is then opened (and refused) as any
    }
    const QFileInfo file(m_LogPath);
    // With no file there is nothing to check, and the opening goes straight to the store.
    if (!file.isFile()) {
        return false;
    }
    // Reading a log of years through takes longer than the window may stand still, and
    // so does giving an older log the indexes of the window's orders (once, at its first
    // opening by this version). A small log in no need of them is read through here.
    if (file.size() < m_CheckBesideFrom && !logbook::ReceptionStore::NeedsPreparing(m_LogPath)) {
        return false;
    }
    m_Checking = true;
    // Shared between the thread, which writes it, and two readers: the queued call to Checked, and
    // FinishLogging, which reads it after joining the thread.
    auto result = std::make_shared<logbook::StoreStatus>();
    m_CheckResult = result;
    const QString path = m_LogPath;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    // Kept as a member so the destructor can raise the flag that the thread's closure also holds.
    m_StopPreparing = stop;
    // The thread works on the file through static functions of the store and on its own copies of
    // the path and the flags. The windows, the queue and m_Store belong to the window's thread, so
    // news for them is posted as a queued call and not made directly.
    m_Checker = std::make_shared<std::thread>([this, path, result, stop] {
        *result = logbook::ReceptionStore::CheckFile(path);
        // A log that failed its check gets no indexes; the failed status goes straight to Checked.
        if (result->ok() && logbook::ReceptionStore::NeedsPreparing(path)) {
            QMetaObject::invokeMethod(
                this, [this] { Preparing(); }, Qt::QueuedConnection);
            // Not made now (another program holds the log): the opening then says so
            // or makes them itself.
            logbook::ReceptionStore::PrepareFile(path, kExitWaitMs,
                                                 [stop] { return stop->load(); });
        }
        // Posted after Preparing, and queued calls to one object arrive in order, so Checked is
        // the last word and clears m_Preparing.
        QMetaObject::invokeMethod(
            this, [this, result] { Checked(*result); }, Qt::QueuedConnection);
    });
    if (m_LogPanel) {
        m_LogPanel->SetStore(nullptr, OpeningText());
    }
    return true;
}

QString LogbookDesk::OpeningText() const {
    return m_Preparing ? QString::fromLatin1(kIndexing)
                       : QStringLiteral("The reception log is being opened...");
}

// Runs on the window's thread when the check has passed and the indexes are about to be made; from
// here on the texts speak of indexing instead of opening.
void LogbookDesk::Preparing() {
    m_Preparing = true;
    if (m_Checking && m_LogPanel && m_Waiting.empty()) {
        m_LogPanel->SetStore(nullptr, OpeningText());
    } else if (m_Checking) {
        ShowWaiting(false);
    }
}

// Ends the check and opens the log. It is reached from the thread's queued call or earlier from
// FinishLogging; clearing m_Checking makes the second arrival return at once.
void LogbookDesk::Checked(const logbook::StoreStatus& status) {
    if (!m_Checking) {
        return;  // taken already (the exit waited for it)
    }
    // The thread has nothing left to do after posting its result, so this wait is short;
    // FinishLogging has already joined it.
    if (m_Checker && m_Checker->joinable()) {
        m_Checker->join();
    }
    m_Checking = false;
    m_Preparing = false;
    // Must be set before EnsureOpen below, or CheckBeside would start another check of the same
    // file.
    m_CheckDone = true;
    // Found whole: opened without reading it through again. Otherwise it is opened as
    // any log, which says what is wrong with it.
    m_Checked = status.ok();
    if (EnsureOpen()) {
        // The log is open, so the receptions that arrived during the check are written now, oldest
        // first.
        WriteWaiting(false);
    } else if (!m_Waiting.empty() && !OpenPending()) {
        WriteWaiting(false);  // what waited is said not to be logged
    }
}

// True means the store is open, perhaps for reading alone, so a caller that wants to write must
// still ask IsWritable. On failure the log window gets the reason, and a locked log also starts
// the retry timer.
bool LogbookDesk::EnsureOpen(int writeWaitMs) {
    if (m_Store->IsOpen()) {
        return true;
    }
    if (CheckBeside()) {
        return false;
    }
    // For writing when it can be; a log that can only be read is still shown.
    const auto access = logbook::ReceptionStore::Access::WriteWhenPossible;
    // OpenChecked is used when the thread found the log whole; a log that was not checked there,
    // or failed the check, goes through Open.
    const logbook::StoreStatus s = m_Checked ? m_Store->OpenChecked(m_LogPath, access, writeWaitMs)
                                             : m_Store->Open(m_LogPath, access, writeWaitMs);
    if (s.ok()) {
        if (m_LogPanel) {
            // A log window made before the log could be opened gets its store here.
            m_LogPanel->SetStore(m_Store.get());
        }
        return true;
    }
    if (m_LogPanel) {
        m_LogPanel->SetStore(nullptr, s.message);
    }
    if (s.code == logbook::StoreStatus::Locked) {
        // Another program holds a log that needs bringing up to date: it passes.
        m_Retry.start();
        return false;
    }
    // Said once in a box; afterwards in the log window and the notice.
    if (!m_ProblemShown) {
        m_ProblemShown = true;
        m_Dialogs->ShowMessage(QStringLiteral("Reception Log"), s.message,
                               IMemoryDialogs::Icon::Warning);
    }
    return false;
}

// Puts a panel into a hidden child window of the main window. A saved corner wins over the default
// one, so the log window goes to 40, 140 only when the settings hold no place for it; the size
// always starts at the given one.
QMdiSubWindow* LogbookDesk::AddWindow(QWidget* panel, const QSize& size, const QPoint& at,
                                      const std::optional<settingsfmt::WindowCorner>& saved) {
    QMdiSubWindow* sub = m_Win.ClientArea()->addSubWindow(panel, Qt::SubWindow);
    // Closing must not destroy the window: the desk makes it once and goes on using the panel
    // inside it.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWindowTitle(panel->windowTitle());
    sub->resize(size);
    sub->move(saved ? QPoint(saved->left, saved->top) : at);
    sub->hide();
    if (!saved) {
        m_Win.PlaceWhenFirstShown(sub);
    }
    return sub;
}

void LogbookDesk::CreateLogWindow() {
    auto* panel = new logbook::CReceptionLogWnd(*m_Dialogs);
    // Set before EnsureOpen below, which hands the store, or the text that says why there is none,
    // to m_LogPanel.
    m_LogPanel = panel;
    m_LogWindow = AddWindow(panel, QSize(900, 420), QPoint(40, 140),
                            m_Win.Receiver().Settings().windows.receptionLog.location);
    connect(panel, &logbook::CReceptionLogWnd::logNowRequested, this,
            [this] { LogReceptionNow(); });
    connect(panel, &logbook::CReceptionLogWnd::closeRequested, this, [this] {
        m_LogWindow->hide();
        m_Win.SetFocusToMain();
    });
    if (m_Store->IsOpen()) {
        panel->SetStore(m_Store.get());
    } else {
        // The result is not needed: whichever way it goes, the panel has been told.
        EnsureOpen();
    }
}

void LogbookDesk::ShowLogWindow() {
    if (!m_LogWindow) {
        CreateLogWindow();
    }
    m_LogWindow->show();
    m_LogWindow->raise();
}

// A window just created is hidden, so the first call always goes on to show it.
void LogbookDesk::ToggleLogWindow() {
    if (!m_LogWindow) {
        CreateLogWindow();
    }
    if (m_LogWindow->isVisible()) {
        m_LogWindow->hide();
        m_Win.SetFocusToMain();
        return;
    }
    if (!m_Store->IsOpen()) {
        // Showing the window is also a fresh try at a log that could not be opened before.
        EnsureOpen();
    }
    m_LogWindow->show();
    m_LogWindow->raise();
    m_LogPanel->FilterField()->setFocus();
}

void LogbookDesk::CreateOnAirWindow() {
    // The panel asks this for its list with the time it wants, and the answer is worked out anew
    // from the stored stations, so edits in the memory list show at the next refresh.
    auto provider = [this](const QDateTime& utc) {
        return logbook::StationsOnAir(m_Win.MemoryDocument()->Stations(), BrokenDown(utc));
    };
    auto* panel = new logbook::COnAirWnd(provider);
    panel->SetClock(m_Now);
    m_OnAirPanel = panel;
    m_OnAirWindow = AddWindow(panel, QSize(620, 380), QPoint(80, 180),
                              m_Win.Receiver().Settings().windows.onAir.location);
    m_Win.CloseOnEscape(m_OnAirWindow);
    connect(panel, &logbook::COnAirWnd::tuneRequested, this, &LogbookDesk::TuneOnAir);
    connect(panel, &logbook::COnAirWnd::recordThisRequested, this,
            [this](const logbook::OnAirStation& station) { m_Win.RecordThis(station); });
    connect(panel, &logbook::COnAirWnd::surveyRequested, this, [this] { StartSurvey(); });
    connect(panel, &logbook::COnAirWnd::stopRequested, this, &LogbookDesk::StopSurvey);
    connect(panel, &logbook::COnAirWnd::logRequested, this, &LogbookDesk::LogMeasured);
    // The panel is the context object, so the connection ends with it and the captured pointer is
    // not used after its deletion.
    connect(m_Win.MemoryDocument(), &CMemoryDocument::listChanged, panel,
            [panel] { panel->Refresh(); });
}

void LogbookDesk::ToggleOnAirWindow() {
    if (!m_OnAirWindow) {
        CreateOnAirWindow();
    }
    if (m_OnAirWindow->isVisible()) {
        m_OnAirWindow->hide();
        m_Win.SetFocusToMain();
        return;
    }
    // Stations come on and go off the air while the window is hidden, so the list is made again
    // before it is seen.
    m_OnAirPanel->Refresh();
    m_OnAirWindow->show();
    m_OnAirWindow->raise();
}

// Describes what the receiver hears at this moment. It changes nothing and does not need the log,
// so it can be taken before the log is opened.
logbook::Reception LogbookDesk::ReceptionNow() const {
    const ReceiverState& s = m_Win.Receiver().Now();
    logbook::Reception r;
    // Read once, so the logged time and the schedule lookup agree even across the turn of a
    // minute. The frequency is turned from MHz into Hz: 6.07 becomes 6070000.
    const QDateTime now = m_Now();
    r.utc = logbook::FormatUtc(now);
    r.frequencyHz = logbook::HzFromMHz(s.radio_freq);
    r.mode = logbook::ModeName(s.Mode);
    // The station the readout names: of the stored stations within 500 Hz, the one the
    // schedule has on the air now first.
    const std::tm utc = BrokenDown(now);
    const StationList& stations = m_Win.MemoryDocument()->Stations();
    const int at = schedule::FindStationAt(stations, s.radio_freq, utc);
    // With no stored station near enough the index is negative, and the reception is logged with
    // its station, language and target left empty.
    if (at >= 0) {
        const CStation& station = stations[static_cast<size_t>(at)];
        r.station = StationTextToQString(station.m_Name).trimmed();
        r.language = StationTextToQString(station.m_Language).trimmed();
        r.target = logbook::TargetFromNotes(station.m_Notes, utc);
    }
    // An average of recent readings, not the last one; OnReply keeps the readings of surveys and
    // sweeps out of it.
    r.signalLevel = m_Average.Average(m_Clock.elapsed());
    return r;
}

// Returns true only if the reception is in the log on return. False can also mean that it waits in
// the queue and will be written later.
bool LogbookDesk::LogReceptionNow() {
    // The moment of the key, however long the reception then waits for the log.
    logbook::Reception r = ReceptionNow();
    const bool open = EnsureOpen();
    if (!open && !OpenPending()) {
        m_Win.ShowTimedMessageWindow(QStringLiteral("Not logged: the log cannot be used"));
        return false;
    }
    if (open && !m_Store->IsWritable()) {
        // The window shows the log and says why nothing goes into it.
        ShowLogWindow();
        m_LogPanel->ShowStatus(QStringLiteral("The reception was not logged. %1")
                                   .arg(m_Store->WriteRefusal().message));
        m_Win.ShowTimedMessageWindow(QStringLiteral("Not logged: the log can only be read"));
        return false;
    }
    // While audio is being recorded, the path of the recording goes with the reception, and the
    // two are stored as a linked pair.
    m_Waiting.push_back(
        {{r}, false, m_Win.Audio().IsRecording() ? m_Win.Audio().RecordingPath() : QString()});
    WriteWaiting(true);
    // The queue is written in order, so once it is empty the last outcome is that of the reception
    // just added.
    return m_Waiting.empty() && m_LastOutcome == Outcome::Written;
}

// Logs for a page that shows the result itself: the outcome goes into said, and the log window is
// not brought up. A reception reported as not logged yet stays in the queue, so calling again for
// it would log it twice.
bool LogbookDesk::LogFromPage(const QString& notes, QString* said) {
    logbook::Reception r = ReceptionNow();
    r.notes = notes;
    const bool open = EnsureOpen();
    if (!open && m_Store->OpenStatus().code != logbook::StoreStatus::Locked) {
        *said = QStringLiteral("Not logged: %1").arg(m_Store->OpenStatus().message);
        return false;
    }
    if (open && !m_Store->IsWritable()) {
        *said = QStringLiteral("Not logged: %1").arg(m_Store->WriteRefusal().message);
        return false;
    }
    m_Waiting.push_back(
        {{r}, false, m_Win.Audio().IsRecording() ? m_Win.Audio().RecordingPath() : QString()});
    WriteWaiting(false);
    if (m_Waiting.empty() && m_LastOutcome == Outcome::Written) {
        *said = QStringLiteral("Logged %1").arg(Described(r));
        return true;
    }
    *said =
        m_LastOutcome == Outcome::Busy
            ? QStringLiteral(
                  "Not logged yet: another program is using the log; %1 will be "
                  "logged when it is free")
                  .arg(Described(r))
            : QStringLiteral("Not logged: %1 could not be written to the log").arg(Described(r));
    return false;
}

// Works with a log that can only be read. On failure the list is empty and problem holds the
// reason; on success problem is left alone.
std::vector<logbook::Reception> LogbookDesk::LatestReceptions(int count, QString* problem) {
    if (!EnsureOpen()) {
        *problem = m_Checking ? OpeningText() : m_Store->OpenStatus().message;
        return {};
    }
    return m_Store->Latest(count);
}

void LogbookDesk::LogRecorded(const logbook::Reception& reception, const QString& recording) {
    // In turn with what waits, and without opening the log window over the operator's work.
    m_Waiting.push_back({{reception}, false, recording});
    WriteWaiting(false);
}

// Counts receptions, not queue entries: a survey of 12 stations and one key press are two entries
// but 13 receptions.
int LogbookDesk::WaitingCount() const {
    int count = 0;
    for (const Waiting& w : m_Waiting) {
        count += static_cast<int>(w.receptions.size());
    }
    return count;
}

// Writes the queue from the front. An entry is either written, dropped with a message, or found
// busy, which ends the loop with that entry still in front, so the order of logging is kept.
// justAsked tells that the operator is waiting for the result now.
void LogbookDesk::WriteWaiting(bool justAsked) {
    while (!m_Waiting.empty()) {
        if (WriteFirstWaiting(justAsked) == Outcome::Busy) {
            ShowWaiting(justAsked);
            m_Retry.start();
            return;
        }
    }
    // With the queue empty, the timer is still needed as long as the log itself has not been
    // opened.
    if (m_Store->IsOpen()) {
        m_Retry.stop();
    }
}

// Tries the front entry once; the queue must not be empty. Busy leaves the entry in place, and the
// other outcomes take it off. m_LastOutcome keeps the result for callers that see only the emptied
// queue.
LogbookDesk::Outcome LogbookDesk::WriteFirstWaiting(bool justAsked) {
    Waiting& first = m_Waiting.front();
    logbook::StoreStatus s;
    int added = 0;
    // m_FinishWaitMs is above zero only during FinishLogging; at other times the opening gets no
    // time to wait, so the window does not stand still.
    if (!EnsureOpen(m_FinishWaitMs)) {
        // During the check the store has not been tried, so its open status says nothing about
        // this log yet.
        if (m_Checking) {
            return m_LastOutcome = Outcome::Busy;
        }
        s = m_Store->OpenStatus();
    } else if (!m_Store->IsWritable()) {
        s = m_Store->WriteRefusal();
    } else if (first.survey) {
        // A survey is one entry and is handed over as one list. The number added comes from the
        // store and is what the operator is told.
        const logbook::ReceptionBulk::AddManyOutcome o =
            logbook::ReceptionBulk(*m_Store).AddMany(first.receptions);
        s = o.status;
        added = o.added;
    } else if (!first.recording.isEmpty()) {
        // The reception and its link together, or neither.
        s = logbook::ReceptionRecordings(*m_Store).AddWithRecording(first.receptions.front(),
                                                                    first.recording);
    } else {
        s = m_Store->Add(first.receptions.front());
    }
    // Covers a lock met at the opening, in the refusal to write, or in the writing itself.
    if (s.code == logbook::StoreStatus::Locked) {
        return m_LastOutcome = Outcome::Busy;
    }
    // Moved out and taken off before anything is reported, because a message box can let the retry
    // timer run: a call that comes back here then finds the next entry, not this one again.
    const Waiting done = std::move(first);
    m_Waiting.pop_front();
    if (!s.ok()) {
        // Not a matter of waiting: said, with what was not logged.
        const QString what =
            done.survey ? QStringLiteral("the survey's %1 readings").arg(done.receptions.size())
                        : Described(done.receptions.front());
        const QString text = QStringLiteral("%1 Not logged: %2.").arg(s.message, what);
        // At the exit no box is shown; the texts are collected for FinishLogging to return.
        if (m_FinishWaitMs > 0) {
            m_ExitProblems << text;
        } else if (done.survey && m_OnAirPanel) {
            m_OnAirPanel->ShowStatus(text);
        } else {
            m_Dialogs->ShowMessage(QStringLiteral("Reception Log"), text,
                                   IMemoryDialogs::Icon::Warning);
        }
        return m_LastOutcome = Outcome::NotLogged;
    }
    if (done.survey) {
        if (m_OnAirPanel) {
            m_OnAirPanel->ShowStatus(added == 1
                                         ? QStringLiteral("1 reception logged.")
                                         : QStringLiteral("%1 receptions logged.").arg(added));
        }
        if (m_LogPanel) {
            m_LogPanel->Reload();
        }
        emit receptionsChanged();
        return m_LastOutcome = Outcome::Written;
    }
    emit receptionsChanged();
    const logbook::Reception& r = done.receptions.front();
    // Comes before the test of m_LogPanel, since showing the window may be what creates it.
    if (justAsked) {
        ShowLogWindow();
    }
    // If one reception was waiting when the key is pressed, the queue holds two. The first is
    // written with the second still behind it, so its notes stay closed; the second leaves the
    // queue empty and opens its notes.
    if (m_LogPanel) {
        if (!justAsked) {
            // With what the other program logged meanwhile.
            m_LogPanel->Reload();
        }
        // The notes open for the reception of the key just pressed, not for one that
        // waited while the operator went on.
        m_LogPanel->ShowLogged(r, justAsked && m_Waiting.empty());
    }
    // The log window was not brought up for this one, so the operator is told by a passing
    // message.
    if (!justAsked) {
        m_Win.ShowTimedMessageWindow(QStringLiteral("Logged %1").arg(Described(r)));
    }
    return m_LastOutcome = Outcome::Written;
}

// Says why the queue stands still: indexing, opening, or another program using the log, in that
// order of choice, with the wording for one reception or several.
void LogbookDesk::ShowWaiting(bool justAsked) {
    const int count = WaitingCount();
    const QString text =
        m_Checking && m_Preparing
            ? (count == 1 ? QStringLiteral("The reception log is being indexed for this version "
                                           "of the program (once; a large log takes a while); "
                                           "the reception will be logged when it is open.")
                          : QStringLiteral("The reception log is being indexed for this version "
                                           "of the program (once; a large log takes a while); "
                                           "the %1 receptions waiting will be logged when it "
                                           "is open.")
                                .arg(count))
        : m_Checking ? (count == 1 ? QStringLiteral("The reception log is being opened; the "
                                                    "reception will be logged when it is open.")
                                   : QStringLiteral("The reception log is being opened; the %1 "
                                                    "receptions waiting will be logged when it is "
                                                    "open.")
                                         .arg(count))
        : count == 1 ? QStringLiteral(
                           "The reception log is being used by another program; the "
                           "reception will be logged when it is free.")
                     : QStringLiteral(
                           "The reception log is being used by another program; the %1 "
                           "receptions waiting will be logged when it is free.")
                           .arg(count);
    const bool keyWaits = !m_Waiting.back().survey;
    // A retry or a waiting survey does not bring the log window up over the operator's work; a key
    // press does, because its result is being looked for.
    if (justAsked && keyWaits) {
        ShowLogWindow();
        m_Win.ShowTimedMessageWindow(m_Checking
                                         ? QStringLiteral("Not logged yet: the log is being opened")
                                         : QStringLiteral("Not logged yet: the log is in use"));
    }
    if (m_LogPanel) {
        m_LogPanel->ShowStatus(text);
    }
    const bool surveyWaits =
        std::any_of(m_Waiting.begin(), m_Waiting.end(), [](const Waiting& w) { return w.survey; });
    if (surveyWaits && m_OnAirPanel) {
        m_OnAirPanel->ShowStatus(text);
    }
}

// Gives the queue up to waitMs to be written at the exit and returns the problems as one text,
// empty when there were none. Afterwards the queue is empty in any case: what could not be written
// is named in the text and dropped.
QString LogbookDesk::FinishLogging(int waitMs) {
    QElapsedTimer clock;
    clock.start();
    m_ExitProblems.clear();
    // The join takes as long as the check still needs. The clock already runs, so that time comes
    // off waitMs. Checked then makes its own pass over the queue, and the loop below goes on with
    // what is left.
    if (m_Checking && m_Checker && !m_Waiting.empty()) {
        // What waits for a log being checked is worth the rest of the check.
        m_Checker->join();
        Checked(*m_CheckResult);
    }
    while (!m_Waiting.empty()) {
        // Worked out again for each try: with 3000 ms allowed and 1200 ms gone, the next try may
        // wait 1800 ms. A busy entry is tried again until nothing is left.
        m_FinishWaitMs = waitMs - static_cast<int>(clock.elapsed());
        if (m_FinishWaitMs <= 0) {
            break;
        }
        if (m_Store->IsOpen()) {
            // A store opened earlier still has its old wait, so it is given the remaining time;
            // one opened inside the loop gets it through EnsureOpen.
            m_Store->SetWriteWait(m_FinishWaitMs);
        }
        WriteFirstWaiting(false);
    }
    // Back to zero, so later writes do not wait for a lock and failures are again shown rather
    // than collected.
    m_FinishWaitMs = 0;
    m_Retry.stop();
    if (m_Store->IsOpen()) {
        m_Store->SetWriteWait(0);
    }
    if (!m_Waiting.empty()) {
        // A survey counts with all its readings but is named once: 12 readings and one key press
        // give 13 receptions and two descriptions.
        QStringList what;
        for (const Waiting& w : m_Waiting) {
            what << (w.survey ? QStringLiteral("the survey's %1 readings").arg(w.receptions.size())
                              : Described(w.receptions.front()));
        }
        const int count = WaitingCount();
        m_ExitProblems << QStringLiteral(
                              "%1 could not be logged because the reception log is being used "
                              "by another program: %2.")
                              .arg(count == 1 ? QStringLiteral("A reception")
                                              : QStringLiteral("%1 receptions").arg(count),
                                   what.join(QStringLiteral("; ")));
        m_Waiting.clear();
    }
    return m_ExitProblems.join(QLatin1Char(' '));
}

// Turns the measured stations into receptions and queues them as one survey entry. A log that
// cannot be used or written is reported in the on-air window before anything is queued.
void LogbookDesk::LogMeasured(const std::vector<logbook::MeasuredStation>& stations) {
    const bool open = EnsureOpen();
    if (!open && !OpenPending()) {
        m_OnAirPanel->ShowStatus(m_Store->OpenStatus().message);
        return;
    }
    if (open && !m_Store->IsWritable()) {
        m_OnAirPanel->ShowStatus(
            QStringLiteral("Nothing was logged. %1").arg(m_Store->WriteRefusal().message));
        return;
    }
    // One time for the whole survey, that of the request to log, not of each reading.
    const QDateTime now = m_Now();
    std::vector<logbook::Reception> list;
    for (const logbook::MeasuredStation& m : stations) {
        logbook::Reception r;
        r.utc = logbook::FormatUtc(now);
        r.frequencyHz = logbook::HzFromMHz(m.station.frequencyMHz);
        r.mode = QStringLiteral("AM");  // as the survey measured
        r.station = m.station.name.trimmed();
        r.language = m.station.language.trimmed();
        r.target = m.station.target;
        r.signalLevel = m.level;
        r.notes = QStringLiteral("Survey reading");
        list.push_back(r);
    }
    m_Waiting.push_back({std::move(list), true, QString()});
    WriteWaiting(true);
}

// Hands the station to the memory document in the form of a recalled memory, with the texts
// converted to the document's own type.
void LogbookDesk::TuneOnAir(const logbook::OnAirStation& station) {
    CurrentStation c;
    c.m_CurName = QStringToStationText(station.name);
    c.m_CurFrequency = station.frequencyMHz;
    c.m_CurMode = QStringToStationText(station.mode);
    c.m_CurFilter = QStringToStationText(station.filter);
    // As the memory panel's recall does: an operator's retune, which ends a survey.
    m_Win.MemoryDocument()->OnMemorySelect(c);
}

// Sorts the receiver's replies: those without a signal value are ignored, and a value goes either
// to the running survey or to the operator's average.
void LogbookDesk::OnReply(const QByteArray& bytes) {
    const radiolink::ReplyClass reply = radiolink::ClassifyReply(
        reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<int>(bytes.size()));
    if (!reply.isSignal || !reply.hasSignalValue) {
        return;
    }
    // Taken from the receiver state, where the decoder, connected before this slot, has already
    // put the value of this reply.
    const int level = m_Win.Receiver().Now().smeterval;
    if (m_Survey->Active()) {
        m_Survey->SignalLevel(level);
        return;  // the survey's readings are not the operator's signal
    }
    // In a sweep the receiver is away from the operator's frequency, and its readings would spoil
    // the level logged for it.
    if (!m_Win.Receiver().Now().m_bSweepActive) {
        m_Average.Add(m_Clock.elapsed(), level);
    }
}

// Starts measuring the stations listed in the on-air window. It returns false, with nothing
// changed, while a survey or sweep runs or before that window exists.
bool LogbookDesk::StartSurvey() {
    const bool sweeping = m_Win.Receiver().Measuring().HeldBy(radio::MeasuringKind::Sweep);
    if (m_Survey->Active() || sweeping || !m_OnAirPanel) {
        if (m_OnAirPanel && sweeping) {
            m_OnAirPanel->ShowStatus(QStringLiteral("A sweep is running; the survey waits."));
        }
        return false;
    }
    // A copy of the list as it stands now. The engine reports by index, so the order must hold
    // even if the panel refreshes or sorts its list during the survey.
    m_Surveyed = m_OnAirPanel->ListedStations();
    std::vector<logbook::SurveyPoint> points;
    for (const logbook::OnAirStation& s : m_Surveyed) {
        points.push_back({s.frequencyMHz, RecallFilterNumber(QStringToStationText(s.filter))});
    }
    m_OnAirPanel->ClearLevels();
    m_SurveyHost->Begin();
    // Readings from before the survey would be out of date by its end, so the average begins
    // again.
    m_Average.Clear();
    if (!m_Survey->Start(std::move(points),
                         m_Win.Receiver().Settings().preference.bMuteDuringSweep != 0)) {
        return false;
    }
    m_OnAirPanel->SetSurveyRunning(true);
    m_OnAirPanel->ShowStatus(QStringLiteral("Measuring %1 stations...").arg(m_Surveyed.size()));
    // The readings come with the signal poll, which also asks again for a lost reply.
    // An operator's retune, a receiver re-initialisation or the exit ends the survey
    // through the session.
    if (m_Survey->Active()) {
        m_Win.Receiver().Measuring().Acquire(radio::MeasuringKind::Survey,
                                             [this] { m_Survey->Stop(); });
    }
    return true;
}

void LogbookDesk::StopSurvey() {
    m_Survey->Stop();
}

bool LogbookDesk::SurveyActive() const {
    return m_Survey->Active();
}

// Called by the engine through SurveyHost, for a completed survey and a stopped one alike. The
// receiver is released before the panel is looked at, so it is given back even when there is no
// on-air window.
void LogbookDesk::SurveyEnded(bool completed) {
    m_Win.Receiver().Measuring().Release(radio::MeasuringKind::Survey);
    if (!m_OnAirPanel) {
        return;
    }
    m_OnAirPanel->SetSurveyRunning(false);
    m_OnAirPanel->SortByLevel();
    m_OnAirPanel->ShowStatus(completed ? QStringLiteral("Survey done: strongest first.")
                                       : QStringLiteral("Survey stopped."));
}

// Asked when panel values change during a survey. They are compared with the receiver's present
// state and with the tuning saved by the survey, to tell an operator's change from the survey's
// own tuning. True means the survey was stopped here; without a running survey the answer is
// false.
bool LogbookDesk::GuardPanelChange(PanelValues& values) {
    if (!m_Survey->Active()) {
        return false;
    }
    if (!tuning::TakesReceiverBack(
            values, m_Win.Receiver().Now(),
            {m_Survey->SavedFrequency(), m_Survey->SavedFilter(), m_Survey->SavedAgc()})) {
        return false;
    }
    m_Survey->Stop(false);
    return true;
}

// The frequency, filter and AGC the survey engine saved, which differ from the receiver's state
// while it moves from station to station.
tuning::OperatorTuning LogbookDesk::OperatorTuning() const {
    return {m_Survey->SavedFrequency(), m_Survey->SavedFilter(), m_Survey->SavedAgc()};
}

void LogbookDesk::MuteChanged() {
    m_Survey->OnMuteChanged();
}
