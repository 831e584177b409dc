#pragma once
// The receiver's settings file, "varnel.ini": read in the order the program has always
// read it, applied to the receiver state, captured back and written at the accepted
// exit. Keys this program does not know stay in the file.
//
// The file is read once at start. One that is there but cannot be read (a folder of
// that name, no permission, an input/output error) leaves every key at its default and
// is never written over: the defaults and this session's changes would replace the
// operator's settings, which are still in it.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "receiver/model/ReceiverState.h"
#include "services/settings/HamBands.h"
#include "services/settings/OperatingSettings.h"
#include "services/settings/ProfileStore.h"

namespace radio {

class SettingsBinding {
  public:
    using Capture = std::function<void(OperatingSettings&)>;

    SettingsBinding(OperatingSettings& settings, ReceiverState& state, HamBandTable& hamBands,
                    QString path);

    const QString& Path() const { return m_Path; }
    // A file of the program's beside the settings file (the communications log, the
    // reception log, the band definitions, the memory file named without a folder).
    QString FileBeside(const QString& name) const;
    // The frame's and the program's own keys (window places, fonts, logging).
    void ReadEarly();
    // The operating status: read, applied to the state and the band registers. A
    // memory file the settings name that cannot be opened is added to the settings'
    // problems (its name stays as it is: a disk may not be mounted yet).
    void ReadOperatingStatus();
    // True when the file was there at start but could not be read; ReadError says why.
    bool ReadFailed() const { return m_ReadFailed; }
    const QString& ReadError() const { return m_ReadError; }
    // Whoever shows or keeps a part of the settings (a panel, a window) adds its share
    // to what is written; captures run in the order they were added.
    void AddCapture(Capture capture) { m_Captures.push_back(std::move(capture)); }
    // The receiver's own last word (its network control), after every share.
    void SetFinalCapture(Capture capture) { m_Final = std::move(capture); }
    // Captures the state and every share and writes the file; false with the reason
    // when it could not be replaced, or was not because it could not be read at start.
    bool Save(QString* error);

  private:
    // The file as it was at start, read on first use.
    const CProfileStore& StartFile();
    void CheckMemoryFile();

    OperatingSettings& m_Settings;
    ReceiverState& m_State;
    HamBandTable& m_HamBands;
    QString m_Path;
    std::optional<CProfileStore> m_StartFile;
    bool m_ReadFailed = false;
    QString m_ReadError;
    std::vector<Capture> m_Captures;
    Capture m_Final;
};

}  // namespace radio
