#pragma once
// The current memory list and its file: the main window's file commands (start-up
// load, Open, Close/New, Save, Save As), the exit question, the list changes of the
// memory panel, the recall of a station and the station at a tuned frequency (the
// receiver's station index). CMainWin owns one and forwards its menu commands here.
#include <QObject>
#include <QString>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>

#include "receiver/model/IStationIndex.h"
#include "receiver/model/Request.h"
#include "services/memory/CStation.h"
#include "services/memory/IMemoryDialogs.h"
#include "services/memory/MemoryFile.h"
#include "services/memory/MemoryFileIO.h"

struct CurrentStation;
struct ReceiverState;

class CMemoryDocument : public QObject, public receiver::IStationIndex {
    Q_OBJECT
  public:
    // dialogs shows the questions, messages and file dialogs (QtMemoryDialogs in the
    // program); io reads and writes files (QtMemoryFileIO when null).
    explicit CMemoryDocument(std::unique_ptr<IMemoryDialogs> dialogs,
                             std::unique_ptr<IMemoryFileIO> io = nullptr,
                             QObject* parent = nullptr);
    ~CMemoryDocument() override;

    // ---- file state ----
    // Path of the current memory file; "NONAME" when there is none.
    QString strFileName = QStringLiteral("NONAME");
    // g_rmffile: non-zero selects the first kind ("rmf"), zero the second ("rmy").
    int g_rmffile = 1;
    bool HasFileName() const;
    int DataModified() const { return m_DataModified; }
    MemoryFileKind Kind() const { return MemoryFileKindFromFlag(g_rmffile); }

    // ---- the list (obPtr) ----
    const StationList& Stations() const { return m_obPtr; }
    int Count() const { return static_cast<int>(m_obPtr.size()); }
    // The station at a list position, or null.
    CStation* StationAt(int position);

    // Every change sets m_DataModified and emits listChanged().
    void AppendStation(const CStation& station);
    void ReplaceStation(int position, const CStation& station);
    void DeleteStation(int position);
    // Replaces the whole list, for example by an import; the caller decides the file
    // name and the modified flag.
    void ReplaceStations(StationList stations);
    // Deletes every station, leaving the list empty (nothing else changes).
    void FreeStationMemory();
    void SetDataModified(bool modified);

    // ---- the main window's file commands ----
    void RecallMemFile();  // start-up load of strFileName
    void OpenFile();       // menu "Open"
    void CloseFile();      // menu "&Close" and "New"
    void SaveFile();       // menu "&Save"
    void SaveAsFile();     // menu "Save &As": the saved file becomes the list's file
    // File "&Import": the stations of a comma-delimited file or of a broadcast schedule
    // replace the list, which then belongs to no file and is marked modified. The file
    // is read and understood first; when it cannot be, the list stays as it was.
    void ImportFile();
    // File "&Export": the list as a comma-delimited file (the list itself is unchanged).
    void ExportFile();
    // The exit question; false when the exit is to be abandoned.
    bool QueryExit();

    // Menu states: "&Save" while the list is modified, "Save &As" while it holds a
    // station; fileStateChanged tells when either may have changed.
    bool SaveEnabled() const { return m_DataModified == 1; }
    bool SaveAsEnabled() const { return !m_obPtr.empty(); }

    // ---- tuning ----
    // Where a recall goes: the receiver's state the mode presets are read from and the
    // function a recall request is submitted to (neither owned; both null: none).
    using Submit = std::function<bool(const receiver::Request&)>;
    void SetReceiver(const ReceiverState* state, Submit submit) {
        m_state = state;
        m_submit = std::move(submit);
    }
    // CMainWin::FrequencyToIndex, as the receiver's station index: the name of the
    // first stored station within 500 Hz of freqMHz (blanks when none). Of several
    // stations within 500 Hz, the first that its imported schedule puts on the air now
    // (UTC) is named instead. Nothing with an empty list.
    std::optional<QString> StationReadoutAt(double freqMHz) const override;
    // The clock that decides which station is on the air (the computer's own by default).
    void SetClock(std::function<std::time_t()> now) { m_now = std::move(now); }
    // CMainWin::OnMemorySelect: asks the receiver for the memory panel's current
    // station. False when nothing was asked (a station the receiver cannot tune, no
    // receiver) or the receiver did not take it.
    bool OnMemorySelect(const CurrentStation& station);

  signals:
    // The list was replaced or changed; the memory panel rebuilds its lines.
    void listChanged();
    // strFileName, m_DataModified or the station count changed (menu states).
    void fileStateChanged();

  private:
    enum class LoadOutcome { Loaded, FileError, FormatError };
    enum class SaveOutcome { Saved, Cancelled, Failed };
    SaveOutcome Save();
    LoadOutcome LoadFrom(const QString& path, MemoryFileStatus* status);
    bool WriteTo(const QString& path, MemoryFileStatus* status, QString* formatError);
    void ReportFormatError(const QString& path, const QString& reason);
    void ReportWriteError(const QString& path, const MemoryFileStatus& status,
                          const QString& formatError);
    QString AskSaveFileName();
    bool AskToSaveBeforeReplacing();
    void Changed();

    std::unique_ptr<IMemoryDialogs> m_dialogs;
    std::unique_ptr<IMemoryFileIO> m_io;
    const ReceiverState* m_state = nullptr;
    Submit m_submit;
    std::function<std::time_t()> m_now = [] { return std::time(nullptr); };
    StationList m_obPtr;
    int m_DataModified = 0;
    bool m_Importing = false;  // an import is reading its file
};
