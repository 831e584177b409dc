/*
 * Makes sine files with sox, writes an ALSA configuration whose capture devices read them, and
 * measures what was recorded. PrepareToneDevices has to succeed before a test opens a device,
 * because only its last step points ALSA at the configuration. The tone files and the
 * configuration share one temporary folder. A recording goes through DecodeWithSndfile into
 * DominantFrequency, while SoxSeconds gives a second reading of its length.
 */
#include "ToneDevice.h"

#include <sndfile.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <cmath>
#include <cstdlib>

namespace audiotest {

namespace {

// Made at the first call and removed with its contents when the program's statics are destroyed,
// so the paths stay valid through the tests.
QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

}  // namespace

QString ToneDevice(int rate, int channels) {
    return QStringLiteral("tone_%1_%2").arg(rate).arg(channels);
}

QString ToneConfigPath() {
    return Folder().filePath(QStringLiteral("asound.conf"));
}

QString PrepareToneDevices(const std::vector<int>& rates, int seconds) {
    static QString problem = QStringLiteral("not prepared");
    static bool done = false;
    if (done)
        return problem;
    // Set before the work, so a failure is kept and not tried again; later calls return the first
    // outcome and ignore their own rates and seconds.
    done = true;
    if (!Folder().isValid())
        return problem = QStringLiteral("no temporary folder");
    QString conf = QStringLiteral("pcm.silent { type null }\n");
    for (const int rate : rates) {
        for (const int channels : {1, 2}) {
            const QString raw = Folder().filePath(ToneDevice(rate, channels) + ".raw");
            // The tone at half scale.
            QProcess sox;
            // Raw output has no header, so the rate, channel count and sample format must all be
            // given here.
            sox.start(QStringLiteral("sox"),
                      {"-n", "-r", QString::number(rate), "-c", QString::number(channels), "-b",
                       "16", "-e", "signed-integer", "-t", "raw", raw, "synth",
                       QString::number(seconds), "sine", QString::number(kToneHz), "vol", "0.5"});
            if (!sox.waitForFinished(60000) || sox.exitCode() != 0)
                return problem = QStringLiteral("sox could not make the tone: ") +
                                 QString::fromLocal8Bit(sox.readAllStandardError());
            // The two-string arg fills %1 and %2 together; the rate and the channel count then
            // take %3 and %4 in that order.
            conf +=
                QStringLiteral(
                    "pcm.%1 { type file slave.pcm \"silent\" file \"/dev/null\" infile \"%2\" "
                    "format \"raw\" hint { show on description \"Tone %3 Hz\nchannels %4\" } }\n")
                    .arg(ToneDevice(rate, channels), raw)
                    .arg(rate)
                    .arg(channels);
        }
    }
    QFile f(ToneConfigPath());
    if (!f.open(QIODevice::WriteOnly) || f.write(conf.toUtf8()) < 0)
        return problem = QStringLiteral("cannot write the ALSA configuration");
    f.close();
    // Set last, once the file is closed and complete.
    qputenv("ALSA_CONFIG_PATH", QFile::encodeName(ToneConfigPath()));
    return problem = QString();
}

Decoded DecodeWithSndfile(const QString& path) {
    Decoded d;
    SF_INFO info{};
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f) {
        d.error = QString::fromLocal8Bit(sf_strerror(nullptr));
        return d;
    }
    d.rate = info.samplerate;
    d.channels = info.channels;
    std::vector<int16_t> buf(4096 * static_cast<std::size_t>(info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_short(f, buf.data(), 4096);
        if (got <= 0)
            break;
        // got counts frames, not samples: 4096 stereo frames append 8192 values.
        d.samples.insert(d.samples.end(), buf.begin(), buf.begin() + got * info.channels);
    }
    sf_close(f);
    d.ok = true;
    return d;
}

double SoxSeconds(const QString& path) {
    QProcess sox;
    // Decoded to nothing through sox's own reader (libFLAC for FLAC): what a player gets
    // from the file.
    sox.start(QStringLiteral("sox"), {path, "-n", "stat"});
    if (!sox.waitForFinished(60000) || sox.exitCode() != 0)
        return -1.0;
    for (const QByteArray& line : sox.readAllStandardError().split('\n')) {
        if (line.startsWith("Length (seconds):")) {
            bool ok = false;
            // The label is 17 characters long, so the number follows it.
            const double s = line.mid(17).trimmed().toDouble(&ok);
            return ok ? s : -1.0;
        }
    }
    return -1.0;
}

double DominantFrequency(const Decoded& d, long long start, int channel) {
    // 50 ms: a main lobe 20 Hz wide each side, so a tone between the 10 Hz steps is
    // never missed.
    const long long n = std::min<long long>(d.rate / 20, d.Frames() - start);
    // A start at or past the last frame leaves nothing to measure and gives 0.0.
    if (n <= 0)
        return 0.0;
    // Starts below any real power, so silence (power 0) picks the first step and returns 50, not
    // 0.
    double best = 0.0, bestPower = -1.0;
    for (double f = 50.0; f < d.rate / 2.0; f += 10.0) {
        // Goertzel's recurrence: the power of one frequency in one pass.
        const double coeff = 2.0 * std::cos(2.0 * M_PI * f / d.rate);
        double s1 = 0.0, s2 = 0.0;
        for (long long i = 0; i < n; ++i) {
            // Samples are interleaved: in stereo, frame 100 of channel 1 is sample 201.
            const double x =
                d.samples[static_cast<std::size_t>((start + i) * d.channels + channel)];
            const double s0 = x + coeff * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
        if (power > bestPower) {
            bestPower = power;
            best = f;
        }
    }
    return best;
}

}  // namespace audiotest
