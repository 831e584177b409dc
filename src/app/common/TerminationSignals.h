#pragma once
// SIGTERM, SIGINT and SIGHUP (the session ends, the service manager stops the
// program, Ctrl+C in the terminal) delivered to the user-interface thread as a Qt
// signal, so the program can end the accepted way and keep its settings.
#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT
  public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the handlers could not be installed.
    bool installed() const { return m_Notifier != nullptr; }

  signals:
    void terminationRequested(int signalNumber);

  private:
    void onReadable();
    QSocketNotifier* m_Notifier = nullptr;
};
