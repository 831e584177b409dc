/*
 * Shows the station memory as a sorted, searchable list with buttons to add, edit, delete and
 * tune. The document holds the stations: changes go to it, and its listChanged signal runs
 * LoadListBox, which builds the lines in the marked order and has ShowMatchingLines filter them
 * into the list widget. Each row carries its station's position in the document, because row
 * numbers shift with order and search. A newly chosen row is written to m_Current before
 * memorySelect can go out. The order and the Auto Tune mark are also kept in g_station_sort and
 * g_auto_tune.
 */
#include "ui/memory/CStationWnd.h"

#include "ui/widgets/ArialFont.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include "base/text/CNumbers.h"
#include "receiver/model/TuningRules.h"
#include "services/memory/CMemoryDocument.h"
#include "services/memory/StationListLogic.h"
#include "services/memory/StationRecall.h"
#include "services/memory/StationText.h"
#include "ui/memory/CEditStationDialog.h"
#include "ui/memory/StationListDelegate.h"
#include "ui/memory/StationWndFrame.h"

namespace {

// Dark enough for the light-grey captions to be read: 5.9 : 1, above the 4.5 : 1 that
// small text needs (the mid-grey 128 gave 3.3 : 1).
const QColor kPanelGrey(80, 80, 80);
const QColor kLabelGrey(220, 220, 220);
constexpr int kPositionRole = Qt::UserRole;

QRect Ltrb(int l, int t, int r, int b) {
    return QRect(l, t, r - l, b - t);
}

// Light-grey text on the panel's grey, without a background of its own.
void LightText(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, kLabelGrey);
    p.setColor(QPalette::ButtonText, kLabelGrey);
    p.setColor(QPalette::Window, kPanelGrey);
    w->setPalette(p);
    w->setAutoFillBackground(false);
}

StationSheetData SheetFromStation(const CStation& s) {
    StationSheetData d;
    d.name = StationTextToQString(s.m_Name);
    d.frequency = s.m_Frequency;
    d.filter = StationTextToQString(s.m_Filter);
    d.language = StationTextToQString(s.m_Language);
    d.mode = StationTextToQString(s.m_Mode);
    d.country = StationTextToQString(s.m_Country);
    d.notes = StationTextToQString(s.m_Notes);
    return d;
}

// Writes only the sheet's seven fields and leaves whatever else s holds, which is why
// EditStationData starts from a copy of the stored station.
void CopySheetToStation(const StationSheetData& d, CStation& s) {
    s.m_Name = QStringToStationText(d.name);
    s.m_Frequency = d.frequency;
    s.m_Notes = QStringToStationText(d.notes);
    s.m_Country = QStringToStationText(d.country);
    s.m_Language = QStringToStationText(d.language);
    s.m_Mode = QStringToStationText(d.mode);
    s.m_Filter = QStringToStationText(d.filter);
}

}  // namespace

CStationWnd::CStationWnd(CMemoryDocument& document, int stationSort, int autoTune, QWidget* parent)
    : QWidget(parent), m_Document(document) {
    // The controls are made in tab order, which is also their stacking order.
    SetUpFace();
    CreateList();
    m_Frame = new StationWndFrame(*this, *m_List);
    CreateSortButtons();
    CreateSearchRow();
    CreateButtons();
    ConnectControls();
    // Has to follow the creation of the controls because it fills the list: the order buttons, the
    // search field, the delegate and the push buttons are all used on the way.
    ApplySavedChoices(stationSort, autoTune);
    ShowFileName();
    resize(sizeHint());
}

// The caption names the list's file; the sub-window that holds the panel follows it.
void CStationWnd::ShowFileName() {
    setWindowTitle(m_Document.HasFileName()
                       ? QStringLiteral("Radio Memory ") + m_Document.strFileName
                       : QStringLiteral("Radio Memory"));
}

void CStationWnd::SetUpFace() {
    setObjectName(QStringLiteral("1400"));
    setFont(widgets::ArialFont(14, QFont::Normal));

    QPalette p = palette();
    p.setColor(QPalette::Window, kPanelGrey);
    setPalette(p);
    // A child widget does not paint its Window colour unless told to; without this the grey would
    // be missing once the panel sits in another window.
    setAutoFillBackground(true);
}

// The "Auto Tune" mark above the list, and the list itself.
void CStationWnd::CreateList() {
    m_AutoTune = new QCheckBox(QStringLiteral("Auto Tune"), this);
    m_AutoTune->setObjectName(QString::number(IDC_AUTOTUNE));
    m_AutoTune->setGeometry(Ltrb(5, 5, 120, 18));
    LightText(m_AutoTune);

    m_List = new QListWidget(this);
    m_List->setObjectName(QString::number(IDC_STATIONLIST));
    m_List->setAccessibleName(QStringLiteral("Stations"));
    m_List->setGeometry(Ltrb(10, 20, 370, 205));
    m_List->setSelectionMode(QAbstractItemView::SingleSelection);
    m_List->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Columns grow to their widest text; a list wider than the box scrolls sideways.
    m_List->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lets the view measure one row and use its size for the rest, which keeps long lists quick
    // but holds only while the rows are equally large.
    m_List->setUniformItemSizes(true);
    m_List->setFrameShape(QFrame::Box);
    m_Delegate = new StationListDelegate(m_List);
    m_List->setItemDelegate(m_Delegate);
}

// The three order buttons under the list, one group.
void CStationWnd::CreateSortButtons() {
    // The three buttons say what they do together: the order of the list.
    auto* sortBy = new QLabel(QStringLiteral("Sort by:"), this);
    sortBy->setGeometry(Ltrb(10, 205, 62, 225));
    LightText(sortBy);
    m_StationSort = new QRadioButton(QStringLiteral("Station"), this);
    m_StationSort->setObjectName(QString::number(IDC_STATIONSORT));
    m_StationSort->setGeometry(Ltrb(62, 205, 142, 225));
    m_FrequencySort = new QRadioButton(QStringLiteral("Frequency"), this);
    m_FrequencySort->setObjectName(QString::number(IDC_FREQUENCYSORT));
    m_FrequencySort->setGeometry(Ltrb(146, 205, 246, 225));
    m_CountrySort = new QRadioButton(QStringLiteral("Country"), this);
    m_CountrySort->setObjectName(QString::number(IDC_COUNTRYSORT));
    m_CountrySort->setGeometry(Ltrb(250, 205, 340, 225));
    for (QRadioButton* b : {m_StationSort, m_FrequencySort, m_CountrySort})
        b->setAccessibleDescription(QStringLiteral("Sort by"));
    // The group is exclusive, so checking one button clears the other two; MarkSortButton relies
    // on this and MarkedSort reads the result.
    m_SortGroup = new QButtonGroup(this);
    m_SortGroup->addButton(m_StationSort, IDC_STATIONSORT);
    m_SortGroup->addButton(m_FrequencySort, IDC_FREQUENCYSORT);
    m_SortGroup->addButton(m_CountrySort, IDC_COUNTRYSORT);
    for (QRadioButton* b : {m_StationSort, m_FrequencySort, m_CountrySort})
        LightText(b);
}

// The search row above the list, beside "Auto Tune": typing filters the list at once.
// It lies inside the panel's client area as the main window has always sized it, so it
// shows in a window restored at that size as well as in a new one.
// A line as a screen reader says it, in words rather than columns: "Radio Kashmir,
// 9.595 MHz, AM, India".
QString CStationWnd::SpokenStation(const CStation& s) {
    // Six decimals, then the zeros at the end and a bare point go: 9.595000 becomes "9.595" and
    // 10.000000 becomes "10". The point stops the first loop, so the zero of 10 is kept.
    std::string mhz = text::c_format("%.6f", s.m_Frequency);
    while (!mhz.empty() && mhz.back() == '0')
        mhz.pop_back();
    if (!mhz.empty() && mhz.back() == '.')
        mhz.pop_back();
    QStringList parts;
    // Blank fields are left out, so a station without a country ends with its mode and no stray
    // comma. simplified() also turns runs of blanks into one.
    for (const QString& part :
         {StationTextToQString(s.m_Name).simplified(), QString::fromStdString(mhz) + " MHz",
          QString::fromStdString(s.m_Mode).simplified(),
          StationTextToQString(s.m_Country).simplified()})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(", "));
}

void CStationWnd::CreateSearchRow() {
    m_SearchLabel = new QLabel(QStringLiteral("Fi&nd:"), this);
    m_SearchLabel->setGeometry(Ltrb(130, 0, 168, 20));
    LightText(m_SearchLabel);
    m_Search = new QLineEdit(this);
    m_Search->setObjectName(QString::number(IDC_SEARCH));
    m_Search->setGeometry(Ltrb(168, 0, 370, 20));
    m_Search->setClearButtonEnabled(true);
    m_Search->setPlaceholderText(QStringLiteral("name, country, language, notes or frequency"));
    m_SearchLabel->setBuddy(m_Search);
    // Ctrl+F, as in other programs, besides the label's Alt+N.
    auto* find = new QShortcut(QKeySequence::Find, this);
    // Limits Ctrl+F to times when the focus is inside this panel, so that other windows of the
    // program can use the same key.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        m_Search->setFocus(Qt::ShortcutFocusReason);
        m_Search->selectAll();
    });
}

// The column of push buttons to the right of the list.
void CStationWnd::CreateButtons() {
    auto button = [this](const char* text, int id, QRect r) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::number(id));
        b->setGeometry(r);
        b->setAutoDefault(false);
        return b;
    };
    m_Add = button("Add", IDC_ADD, Ltrb(380, 20, 440, 55));
    m_Delete = button("Delete", IDC_DELETE, Ltrb(380, 65, 440, 100));
    m_Tune = button("Tune", IDC_TUNE, Ltrb(380, 110, 440, 145));
    m_Edit = button("Edit", IDC_EDIT, Ltrb(380, 155, 440, 190));
    m_Close = button("Close", IDC_CLOSE, Ltrb(380, 200, 440, 235));
}

void CStationWnd::ConnectControls() {
    // textChanged also comes for text set by code, so SetSearchText filters through the same path
    // as typing.
    connect(m_Search, &QLineEdit::textChanged, this, &CStationWnd::ShowMatchingLines);
    // clicked, unlike toggled, is sent for a user's click and not for setChecked. MarkSortButton
    // can thus set a button without coming back here, and ApplySavedChoices can set the Auto Tune
    // box without OnAutoTune flipping the value.
    connect(m_StationSort, &QRadioButton::clicked, this, &CStationWnd::OnStationsort);
    connect(m_FrequencySort, &QRadioButton::clicked, this, &CStationWnd::OnFrequencysort);
    connect(m_CountrySort, &QRadioButton::clicked, this, &CStationWnd::OnCountrysort);
    connect(m_AutoTune, &QCheckBox::clicked, this, &CStationWnd::OnAutoTune);
    // Clearing and filling the list also change the current row. m_Filling keeps those changes
    // out, so with Auto Tune on a rebuild or a typed search letter does not emit memorySelect.
    connect(m_List, &QListWidget::currentRowChanged, this, [this] {
        if (!m_Filling)
            OnSelchangeStationlist();
    });
    connect(m_List, &QListWidget::itemDoubleClicked, this, &CStationWnd::OnDblclkStationlist);
    connect(m_Add, &QPushButton::clicked, this, &CStationWnd::AddStation);
    connect(m_Delete, &QPushButton::clicked, this, &CStationWnd::DeleteStation);
    connect(m_Tune, &QPushButton::clicked, this, &CStationWnd::OnTuneButton);
    connect(m_Edit, &QPushButton::clicked, this, &CStationWnd::EditStationData);
    connect(m_Close, &QPushButton::clicked, this, &CStationWnd::OnClose);
    connect(&m_Document, &CMemoryDocument::listChanged, this, &CStationWnd::LoadListBox);
    connect(&m_Document, &CMemoryDocument::fileStateChanged, this, &CStationWnd::ShowFileName);
}

// The saved order (its operation rebuilds the list) and the saved "Auto Tune" mark.
void CStationWnd::ApplySavedChoices(int stationSort, int autoTune) {
    if (stationSort == kSortByStation)
        OnStationsort();
    else if (stationSort == kSortByCountry)
        OnCountrysort();
    else
        OnFrequencysort();
    g_auto_tune = autoTune;
    m_AutoTune->setChecked(autoTune != 0);
}

QWidget* CStationWnd::Control(int id) const {
    switch (id) {
        case IDC_STATIONSORT:
            return m_StationSort;
        case IDC_FREQUENCYSORT:
            return m_FrequencySort;
        case IDC_COUNTRYSORT:
            return m_CountrySort;
        case IDC_AUTOTUNE:
            return m_AutoTune;
        case IDC_STATIONLIST:
            return m_List;
        case IDC_ADD:
            return m_Add;
        case IDC_DELETE:
            return m_Delete;
        case IDC_EDIT:
            return m_Edit;
        case IDC_CLOSE:
            return m_Close;
        case IDC_TUNE:
            return m_Tune;
        case IDC_SEARCH:
            return m_Search;
        default:
            return nullptr;
    }
}

// ---- list ----

int CStationWnd::MarkedSort() const {
    if (m_StationSort->isChecked())
        return kSortByStation;
    if (m_CountrySort->isChecked())
        return kSortByCountry;
    return kSortByFrequency;
}

// Sets the global and the button together so that the two agree. The list keeps its old order
// until LoadListBox runs.
void CStationWnd::MarkSortButton(int stationSort) {
    g_station_sort = stationSort;
    QRadioButton* b = stationSort == kSortByStation   ? m_StationSort
                      : stationSort == kSortByCountry ? m_CountrySort
                                                      : m_FrequencySort;
    b->setChecked(true);
}

void CStationWnd::LoadListBox() {
    const StationList& stations = m_Document.Stations();
    const int order = MarkedSort();
    // Each line keeps its text and its station's position in the document, so the lines must be
    // built again whenever the list or the order changes, or positions would point at the wrong
    // stations.
    m_Lines = BuildDisplayLines(stations, order);
    // Made again at the first search after the list changed.
    m_SearchTexts.clear();
    m_Delegate->SetTabStops(DisplayTabStops(order));
    QStringList texts;
    texts.reserve(static_cast<int>(m_Lines.size()));
    for (const DisplayLine& line : m_Lines)
        texts.push_back(line.text);
    // The columns are fitted to all lines, not only to the matching ones, so they do not move
    // while a search is typed.
    m_Delegate->FitColumns(texts, m_List->font());
    ShowMatchingLines();
}

void CStationWnd::SetSearchText(const QString& text) {
    m_Search->setText(text);  // textChanged shows the matching lines
}

QString CStationWnd::SearchText() const {
    return m_Search->text();
}

void CStationWnd::ShowMatchingLines() {
    const QStringList words = SearchWords(m_Search->text());
    const StationList& stations = m_Document.Stations();
    // One text per station, in the document's order, made only once a word is typed. The size test
    // notices an emptied cache but not an edit that keeps the count, so LoadListBox has to clear
    // the cache on each rebuild.
    if (!words.isEmpty() && m_SearchTexts.size() != stations.size()) {
        m_SearchTexts.clear();
        m_SearchTexts.reserve(stations.size());
        for (const CStation& s : stations)
            m_SearchTexts.push_back(StationSearchText(s));
    }
    std::vector<const DisplayLine*> shown;
    shown.reserve(m_Lines.size());
    for (const DisplayLine& line : m_Lines) {
        const auto at = static_cast<std::size_t>(line.position);
        if (words.isEmpty() ||
            (at < m_SearchTexts.size() && MatchesSearch(m_SearchTexts[at], words)))
            shown.push_back(&line);
    }
    m_Filling = true;
    m_List->setUpdatesEnabled(false);
    m_List->clear();
    for (const DisplayLine* line : shown) {
        // Made without a list and filled before it is added, so setting its data sends no change
        // signals. addItem then hands it to the list, which deletes it at the next clear().
        auto* item = new QListWidgetItem(line->text);
        item->setData(kPositionRole, line->position);
        // A name or country cut to its column's width shows whole in the tooltip.
        const CStation& s = stations[static_cast<std::size_t>(line->position)];
        const QString name = StationTextToQString(s.m_Name);
        const QString country = StationTextToQString(s.m_Country);
        item->setData(Qt::AccessibleTextRole, SpokenStation(s));
        // A name or country longer than its column's characters ends in an ellipsis.
        QVariantList cut;
        // A cut field is a shorter beginning of the whole name or country: "Radio Kash" for "Radio
        // Kashmir" records the number of its column for the delegate.
        const QStringList fields = line->text.split(QLatin1Char('\t'));
        for (int i = 0; i < fields.size(); ++i) {
            const QString f = fields[i].trimmed();
            for (const QString& whole : {name.trimmed(), country.trimmed()})
                if (!f.isEmpty() && whole.size() > f.size() && whole.startsWith(f))
                    cut.push_back(i);
        }
        if (!cut.isEmpty())
            item->setData(StationListDelegate::kCutFieldsRole, cut);
        // contains() is true for an empty text, so a missing country alone gives no tooltip; with
        // a cut name and no country the tip is just the name.
        if (!line->text.contains(name) || !line->text.contains(country))
            item->setToolTip(country.isEmpty() ? name : name + QStringLiteral(", ") + country);
        if (!tuning::ReceiverCanTune(s.m_Frequency)) {
            // Kept and saved, but the receiver cannot go there: greyed, and never recalled.
            item->setForeground(m_List->palette().color(QPalette::Disabled, QPalette::Text));
            const QString cannot = QStringLiteral("The receiver cannot tune this frequency");
            // Added on a second line, so a tooltip with the whole name and country set above is
            // kept.
            item->setToolTip(
                item->toolTip().isEmpty() ? cannot : item->toolTip() + QLatin1Char('\n') + cannot);
        }
        m_List->addItem(item);
    }
    // As after every rebuild, the first line shown is the current station; with no
    // line shown there is nothing to delete, edit or tune.
    const bool any = !shown.empty();
    for (QPushButton* b : {m_Delete, m_Edit, m_Tune})
        b->setEnabled(any);
    if (any) {
        // m_Filling is still set, so this row change does not reach OnSelchangeStationlist; the
        // current station is set directly instead, without memorySelect. When no line matches,
        // m_Current keeps the station it had.
        m_List->setCurrentRow(0);
        SetEntryAtIndex(shown.front()->position);
    }
    m_List->setUpdatesEnabled(true);
    m_Filling = false;
}

void CStationWnd::SetEntryAtIndex(int position) {
    const StationList& stations = m_Document.Stations();
    if (position < 0 || position >= static_cast<int>(stations.size()))
        return;
    const CStation& s = stations[static_cast<std::size_t>(position)];
    m_Current.m_CurName = s.m_Name;
    m_Current.m_CurFrequency = s.m_Frequency;
    m_Current.m_CurMode = s.m_Mode;
    m_Current.m_CurFilter = s.m_Filter;
}

// Gives the document position of the current row, or -1 when the list has none, as after a search
// without matches.
int CStationWnd::ChosenPosition() const {
    const QListWidgetItem* item = m_List->currentItem();
    return item ? item->data(kPositionRole).toInt() : -1;
}

void CStationWnd::OnStationsort() {
    // The button has to be marked first, because LoadListBox reads the order from the buttons; the
    // same holds for the two methods below.
    MarkSortButton(kSortByStation);
    LoadListBox();
}

void CStationWnd::OnFrequencysort() {
    MarkSortButton(kSortByFrequency);
    LoadListBox();
}

void CStationWnd::OnCountrysort() {
    MarkSortButton(kSortByCountry);
    LoadListBox();
}

void CStationWnd::OnAutoTune() {
    // The global leads and the box follows: the click has already toggled the box, and setChecked
    // brings it back in step should the two have differed.
    g_auto_tune = g_auto_tune ? 0 : 1;
    m_AutoTune->setChecked(g_auto_tune != 0);
}

void CStationWnd::OnSelchangeStationlist() {
    const int position = ChosenPosition();
    if (position < 0)
        return;
    SetEntryAtIndex(position);
    if (m_AutoTune->isChecked())
        emit memorySelect();
}

void CStationWnd::OnDblclkStationlist() {
    // The first press of the double click has made the row current, so m_Current already holds
    // this station.
    emit memorySelect();
}

void CStationWnd::OnTuneButton() {
    emit memorySelect();
}

// ---- station sheet ----

bool CStationWnd::RunSheet(StationSheetData& data) {
    // When m_RunSheet is set it answers in place of the dialog and has to keep the same terms:
    // true with data filled in for OK, false for Cancel.
    if (m_RunSheet)
        return m_RunSheet(data);
    CEditStationDialog sheet(this);
    sheet.m_Notes = data.notes;
    sheet.m_Country = data.country;
    sheet.m_Frequency = data.frequency;
    sheet.m_Language = data.language;
    sheet.m_Mode = data.mode;
    sheet.m_Name = data.name;
    sheet.m_Filter = data.filter;
    if (sheet.exec() != QDialog::Accepted)
        return false;
    data.notes = sheet.m_Notes;
    data.country = sheet.m_Country;
    data.frequency = sheet.m_Frequency;
    data.language = sheet.m_Language;
    data.mode = sheet.m_Mode;
    data.name = sheet.m_Name;
    data.filter = sheet.m_Filter;
    return true;
}

void CStationWnd::AddStation() {
    // Frequency 0 lies below the sheet's lower limit of 0.1, so OK is refused until a frequency
    // has been typed.
    StationSheetData data;  // every field empty, frequency 0
    if (!RunSheet(data))
        return;
    CStation s;
    CopySheetToStation(data, s);
    m_Document.AppendStation(s);  // rebuilds through listChanged and marks the list modified
}

void CStationWnd::AddStationFromPanel(double frequency, const QString& modeName,
                                      const QString& filterName) {
    StationSheetData data;
    data.frequency = frequency;
    data.mode = modeName;
    data.filter = filterName;
    if (!RunSheet(data))
        return;
    CStation s;
    CopySheetToStation(data, s);
    m_Document.AppendStation(s);
}

void CStationWnd::EditStationData() {
    const int position = ChosenPosition();
    CStation* s = m_Document.StationAt(position);
    if (!s)
        return;
    // Taken before the empty filter is filled in, so the sheet still gets the empty text; after OK
    // the sheet's filter is the one stored.
    StationSheetData data = SheetFromStation(*s);
    // A station without a filter gets "6000" now, whatever the sheet's answer.
    if (s->m_Filter.empty())
        s->m_Filter = "6000";
    if (!RunSheet(data))
        return;
    CStation edited = *s;
    CopySheetToStation(data, edited);
    m_Document.ReplaceStation(position, edited);
}

void CStationWnd::DeleteStation() {
    // The position counts in the document's list, so during a search the station deleted is the
    // one the row shows, not the one at that row number. No question is asked first.
    m_Document.DeleteStation(ChosenPosition());
}

// ---- window behaviour ----

void CStationWnd::OnClose() {
    // Hiding rather than closing keeps the panel with its search text and chosen row; the signal
    // then asks for the focus to go to the main window.
    m_Frame->Window()->hide();
    emit focusToMainRequested();
}
