// Filter buttons (captions, reassignment dialog) and the passband graphic (widths,
// offset, grid, right-click stepping with wrap, drag).
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <functional>
#include <memory>

#include "WidgetTestSupport.h"
#include "ui/widgets/CFilterButton.h"
#include "ui/widgets/CFilterControl.h"
#include "ui/widgets/CFilterDlg.h"
#include "ui/widgets/TextFit.h"

namespace {

// Filter numbers count from 1 in this list, so filter 3 is "2.85 kHz" in row 2 and filter 5 is
// "900 Hz" in row 4.
QStringList Names() {
    QStringList names;
    names << QStringLiteral("8.0 kHz ") << QStringLiteral("6.0 kHz") << QStringLiteral("2.85 kHz")
          << QStringLiteral("1.650 kHz") << QStringLiteral("900 Hz") << QStringLiteral("12 kHz");
    return names;
}

// In these cases a number below ten gets two decimals, so "1.650" shortens to "1.65", while 12 and
// 900 appear whole and padded to three characters. A name without a leading number, the empty one
// included, reads as zero: "0.00".
TEST(FilterButtonCaption, NumberTheNameStartsWith) {
    struct Case {
        const char* name;
        const char* caption;
    } cases[] = {
        {"8.0 kHz ", "8.00"}, {"2.85 kHz", "2.85"}, {"1.650 kHz", "1.65"}, {"900 Hz", "900"},
        {"12 kHz", " 12"},    {"wide", "0.00"},     {"", "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFilterButton::Caption(QString::fromLatin1(c.name)).toStdString(), c.caption)
            << c.name;
}

// A filter button whose dialog answers as the test says instead of waiting.
class ScriptedFilterButton : public CFilterButton {
  public:
    using CFilterButton::CFilterButton;
    // Has to be set before a right press reaches the button, as calling an empty std::function
    // throws.
    std::function<int(CFilterDlg&)> answer;
    bool enabledDuringDialog = true;

  protected:
    // Stands in for the modal loop. The button's enabled state is sampled first, while the dialog
    // would be open, and OnInitDialog runs by hand so that answer finds the list filled and the
    // current row set.
    int RunDialog(CFilterDlg& dlg) override {
        enabledDuringDialog = isEnabled();
        dlg.OnInitDialog();
        return answer(dlg);
    }
};

class FilterButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wtest::App();
        button = std::make_unique<ScriptedFilterButton>(Names());
        button->resize(38, 17);
        button->ProgramFilterButton(3);
    }
    std::unique_ptr<ScriptedFilterButton> button;
};

TEST_F(FilterButtonTest, ProgrammingCaptionsTheButton) {
    EXPECT_EQ(button->text().toStdString(), "2.85");
    EXPECT_EQ(button->m_AssignedFilter, 3);
    button->ProgramFilterButton(5);
    EXPECT_EQ(button->text().toStdString(), "900");
    // A number outside the list is still stored as the assignment; only the caption falls back to
    // "0.00".
    button->ProgramFilterButton(40);  // not in the list
    EXPECT_EQ(button->text().toStdString(), "0.00");
    EXPECT_EQ(button->m_AssignedFilter, 40);
}

TEST_F(FilterButtonTest, RightClickReassignsThroughTheDialog) {
    QSignalSpy clicked(button.get(), &QAbstractButton::clicked);
    QSignalSpy right(button.get(), &CBiStateButton::rightClicked);
    // currentRow() gives -1 when no row is current, so -2 can only mean that the answer never ran.
    int initialRow = -2;
    QString prompt;
    int listed = 0;
    button->answer = [&](CFilterDlg& dlg) {
        initialRow = dlg.List()->currentRow();
        prompt = dlg.Prompt()->text();
        listed = dlg.List()->count();
        EXPECT_EQ(dlg.windowTitle().toStdString(), "Filter Button Assignments");
        EXPECT_EQ(dlg.OkButton()->text().toStdString(), "OK");
        EXPECT_EQ(dlg.CancelButton()->text().toStdString(), "Cancel");
        dlg.List()->setCurrentRow(4);
        dlg.accept();
        return static_cast<int>(QDialog::Accepted);
    };
    // The scripted dialog runs inside this press, so its results can be checked on the next line
    // without an event loop.
    wtest::Press(button.get(), {5, 5}, Qt::RightButton);
    EXPECT_EQ(initialRow, 2);  // the current filter is selected
    EXPECT_EQ(prompt.toStdString(), "Assign Filter to Selected Button.");
    EXPECT_EQ(listed, 6);
    EXPECT_FALSE(button->enabledDuringDialog);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->m_AssignedFilter, 5);
    EXPECT_EQ(button->text().toStdString(), "900");
    // Neither a selection nor a notification.
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(right.count(), 0);
    EXPECT_EQ(button->GetSelected(), 0);
}

// Rejecting drops the row picked in the list. Accepting without a selected row stores 0, which is
// no filter since numbers start at 1, and the caption becomes "0.00".
TEST_F(FilterButtonTest, CancelKeepsAndOkWithoutAChoiceAssignsNothing) {
    button->answer = [](CFilterDlg& dlg) {
        dlg.List()->setCurrentRow(0);
        dlg.reject();
        return static_cast<int>(QDialog::Rejected);
    };
    wtest::Press(button.get(), {5, 5}, Qt::RightButton);
    EXPECT_EQ(button->m_AssignedFilter, 3);
    EXPECT_EQ(button->text().toStdString(), "2.85");

    button->answer = [](CFilterDlg& dlg) {
        // clearSelection leaves the current row where it was, so this passes only if the button
        // goes by the selection and not by currentRow().
        dlg.List()->clearSelection();
        dlg.accept();
        return static_cast<int>(QDialog::Accepted);
    };
    wtest::Press(button.get(), {5, 5}, Qt::RightButton);
    EXPECT_EQ(button->m_AssignedFilter, 0);
    EXPECT_EQ(button->text().toStdString(), "0.00");
}

// The front panel's passband graphic: 116 x 39.
class FilterControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wtest::App();
        graph = std::make_unique<CFilterControl>();
        graph->Create(QRect(0, 0, 116, 39), nullptr, 166);
    }
    // Width of the yellow passband at its top row.
    int PassbandWidth() {
        // Row 7 alone is scanned, so the count is the passband's width only as long as nothing
        // else covers the yellow there.
        const QImage img = wtest::Render(*graph);
        return static_cast<int>(wtest::ColumnsWith(img, QColor(255, 255, 0), 7, 7).size());
    }
    std::unique_ptr<CFilterControl> graph;
};

// The widths fit a half width rounded to the nearest pixel and then doubled, with 112 pixels for
// 12000 Hz. 2500 Hz gives 11.67, so 12 and 24 pixels; 500 Hz gives 2.33, so 2 and 4. Plain
// truncation of the full width would make 23 out of 2500 Hz.
TEST_F(FilterControlTest, PassbandWidthFollowsTheBandwidth) {
    struct Case {
        int hz;
        int pixels;
    } cases[] = {{2400, 22}, {2500, 24}, {6000, 56}, {500, 4}};
    for (const Case& c : cases) {
        graph->SetBandwidth(c.hz);
        EXPECT_EQ(graph->PassbandPixels(c.hz), c.pixels) << c.hz;
        EXPECT_EQ(PassbandWidth(), c.pixels) << c.hz;
    }
}

TEST_F(FilterControlTest, OffsetMovesThePassbandAndHandlesButNotTheZeroMark) {
    graph->SetBandwidth(2400);
    graph->SetCenter(1000);  // trunc(1000 / 12000 * 112) = 9 pixels
    const QImage img = wtest::Render(*graph);
    const auto yellow = wtest::ColumnsWith(img, QColor(255, 255, 0), 7, 7);
    ASSERT_EQ(yellow.size(), 22u);
    // The centre moves from 56 to 65, and half of the 22 pixels lies to its left, so the yellow
    // starts at 54.
    EXPECT_EQ(yellow.front(), 56 + 9 - 11);
    // A QRect built from two points includes both corners: five columns, 63 to 67, around the
    // moved centre at 65.
    EXPECT_EQ(graph->CenterHandle(), QRect(QPoint(63, 4), QPoint(67, 9)));
    EXPECT_TRUE(wtest::Is(img, 63, 4, QColor(192, 192, 192)));
    // The zero mark stays at 56; the 1 kHz grid lines at 56 +- 9.
    EXPECT_TRUE(wtest::Is(img, 56, 17, QColor(128, 0, 0)));  // above the text
    EXPECT_TRUE(wtest::Is(img, 47, 3, QColor(128, 128, 128)));
    EXPECT_TRUE(wtest::Is(img, 65, 3, QColor(128, 128, 128)));
    EXPECT_TRUE(wtest::Is(img, 30, 10, QColor(128, 128, 128)));  // a horizontal line
    EXPECT_FALSE(wtest::ColumnsWith(img, QColor(255, 255, 255), 20, 34).empty());  // the text
}

// The zero mark passes behind the bandwidth figure centred over it ("8000", "2400"):
// none of its dark red inside the figure's ink, and it still shows above the figure.
TEST_F(FilterControlTest, ZeroMarkPassesBehindTheBandwidthFigure) {
    for (int hz : {8000, 2400, 500}) {
        graph->SetBandwidth(hz);
        graph->SetCenter(0);
        const QImage img = wtest::Render(*graph);
        // toAlignedRect rounds outwards, so pixels that the ink box covers only in part are
        // checked too.
        const QRect ink = widgets::InkBounds(graph->TextBoxes().front()).toAlignedRect();
        for (int y = ink.top(); y <= ink.bottom(); ++y)
            for (int x = ink.left(); x <= ink.right(); ++x)
                EXPECT_FALSE(wtest::Is(img, x, y, QColor(128, 0, 0)))
                    << hz << " at " << x << "," << y;
        // Without this check the loop above would also pass if the zero mark were not drawn at
        // all.
        EXPECT_TRUE(wtest::Is(img, 56, ink.top() - 2, QColor(128, 0, 0))) << hz;
    }
}

// The numbers run from 1 to 34 and wrap at both ends. A press on the right (86, 100) asks for the
// next filter, one on the left (10, 29) for the previous, and one at 50 for none.
TEST_F(FilterControlTest, RightClicksStepThroughTheFiltersWithWrap) {
    QSignalSpy requested(graph.get(), &CFilterControl::filterRequested);
    struct Case {
        int current;
        int x;
        int next;  // 0: nothing
    } cases[] = {
        {34, 100, 1}, {1, 10, 34}, {5, 100, 6}, {5, 10, 4}, {5, 50, 0}, {5, 86, 6}, {5, 29, 4},
    };
    for (const Case& c : cases) {
        graph->SetFilterNumber(c.current);
        // Emptied for each case, so that count() and at(0) speak of this press alone.
        requested.clear();
        wtest::Press(graph.get(), {c.x, 20}, Qt::RightButton);
        if (c.next == 0) {
            EXPECT_EQ(requested.count(), 0) << c.x;
        } else {
            ASSERT_EQ(requested.count(), 1) << c.current << " " << c.x;
            EXPECT_EQ(requested.at(0).at(0).toInt(), c.next);
        }
    }
}

TEST_F(FilterControlTest, LeftDragMovesTheCentreOtherDragsDoNothing) {
    QSignalSpy slid(graph.get(), &CFilterControl::slid);
    wtest::Press(graph.get(), {50, 20});
    wtest::Move(graph.get(), {58, 20}, Qt::LeftButton);
    // The centre follows the pointer's own column, not the distance dragged: column 58 stands for
    // 6214 - 6000 = 214 Hz, whereas the 8 pixels from the press at 50 would be worth about 857 Hz.
    EXPECT_DOUBLE_EQ(graph->GetCenter(), 214);  // trunc(12000 / 112 * 58 - 6000)
    // The centre changes during the move, but slid is posted and arrives only once events are
    // processed. The single signal afterwards also shows that the press posted none.
    EXPECT_EQ(slid.count(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(slid.count(), 1);
    EXPECT_EQ(slid.at(0).at(0).toInt(), 166);
    wtest::Move(graph.get(), {10, 20}, Qt::LeftButton | Qt::RightButton);
    wtest::Move(graph.get(), {10, 20}, Qt::LeftButton, Qt::ShiftModifier);
    // Needed before counting: a signal posted by either of the two moves would otherwise still be
    // waiting in the queue and go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(slid.count(), 1);
    EXPECT_DOUBLE_EQ(graph->GetCenter(), 214);
}

}  // namespace
