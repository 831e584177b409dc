#pragma once
// The memory panel's frame: the operator drags the panel's sub-window by the free
// background, a press on the background, caption or frame brings the panel to the top
// with the list ready for keys, and the sub-window's close box only hides the panel,
// which lives as long as the program. It watches the panel's events and those of the
// sub-window that holds it.
#include <QObject>
#include <QPoint>

class QMdiSubWindow;
class QMouseEvent;
class QWidget;

class StationWndFrame : public QObject {
  public:
    // panel: the memory panel; keys: the control that takes the keyboard on a press.
    StationWndFrame(QWidget& panel, QWidget& keys);

    // The sub-window around the panel, or the panel itself.
    QWidget* Window() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Press(QMouseEvent* event);
    void WatchSubWindow();

    QWidget& m_Panel;
    QWidget& m_Keys;
    bool m_Dragging = false;
    QPoint m_DragOffset;
    QMdiSubWindow* m_SubWindow = nullptr;
};
