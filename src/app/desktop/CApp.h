#pragma once
// The application: the start-up interval with its busy cursor, the dialogs' light grey
// look, and the one main window.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

class CApp : public QApplication {
    Q_OBJECT
  public:
    CApp(int& argc, char** argv);
    ~CApp() override;

    // Shows the busy cursor until 2 s have passed or the operator presses a key or a
    // mouse button, whichever comes first.
    void BeginStartupInterval();
    void EndStartupInterval();

    static constexpr int kStartupIntervalMs = 2000;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool m_StartupRunning = false;
    QElapsedTimer m_StartupClock;
    QTimer m_StartupTimer;
};
