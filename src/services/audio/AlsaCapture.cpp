#include "services/audio/AlsaCapture.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <cstdarg>
#include <mutex>
#include <vector>

namespace audio {

namespace {

// ALSA writes its own lines to stderr for every device it cannot open; the program
// tells the operator in its own words instead.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

std::string CaptureProblemText(const std::string& device, int alsaError) {
    const std::string name = "\"" + device + "\"";
    switch (-alsaError) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return "There is no sound input " + name +
                   ": check the device in the settings ([AUDIO] DEVICE) and that the sound card "
                   "is plugged in.";
        case EBUSY:
            return "The sound input " + name +
                   " is busy: another program is using it. Close that program or choose "
                   "another device.";
        case EACCES:
        case EPERM:
            return "The sound input " + name +
                   " was refused: this user may not open it (on most systems a member of the "
                   "\"audio\" group may).";
        default:
            return "The sound input " + name + " cannot be opened: " + snd_strerror(alsaError) +
                   ".";
    }
}

AlsaCapture::~AlsaCapture() {
    Close();
}

bool AlsaCapture::Open(const std::string& device, CaptureFormat wanted, std::string* error) {
    Close();
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(QuietAlsa); });
    m_Device = device;
    m_Overruns = 0;
    snd_pcm_t* pcm = nullptr;
    // Opened without waiting, so a device another program holds is reported at once
    // instead of holding up the program; reading then waits as usual.
    int rc = snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
    if (rc < 0) {
        if (error)
            *error = CaptureProblemText(device, rc);
        return false;
    }
    const auto fail = [&](int code, const std::string& what) {
        if (error) {
            *error = what.empty() ? CaptureProblemText(device, code)
                                  : "The sound input \"" + device + "\" " + what;
        }
        snd_pcm_close(pcm);
        return false;
    };
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    if ((rc = snd_pcm_hw_params_any(pcm, hw)) < 0)
        return fail(rc, "");
    if (snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
        snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16) < 0) {
        return fail(0, "gives no 16-bit samples (try its \"plughw:\" name).");
    }
    if (snd_pcm_hw_params_set_channels(pcm, hw, static_cast<unsigned>(wanted.channels)) < 0) {
        return fail(0, "cannot capture " + std::to_string(wanted.channels) + " channel" +
                           (wanted.channels == 1 ? "" : "s") + " (try its \"plughw:\" name).");
    }
    unsigned rate = static_cast<unsigned>(wanted.rate);
    if (snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr) < 0)
        return fail(0, "cannot capture at " + std::to_string(wanted.rate) + " Hz.");
    // 20 ms periods in a buffer of half a second: the level and a listener in the web
    // panel follow closely, and a busy computer has time to catch up before the input
    // overruns.
    snd_pcm_uframes_t period = rate / 50;
    snd_pcm_uframes_t buffer = rate / 2;
    snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, nullptr);
    snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer);
    if ((rc = snd_pcm_hw_params(pcm, hw)) < 0)
        return fail(rc, "");
    snd_pcm_hw_params_get_period_size(hw, &period, nullptr);
    if ((rc = snd_pcm_prepare(pcm)) < 0)
        return fail(rc, "");
    m_Pcm = pcm;
    m_Format = {static_cast<int>(rate), wanted.channels};
    m_PeriodFrames = period > 0 ? period : rate / 50;
    return true;
}

void AlsaCapture::Start(Sink sink, Failure failure) {
    if (!m_Pcm || m_Thread.joinable())
        return;
    m_Sink = std::move(sink);
    m_Failure = std::move(failure);
    m_Stop = false;
    snd_pcm_start(m_Pcm);
    m_Thread = std::thread([this] { Run(); });
}

void AlsaCapture::Close() {
    m_Stop = true;
    if (m_Thread.joinable())
        m_Thread.join();
    if (m_Pcm) {
        snd_pcm_drop(m_Pcm);
        snd_pcm_close(m_Pcm);
        m_Pcm = nullptr;
    }
}

void AlsaCapture::Run() {
    std::vector<int16_t> samples(m_PeriodFrames * static_cast<unsigned long>(m_Format.channels));
    while (!m_Stop) {
        // The device stays non-blocking and is waited on a tenth of a second at a time,
        // so Close is never held up by an input that has stopped delivering.
        const int ready = snd_pcm_wait(m_Pcm, 100);
        if (ready == 0)
            continue;
        snd_pcm_sframes_t got =
            ready < 0 ? ready : snd_pcm_readi(m_Pcm, samples.data(), m_PeriodFrames);
        if (got == -EAGAIN)
            continue;
        if (got < 0) {
            if (got == -EPIPE)
                ++m_Overruns;
            // An overrun or a suspend comes back; a device that has gone does not.
            if (snd_pcm_recover(m_Pcm, static_cast<int>(got), 1) == 0) {
                snd_pcm_start(m_Pcm);
                continue;
            }
            if (m_Failure) {
                m_Failure("The sound input \"" + m_Device +
                          "\" stopped: " + snd_strerror(static_cast<int>(got)) + ".");
            }
            return;
        }
        if (got > 0 && m_Sink)
            m_Sink(samples.data(), static_cast<std::size_t>(got));
    }
}

}  // namespace audio
