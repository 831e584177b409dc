// Signal meter: marker positions by the scale arithmetic, the peak marker, texts and
// the quantity switching of the setters.
#include <gtest/gtest.h>

#include <QMap>
#include <QSet>
#include <memory>

#include "WidgetTestSupport.h"
#include "ui/widgets/CMeter.h"
#include "ui/widgets/TextLayoutCheck.h"
#include "ui/widgets/WidgetArt.h"
#include "ui/widgets/WidgetPaint.h"

namespace {

const QColor kValueRed(192, 0, 0), kPeakGreen(0, 192, 0), kTextBlue(64, 64, 255);

// The front panel's meter: 106 x 55, limits as the panel sets them.
class MeterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wtest::App();
        meter = std::make_unique<CMeter>();
        meter->Create(QRect(0, 0, 106, 55), nullptr, 137, 0, 6500);
        meter->SetMeterLimits(0, 6500, 4);
        meter->SetMeterLimits(0, 150, 1);
        meter->SetMeterLimits(0, 150, 2);
        meter->SetMeterLimits(0, 50, 3);
        meter->SetIndicator(0, 4);
    }
    // Centre of the 3-pixel marker of a colour in row y, or -1.
    int MarkerAt(int y, const QColor& c) {
        const QImage img = wtest::Render(*meter);
        const auto xs = wtest::ColumnsWith(img, c, y, y);
        if (xs.empty())
            return -1;
        EXPECT_EQ(xs.size(), 3u);
        return xs[xs.size() / 2];
    }
    std::unique_ptr<CMeter> meter;
};

TEST_F(MeterTest, SignalMarkersFollowTheScale) {
    const int mid = (55 - 6) / 2;  // 24: the needles start at the axis
    struct Case {
        long value;
        int x;  // -1: off the scale
    } cases[] = {
        {2304, 65},                                                 // S9: (int)(94 * 0.667) + 3
        {1152, 34},                                                 // S4.5: 1152 * 62 / 2304 + 3
        {4400, 62 + static_cast<int>(2.0 * 2096 / 4196 * 31) + 3},  // about the right end
        {6400, -1},                                                 // falls off the scale
    };
    for (const Case& c : cases) {
        meter->SetIndicator(c.value, 4);
        meter->SetPeakIndicator(1, 4);
        EXPECT_EQ(MarkerAt(mid + 2, kValueRed), c.x) << c.value;
    }
}

TEST_F(MeterTest, PeakMarkerIsShorterAndNeverBelowTheValue) {
    meter->SetIndicator(1152, 4);
    meter->SetPeakIndicator(2304, 4);
    const int mid = 24;
    EXPECT_EQ(MarkerAt(mid, kPeakGreen), 65);
    EXPECT_EQ(MarkerAt(mid, kValueRed), 34);
    // The peak ends at (int)(49 * 0.6) = 29, the value at (int)(49 * 0.75) = 36.
    const QImage img = wtest::Render(*meter);
    EXPECT_TRUE(wtest::Is(img, 65, 28, kPeakGreen));
    EXPECT_FALSE(wtest::Is(img, 65, 29, kPeakGreen));
    EXPECT_TRUE(wtest::Is(img, 34, 35, kValueRed));
    EXPECT_FALSE(wtest::Is(img, 34, 36, kValueRed));

    // A peak below the value is raised to the value when painted.
    meter->SetPeakIndicator(10, 4);
    meter->SetIndicator(2304, 4);
    wtest::Render(*meter);
    EXPECT_EQ(meter->PeakValue(), 2304);
}

TEST_F(MeterTest, PeakUsesTheLowFormulaWhileTheValueIsAtMostS9) {
    meter->SetIndicator(2304, 4);
    meter->SetPeakIndicator(4608, 4);
    // 4608 * 62 / 2304 + 3 = 127: off the meter, so no peak marker.
    EXPECT_EQ(MarkerAt(24, kPeakGreen), -1);
    meter->SetIndicator(2305, 4);
    EXPECT_EQ(MarkerAt(24, kPeakGreen), 62 + static_cast<int>(2.0 * 2304 / 4196 * 31) + 3);
}

TEST_F(MeterTest, SetIndicatorStoresAtLeastOneAndLimitsSwitchTheQuantity) {
    EXPECT_EQ(meter->Value(4), 1);
    EXPECT_EQ(meter->MeterType(), 4);
    meter->SetMeterLimits(0, 150, 1);
    EXPECT_EQ(meter->MeterType(), 1);
    meter->SetIndicator(5, 9);  // an unknown quantity only switches the display
    EXPECT_EQ(meter->MeterType(), 9);
    EXPECT_EQ(meter->Value(4), 1);
    const QImage img = wtest::Render(*meter);
    EXPECT_TRUE(wtest::ColumnsWith(img, kValueRed, 0, 54).empty());
}

TEST_F(MeterTest, TransmitterReadingsDrawMarkerAndText) {
    // SWR 1.50 : 1 at (150 / 10) * 94 / 50 + 3 = 31.
    meter->SetIndicator(150, 3);
    const QImage swr = wtest::Render(*meter);
    EXPECT_EQ(wtest::ColumnsWith(swr, kValueRed, 40, 40), (std::vector<int>{30, 31, 32}));
    EXPECT_FALSE(wtest::ColumnsWith(swr, kTextBlue, 5, 19).empty());
    // 100 W forward: 100 * 94 / 150 + 3 = 65.
    meter->SetIndicator(100, 1);
    EXPECT_EQ(MarkerAt(40, kValueRed), 65);
    // Beyond the limits nothing is drawn.
    meter->SetIndicator(200, 2);
    EXPECT_EQ(MarkerAt(40, kValueRed), -1);
}

TEST_F(MeterTest, FaceLabelsAndReadingsAreWholeApartAndClearOfTheNeedle) {
    struct Case {
        int type;
        long value;
    } cases[] = {{4, 2304}, {1, 100}, {2, 7}, {3, 150}, {3, 9999}};
    const int needleEnd = static_cast<int>((55 - 6) * 0.75);  // last row: needleEnd - 1
    for (const Case& c : cases) {
        meter->SetIndicator(c.value, c.type);
        const auto problems = wtest::CheckTexts(meter.get());
        EXPECT_TRUE(problems.empty()) << c.type << ":\n" << wtest::Joined(problems).toStdString();
        if (c.type != 4)
            continue;
        // Labels below the axis start under the value needle's tip.
        for (const widgets::TextBox& box : meter->TextBoxes()) {
            const QRectF ink = widgets::InkBounds(box);
            if (ink.bottom() > 24) {
                EXPECT_GE(ink.top(), needleEnd) << box.text.toStdString();
            }
        }
    }
    // Every printed S unit and decibel mark is on the face.
    meter->SetIndicator(2304, 4);
    QStringList texts;
    for (const widgets::TextBox& box : meter->TextBoxes())
        texts << box.text;
    EXPECT_EQ(texts.join(QLatin1Char(' ')), QStringLiteral("S UNITS 1 3 5 7 9 +20 +40 +10 +30"));
}

TEST(MeterScaled, AnEnlargedMeterGetsItsFaceDrawnAtItsSizeWithTheTicksUnderTheNeedle) {
    wtest::App();
    // The panel's meter at "SCALEX" = "SCALEY" = 1.5.
    CMeter meter;
    meter.Create(QRect(0, 0, 159, 82), nullptr, 137, 0, 6500);
    meter.SetMeterLimits(0, 6500, 4);
    meter.SetIndicator(2304, 4);
    const auto problems = wtest::CheckTexts(&meter);
    EXPECT_TRUE(problems.empty()) << wtest::Joined(problems).toStdString();
    const QImage img = wtest::Render(meter);
    // S9: the needle at (int)(147 * 0.667) + 3 = 101, from the axis at (82 - 6) / 2.
    const int axis = (82 - 6) / 2;
    EXPECT_EQ(wtest::ColumnsWith(img, kValueRed, axis + 3, axis + 3),
              (std::vector<int>{100, 101, 102}));
    // The printed S9 tick (black, below the axis) sits in the needle's columns, and the
    // axis runs across the whole enlarged face.
    const QRgb black = QColor(Qt::black).rgb();
    EXPECT_EQ(img.pixel(140, axis), QColor(255, 0, 0).rgb());  // the red part above S9
    EXPECT_EQ(img.pixel(20, axis), black);
    bool tickUnderNeedle = false;
    for (const widgets::TextBox& box : meter.TextBoxes())
        if (box.text == QStringLiteral("9"))
            tickUnderNeedle = std::abs(widgets::InkBounds(box).center().x() - 101) <= 3;
    EXPECT_TRUE(tickUnderNeedle);
    // Its face is larger than the printed one: the labels grew with it.
    for (const widgets::TextBox& box : meter.TextBoxes()) {
        if (box.text == QStringLiteral("S UNITS")) {
            EXPECT_GT(box.font.pixelSize(), 9);
        }
    }
}

TEST_F(MeterTest, FrameIsSunken) {
    const QImage img = wtest::Render(*meter);
    EXPECT_TRUE(wtest::Is(img, 0, 20, QColor(128, 128, 128)));
    EXPECT_TRUE(wtest::Is(img, 1, 20, QColor(63, 63, 63)));
    EXPECT_TRUE(wtest::Is(img, 105, 20, QColor(192, 192, 192)));
    EXPECT_TRUE(wtest::Is(img, 50, 54, QColor(192, 192, 192)));
    EXPECT_TRUE(wtest::Is(img, 50, 53, QColor(192, 192, 192)));
}

}  // namespace

namespace {

TEST(MeterFaces, ShippedPicturesHaveTheFaceSizesAndASharpDoubleSizeVariant) {
    struct Case {
        int type;
        int width;
    } cases[] = {{1, 106}, {2, 106}, {3, 105}, {4, 109}};
    for (const Case& c : cases) {
        const QString name = widgets::MeterFaceName(c.type);
        const QPixmap normal = widgets::LoadPicture(name, 1.0);
        ASSERT_FALSE(normal.isNull()) << c.type;
        EXPECT_EQ(normal.size(), QSize(c.width, 55)) << c.type;
        const QPixmap sharp = widgets::LoadPicture(name, 2.0);
        EXPECT_EQ(sharp.size(), QSize(2 * c.width, 110)) << c.type;
        EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
        EXPECT_EQ(sharp.deviceIndependentSize().toSize(), QSize(c.width, 55));
        // White with the black axis across the middle.
        const QImage img = normal.toImage();
        EXPECT_EQ(img.pixelColor(50, 40).rgb(), QColor(Qt::white).rgb());
        EXPECT_EQ(img.pixelColor(20, 24).rgb(), QColor(Qt::black).rgb());
    }
    EXPECT_TRUE(widgets::MeterFaceName(0).isEmpty());
    for (const char* cursor :
         {"IDC_RIGHTARROW", "IDC_LEFTARROWMED", "IDC_RIGHTARROWSMALL", "IDC_HAND", "IDC_HAND2"})
        EXPECT_FALSE(widgets::LoadPicture(QString::fromLatin1(cursor), 1.0).isNull()) << cursor;
}

}  // namespace

namespace {

// The signal face's scale at the panel's sizes: each S unit's digit on its own tick
// (they stand 7 pixels apart, so a digit pushed aside names the next one), the "9" and
// the "+20" beside it clearly apart, every label readable and inside the meter.
TEST(MeterFaces, ScaleDigitsStayOnTheirTicksApartFromTheDecibelLabels) {
    wtest::App();
    struct Case {
        int meterWidth, meterHeight;
    } cases[] = {{106, 55}, {159, 82}, {212, 110}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meterWidth);
        const QSizeF scale = c.meterWidth == 106
                                 ? QSizeF(1.0, 1.0)
                                 : QSizeF((c.meterWidth - 12) / 94.0, c.meterHeight / 55.0);
        QMap<QString, QRectF> ink;
        QSet<QString> faces;
        for (const widgets::FaceText& t : widgets::MeterFaceTexts(4, scale)) {
            ink[t.box.text] = widgets::InkBounds(t.box);
            if (t.box.text != QStringLiteral("S UNITS"))
                faces.insert(
                    QStringLiteral("%1 %2").arg(t.box.font.family()).arg(t.box.font.pixelSize()));
        }
        EXPECT_EQ(faces.size(), 1) << QStringList(faces.values()).join(", ").toStdString();
        for (auto it = ink.cbegin(); it != ink.cend(); ++it) {
            EXPECT_GE(it.value().height(), widgets::kMinGlyphHeight) << it.key().toStdString();
            EXPECT_GE(it.value().left(), 2.0) << it.key().toStdString();
            EXPECT_LE(it.value().right(), c.meterWidth - 2.0) << it.key().toStdString();
        }
        EXPECT_GE(ink[QStringLiteral("+20")].left() - ink[QStringLiteral("9")].right(),
                  3.0 * scale.width());
        EXPECT_GE(ink[QStringLiteral("+40")].left() - ink[QStringLiteral("+20")].right(), 1.5);
        if (c.meterWidth == 106) {
            // The ticks of S1 ... S9 at level * 62 / 2304 + 3.
            const std::pair<const char*, int> ticks[] = {
                {"1", 9}, {"3", 23}, {"5", 37}, {"7", 51}, {"9", 65}};
            for (const auto& [digit, x] : ticks)
                EXPECT_NEAR(ink[QString::fromLatin1(digit)].center().x(), x + 0.5, 1.0) << digit;
        }
    }
}

// The shipped faces are the ones the program draws: a change to the drawing without
// new pictures would show the old face at the panel's own size.
TEST(MeterFaces, ShippedPicturesAreTheDrawnFaces) {
    wtest::App();
    for (int type = 1; type <= 4; ++type) {
        for (qreal ratio : {1.0, 2.0}) {
            const QImage shipped = widgets::LoadPicture(widgets::MeterFaceName(type), ratio)
                                       .toImage()
                                       .convertToFormat(QImage::Format_RGB32);
            const QImage drawn =
                widgets::DrawMeterFace(type, ratio).convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(shipped.size(), drawn.size()) << type << " " << ratio;
            int differing = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x) {
                    const QColor a = shipped.pixelColor(x, y), b = drawn.pixelColor(x, y);
                    if (std::abs(a.red() - b.red()) > 64 || std::abs(a.green() - b.green()) > 64 ||
                        std::abs(a.blue() - b.blue()) > 64)
                        ++differing;
                }
            EXPECT_LE(differing, drawn.width() * drawn.height() / 200) << type << " " << ratio;
        }
    }
}

}  // namespace
