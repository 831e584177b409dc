#pragma once
// The current memory list and its file: the main window's file commands (start-up
// load, Open, Close/New, Save, Save As), the exit question, the list changes of the
// memory panel and the station at a tuned frequency. CMainWin owns one and forwards
// its menu commands here.
#include <QObject>
#include <QString>
#include <ctime>
#include <functional>
#include <memory>

#include "services/memory/CStation.h"
#include "services/memory/IMemoryDialogs.h"
#include "services/memory/MemoryFile.h"
#include "services/memory/MemoryFileIO.h"

class IMemoryHost;
struct CurrentStation;

class CMemoryDocument : public QObject {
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
    // The host that the station readout and the recall go to (not owned).
    void SetHost(IMemoryHost* host) { m_host = host; }
    // CMainWin::FrequencyToIndex: names the first stored station within 500 Hz of freq
    // in the front panel's readout (blanks when none) and returns its position, or -1.
    // Of several stations within 500 Hz, the first that its imported schedule puts on
    // the air now (UTC) is named instead. With an empty list it returns -1 and leaves
    // the readout alone.
    int FrequencyToIndex(double freq);
    // The clock that decides which station is on the air (the computer's own by default).
    void SetClock(std::function<std::time_t()> now) { m_now = std::move(now); }
    // CMainWin::OnMemorySelect: tunes the receiver to the memory panel's current station.
    void OnMemorySelect(const CurrentStation& station);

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
    IMemoryHost* m_host = nullptr;
    std::function<std::time_t()> m_now = [] { return std::time(nullptr); };
    StationList m_obPtr;
    int m_DataModified = 0;
    bool m_Importing = false;  // an import is reading its file
};
