/*
 * Shows the stations that a provider reports for the current minute in a sortable, filterable
 * table and hands the user's actions on as signals. Data goes from the provider through Refresh
 * into OnAirModel, then through OnAirFilter to the table, so a row number in the window's methods
 * is a row of the filter, and StationAt turns it back into a station. Readings arrive through
 * SetLevel and are kept apart from the stations. A survey is bracketed by SetSurveyRunning(true)
 * and SetSurveyRunning(false), and the list is not refreshed in between.
 */
#include "ui/logbook/COnAirWnd.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <ctime>

#include "services/logbook/Reception.h"

namespace logbook {

namespace {
enum Column { kKHz, kName, kLanguage, kTarget, kLeft, kS, kColumnCount };
const char* const kHeaders[kColumnCount] = {"kHz", "Station", "Language", "Target", "Left", "S"};
constexpr int kSortRole = Qt::UserRole + 1;

// A station keeps its reading across a refresh while it stays at its place and
// frequency in the memory list.
using LevelKey = std::pair<int, int64_t>;
LevelKey KeyOf(const OnAirStation& s) {
    return {s.position, HzFromMHz(s.frequencyMHz)};
}
}  // namespace

// Holds the stations, one search text for each at the same index, and the readings, which are
// looked up by key and not by row.
class OnAirModel : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the whole list inside one model reset. The search texts are built before
    // endResetModel, because the filter asks SearchAt for the new rows once the reset ends.
    // m_Levels is left alone, so a station that comes back under the same key shows its former
    // reading.
    void SetStations(std::vector<OnAirStation> stations) {
        beginResetModel();
        m_Stations = std::move(stations);
        m_Search.clear();
        for (const OnAirStation& s : m_Stations) {
            // The tab between the fields keeps a search word from matching across two of them, as
            // the filter's words hold no white space. Case is folded here once for all later
            // searches.
            m_Search.push_back(QStringList{FormatKHz(HzFromMHz(s.frequencyMHz)), s.name, s.language,
                                           s.country, s.target, s.remarks}
                                   .join(QLatin1Char('\t'))
                                   .toCaseFolded());
        }
        endResetModel();
    }
    // Stores a reading for each listed row with that position, under the frequency the row has
    // now. A position that is not in the list is ignored. The signal names the S cell, the one
    // cell that depends on the reading.
    void SetLevel(int position, int level) {
        for (size_t i = 0; i < m_Stations.size(); ++i) {
            if (m_Stations[i].position == position) {
                m_Levels[KeyOf(m_Stations[i])] = level;
                emit dataChanged(index(static_cast<int>(i), kS), index(static_cast<int>(i), kS));
            }
        }
    }
    void ClearLevels() {
        m_Levels.clear();
        if (!m_Stations.empty()) {
            emit dataChanged(index(0, kS), index(static_cast<int>(m_Stations.size()) - 1, kS));
        }
    }
    std::optional<int> LevelOf(const OnAirStation& s) const {
        const auto it = m_Levels.find(KeyOf(s));
        return it == m_Levels.end() ? std::nullopt : std::optional<int>(it->second);
    }
    const OnAirStation& At(int row) const { return m_Stations[static_cast<size_t>(row)]; }
    const QString& SearchAt(int row) const { return m_Search[static_cast<size_t>(row)]; }

    int rowCount(const QModelIndex& p = {}) const override {
        return p.isValid() ? 0 : static_cast<int>(m_Stations.size());
    }
    int columnCount(const QModelIndex& p = {}) const override {
        return p.isValid() ? 0 : kColumnCount;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < kColumnCount) {
            return QString::fromLatin1(kHeaders[section]);
        }
        return QAbstractTableModel::headerData(section, o, role);
    }
    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid()) {
            return {};
        }
        const OnAirStation& s = At(i.row());
        const std::optional<int> level = LevelOf(s);
        // Frequency and time left sort as numbers, since as text 15000 would come before 9500. A
        // row without a reading sorts as -1, below a reading of 0. The remaining columns sort by
        // their display text with the case folded.
        if (role == kSortRole) {
            switch (i.column()) {
                case kKHz:
                    return s.frequencyMHz;
                case kLeft:
                    return s.minutesLeft;
                case kS:
                    return level ? *level : -1;
                default:
                    return data(i, Qt::DisplayRole).toString().toCaseFolded();
            }
        }
        if (role == Qt::TextAlignmentRole &&
            (i.column() == kKHz || i.column() == kLeft || i.column() == kS)) {
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        if (role == Qt::ToolTipRole && !s.remarks.isEmpty()) {
            return s.remarks;
        }
        if (role != Qt::DisplayRole) {
            return {};
        }
        switch (i.column()) {
            case kKHz:
                return FormatKHz(HzFromMHz(s.frequencyMHz));
            case kName:
                return s.name;
            case kLanguage:
                return s.language;
            case kTarget:
                return s.target;
            case kLeft:
                return FormatMinutes(s.minutesLeft);
            case kS:
                return level ? SText(*level) : QString();
            default:
                return {};
        }
    }

  private:
    std::vector<OnAirStation> m_Stations;
    std::vector<QString> m_Search;
    std::map<LevelKey, int> m_Levels;
};

// Passes the rows whose search text holds all the words typed, in any order and in any field.
class OnAirFilter : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void SetWords(const QString& text) {
        // Extra spaces are dropped and the case is folded as in the search texts: "  Habana
        // SPANISH " becomes the words habana and spanish. Blank text gives no words, and then
        // every row passes.
        m_Words = text.simplified().toCaseFolded().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        invalidateFilter();
    }

  protected:
    bool filterAcceptsRow(int row, const QModelIndex&) const override {
        // The row is one of the source model, so it indexes the search texts directly. The cast
        // relies on the source being an OnAirModel, as the window sets it.
        const QString& text = static_cast<const OnAirModel*>(sourceModel())->SearchAt(row);
        for (const QString& w : m_Words) {
            if (!text.contains(w)) {
                return false;
            }
        }
        return true;
    }

  private:
    QStringList m_Words;
};

// Builds the model, the filter and the widgets, connects them, then fills the list. The provider
// is called before the constructor returns, so whatever it uses must be ready by then.
COnAirWnd::COnAirWnd(Provider provider, QWidget* parent)
    : QWidget(parent), m_Provider(std::move(provider)) {
    setObjectName(QStringLiteral("OnTheAir"));
    setWindowTitle(QStringLiteral("On the Air"));
    m_Model = new OnAirModel(this);
    m_Filter = new OnAirFilter(this);
    m_Filter->setSourceModel(m_Model);
    m_Filter->setSortRole(kSortRole);

    m_FilterField = new QLineEdit(this);
    m_FilterField->setObjectName(QStringLiteral("OnAirFilter"));
    m_FilterField->setPlaceholderText(QStringLiteral("Find"));
    m_FilterField->setClearButtonEnabled(true);
    m_FilterField->setAccessibleName(QStringLiteral("Find stations on the air"));

    m_Table = new QTableView(this);
    m_Table->setObjectName(QStringLiteral("OnAirTable"));
    m_Table->setAccessibleName(QStringLiteral("Stations on the air"));
    m_Table->setModel(m_Filter);
    m_Table->setSortingEnabled(true);
    m_Table->sortByColumn(kKHz, Qt::AscendingOrder);
    m_Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_Table->verticalHeader()->hide();
    m_Table->verticalHeader()->setDefaultSectionSize(m_Table->fontMetrics().height() + 6);
    // One sample for each column, in the order of Column. A column gets the wider of its sample
    // and its title plus 14 pixels, and 14 more: a sample of 50 and a title of 40 give max(50, 54)
    // + 14 = 68.
    const char* const samples[] = {"29999.999", "Radio Habana Cuba", "Language", "Target", "10:00",
                                   "S9+20"};
    const QFontMetrics header(m_Table->horizontalHeader()->font());
    for (int c = 0; c < kColumnCount; ++c) {
        const int text = m_Table->fontMetrics().horizontalAdvance(QString::fromLatin1(samples[c]));
        const int title = header.horizontalAdvance(QString::fromLatin1(kHeaders[c]));
        m_Table->setColumnWidth(c, std::max(text, title + 14) + 14);
    }
    // The station's name takes what room is left.
    m_Table->horizontalHeader()->setSectionResizeMode(kName, QHeaderView::Stretch);

    m_Survey = new QPushButton(QStringLiteral("Survey"), this);
    m_Survey->setObjectName(QStringLiteral("OnAirSurvey"));
    m_Survey->setToolTip(QStringLiteral("Measure the signal of every listed station"));
    m_LogAbove = new QPushButton(QStringLiteral("Log From"), this);
    m_LogAbove->setObjectName(QStringLiteral("OnAirLogFrom"));
    m_LogAbove->setToolTip(QStringLiteral("Log every measured station at or above the chosen S"));
    m_Threshold = new QComboBox(this);
    m_Threshold->setObjectName(QStringLiteral("OnAirThreshold"));
    m_Threshold->setAccessibleName(QStringLiteral("Lowest S reading to log"));
    m_Threshold->view()->setAccessibleName(QStringLiteral("S readings"));
    for (const char* s : {"S1", "S3", "S5", "S7", "S9", "S9+10", "S9+20", "S9+30"}) {
        m_Threshold->addItem(QString::fromLatin1(s));
    }
    m_Threshold->setCurrentText(QStringLiteral("S5"));
    m_LogSelected = new QPushButton(QStringLiteral("Log Selected"), this);
    m_LogSelected->setObjectName(QStringLiteral("OnAirLogSelected"));
    m_Status = new QLabel(this);
    m_Status->setObjectName(QStringLiteral("OnAirStatus"));
    m_Status->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_Survey);
    buttons->addSpacing(12);
    buttons->addWidget(m_LogAbove);
    buttons->addWidget(m_Threshold);
    buttons->addWidget(m_LogSelected);
    m_RecordThis = new QPushButton(QStringLiteral("Record This..."), this);
    m_RecordThis->setObjectName(QStringLiteral("OnAirRecordThis"));
    m_RecordThis->setToolTip(QStringLiteral("Schedule a recording of the selected station"));
    buttons->addWidget(m_RecordThis);
    connect(m_RecordThis, &QPushButton::clicked, this, [this] {
        const QModelIndexList rows = m_Table->selectionModel()->selectedRows();
        if (rows.isEmpty()) {
            ShowStatus(QStringLiteral("Select the station to record."));
            return;
        }
        emit recordThisRequested(StationAt(rows.front().row()));
    });
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_FilterField);
    layout->addWidget(m_Table, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_Status);

    // A single shot that is set anew after each timeout, so that it follows the clock's minutes
    // and does not drift as a repeated interval would.
    m_Minute = new QTimer(this);
    m_Minute->setSingleShot(true);
    connect(m_Minute, &QTimer::timeout, this, [this] {
        Refresh();
        ScheduleRefresh();
    });
    connect(m_FilterField, &QLineEdit::textChanged, this, &COnAirWnd::SetFilterText);
    connect(m_Table, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (!m_Running && i.isValid()) {
            emit tuneRequested(StationAt(i.row()));
        }
    });
    // One button starts and stops. It just sends the signal: its text and m_Running change when
    // SetSurveyRunning is called.
    connect(m_Survey, &QPushButton::clicked, this, [this] {
        if (m_Running) {
            emit stopRequested();
        } else {
            emit surveyRequested();
        }
    });
    connect(m_LogAbove, &QPushButton::clicked, this, [this] {
        const std::vector<MeasuredStation> rows =
            MeasuredFrom(LevelOfSText(m_Threshold->currentText()));
        if (rows.empty()) {
            ShowStatus(QStringLiteral("No measured station reads %1 or more.")
                           .arg(m_Threshold->currentText()));
            return;
        }
        emit logRequested(rows);
    });
    connect(m_LogSelected, &QPushButton::clicked, this, [this] {
        const std::vector<MeasuredStation> rows = MeasuredSelected();
        if (rows.empty()) {
            ShowStatus(QStringLiteral("Select measured stations to log."));
            return;
        }
        emit logRequested(rows);
    });
    Refresh();
    ScheduleRefresh();
}

// Both calls are needed: the new clock may stand in another minute, and starting the timer again
// replaces the wait worked out from the old one.
void COnAirWnd::SetClock(std::function<QDateTime()> now) {
    m_Now = std::move(now);
    Refresh();
    ScheduleRefresh();
}

// Waits for the rest of the minute and 50 ms more, to aim just past the start of the new one. At
// 30.250 s into a minute the wait is 60000 - 30250 + 50 = 29800 ms.
void COnAirWnd::ScheduleRefresh() {
    const QDateTime now = m_Now();
    const int msIntoMinute = now.time().second() * 1000 + now.time().msec();
    m_Minute->start(60000 - msIntoMinute + 50);
}

// During a survey this does nothing, though the minute timer goes on. Without a provider the list
// becomes empty. The buttons follow, since Survey depends on there being rows.
void COnAirWnd::Refresh() {
    if (m_Running) {
        return;  // the list stays as the survey measures it; refreshed when it ends
    }
    m_Model->SetStations(m_Provider ? m_Provider(m_Now()) : std::vector<OnAirStation>());
    m_Filter->sort(m_Filter->sortColumn(), m_Filter->sortOrder());
    UpdateButtons();
}

std::vector<OnAirStation> COnAirWnd::ListedStations() const {
    std::vector<OnAirStation> list;
    for (int r = 0; r < m_Filter->rowCount(); ++r) {
        list.push_back(StationAt(r));
    }
    return list;
}

int COnAirWnd::RowCount() const {
    return m_Filter->rowCount();
}

// The row is one of the table's and must be from 0 to RowCount() - 1; it is mapped through the
// filter to the model's row, which At takes unchecked.
OnAirStation COnAirWnd::StationAt(int row) const {
    return m_Model->At(m_Filter->mapToSource(m_Filter->index(row, 0)).row());
}

QString COnAirWnd::LevelTextAt(int row) const {
    return m_Filter->index(row, kS).data().toString();
}

// m_Running has to change first, because Refresh does nothing while it is set. The end of a survey
// reads the list again at once, to make up for the minutes skipped. The filter field is locked
// meanwhile, so that typing does not change the listed rows.
void COnAirWnd::SetSurveyRunning(bool running) {
    m_Running = running;
    m_Survey->setText(running ? QStringLiteral("Stop") : QStringLiteral("Survey"));
    m_FilterField->setEnabled(!running);
    if (!running) {
        Refresh();
    }
    UpdateButtons();
}

void COnAirWnd::SetLevel(int position, int level) {
    m_Model->SetLevel(position, level);
}

void COnAirWnd::ClearLevels() {
    m_Model->ClearLevels();
}

void COnAirWnd::SortByLevel() {
    m_Table->sortByColumn(kS, Qt::DescendingOrder);
}

// Goes through the shown rows in their order, so stations hidden by the filter are left out, as
// are those without a reading. With level 5, readings of 5 and 7 are taken and 3 is not.
std::vector<MeasuredStation> COnAirWnd::MeasuredFrom(int level) const {
    std::vector<MeasuredStation> rows;
    for (int r = 0; r < m_Filter->rowCount(); ++r) {
        const OnAirStation s = StationAt(r);
        const std::optional<int> l = m_Model->LevelOf(s);
        if (l && *l >= level) {
            rows.push_back({s, *l});
        }
    }
    return rows;
}

// Selected rows without a reading are passed over, so the result can be shorter than the
// selection, or empty. The order is the selection model's, not always the one shown.
std::vector<MeasuredStation> COnAirWnd::MeasuredSelected() const {
    std::vector<MeasuredStation> rows;
    for (const QModelIndex& i : m_Table->selectionModel()->selectedRows()) {
        const OnAirStation s = StationAt(i.row());
        if (const std::optional<int> l = m_Model->LevelOf(s)) {
            rows.push_back({s, *l});
        }
    }
    return rows;
}

// A call from code first changes the field, whose textChanged signal comes back here with the same
// text; that second pass does the filtering. Field and filter stay in step this way.
void COnAirWnd::SetFilterText(const QString& text) {
    if (m_FilterField->text() != text) {
        m_FilterField->setText(text);
        return;
    }
    m_Filter->SetWords(text);
    UpdateButtons();
}

void COnAirWnd::ShowStatus(const QString& text) {
    m_Status->setText(text);
}

// Survey stays enabled during a run even with no rows, because it is the Stop button then. The log
// buttons are off while readings are still coming in.
void COnAirWnd::UpdateButtons() {
    m_Survey->setEnabled(m_Running || m_Filter->rowCount() > 0);
    m_LogAbove->setEnabled(!m_Running);
    m_LogSelected->setEnabled(!m_Running);
}

}  // namespace logbook
