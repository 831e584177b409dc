#pragma once
// The receiver's audio as the computer hears it (section "AUDIO" of varnel.ini): the
// sound input it comes in on, how it is taken, and where recordings go.
#include <string>

struct AudioSettings {
    // A telephone-quality 8 kHz up to the 48 kHz every sound card offers.
    static constexpr int kLowestRate = 8000;
    static constexpr int kHighestRate = 48000;
    static constexpr int kDefaultRate = 48000;

    // An ALSA device name ("default" reaches PipeWire or PulseAudio where they run,
    // "hw:1,0", "plughw:CARD=USB,DEV=0", ...).
    std::string device = "default";
    int sampleRate = kDefaultRate;
    int channels = 1;  // 1 or 2
    // "OPUS" (Ogg Opus, small) or "FLAC" (lossless); anything else reads as OPUS.
    std::string format = "OPUS";
    // Where recordings are written; empty: "recordings" beside varnel.ini.
    std::string folder;
    // varnel-headless records from its start to its end while this is on (the program
    // with a window records at the operator's Record).
    bool record = false;

    bool operator==(const AudioSettings& o) const {
        return device == o.device && sampleRate == o.sampleRate && channels == o.channels &&
               format == o.format && folder == o.folder && record == o.record;
    }
    bool operator!=(const AudioSettings& o) const { return !(*this == o); }
};
