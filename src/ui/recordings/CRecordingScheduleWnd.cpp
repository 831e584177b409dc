/*
 * Shows the recording schedule as a table above a form, and lets the user add, change and delete
 * entries. The schedule itself belongs to CScheduledRecorder: the form is read into a
 * ScheduledRecording by FormEntry and handed to Put, whose answer is empty on success or else the
 * reason shown in the status line. After a successful edit, or when a recording finishes, Reload
 * rebuilds the table from the recorder's entries. Selecting a row goes the other way, through
 * OnSelection and ShowEntry into the form. Table cells carry the entry's id, which is how a row is
 * matched to its entry; 0 stands for no entry.
 */
#include "ui/recordings/CRecordingScheduleWnd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimeZone>
#include <QVBoxLayout>
#include <algorithm>

#include "services/recordings/CScheduledRecorder.h"

namespace recordings {

namespace {

// Indexed by the entry's mode less '0', so mode '2' is LSB. The mode box is filled from the same
// list, and its index is turned back into that character.
const char* const kModeNames[7] = {"AM", "USB", "LSB", "CW", "FM", "RTTY", "SAM"};
// Position i here is bit i of the entry's weekdays: Mon is bit 0 and Sun bit 6.
const char* const kDayNames[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
using Days = ScheduledRecording::Days;

}  // namespace

CRecordingScheduleWnd::CRecordingScheduleWnd(CScheduledRecorder& schedule, QWidget* parent)
    : QWidget(parent), m_Schedule(schedule) {
    setObjectName(QStringLiteral("RecordingSchedule"));
    setWindowTitle(QStringLiteral("Scheduled Recordings"));

    m_Table = new QTableWidget(0, 7, this);
    m_Table->setObjectName(QStringLiteral("RecordingScheduleTable"));
    m_Table->setAccessibleName(QStringLiteral("Scheduled recordings"));
    m_Table->setHorizontalHeaderLabels({QStringLiteral("Days"), QStringLiteral("UTC"),
                                        QStringLiteral("Min"), QStringLiteral("kHz"),
                                        QStringLiteral("Mode"), QStringLiteral("Filter"),
                                        QStringLiteral("Label")});
    m_Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_Table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_Table->verticalHeader()->hide();
    m_Table->horizontalHeader()->setStretchLastSection(true);

    m_Days = new QComboBox(this);
    // The index is cast straight to Days and back, so these items have to stay in the order of
    // that enum.
    m_Days->addItems({QStringLiteral("Once"), QStringLiteral("Daily"), QStringLiteral("Weekdays"),
                      QStringLiteral("Chosen days")});
    m_Date = new QDateEdit(this);
    m_Date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_Date->setCalendarPopup(true);
    m_Date->setAccessibleName(QStringLiteral("Day (UTC)"));
    auto* dayRow = new QHBoxLayout;
    for (int i = 0; i < 7; ++i) {
        m_DayBoxes[i] = new QCheckBox(QString::fromLatin1(kDayNames[i]), this);
        dayRow->addWidget(m_DayBoxes[i]);
    }
    m_Start = new QTimeEdit(this);
    m_Start->setDisplayFormat(QStringLiteral("HH:mm"));
    m_Minutes = new QSpinBox(this);
    // From one minute to a whole day, 1440 minutes.
    m_Minutes->setRange(1, 24 * 60);
    m_Minutes->setValue(60);
    m_KHz = new QLineEdit(this);
    m_Mode = new QComboBox(this);
    for (const char* name : kModeNames)
        m_Mode->addItem(QString::fromLatin1(name));
    m_Filter = new QSpinBox(this);
    m_Filter->setRange(0, 34);
    // Shown in place of the lowest value, 0, which means that the entry names no filter of its
    // own; the table leaves that cell empty.
    m_Filter->setSpecialValueText(QStringLiteral("the mode's"));
    m_Label = new QLineEdit(this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Days:"), m_Days);
    form->addRow(QStringLiteral("D&ay (UTC):"), m_Date);
    form->addRow(QStringLiteral("On:"), dayRow);
    form->addRow(QStringLiteral("&Start (UTC):"), m_Start);
    form->addRow(QStringLiteral("&Minutes:"), m_Minutes);
    form->addRow(QStringLiteral("&Frequency (kHz):"), m_KHz);
    form->addRow(QStringLiteral("M&ode:"), m_Mode);
    form->addRow(QStringLiteral("F&ilter:"), m_Filter);
    form->addRow(QStringLiteral("&Label:"), m_Label);

    m_Add = new QPushButton(QStringLiteral("Add"), this);
    m_Change = new QPushButton(QStringLiteral("Change"), this);
    m_Delete = new QPushButton(QStringLiteral("Delete"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_Add, m_Change, m_Delete})
        buttons->addWidget(b);
    buttons->addStretch();
    m_Status = new QLabel(this);
    m_Status->setObjectName(QStringLiteral("RecordingScheduleStatus"));
    m_Status->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Table, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(m_Status);

    connect(m_Days, &QComboBox::currentIndexChanged, this,
            &CRecordingScheduleWnd::UpdateDayControls);
    connect(m_Add, &QPushButton::clicked, this, &CRecordingScheduleWnd::Add);
    connect(m_Change, &QPushButton::clicked, this, &CRecordingScheduleWnd::Change);
    connect(m_Delete, &QPushButton::clicked, this, &CRecordingScheduleWnd::DeleteSelected);
    connect(m_Table, &QTableWidget::itemSelectionChanged, this,
            &CRecordingScheduleWnd::OnSelection);
    connect(&m_Schedule, &CScheduledRecorder::recordingFinished, this,
            &CRecordingScheduleWnd::Reload);

    ScheduledRecording blank;
    blank.date = QDateTime::currentDateTimeUtc().date();
    blank.start = QTime(0, 0);
    // The form is filled first because Reload touches it only when a row is selected, and the new
    // table has no selection. Reload then also turns Change and Delete off.
    ShowEntry(blank);
    Reload();
}

void CRecordingScheduleWnd::Reload() {
    // The id is read before the rows are rewritten, since an entry may land on another row; the
    // selection then follows the entry and not the row number.
    const int keep = SelectedId();
    const std::vector<ScheduledRecording>& entries = m_Schedule.Schedule().Entries();
    m_Table->setRowCount(static_cast<int>(entries.size()));
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        const ScheduledRecording& e = entries[static_cast<size_t>(row)];
        const QString cells[] = {e.DaysText(),
                                 e.start.toString(QStringLiteral("HH:mm")),
                                 QString::number(e.minutes),
                                 QString::number(e.frequencyMHz * 1000.0, 'f', 1),
                                 QString::fromLatin1(kModeNames[std::clamp(e.mode - '0', 0, 6)]),
                                 e.filter ? QString::number(e.filter) : QString(),
                                 e.label};
        for (int c = 0; c < 7; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The id goes on all seven cells, so SelectedId can read it from whichever selected
            // item comes first.
            item->setData(Qt::UserRole, e.id);
            m_Table->setItem(row, c, item);
        }
        if (e.id == keep)
            m_Table->selectRow(row);
    }
    // Called outright because refilling a row that stays selected sends no selection signal, and
    // the form and buttons would keep their old state.
    OnSelection();
}

// Puts a proposed entry in the form without storing it; Add does that. An entry without a valid
// start becomes a single recording at the next full minute in UTC: at 14:05:30 it is set to 14:06.
// Date and time come from the same moment, so at 23:59:30 it gets 00:00 of the following day.
void CRecordingScheduleWnd::FillNew(const ScheduledRecording& entry) {
    // Clearing the selection turns Change and Delete off, so the proposal cannot overwrite the
    // entry that was selected before.
    m_Table->clearSelection();
    ScheduledRecording e = entry;
    if (!e.start.isValid()) {
        const QDateTime next = QDateTime::currentDateTimeUtc().addSecs(60);
        e.days = Days::Once;
        e.date = next.date();
        e.start = QTime(next.time().hour(), next.time().minute());
    }
    ShowEntry(e);
    m_Status->setText(QStringLiteral("Set the time and press Add."));
}

// The id is 0, the mark of a new entry; Change puts the selected id in its place. lastRun is not
// on the form either and has to be brought over by the caller.
ScheduledRecording CRecordingScheduleWnd::FormEntry() const {
    ScheduledRecording e;
    e.id = 0;
    e.days = static_cast<Days>(m_Days->currentIndex());
    e.date = m_Date->date();
    // One bit for each ticked box: Mon and Wed give 1 + 4 = 5. Boxes that are disabled but still
    // ticked count too.
    for (int i = 0; i < 7; ++i) {
        if (m_DayBoxes[i]->isChecked())
            e.weekdays |= static_cast<std::uint8_t>(1u << i);
    }
    e.start = m_Start->time();
    e.minutes = m_Minutes->value();
    bool ok = false;
    const double khz = m_KHz->text().trimmed().toDouble(&ok);
    // The form works in kHz and the entry in MHz, so 6070 becomes 6.07. Text that is not a number
    // gives 0.
    e.frequencyMHz = ok ? khz / 1000.0 : 0.0;
    e.mode = static_cast<char>('0' + m_Mode->currentIndex());
    e.filter = m_Filter->value();
    e.label = m_Label->text().trimmed();
    return e;
}

void CRecordingScheduleWnd::Add() {
    const QString refused = m_Schedule.Put(FormEntry());
    m_Status->setText(refused.isEmpty() ? QStringLiteral("Added.") : refused);
    if (refused.isEmpty()) {
        Reload();
        // Relies on a new entry standing last in the recorder's list.
        m_Table->selectRow(m_Table->rowCount() - 1);
    }
}

void CRecordingScheduleWnd::Change() {
    const int id = SelectedId();
    if (id == 0) {
        m_Status->setText(QStringLiteral("Choose the entry to change in the list."));
        return;
    }
    ScheduledRecording e = FormEntry();
    e.id = id;
    // The form starts from a fresh entry, so without this copy a change would wipe the record of
    // the last run.
    for (const ScheduledRecording& old : m_Schedule.Schedule().Entries()) {
        if (old.id == id)
            e.lastRun = old.lastRun;
    }
    const QString refused = m_Schedule.Put(e);
    m_Status->setText(refused.isEmpty() ? QStringLiteral("Changed.") : refused);
    if (refused.isEmpty())
        Reload();
}

void CRecordingScheduleWnd::DeleteSelected() {
    const int id = SelectedId();
    // Nothing is said or reloaded when no row is selected or Remove returns false.
    if (id != 0 && m_Schedule.Remove(id)) {
        m_Status->setText(QStringLiteral("Deleted."));
        Reload();
    }
}

void CRecordingScheduleWnd::ShowEntry(const ScheduledRecording& e) {
    m_Days->setCurrentIndex(static_cast<int>(e.days));
    // The date editor needs some valid day, so an entry without one shows today in UTC.
    m_Date->setDate(e.date.isValid() ? e.date : QDateTime::currentDateTimeUtc().date());
    for (int i = 0; i < 7; ++i)
        m_DayBoxes[i]->setChecked((e.weekdays >> i) & 1);
    m_Start->setTime(e.start.isValid() ? e.start : QTime(0, 0));
    m_Minutes->setValue(e.minutes);
    // Three decimals are written, then trailing zeros and a bare point are cut: 6070.000 shows as
    // 6070 and 6070.500 as 6070.5. Zeros before the point stay, as the text always has its
    // decimals when the cut is made. A frequency of 0 leaves the field empty.
    m_KHz->setText(e.frequencyMHz > 0 ? QString::number(e.frequencyMHz * 1000.0, 'f', 3)
                                            .remove(QRegularExpression(QStringLiteral("\\.?0+$")))
                                      : QString());
    m_Mode->setCurrentIndex(std::clamp(e.mode - '0', 0, 6));
    m_Filter->setValue(e.filter);
    m_Label->setText(e.label);
    // Needed here as well, because setCurrentIndex sends no signal when the index does not change.
    UpdateDayControls();
}

void CRecordingScheduleWnd::OnSelection() {
    const int id = SelectedId();
    m_Change->setEnabled(id != 0);
    m_Delete->setEnabled(id != 0);
    for (const ScheduledRecording& e : m_Schedule.Schedule().Entries()) {
        if (e.id == id)
            ShowEntry(e);
    }
}

// The date matters for a single recording and the day boxes for chosen days; Daily and Weekdays
// leave both disabled. Their values are kept, so switching back shows them again.
void CRecordingScheduleWnd::UpdateDayControls() {
    const auto days = static_cast<Days>(m_Days->currentIndex());
    m_Date->setEnabled(days == Days::Once);
    for (QCheckBox* b : m_DayBoxes)
        b->setEnabled(days == Days::Chosen);
}

int CRecordingScheduleWnd::SelectedId() const {
    const QList<QTableWidgetItem*> items = m_Table->selectedItems();
    return items.isEmpty() ? 0 : items.front()->data(Qt::UserRole).toInt();
}

}  // namespace recordings
