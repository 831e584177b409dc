#pragma once
// The "Scheduled Recordings" window: the recordings to make as a table, and a form for
// one entry (days, UTC start, minutes, frequency, mode, filter, label). Add and Change
// hand the entry to the schedule, which refuses a bad value or an overlap with its
// reason, shown in the status line; nothing is kept that the schedule refused.
#include <QWidget>

#include "services/recordings/RecordingSchedule.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimeEdit;

namespace recordings {

class CScheduledRecorder;

class CRecordingScheduleWnd : public QWidget {
    Q_OBJECT
  public:
    explicit CRecordingScheduleWnd(CScheduledRecorder& schedule, QWidget* parent = nullptr);

    // Reads the schedule again into the table.
    void Reload();
    // Fills the form for a new entry ("Record this" from On the Air): the frequency,
    // mode, filter and label, once today at the next whole minute unless start is given.
    void FillNew(const ScheduledRecording& entry);
    // The form as an entry (id 0 for a new one).
    ScheduledRecording FormEntry() const;

    void Add();
    void Change();
    void DeleteSelected();

    QTableWidget* Table() const { return m_Table; }
    QLabel* StatusLine() const { return m_Status; }
    QPushButton* AddButton() const { return m_Add; }
    QComboBox* DaysBox() const { return m_Days; }
    QTimeEdit* StartEdit() const { return m_Start; }
    QDateEdit* DateEdit() const { return m_Date; }
    QSpinBox* MinutesBox() const { return m_Minutes; }
    QLineEdit* FrequencyField() const { return m_KHz; }
    QLineEdit* LabelField() const { return m_Label; }
    QCheckBox* DayBox(int day) const { return m_DayBoxes[day]; }  // 0 Monday .. 6 Sunday

  private:
    void ShowEntry(const ScheduledRecording& e);
    void OnSelection();
    void UpdateDayControls();
    int SelectedId() const;

    CScheduledRecorder& m_Schedule;
    QTableWidget* m_Table = nullptr;
    QComboBox* m_Days = nullptr;
    QDateEdit* m_Date = nullptr;
    QCheckBox* m_DayBoxes[7] = {};
    QTimeEdit* m_Start = nullptr;
    QSpinBox* m_Minutes = nullptr;
    QLineEdit* m_KHz = nullptr;
    QComboBox* m_Mode = nullptr;
    QSpinBox* m_Filter = nullptr;
    QLineEdit* m_Label = nullptr;
    QPushButton* m_Add = nullptr;
    QPushButton* m_Change = nullptr;
    QPushButton* m_Delete = nullptr;
    QLabel* m_Status = nullptr;
};

}  // namespace recordings
