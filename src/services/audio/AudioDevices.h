#pragma once
// The sound inputs the operator can choose from: ALSA's capture devices as its name hints
// list them (the cards' own devices, "default", PipeWire's and PulseAudio's plugins and
// whatever asoundrc defines with a hint), and where recordings go.
#include <QtCore/QString>

#include <string>
#include <vector>

#include "services/settings/AudioSettings.h"

namespace audio {

struct CaptureDevice {
    std::string name;         // what [AUDIO] DEVICE holds ("plughw:CARD=USB,DEV=0")
    std::string description;  // ALSA's words for it, on one line; may be empty
};

// The PCM devices that can capture, in ALSA's order, each name once. Devices hinted as
// output only are left out. Empty when ALSA lists nothing (no configuration).
std::vector<CaptureDevice> CaptureDevices();

// The folder recordings are written to: settings.folder, taken from settingsFolder (the
// one varnel.ini is in) when relative; "recordings" there when empty.
QString RecordingsFolderFor(const AudioSettings& settings, const QString& settingsFolder);

}  // namespace audio
