#pragma once
// One recording being written: samples handed over from the capture thread go into a
// queue, and a thread of the writer's own encodes them into the file with libsndfile
// (FLAC or Ogg Opus), so neither the window nor the capture ever waits on the disk.
//
// A recording outlives a killed program: every second of audio the file is synced to
// the disk, and both formats play from what is there. FLAC frames stand alone (the
// stream header's sample count stays 0, "unknown", until the recording is finished, and
// players then read frames to the end); an Ogg page is written at least every half
// second, and a player reads the pages that are whole.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/audio/AlsaCapture.h"
#include "services/audio/RecordingName.h"

typedef struct sf_private_tag SNDFILE;

namespace audio {

// Opus takes 8, 12, 16, 24 or 48 kHz only; another input rate is recorded at 48 kHz.
int OpusFileRate(int inputRate);

class RecordingWriter {
  public:
    RecordingWriter() = default;
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // Creates the file (never over an existing one) and starts the writing thread; false
    // with the operator's message in *error.
    bool Open(const std::string& path, RecordingFormat format, CaptureFormat input,
              std::string* error);
    // Any thread: hands over interleaved samples. Waits while more than a few seconds of
    // audio are queued (a disk that stalls), which the capture sees as an overrun.
    void Push(const int16_t* samples, std::size_t frames);
    // Writes what is queued, finishes the file (FLAC's header, Ogg's last page) and
    // closes it; false with a message when any write failed (what was written stays).
    bool Finish(std::string* error);

    bool IsOpen() const { return m_File != nullptr; }
    const std::string& Path() const { return m_Path; }
    int FileRate() const { return m_FileRate; }
    // Frames (at FileRate) handed to the encoder, and those of them synced to the disk.
    std::int64_t FramesWritten() const { return m_Written.load(); }
    std::int64_t FramesSynced() const { return m_Synced.load(); }
    // A write failure so far (disk full), empty when none.
    std::string Problem() const;

  private:
    void Run();
    void WriteBlock(std::vector<int16_t>& block);
    void Resample(const std::vector<int16_t>& in, std::vector<int16_t>& out);

    SNDFILE* m_File = nullptr;
    std::string m_Path;
    CaptureFormat m_Input;
    int m_FileRate = 0;
    std::int64_t m_SinceSync = 0;

    // The linear resampler's place between input frames and the frame before this block.
    double m_ResamplePos = 1.0;
    std::vector<int16_t> m_LastFrame;
    std::vector<int16_t> m_Resampled;

    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<std::vector<int16_t>> m_Queue;
    std::size_t m_QueuedFrames = 0;
    bool m_Finishing = true;  // until Open, and from Finish on: nothing is taken
    std::string m_Problem;
    std::thread m_Thread;
    std::atomic<std::int64_t> m_Written{0};
    std::atomic<std::int64_t> m_Synced{0};
};

}  // namespace audio
