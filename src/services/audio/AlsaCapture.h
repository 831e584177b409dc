#pragma once
// The sound input through ALSA's PCM API: opened for 16-bit interleaved samples at the
// rate and channel count asked for, read on a thread of its own, each period handed to
// a sink on that thread. ALSA's "default" reaches PipeWire or PulseAudio where they run;
// a plain "hw:..." device works on a computer without either.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

typedef struct _snd_pcm snd_pcm_t;

namespace audio {

struct CaptureFormat {
    int rate = 48000;
    int channels = 1;
};

// The operator's message for an ALSA error opening or setting up device (a negative
// errno as ALSA returns it): missing, busy, refused or otherwise.
std::string CaptureProblemText(const std::string& device, int alsaError);

class AlsaCapture {
  public:
    // Called on the capture thread with interleaved samples (frames * channels).
    using Sink = std::function<void(const int16_t* samples, std::size_t frames)>;
    // Called once on the capture thread when the device fails while it is read (a USB
    // sound card pulled out); reading has ended then.
    using Failure = std::function<void(const std::string& message)>;

    AlsaCapture() = default;
    ~AlsaCapture();
    AlsaCapture(const AlsaCapture&) = delete;
    AlsaCapture& operator=(const AlsaCapture&) = delete;

    // Opens device; false with the operator's message in *error. The rate the device
    // gives may differ from the one asked for (a card that has only 44.1 and 48 kHz):
    // Format() tells.
    bool Open(const std::string& device, CaptureFormat wanted, std::string* error);
    CaptureFormat Format() const { return m_Format; }
    bool IsOpen() const { return m_Pcm != nullptr; }

    // Starts reading on the capture thread.
    void Start(Sink sink, Failure failure);
    // Ends reading (waits for the thread) and closes the device.
    void Close();

    // Periods the device overran (the computer did not read in time), since Open.
    int Overruns() const { return m_Overruns.load(); }

  private:
    void Run();

    snd_pcm_t* m_Pcm = nullptr;
    std::string m_Device;
    CaptureFormat m_Format;
    unsigned long m_PeriodFrames = 0;
    Sink m_Sink;
    Failure m_Failure;
    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_Overruns{0};
};

}  // namespace audio
