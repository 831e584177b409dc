#pragma once
// A panel that lives in a sub-window of the main window's client area: a press on its
// free background takes it to the top and drags it like a caption, and its close box
// only hides it (it lives as long as the main window).
//
// Signal:
//   focusToMainRequested()  after a press on the background, for panels whose keys
//                           belong to the main window.
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QMdiSubWindow;

class CPanelWindow : public QWidget {
    Q_OBJECT
  public:
    explicit CPanelWindow(QWidget* parent = nullptr);

    // The sub-window around the panel, or the panel itself when it has none.
    QWidget* Frame() const;
    // Hides the frame.
    void HideFrame();

  signals:
    void focusToMainRequested();
    void hidden();

  protected:
    // The press raised the frame; the panel says where the keyboard goes.
    virtual void OnBackgroundPress() { emit focusToMainRequested(); }

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // Held as a QObject: the frame is compared while it is being destroyed, when it is no
    // longer a QMdiSubWindow.
    QPointer<QObject> m_WatchedFrame;
    bool m_Dragging = false;
    QPoint m_DragOffset;
};
