// The widgets on a screen of device pixel ratio 2 (run with QT_SCALE_FACTOR=2): every
// picture is drawn at the screen's resolution, so edges, texts and the knob's rim have
// detail finer than a logical pixel. A picture drawn at ratio 1 and scaled up would
// consist of uniform 2 x 2 blocks only.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "WidgetTestSupport.h"
#include "ui/widgets/CEncoder.h"
#include "ui/widgets/CFreqDisplay.h"
#include "ui/widgets/CMeter.h"
#include "ui/widgets/CScale.h"
#include "ui/widgets/TextLayoutCheck.h"

namespace {

// The share of 2 x 2 device-pixel blocks (aligned to logical pixels) whose pixels are
// not all alike.
double FineDetail(const QImage& img) {
    int blocks = 0, fine = 0;
    for (int y = 0; y + 1 < img.height(); y += 2)
        for (int x = 0; x + 1 < img.width(); x += 2) {
            const QRgb a = img.pixel(x, y);
            ++blocks;
            if (img.pixel(x + 1, y) != a || img.pixel(x, y + 1) != a ||
                img.pixel(x + 1, y + 1) != a)
                ++fine;
        }
    return blocks ? static_cast<double>(fine) / blocks : 0.0;
}

QImage Grab(QWidget& w) {
    w.show();
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

class HighDensity : public ::testing::Test {
  protected:
    void SetUp() override {
        wtest::App();
        if (qApp->devicePixelRatio() != 2.0)
            GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
    }
};

TEST_F(HighDensity, MeterKnobAndDialAreDrawnAtFullResolution) {
    CMeter meter;
    meter.Create(QRect(0, 0, 106, 55), nullptr, 137, 0, 6500);
    meter.SetMeterLimits(0, 6500, 4);
    meter.SetIndicator(2304, 4);
    CEncoder knob;
    knob.Create(QRect(0, 0, 50, 50), nullptr, 132, 18, QColor(192, 192, 192));
    CScale dial;
    dial.Create(QRect(0, 0, 400, 25), nullptr, 358, 200.0f);
    dial.SetIndicator(15.0);
    struct Case {
        const char* name;
        QWidget* widget;
        QSize logical;
    } cases[] = {
        {"meter", &meter, {106, 55}}, {"knob", &knob, {50, 50}}, {"dial", &dial, {400, 25}}};
    for (const Case& c : cases) {
        const QImage img = Grab(*c.widget);
        EXPECT_EQ(img.size(), c.logical * 2) << c.name;
        EXPECT_GT(FineDetail(img), 0.01) << c.name;
        // The self-drawn texts still fit and stay apart at this ratio.
        const auto problems = wtest::CheckTexts(c.widget);
        EXPECT_TRUE(problems.empty()) << c.name << wtest::Joined(problems).toStdString();
    }
    // The meter's frame stays one logical pixel (two device pixels) wide and exact:
    // the outer grey column 0 and the dark column 1 each cover two device columns.
    const QImage m = Grab(meter);
    EXPECT_EQ(QColor(m.pixel(0, 40)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(m.pixel(1, 40)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(m.pixel(2, 40)), QColor(63, 63, 63));
    EXPECT_EQ(QColor(m.pixel(3, 40)), QColor(63, 63, 63));
    // The value needle at S9 (x = 65, three logical pixels) is six device columns.
    int red = 0;
    for (int x = 0; x < m.width(); ++x)
        red += QColor(m.pixel(x, 2 * 30)) == QColor(192, 0, 0);
    EXPECT_EQ(red, 6);
}

TEST_F(HighDensity, FrequencyReadoutIsSharpAndWhole) {
    CFreqDisplay display;
    display.Create(QRect(0, 0, 300, 60), nullptr, 200, 15.0);
    display.SetFrequency(15.0);
    const QImage img = Grab(display);
    EXPECT_EQ(img.size(), QSize(600, 120));
    EXPECT_GT(FineDetail(img), 0.005);
    const auto problems = wtest::CheckTexts(&display);
    EXPECT_TRUE(problems.empty()) << wtest::Joined(problems).toStdString();
}

}  // namespace
