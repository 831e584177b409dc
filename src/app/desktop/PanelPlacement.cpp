/*
 * Gives a sub-window its first position in the MDI area. An event filter waits for the panel's
 * first show, gathers the rectangles of the front panel and the other visible panels, lets a
 * static search pick a corner and moves the panel there. A property set on the panel keeps later
 * shows from moving it again.
 */
#include "app/desktop/PanelPlacement.h"

#include <QEvent>
#include <QMdiArea>

namespace {

constexpr int kGap = 8;
constexpr int kCascade = 24;
constexpr int kCascadeSteps = 8;
constexpr const char* kPlaced = "varnelPlacedOnce";

}  // namespace

PanelPlacement::PanelPlacement(QMdiArea* area, std::function<QMdiSubWindow*()> front,
                               QObject* parent)
    : QObject(parent), m_Area(area), m_Front(std::move(front)) {}

void PanelPlacement::PlaceOnFirstShow(QMdiSubWindow* panel) {
    if (panel)
        panel->installEventFilter(this);
}

QPoint PanelPlacement::FreeSpot(const QRect& area, const QSize& size, const QRect& front,
                                const std::vector<QRect>& others) {
    std::vector<QPoint> bases;
    if (front.isValid()) {
        // right() is the last column inside the rectangle, hence the + 1: a front panel at x 0,
        // 400 wide, ends at 399 and gives x 408.
        bases.push_back(QPoint(front.right() + 1 + kGap, front.top()));
        bases.push_back(QPoint(front.left(), front.bottom() + 1 + kGap));
        bases.push_back(QPoint(front.left(), area.top()));
    }
    bases.push_back(area.topLeft());
    auto clearOf = [&](const QRect& r, bool ofOthers) {
        if (front.isValid() && r.intersects(front))
            return false;
        if (ofOthers)
            for (const QRect& o : others)
                if (r.intersects(o))
                    return false;
        return true;
    };
    // Inside the area and clear of all; then inside and clear of the front panel,
    // cascaded past the others' corners; then clear of the front panel at least.
    for (int pass = 0; pass < 3; ++pass)
        for (const QPoint& base : bases)
            for (int k = 0; k < kCascadeSteps; ++k) {
                const QRect r(base + QPoint(k * kCascade, k * kCascade), size);
                const bool inside = area.contains(r);
                bool cornerTaken = false;
                for (const QRect& o : others)
                    cornerTaken = cornerTaken || o.topLeft() == r.topLeft();
                // A 500 by 200 panel in a 1000 by 700 area, with a 600 by 400 front panel at the
                // origin: x 608 overruns the right edge at every step, so the first pass returns
                // (0, 408), below it.
                if ((pass == 0 && inside && clearOf(r, true)) ||
                    (pass == 1 && inside && !cornerTaken && clearOf(r, false)) ||
                    (pass == 2 && !cornerTaken && clearOf(r, false)))
                    return r.topLeft();
            }
    // Reached only when other panels hold the corner of every step that is clear of the front
    // panel.
    return area.topLeft();
}

bool PanelPlacement::eventFilter(QObject* watched, QEvent* event) {
    auto* panel = qobject_cast<QMdiSubWindow*>(watched);
    if (panel && event->type() == QEvent::Show && !panel->property(kPlaced).toBool() && m_Area) {
        // The panel counts as placed even when the viewport has no size and the move below is
        // skipped.
        panel->setProperty(kPlaced, true);
        panel->removeEventFilter(this);
        QMdiSubWindow* front = m_Front ? m_Front() : nullptr;
        std::vector<QRect> others;
        for (QMdiSubWindow* sub : m_Area->subWindowList())
            if (sub != panel && sub != front && sub->isVisible())
                others.push_back(sub->geometry());
        const QRect area(QPoint(0, 0), m_Area->viewport()->size());
        if (area.width() > 0 && area.height() > 0)
            panel->move(FreeSpot(area, panel->size(),
                                 front && front != panel ? front->geometry() : QRect(), others));
    }
    return QObject::eventFilter(watched, event);
}
