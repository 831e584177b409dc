#pragma once
// The "UTC World Time Stations" dialog: eight buttons that tune the standard
// time-signal stations, and two ways out. "Exit and Keep Changes" ends the dialog with
// result 1 (Accepted); "Exit and Restore Previous Settings", the close box and Escape
// end it with result 0 (Rejected). The dialog only reports; the main window tunes.
//
// Signal:
//   stationChosen(frequency)  a station button was pressed (MHz).
#include <QDialog>

class QPushButton;

class CWorldTime : public QDialog {
    Q_OBJECT
  public:
    explicit CWorldTime(QWidget* parent = nullptr);

    // The button of a station by its id (3232..3239), or null.
    QPushButton* StationButton(int id) const;
    QPushButton* KeepButton() const { return m_Keep; }
    QPushButton* RestoreButton() const { return m_Restore; }

  signals:
    void stationChosen(double frequency);

  private:
    QPushButton* m_Keep = nullptr;
    QPushButton* m_Restore = nullptr;
};
