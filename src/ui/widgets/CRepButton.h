#pragma once
// Auto-repeat push button (the platform's plain button look). Holding the left
// button gives one notification at once, the next after 200 ms and then one every
// 100 ms while the pointer stays over the button; moving off pauses them without
// releasing the button, moving back resumes them. The release hands the keyboard
// focus back to the parent.
//
// Signal (emitted directly):
//   repeated(id, code)  message 1305 with the button's control id and code 3.
#include <QPushButton>
#include <QTimer>

class CRepButton : public QPushButton {
    Q_OBJECT
  public:
    explicit CRepButton(QWidget* parent = nullptr, int id = 0);
    CRepButton(const QString& caption, int id, QWidget* parent = nullptr);
    ~CRepButton() override;

    static constexpr int kMessage = 1305;
    static constexpr int kFirstDelayMs = 200;
    static constexpr int kRepeatDelayMs = 100;

    void SetControlId(int id) { m_nID = id; }
    int ControlId() const { return m_nID; }
    bool IsRepeating() const { return m_FirstTimer.isActive() || m_RepeatTimer.isActive(); }

  signals:
    void repeated(int id, int code);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void Init();
    void OnFirstTimer();
    void OnRepeatTimer();
    void Notify();

    int m_bInside = 0;
    int m_nID = 0;
    QTimer m_FirstTimer;   // timer 900
    QTimer m_RepeatTimer;  // timer 901
};
