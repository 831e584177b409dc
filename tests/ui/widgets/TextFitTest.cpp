// Texts in boxes: a text too wide for its box takes the narrow face, and a face shrinks
// only as far as needed to keep the ink inside; rows of labels never touch, and the
// panel's buttons and drag tapes show their texts whole.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>

#include "WidgetTestSupport.h"
#include "ui/widgets/ArialFont.h"
#include "ui/widgets/CBiStateButton.h"
#include "ui/widgets/CDragit.h"
#include "ui/widgets/ControlLooks.h"
#include "ui/widgets/TextFit.h"
#include "ui/widgets/TextLayoutCheck.h"

namespace {

bool InsideOf(const QRectF& outer, const QRectF& inner) {
    return wtest::Contains(outer, inner);
}

TEST(TextFit, TakesTheNarrowFaceThenShrinksJustEnough) {
    wtest::App();
    struct Case {
        const char* text;
        QRectF rect;
        int cell;
        bool narrow;   // the regular face is too wide
        bool shrinks;  // and so is the narrow one at the full size
    };
    const Case cases[] = {
        {"AM", QRectF(0, 0, 40, 17), 14, false, false},
        {"Band Bottom", QRectF(0, 0, 63, 17), 14, true, false},
        {"15.000.000", QRectF(0, 0, 208, 38), 48, true, false},
        {"Band Bottom", QRectF(0, 0, 50, 17), 14, true, true},
        {"WWWWWWWWWWWWWWWWWWWW", QRectF(0, 0, 30, 10), 14, true, true},  // floor of 5 px
    };
    for (const Case& c : cases) {
        const widgets::TextBox box{QString::fromLatin1(c.text), c.rect, Qt::AlignCenter,
                                   widgets::ArialFont(c.cell)};
        const widgets::TextBox fitted = widgets::Fitted(box);
        const int px = fitted.font.pixelSize();
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fitted.font.family() == widgets::NarrowFace(box.font).family(), c.narrow);
        EXPECT_EQ(InsideOf(c.rect, widgets::InkBounds(box)), !c.narrow);
        EXPECT_EQ(px < box.font.pixelSize(), c.shrinks) << px;
        if (px > 5) {
            EXPECT_TRUE(InsideOf(c.rect, widgets::InkBounds(fitted))) << px;
        } else {
            EXPECT_EQ(px, 5);
        }
        if (c.shrinks && px > 5) {
            // One pixel more and the ink would leave the box.
            widgets::TextBox bigger = fitted;
            bigger.font.setPixelSize(px + 1);
            EXPECT_FALSE(InsideOf(c.rect, widgets::InkBounds(bigger)));
            // The shrunk line stays centred where the full face was.
            EXPECT_NEAR(widgets::InkBounds(fitted).center().x(), c.rect.center().x(), 1.0);
        }
    }
}

TEST(TextFit, RowOfLabelsKeepsItsGapsAndStaysBetweenItsEdges) {
    wtest::App();
    // Meter-like labels crowded at their nominal places.
    const QVector<QPair<QString, qreal>> labels = {
        {QStringLiteral("1"), 4},    {QStringLiteral("9"), 60},   {QStringLiteral("+10"), 66},
        {QStringLiteral("+20"), 74}, {QStringLiteral("+30"), 82}, {QStringLiteral("+40"), 120}};
    const auto row =
        widgets::LayOutRow(labels, widgets::ArialFont(12), 0, 14, Qt::AlignTop, 0, 124, 2.0);
    ASSERT_EQ(row.size(), labels.size());
    for (int i = 0; i < row.size(); ++i) {
        const QRectF line = widgets::LineBounds(row[i]);
        EXPECT_GE(line.left(), -0.01) << row[i].text.toStdString();
        EXPECT_LE(line.right(), 124.01) << row[i].text.toStdString();
        if (i > 0) {
            EXPECT_GE(line.left() - widgets::LineBounds(row[i - 1]).right(), 2.0 - 0.01)
                << row[i - 1].text.toStdString() << " and " << row[i].text.toStdString();
        }
    }
    // A label with room keeps its nominal centre.
    EXPECT_NEAR(widgets::LineBounds(row[0]).center().x(), 4, 0.01);
}

TEST(TextFit, PanelCaptionsAndTapeLabelsAreWhole) {
    wtest::App();
    // The captions the 1.0-scale panel used to clip, in the panel's button sizes.
    const struct {
        const char* caption;
        int w, h;
    } buttons[] = {{"Band Bottom", 63, 17}, {"ManMD", 40, 17}, {"100 Hz", 40, 17},
                   {"10 kHz", 40, 17},      {"M W", 27, 17},   {"RTTY", 40, 17}};
    for (const auto& b : buttons) {
        CBiStateButton button(QString::fromLatin1(b.caption));
        button.setFont(widgets::ArialFont(14, QFont::Normal));
        button.setGeometry(0, 0, b.w, b.h);
        const auto problems = wtest::CheckTexts(&button);
        EXPECT_TRUE(problems.empty()) << wtest::Joined(problems).toStdString();
        // Still drawn in a face that reads: not below 8 px.
        ASSERT_EQ(button.TextBoxes().size(), 1);
        EXPECT_GE(button.TextBoxes()[0].font.pixelSize(), 8) << b.caption;
    }
    // RIT tape with "-400 0 400": the end labels keep the full face.
    CDragit drag;
    drag.Create(QRect(0, 0, 116, 29), nullptr, 382, 200.0f);
    drag.SetLimits(-9999, 9999);
    drag.SetZoom(8);
    drag.SetIndicator(0.0);
    const auto problems = wtest::CheckTexts(&drag);
    EXPECT_TRUE(problems.empty()) << wtest::Joined(problems).toStdString();
    const auto labels = drag.TextBoxes();
    ASSERT_EQ(labels.size(), 3);
    EXPECT_EQ(labels[0].text, QStringLiteral("-400"));
    for (const auto& l : labels)
        EXPECT_EQ(l.font.pixelSize(), labels[1].font.pixelSize()) << l.text.toStdString();
}

TEST(ControlLooks, DialogCaptionsFitTheirControlsAndGroupCaptionsSitOnTheFrame) {
    wtest::App();
    QDialog dialog;
    dialog.resize(300, 160);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    dialog.setFont(font);
    auto* group = new QGroupBox(QStringLiteral("Station"), &dialog);
    group->setGeometry(5, 5, 290, 80);
    auto* fits = new QLabel(QStringLiteral("Mode"), &dialog);
    fits->setGeometry(20, 30, 80, 16);
    auto* tooWide = new QLabel(QStringLiteral("HamCall Drive Letter or Path"), &dialog);
    tooWide->setGeometry(20, 50, 120, 16);
    auto* list = new QComboBox(&dialog);
    list->setGeometry(20, 100, 120, 24);
    list->addItem(QStringLiteral("AM"));
    widgets::FinishControlLooks(&dialog);
    EXPECT_EQ(fits->font().pixelSize(), 13);  // a text that fits keeps its face
    EXPECT_LT(tooWide->font().pixelSize(), 13);
    // Just enough: one pixel more and it would not fit.
    QFont bigger = tooWide->font();
    bigger.setPixelSize(bigger.pixelSize() + 1);
    EXPECT_GT(QFontMetricsF(bigger).tightBoundingRect(tooWide->text()).width(),
              tooWide->contentsRect().width() - 1);
    // An entry added later is fitted when the dialog is shown.
    list->addItem(QStringLiteral("Track Receiver Always"));
    list->setCurrentIndex(1);
    dialog.show();
    EXPECT_LT(list->font().pixelSize(), 13);
    const auto problems = wtest::CheckTexts(&dialog);
    EXPECT_TRUE(problems.empty()) << wtest::Joined(problems).toStdString();
}

}  // namespace
