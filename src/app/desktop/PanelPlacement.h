#pragma once
// Where a panel goes the first time it is shown when the settings hold no place of its
// own: beside or below the front panel rather than over it, and cascaded past the other
// panels already open, inside the client area where there is room.
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <vector>

class QMdiArea;

class PanelPlacement : public QObject {
  public:
    // front: the front panel's sub-window of the moment (null when there is none).
    PanelPlacement(QMdiArea* area, std::function<QMdiSubWindow*()> front, QObject* parent);

    // The panel is placed when it is first shown (once).
    void PlaceOnFirstShow(QMdiSubWindow* panel);

    // The top-left corner for a panel of size inside area: clear of front and of the
    // others where it can be, clear of front at least, and within area where it fits.
    static QPoint FreeSpot(const QRect& area, const QSize& size, const QRect& front,
                           const std::vector<QRect>& others);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QMdiArea> m_Area;
    std::function<QMdiSubWindow*()> m_Front;
};
