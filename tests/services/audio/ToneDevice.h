#pragma once
// A sound input the test controls: an ALSA configuration (handed to ALSA through
// ALSA_CONFIG_PATH before anything opens a device) whose capture devices, named
// "tone_<rate>_<channels>" (with a hint: "Tone <rate> Hz" / "channels <n>"), give a sine
// sox made, and a device "nowhere" that is not there. The null plugin under them keeps no time, so
// a recording fills as fast as it is written.
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <cstdint>
#include <vector>

namespace audiotest {

// 25 whole cycles in each 20 ms period the devices are read by: past the end of its file
// the file plugin gives the last period again and again, which then goes on as the same
// tone however long a recording runs (the devices keep no time, so one can outrun the
// file while the test looks away).
constexpr double kToneHz = 1250.0;

// Sets up the configuration once per test program (the folder lives until it ends);
// the tone is made for each rate and channel count in rates x {1, 2}, seconds long.
// Empty when sox or the folder failed, with the reason.
QString PrepareToneDevices(const std::vector<int>& rates, int seconds = 30);
QString ToneDevice(int rate, int channels);
// The configuration's path, for a program started by the test.
QString ToneConfigPath();

struct Decoded {
    bool ok = false;
    QString error;
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved
    long long Frames() const {
        return channels ? static_cast<long long>(samples.size()) / channels : 0;
    }
};
// The whole file read with libsndfile, to its end (a file cut short is read as far as
// it holds whole frames or pages).
Decoded DecodeWithSndfile(const QString& path);
// The file's length in seconds as sox, a player of its own, reads it; -1 when it
// cannot.
double SoxSeconds(const QString& path);

// The strongest frequency (10 Hz steps, 50 Hz up to half the rate) of channel's samples
// in the 50 ms from frame start.
double DominantFrequency(const Decoded& d, long long start, int channel = 0);

}  // namespace audiotest
