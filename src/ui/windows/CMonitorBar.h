#pragma once
// The traffic monitor: the recent commands sent to the receiver and the replies
// received, in hexadecimal, each list keeping its newest 46 lines. "Clear" asks the
// main window to flush the port's queues and empties both lists. The power, port and
// signal buttons and the "Send" field are shown for the companion transceiver and do
// nothing here.
#include <QWidget>

class QDockWidget;
class QListWidget;
class QPushButton;
class QLineEdit;

class CMonitorBar : public QWidget {
    Q_OBJECT
  public:
    explicit CMonitorBar(QWidget* parent = nullptr);

    // Each list holds at most this many lines.
    static constexpr int kMaxLines = 46;

    void AddToDataOutWindow(const QString& text);  // "To Radio"
    void AddToDataInWindow(const QString& text);   // "From Radio"
    void ClearLists();

    QListWidget* ToRadioList() const { return m_ToRadio; }
    QListWidget* FromRadioList() const { return m_FromRadio; }
    QPushButton* ClearButton() const { return m_Clear; }

    QSize sizeHint() const override;

    // Lets the monitor's dock float beside the main window's panels (placed at the
    // main window's left edge when it first opens) and be docked again by its caption.
    static void MakeFloating(QDockWidget& dock);

    // Appends a line; a full list loses its first line and scrolls to show the newest.
    static void AddLine(QListWidget* list, const QString& text);

  protected:
    void showEvent(QShowEvent* event) override;

  signals:
    // Command 1237: flush the port's queues, then empty the lists.
    void clearRequested();

  private:
    QListWidget* m_ToRadio = nullptr;
    QListWidget* m_FromRadio = nullptr;
    QPushButton* m_Clear = nullptr;
};
