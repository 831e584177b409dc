// Tuning knob: zones, dot rotation, lock, the repeat timings of a held button and
// the pause while the pointer is outside, and the left-right scheme.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

#include "WidgetTestSupport.h"
#include "ui/widgets/CEncoder.h"

namespace {

using wtest::Move;
using wtest::Press;
using wtest::Release;

class EncoderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wtest::App();
        knob = std::make_unique<CEncoder>();
        knob->Create(QRect(0, 0, 50, 50), nullptr, 132, 18, QColor(192, 192, 192));
        connect();
    }
    void connect() {
        QObject::connect(knob.get(), &CEncoder::turned, [this](int id, int zone) {
            ids.push_back(id);
            zones.push_back(zone);
            times.push_back(clock.isValid() ? clock.elapsed() : 0);
        });
    }
    // Waits until n turns arrived (or a generous timeout).
    bool WaitForTurns(size_t n, int timeoutMs = 5000) {
        QElapsedTimer waited;
        waited.start();
        while (zones.size() < n && waited.elapsed() < timeoutMs)
            QTest::qWait(5);
        return zones.size() >= n;
    }

    std::unique_ptr<CEncoder> knob;
    std::vector<int> ids, zones;
    std::vector<qint64> times;
    QElapsedTimer clock;
};

TEST_F(EncoderTest, PointsFallInTheirZones) {
    struct Case {
        QPoint p;
        int zone;
    } cases[] = {
        {{40, 10}, 1}, {{20, 10}, 2}, {{5, 24}, 3},  {{15, 25}, 4}, {{16, 25}, 5}, {{31, 49}, 5},
        {{32, 49}, 6}, {{33, 30}, 6}, {{49, 49}, 6}, {{50, 10}, 0}, {{10, 50}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(knob->PointToQuadrant(c.p), c.zone) << c.p.x() << "," << c.p.y();
}

TEST_F(EncoderTest, DotTurnsOneNotchPerCallAndWraps) {
    EXPECT_EQ(knob->NotchAngle(), 20);
    std::vector<int> up;
    for (int i = 0; i < 18; ++i) {
        knob->MoveEncoder(3);
        up.push_back(knob->Angle());
    }
    EXPECT_EQ(up.front(), 340);
    EXPECT_EQ(up[1], 320);
    EXPECT_EQ(up[16], 20);
    EXPECT_EQ(up.back(), 0);
    for (int i = 0; i < 18; ++i)
        knob->MoveEncoder(4);
    EXPECT_EQ(knob->Angle(), 360);
    knob->MoveEncoder(4);
    EXPECT_EQ(knob->Angle(), 20);
    knob->MoveEncoder(7);
    EXPECT_EQ(knob->Angle(), 20);
}

TEST_F(EncoderTest, DotSitsAtTheTopAndTurnsCounterClockwise) {
    // R = (int)(50 * 0.375) - 5 = 13; the dot is 2 * (50 / 8) = 12 pixels across.
    EXPECT_EQ(knob->LocateIndicator(0, 0).topLeft(), QPoint(25 - 6, 12 - 6));
    // At 90 degrees the dot is on the left; sin a * R just misses 13 and truncates.
    EXPECT_EQ(knob->LocateIndicator(0, 90).topLeft(), QPoint(13 - 6, 25 - 6));
    EXPECT_EQ(knob->LocateIndicator(0, 90).width(), 12);
}

TEST_F(EncoderTest, LockedKnobIgnoresPressesAndRotationButNotTheRightClick) {
    QSignalSpy right(knob.get(), &CEncoder::rightClicked);
    knob->SetEncoderState(0);
    Press(knob.get(), {40, 10});
    Release(knob.get(), {40, 10});
    knob->MoveEncoder(3);
    EXPECT_TRUE(zones.empty());
    EXPECT_EQ(knob->Angle(), 0);
    EXPECT_FALSE(knob->IsRepeating());
    Press(knob.get(), {40, 10}, Qt::RightButton);
    ASSERT_EQ(right.count(), 1);
    EXPECT_EQ(right.at(0).at(0).toInt(), 132);
    EXPECT_EQ(right.at(0).at(1).toInt(), 3);
    EXPECT_TRUE(zones.empty());
}

TEST_F(EncoderTest, HeldButtonRepeatsAfter150ThenEvery50Ms) {
    clock.start();
    Press(knob.get(), {20, 10});  // zone 2
    ASSERT_EQ(zones.size(), 1u);  // at once
    ASSERT_TRUE(WaitForTurns(6));
    Release(knob.get(), {20, 10});
    const size_t n = zones.size();
    for (int z : zones)
        EXPECT_EQ(z, 2);
    for (int id : ids)
        EXPECT_EQ(id, 132);
    EXPECT_LE(times[0], 50);
    // The timers never fire early; on a loaded machine they may fire late.
    EXPECT_GE(times[1] - times[0], 148);
    EXPECT_LT(times[1] - times[0], 1500);
    // A periodic timer keeps its schedule: after a late tick the next one may come
    // sooner, so the repeats are checked against the schedule, not tick by tick.
    for (size_t i = 2; i < n; ++i)
        EXPECT_GE(times[i] - times[1], static_cast<qint64>(i - 1) * 50 - 2) << i;
    // Four 50 ms repeats take far less than four 150 ms ones.
    EXPECT_LT(times[5] - times[1], 4 * 150);
    QTest::qWait(200);
    EXPECT_EQ(zones.size(), n);  // stopped with the release
    EXPECT_FALSE(knob->IsRepeating());
}

TEST_F(EncoderTest, RepeatsPauseWhileThePointerIsOutside) {
    Press(knob.get(), {5, 40});  // zone 4
    ASSERT_TRUE(WaitForTurns(3));
    Move(knob.get(), {80, 40}, Qt::LeftButton);  // captured, but outside
    const size_t paused = zones.size();
    QTest::qWait(250);
    EXPECT_EQ(zones.size(), paused);
    EXPECT_TRUE(knob->IsRepeating());  // the button is still held
    Move(knob.get(), {5, 40}, Qt::LeftButton);
    ASSERT_TRUE(WaitForTurns(paused + 2));
    Release(knob.get(), {5, 40});
    for (int z : zones)
        EXPECT_EQ(z, 4);
}

TEST_F(EncoderTest, LeftRightSchemeTunesDownWithLeftAndUpWithRight) {
    knob->SetLeftRightKnob(true);
    QSignalSpy right(knob.get(), &CEncoder::rightClicked);
    Press(knob.get(), {40, 10});  // the zone does not matter
    ASSERT_TRUE(WaitForTurns(2));
    Release(knob.get(), {40, 10});
    EXPECT_EQ(zones[0], 4);  // a small step down first
    EXPECT_EQ(zones[1], 5);  // then medium ones
    zones.clear();
    Press(knob.get(), {5, 40}, Qt::RightButton);
    ASSERT_TRUE(WaitForTurns(2));
    Release(knob.get(), {5, 40}, Qt::RightButton);
    EXPECT_EQ(zones[0], 3);
    EXPECT_EQ(zones[1], 2);
    EXPECT_EQ(right.count(), 0);
    EXPECT_FALSE(knob->IsRepeating());
}

TEST_F(EncoderTest, ZoneCursorsFollowThePointerAndTheFacePaints) {
    Move(knob.get(), {40, 10}, Qt::NoButton);
    const QImage large = knob->cursor().pixmap().toImage();
    Move(knob.get(), {5, 10}, Qt::NoButton);
    const QImage small = knob->cursor().pixmap().toImage();
    EXPECT_FALSE(large.isNull());
    EXPECT_NE(large, small);
    const QImage face = wtest::Render(*knob);
    EXPECT_TRUE(wtest::Is(face, 0, 0, QColor(192, 192, 192)));    // the face colour
    EXPECT_TRUE(wtest::Is(face, 25, 40, QColor(128, 128, 128)));  // the knob
}

}  // namespace
