#pragma once
// The "On the Air" window: the stations of the memory list that their broadcast
// schedule has on the air this UTC minute, with frequency, name, language, target and
// the time left, refreshed at each new minute; a filter field; a double click tunes
// the station. Its "Survey" button has the receiver measure every listed station (the
// S column, then the list ranked by it), and the result can be logged in one step: the
// rows at or above a chosen S, or the selected rows.
#include <QDateTime>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "services/logbook/OnAir.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace logbook {

class OnAirModel;
class OnAirFilter;

struct MeasuredStation {
    OnAirStation station;
    int level = 0;
};

class COnAirWnd : public QWidget {
    Q_OBJECT
  public:
    // Gives the stations on the air at a UTC time.
    using Provider = std::function<std::vector<OnAirStation>(const QDateTime& utc)>;

    explicit COnAirWnd(Provider provider, QWidget* parent = nullptr);

    // The clock (tests fix it); the list is refreshed at each of its minutes.
    void SetClock(std::function<QDateTime()> now);
    // Reads the list again for the clock's minute. Readings of a survey stay with
    // their stations.
    void Refresh();

    // The stations as listed now (filtered), in the order shown: what a survey measures.
    std::vector<OnAirStation> ListedStations() const;
    void SetSurveyRunning(bool running);
    // The survey's reading for the station at that list position.
    void SetLevel(int position, int level);
    void ClearLevels();
    // Ranks the list by the S column, strongest first.
    void SortByLevel();
    // The listed rows with a reading at or above level / the selected rows with one.
    std::vector<MeasuredStation> MeasuredFrom(int level) const;
    std::vector<MeasuredStation> MeasuredSelected() const;
    void SetFilterText(const QString& text);

    QTableView* Table() const { return m_Table; }
    QLineEdit* FilterField() const { return m_FilterField; }
    QPushButton* SurveyButton() const { return m_Survey; }
    QPushButton* LogAboveButton() const { return m_LogAbove; }
    QPushButton* LogSelectedButton() const { return m_LogSelected; }
    QPushButton* RecordThisButton() const { return m_RecordThis; }
    QComboBox* ThresholdChoice() const { return m_Threshold; }
    QLabel* StatusLine() const { return m_Status; }
    int RowCount() const;
    // The station shown in a row (after sort and filter).
    OnAirStation StationAt(int row) const;
    QString LevelTextAt(int row) const;

  signals:
    void tuneRequested(const logbook::OnAirStation& station);
    // "Record this": the selected station, for a scheduled recording.
    void recordThisRequested(const logbook::OnAirStation& station);
    void surveyRequested();
    void stopRequested();
    void logRequested(const std::vector<logbook::MeasuredStation>& stations);

  public slots:
    void ShowStatus(const QString& text);

  private:
    void ScheduleRefresh();
    void UpdateButtons();

    Provider m_Provider;
    std::function<QDateTime()> m_Now = [] { return QDateTime::currentDateTimeUtc(); };
    OnAirModel* m_Model = nullptr;
    OnAirFilter* m_Filter = nullptr;
    QTableView* m_Table = nullptr;
    QLineEdit* m_FilterField = nullptr;
    QPushButton* m_Survey = nullptr;
    QPushButton* m_LogAbove = nullptr;
    QPushButton* m_LogSelected = nullptr;
    QPushButton* m_RecordThis = nullptr;
    QComboBox* m_Threshold = nullptr;
    QLabel* m_Status = nullptr;
    QTimer* m_Minute = nullptr;
    bool m_Running = false;
};

}  // namespace logbook
