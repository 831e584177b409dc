#include "sim/WirePacer.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using sim::WirePacer;
using std::chrono::microseconds;

TEST(WirePacer, ByteTimeIsTenBitsAtTheLineSpeed) {
    EXPECT_EQ(WirePacer::byteTime(1200), WirePacer::Duration(8'333'333));
    EXPECT_EQ(WirePacer::byteTime(9600), WirePacer::Duration(1'041'666));
}

TEST(WirePacer, SpacesBytesOneByteTimeApart) {
    const auto T = WirePacer::byteTime(1200);
    WirePacer pacer(T);
    const WirePacer::TimePoint t0{std::chrono::seconds(100)};
    // A burst handed over at once leaves back to back.
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(pacer.schedule(t0), t0 + k * T);
    // Noticed a little late after the burst: still back to back, so lateness does
    // not add up over a long burst.
    EXPECT_EQ(pacer.schedule(t0 + 10 * T + microseconds(500)), t0 + 11 * T);
    // After the line has been idle, a byte starts when it is handed over.
    const auto later = t0 + 20 * T;
    EXPECT_EQ(pacer.schedule(later), later + T);
    pacer.reset();
    EXPECT_EQ(pacer.schedule(later + microseconds(1)), later + microseconds(1) + T);
}

TEST(WirePacer, NeverFasterThanTheLine) {
    const auto T = WirePacer::byteTime(1200);
    WirePacer pacer(T);
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> gapUs(0, 20'000);
    WirePacer::TimePoint t{std::chrono::seconds(1)};
    WirePacer::TimePoint previous{};
    for (int i = 0; i < 5000; ++i) {
        t += microseconds(gapUs(rng));
        const auto done = pacer.schedule(t);
        EXPECT_GT(done, t);
        if (i > 0) {
            EXPECT_GE(done - previous, T);
        }
        previous = done;
    }
}

}  // namespace
