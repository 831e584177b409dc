// The input level and the operator's words for a sound input that cannot be had.
#include <gtest/gtest.h>

#include <alsa/asoundlib.h>

#include <cerrno>
#include <vector>

#include "services/audio/AlsaCapture.h"
#include "services/audio/AudioLevel.h"
#include "services/audio/RecordingWriter.h"

namespace {

// Checks three separate pieces of the recording code: the peak of a block of samples and its value
// in decibels, the words shown when a sound input fails to open, and the rate an Opus file is
// written at. None of the tests opens a device.
TEST(AudioLevel, PeakInDecibelsBelowFullScale) {
    const std::vector<int16_t> loud = {0, 100, -32768, 5};
    const std::vector<int16_t> half = {16384, -100};
    const std::vector<int16_t> quiet = {0, 0, 0};
    // The magnitude of -32768 is 32768, one more than int16_t can hold, so the peak has to come
    // back in a wider type.
    EXPECT_EQ(audio::PeakOf(loud.data(), loud.size()), 32768);
    EXPECT_DOUBLE_EQ(audio::PeakToDb(32768), 0.0);
    // Half of full scale: 20 * log10(16384 / 32768) = -6.02 dB.
    EXPECT_NEAR(audio::PeakToDb(audio::PeakOf(half.data(), half.size())), -6.02, 0.01);
    // A peak of 0 has no logarithm, so silence needs a fixed value.
    EXPECT_EQ(audio::PeakToDb(audio::PeakOf(quiet.data(), quiet.size())), audio::kSilenceDb);
    EXPECT_EQ(audio::PeakToDb(1), audio::kSilenceDb);  // -90.3 dB is shown as silence
}

TEST(AudioInputProblems, EachCauseHasItsOwnWords) {
    const struct {
        int error;
        const char* start;
    } cases[] = {
        {-ENOENT, "There is no sound input \"hw:3,0\""},
        {-ENODEV, "There is no sound input \"hw:3,0\""},
        {-EBUSY, "The sound input \"hw:3,0\" is busy: another program is using it."},
        {-EACCES, "The sound input \"hw:3,0\" was refused"},
        {-EPERM, "The sound input \"hw:3,0\" was refused"},
        {-EIO, "The sound input \"hw:3,0\" cannot be opened: "},
    };
    for (const auto& c : cases) {
        const std::string text = audio::CaptureProblemText("hw:3,0", c.error);
        // rfind from position 0 matches at the start or nowhere, so the rest of the text may vary.
        EXPECT_EQ(text.rfind(c.start, 0), 0u) << text;
    }
}

TEST(AudioRecordingRates, OpusTakesItsOwnRatesAndRecordsOthersAt48k) {
    // Each pair is capture rate, then file rate.
    const int cases[][2] = {{8000, 8000},   {12000, 12000}, {16000, 16000},
                            {24000, 24000}, {48000, 48000}, {11025, 48000},
                            {22050, 48000}, {44100, 48000}, {32000, 48000}};
    for (const auto& c : cases)
        EXPECT_EQ(audio::OpusFileRate(c[0]), c[1]) << c[0];
}

}  // namespace
