/*
 * Lists ALSA's capture-capable PCM devices and resolves the folder for recordings. CaptureDevices
 * walks the null-terminated hint array, copying each string out through HintValue before the array
 * is freed, and OneLine flattens the description to a single line.
 */
#include "services/audio/AudioDevices.h"

#include <QtCore/QDir>

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdlib>

namespace audio {

namespace {

// A hint's value, freed as ALSA asks; empty when the hint has none.
std::string HintValue(const void* hint, const char* id) {
    char* value = snd_device_name_get_hint(hint, id);
    if (!value)
        return std::string();
    std::string text(value);
    std::free(value);
    return text;
}

// ALSA's descriptions come in lines ("HDA Intel PCH, ALC892 Analog\nFront speakers").
std::string OneLine(std::string text) {
    // Trailing breaks go first, otherwise the loop below would turn them into a dangling comma.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    std::string line;
    for (const char c : text) {
        if (c == '\n')
            line += ", ";
        else
            line += c;
    }
    return line;
}

}  // namespace

std::vector<CaptureDevice> CaptureDevices() {
    std::vector<CaptureDevice> devices;
    void** hints = nullptr;
    // Card -1 asks for the hints of all cards; a failure gives an empty list, not an error.
    if (snd_device_name_hint(-1, "pcm", &hints) < 0 || !hints)
        return devices;
    for (void** h = hints; *h; ++h) {
        const std::string name = HintValue(*h, "NAME");
        // No IOID: the device plays and captures.
        const std::string direction = HintValue(*h, "IOID");
        if (name.empty() || direction == "Output")
            continue;
        const bool listed = std::any_of(devices.begin(), devices.end(),
                                        [&name](const CaptureDevice& d) { return d.name == name; });
        if (!listed)
            devices.push_back({name, OneLine(HintValue(*h, "DESC"))});
    }
    snd_device_name_free_hint(hints);
    return devices;
}

QString RecordingsFolderFor(const AudioSettings& settings, const QString& settingsFolder) {
    const QDir home(settingsFolder.isEmpty() ? QDir::currentPath() : settingsFolder);
    const QString folder = QString::fromStdString(settings.folder);
    // QDir::filePath returns an absolute folder unchanged and puts a relative one under home, so
    // "../rec" with home /a/b becomes /a/rec after cleaning.
    return QDir::cleanPath(home.filePath(folder.isEmpty() ? QStringLiteral("recordings") : folder));
}

}  // namespace audio
