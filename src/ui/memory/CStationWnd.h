#pragma once
// The memory panel ("Radio Memory"): the current memory list in one of three orders,
// with the buttons to add, delete, edit and tune a station. It keeps the current
// station as copies of one list entry's fields; a recall asks the main window through
// memorySelect(), which CMainWin::OnMemorySelect answers.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "services/memory/StationListLogic.h"
#include "services/memory/StationRecall.h"

class CMemoryDocument;
class CStation;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class StationListDelegate;
class StationWndFrame;

// The fields of one station as the station sheet shows them.
struct StationSheetData {
    QString notes;
    QString country;
    double frequency = 0.0;
    QString language;
    QString mode;
    QString name;
    QString filter;
};

class CStationWnd : public QWidget {
    Q_OBJECT
  public:
    // Control identifiers.
    enum : int {
        IDC_STATIONSORT = 1300,
        IDC_FREQUENCYSORT = 1301,
        IDC_COUNTRYSORT = 1302,
        IDC_AUTOTUNE = 1303,
        IDC_STATIONLIST = 1304,
        IDC_ADD = 1305,
        IDC_DELETE = 1306,
        IDC_EDIT = 1308,
        IDC_CLOSE = 1309,
        IDC_TUNE = 1310,
        IDC_SEARCH = 1311,
    };

    // stationSort and autoTune are the saved settings "STATION SORT" and "AUTO TUNE".
    CStationWnd(CMemoryDocument& document, int stationSort, int autoTune,
                QWidget* parent = nullptr);

    // g_station_sort: 0 by frequency, 1 by station, 2 by country.
    int StationSort() const { return g_station_sort; }
    // g_auto_tune: choosing a line recalls it at once.
    int AutoTune() const { return g_auto_tune; }
    const CurrentStation& CurrentStationData() const { return m_Current; }

    // ---- list operations ----
    // Rebuilds the list from the memory list in the marked order, showing the lines the
    // search text matches.
    void LoadListBox();
    // Shows only the stations whose name, country, language, notes or frequency contain
    // every word of text (all of them for an empty text), in the marked order.
    void SetSearchText(const QString& text);
    QString SearchText() const;
    void SetEntryAtIndex(int position);
    void OnStationsort();
    void OnFrequencysort();
    void OnCountrysort();
    void OnAutoTune();
    void OnSelchangeStationlist();
    void OnDblclkStationlist();
    void OnTuneButton();
    void AddStation();
    void EditStationData();
    void DeleteStation();
    // The front panel's "Store": a new station from a sheet pre-filled with the panel's
    // frequency (MHz), mode name and filter name.
    void AddStationFromPanel(double frequency, const QString& modeName, const QString& filterName);
    // "Close": hides the panel and hands the keyboard focus to the main window.
    void OnClose();

    // Runs the station sheet on data; true for OK. Replaceable for tests.
    using SheetRunner = std::function<bool(StationSheetData& data)>;
    void SetSheetRunner(SheetRunner runner) { m_RunSheet = std::move(runner); }

    // A station as the list names it for a screen reader: name, frequency in MHz, mode,
    // country.
    static QString SpokenStation(const CStation& station);

    // The controls, by identifier.
    QListWidget* ListBox() const { return m_List; }
    QWidget* Control(int id) const;
    const StationListDelegate* ListDelegate() const { return m_Delegate; }

  signals:
    // The memory-select notification: recall the current station.
    void memorySelect();
    // The keyboard focus is to go to the main window.
    void focusToMainRequested();

  protected:
    QSize sizeHint() const override { return QSize(449, 239); }

  private:
    // The steps of construction, in this order.
    void SetUpFace();
    void CreateList();
    void CreateSortButtons();
    void CreateSearchRow();
    void CreateButtons();
    void ConnectControls();
    void ApplySavedChoices(int stationSort, int autoTune);
    void ShowFileName();

    int MarkedSort() const;
    void MarkSortButton(int stationSort);
    int ChosenPosition() const;
    void ShowMatchingLines();
    bool RunSheet(StationSheetData& data);

    CMemoryDocument& m_Document;
    int g_station_sort = 1;
    int g_auto_tune = 0;
    CurrentStation m_Current;
    SheetRunner m_RunSheet;
    bool m_Filling = false;
    // Dragging, raising and hiding the panel's sub-window.
    StationWndFrame* m_Frame = nullptr;

    QCheckBox* m_AutoTune = nullptr;
    QListWidget* m_List = nullptr;
    QLabel* m_SearchLabel = nullptr;
    QLineEdit* m_Search = nullptr;
    // The marked order's lines and each station's search text, kept between keystrokes.
    std::vector<DisplayLine> m_Lines;
    std::vector<QString> m_SearchTexts;
    StationListDelegate* m_Delegate = nullptr;
    QRadioButton* m_StationSort = nullptr;
    QRadioButton* m_FrequencySort = nullptr;
    QRadioButton* m_CountrySort = nullptr;
    QButtonGroup* m_SortGroup = nullptr;
    QPushButton* m_Add = nullptr;
    QPushButton* m_Delete = nullptr;
    QPushButton* m_Tune = nullptr;
    QPushButton* m_Edit = nullptr;
    QPushButton* m_Close = nullptr;
};
