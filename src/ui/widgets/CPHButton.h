#pragma once
// Press-and-hold button: drawn like CBiStateButton, and reports the press and the
// release separately.
//
// Signals (emitted directly):
//   holdStarted()  command 1405, on a left-button press, before the button shows
//                  itself pressed;
//   holdEnded()    command 1406, on the left-button release, after it popped up;
//   rightClicked() (inherited) command 147 after a right-button press.
#include "ui/widgets/CBiStateButton.h"

class CPHButton : public CBiStateButton {
    Q_OBJECT
  public:
    explicit CPHButton(QWidget* parent = nullptr);
    explicit CPHButton(const QString& caption, QWidget* parent = nullptr);

    static constexpr int kHoldStartCommand = 1405;
    static constexpr int kHoldEndCommand = 1406;

  signals:
    void holdStarted();
    void holdEnded();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
