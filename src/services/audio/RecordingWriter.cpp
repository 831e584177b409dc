#include "services/audio/RecordingWriter.h"

#include <sndfile.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace audio {

namespace {

// A recording keeps at most this much audio in memory waiting for the disk.
constexpr int kQueueSeconds = 4;
// An Ogg page goes out at least this often, so a killed recording loses less than a
// second of audio.
constexpr double kOggPageLatencyMs = 500.0;
// libsndfile spreads Opus's compression levels 0..1 over 256 down to 6 kbit/s a
// channel; 32 kbit/s a channel carries a receiver's audio (at most 10 kHz wide) clean,
// an hour in 14 MB.
constexpr double kOpusCompression = (256.0 - 32.0) / (256.0 - 6.0);

}  // namespace

int OpusFileRate(int inputRate) {
    for (const int r : {8000, 12000, 16000, 24000, 48000}) {
        if (r == inputRate)
            return r;
    }
    return 48000;
}

RecordingWriter::~RecordingWriter() {
    Finish(nullptr);
}

bool RecordingWriter::Open(const std::string& path, RecordingFormat format, CaptureFormat input,
                           std::string* error) {
    Finish(nullptr);
    const auto fail = [&](const std::string& why) {
        if (error)
            *error = "The recording \"" + path + "\" cannot be made: " + why;
        return false;
    };
    // Made here first, exclusively, so that a file already there is never written over;
    // libsndfile then takes the descriptor.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(std::string(std::strerror(errno)) + ".");
    SF_INFO info{};
    info.channels = input.channels;
    if (format == RecordingFormat::Flac) {
        info.samplerate = input.rate;
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    } else {
        info.samplerate = OpusFileRate(input.rate);
        info.format = SF_FORMAT_OGG | SF_FORMAT_OPUS;
    }
    SNDFILE* file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!file) {
        const std::string why = sf_strerror(nullptr);
        ::close(fd);
        ::unlink(path.c_str());
        return fail(why + ".");
    }
    if (format == RecordingFormat::Opus) {
        double latency = kOggPageLatencyMs;
        sf_command(file, SFC_SET_OGG_PAGE_LATENCY_MS, &latency, sizeof latency);
        double compression = kOpusCompression;
        sf_command(file, SFC_SET_COMPRESSION_LEVEL, &compression, sizeof compression);
    }
    m_File = file;
    m_Path = path;
    m_Input = input;
    m_FileRate = info.samplerate;
    m_SinceSync = 0;
    m_ResamplePos = 1.0;  // the first frame out is the first frame in
    m_LastFrame.assign(static_cast<std::size_t>(input.channels), 0);
    m_Written = 0;
    m_Synced = 0;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Finishing = false;
        m_Problem.clear();
        m_Queue.clear();
        m_QueuedFrames = 0;
    }
    m_Thread = std::thread([this] { Run(); });
    return true;
}

void RecordingWriter::Push(const int16_t* samples, std::size_t frames) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_Finishing)
        return;
    const std::size_t most = static_cast<std::size_t>(m_Input.rate) * kQueueSeconds;
    m_Changed.wait(lock, [&] { return m_QueuedFrames < most || m_Finishing; });
    if (m_Finishing)
        return;
    m_Queue.emplace_back(samples, samples + frames * static_cast<std::size_t>(m_Input.channels));
    m_QueuedFrames += frames;
    m_Changed.notify_all();
}

bool RecordingWriter::Finish(std::string* error) {
    if (!m_File)
        return true;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Finishing = true;
    }
    m_Changed.notify_all();
    if (m_Thread.joinable())
        m_Thread.join();
    const int rc = sf_close(m_File);
    m_File = nullptr;
    std::string problem = Problem();
    if (problem.empty() && rc != 0)
        problem = std::string("cannot finish the file: ") + sf_error_number(rc) + ".";
    if (!problem.empty()) {
        if (error)
            *error = "The recording \"" + m_Path + "\" " + problem;
        return false;
    }
    return true;
}

std::string RecordingWriter::Problem() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Problem;
}

void RecordingWriter::Run() {
    for (;;) {
        std::vector<int16_t> block;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Changed.wait(lock, [&] { return !m_Queue.empty() || m_Finishing; });
            if (m_Queue.empty())
                return;  // finishing, and everything is written
            block = std::move(m_Queue.front());
            m_Queue.pop_front();
            m_QueuedFrames -= block.size() / static_cast<std::size_t>(m_Input.channels);
        }
        m_Changed.notify_all();
        WriteBlock(block);
    }
}

void RecordingWriter::WriteBlock(std::vector<int16_t>& block) {
    if (!Problem().empty())
        return;  // the disk failed: what was written stays, nothing more is tried
    const std::vector<int16_t>* data = &block;
    if (m_FileRate != m_Input.rate) {
        Resample(block, m_Resampled);
        data = &m_Resampled;
    }
    const sf_count_t frames = static_cast<sf_count_t>(data->size()) / m_Input.channels;
    if (frames == 0)
        return;
    const sf_count_t done = sf_writef_short(m_File, data->data(), frames);
    if (done != frames) {
        const int err = sf_error(m_File);
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Problem = std::string("stopped: the disk took no more (") +
                    (err ? sf_error_number(err) : std::strerror(errno)) + ").";
        return;
    }
    m_Written += frames;
    m_SinceSync += frames;
    if (m_SinceSync >= m_FileRate) {
        // The frames written are on the disk once this returns, so a kill or a power
        // cut after it loses none of them.
        sf_write_sync(m_File);
        m_SinceSync = 0;
        m_Synced = m_Written.load();
    }
}

void RecordingWriter::Resample(const std::vector<int16_t>& in, std::vector<int16_t>& out) {
    // Linear interpolation between neighbouring input frames: enough for a receiver's
    // audio, which holds nothing near the top of the band (its filters end at 10 kHz).
    const int channels = m_Input.channels;
    const std::size_t frames = in.size() / static_cast<std::size_t>(channels);
    const double step = static_cast<double>(m_Input.rate) / m_FileRate;
    out.clear();
    // Position p counts input frames from the last frame of the block before (-1 here,
    // 0 the first frame of this block).
    const auto sampleAt = [&](long i, int c) -> double {
        return i < 0 ? m_LastFrame[static_cast<std::size_t>(c)]
                     : in[static_cast<std::size_t>(i) * static_cast<std::size_t>(channels) +
                          static_cast<std::size_t>(c)];
    };
    double p = m_ResamplePos - 1.0;
    while (p <= static_cast<double>(frames) - 1.0) {
        const long i0 = static_cast<long>(std::floor(p));
        const double t = p - static_cast<double>(i0);
        for (int c = 0; c < channels; ++c) {
            const double a = sampleAt(i0, c);
            const double b = t > 0.0 ? sampleAt(i0 + 1, c) : a;
            out.push_back(static_cast<int16_t>(std::lround(a + (b - a) * t)));
        }
        p += step;
    }
    m_ResamplePos = p - (static_cast<double>(frames) - 1.0);
    if (frames > 0) {
        for (int c = 0; c < channels; ++c) {
            m_LastFrame[static_cast<std::size_t>(c)] =
                in[(frames - 1) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
        }
    }
}

}  // namespace audio
