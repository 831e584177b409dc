// Where a panel shown for the first time goes: clear of the front panel, past the
// panels already open, inside the client area where it fits.
#include <gtest/gtest.h>

#include "app/desktop/PanelPlacement.h"

namespace {

TEST(PanelPlacement, APanelGoesClearOfTheFrontPanelAndOfTheOthers) {
    const QRect front(QPoint(0, 100), QSize(659, 250));  // the front panel's default
    const struct {
        const char* what;
        QRect area;
        QSize size;
        std::vector<QRect> others;
        QPoint expected;
    } cases[] = {
        {"beside it, where there is room", QRect(0, 0, 1280, 800), {450, 270}, {}, {667, 100}},
        {"below it, on a narrower area", QRect(0, 0, 1024, 680), {450, 270}, {}, {0, 358}},
        {"cascaded past one already there",
         QRect(0, 0, 1024, 680),
         {380, 270},
         {QRect(QPoint(0, 358), QSize(450, 270))},
         {24, 382}},
        {"below it when beside it is taken",
         QRect(0, 0, 1400, 900),
         {450, 270},
         {QRect(QPoint(667, 100), QSize(450, 270))},
         {0, 358}},
    };
    for (const auto& c : cases) {
        const QPoint at = PanelPlacement::FreeSpot(c.area, c.size, front, c.others);
        EXPECT_EQ(at, c.expected) << c.what;
        EXPECT_FALSE(QRect(at, c.size).intersects(front)) << c.what;
    }
    // A tiny area: still never over the front panel, even if it cannot fit.
    const QPoint at = PanelPlacement::FreeSpot(QRect(0, 0, 700, 400), {450, 270}, front, {});
    EXPECT_FALSE(QRect(at, QSize(450, 270)).intersects(front));
    // No front panel: the top left, then cascaded.
    EXPECT_EQ(PanelPlacement::FreeSpot(QRect(0, 0, 1024, 680), {450, 270}, QRect(), {}),
              QPoint(0, 0));
}

}  // namespace
