#pragma once
// Helpers for code that opens a modal window and waits in its exec(): the test arms a
// helper first, and the helper acts on the window from the modal's own event loop.
// Each helper polls with a timer it owns, so no poll outlives the test that armed it.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <functional>
#include <utility>

namespace testsupport {

// Runs an action on each of the next modal windows that opens.
class ModalScript {
  public:
    using Action = std::function<void(QWidget* modal)>;

    explicit ModalScript(Action action) : m_action(std::move(action)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    }

    // Acts on the next `count` modal windows (the first poll comes from the event loop,
    // so an exec() started right after Arm() is seen).
    void Arm(int count = 1) {
        m_left = count;
        m_timer.start();
    }
    // How many modal windows it has acted on.
    int Handled() const { return m_handled; }

  private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || m_left == 0)
            return;
        ++m_handled;
        if (--m_left == 0)
            m_timer.stop();
        m_action(modal);
    }

    Action m_action;
    QTimer m_timer;
    int m_left = 0;
    int m_handled = 0;
};

// Closes the next modal windows: a message box is accepted and its text kept, another
// dialog is rejected, any other window closed.
class ModalCloser {
  public:
    ModalCloser()
        : m_script([this](QWidget* modal) {
              ++boxes;
              if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                  text = box->text();
                  box->accept();
              } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                  dialog->reject();
              } else {
                  modal->close();
              }
          }) {}

    void Arm(int count = 1) { m_script.Arm(count); }

    QString text;   // the last message box's text
    int boxes = 0;  // modal windows closed

  private:
    ModalScript m_script;
};

}  // namespace testsupport
