#pragma once
// The receiver's settings file, "varnel.ini": read in the order the program has always
// read it, applied to the receiver state, captured back and written at the accepted
// exit. Keys this program does not know stay in the file.
#include <QString>
#include <functional>
#include <vector>

#include "model/ReceiverState.h"
#include "settings/HamBands.h"
#include "settings/OperatingSettings.h"

namespace radio {

class SettingsBinding {
  public:
    using Capture = std::function<void(OperatingSettings&)>;

    SettingsBinding(OperatingSettings& settings, ReceiverState& state, HamBandTable& hamBands,
                    QString path);

    const QString& Path() const { return m_Path; }
    // The frame's and the program's own keys (window places, fonts, logging).
    void ReadEarly();
    // The operating status: read, applied to the state and the band registers.
    void ReadOperatingStatus();
    // Whoever shows or keeps a part of the settings (a panel, a window) adds its share
    // to what is written; captures run in the order they were added.
    void AddCapture(Capture capture) { m_Captures.push_back(std::move(capture)); }
    // The receiver's own last word (its network control), after every share.
    void SetFinalCapture(Capture capture) { m_Final = std::move(capture); }
    // Captures the state and every share and writes the file; false with the reason
    // when it could not be replaced.
    bool Save(QString* error);

  private:
    OperatingSettings& m_Settings;
    ReceiverState& m_State;
    HamBandTable& m_HamBands;
    QString m_Path;
    std::vector<Capture> m_Captures;
    Capture m_Final;
};

}  // namespace radio
