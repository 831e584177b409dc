#pragma once
// The front panel's frame: the operator drags the panel (its sub-window, or the panel
// when it is a window of its own) by the free face, a press on the face brings it to
// the top and gives the keyboard back to the main window, and the sub-window's close
// box only hides the panel. It watches the panel's events and those of the sub-window
// that holds it.
#include <QObject>
#include <QPoint>

class CSwlPanel;
class QMdiSubWindow;
class QMouseEvent;
class QWidget;

class PanelFrame : public QObject {
  public:
    explicit PanelFrame(CSwlPanel& panel);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The window that moves: the sub-window, or the panel itself when it is a window;
    // nullptr when it is neither.
    QWidget* DragTarget() const;
    // Each true when it took the event.
    bool Press(QMouseEvent* event);
    bool Move(QMouseEvent* event);
    void WatchSubWindow();

    CSwlPanel& m_Panel;
    bool m_Dragging = false;
    QPoint m_DragStartGlobal;
    QPoint m_DragStartPos;
    QMdiSubWindow* m_SubWindow = nullptr;
};
