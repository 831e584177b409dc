/*
 * Builds the sweep's control surface, lists, buttons and a manual centre field around a CSweepWnd
 * plot, and turns the choices into sweep parameters. StartParameters is the hub: OnStartSweep
 * sends its result out with startRequested, and ShowNextWindow hands the same figures to the plot
 * as a preview. The panel starts and stops nothing itself; its buttons change state when its owner
 * calls SetSweeping or SetIdle. The sweep data is held by reference, so it must outlive the panel.
 * Saving, restoring settings and dragging the surrounding MDI window make up the rest.
 */
#include "ui/sweep/CSweepPanel.h"

#include <QBuffer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>

#include "base/text/CNumbers.h"
#include "receiver/sweep/SweepTable.h"
#include "receiver/sweep/SweepTables.h"
#include "ui/widgets/ArialFont.h"
#include "ui/widgets/ControlLooks.h"
#include "ui/widgets/FileDialogs.h"
#include "ui/widgets/TextFit.h"

namespace {

// Zero-padded to nine characters with six decimals, so 3.9005 reads "03.900500" and 14.2 reads
// "14.200000"; values up to 99 MHz thus keep one width in the field.
QString FrequencyText(double freq) {
    return QString::fromStdString(text::c_format("%09.6f", freq));
}

// Entries of a list as plain pointers, for MakeList.
template <typename Entry, int N, typename Get>
std::vector<const char*> Labels(const Entry (&entries)[N], Get get) {
    // Holds pointers only; the characters stay with the entries. The vector need only live until
    // MakeList has copied each text into the combo box.
    std::vector<const char*> out;
    for (const Entry& e : entries) {
        out.push_back(get(e));
    }
    return out;
}

}  // namespace

// Order matters here: the plot exists before its setters are called, and the lists and the centre
// field exist before LayOut places them and ShowNextWindow reads them. An empty receiverFrequency
// is allowed and counts as 0 MHz.
CSweepPanel::CSweepPanel(const sweep::SweepData& data, std::function<double()> receiverFrequency,
                         QWidget* parent)
    : QWidget(parent), m_ReceiverFrequency(std::move(receiverFrequency)), m_Data(data) {
    setObjectName(QStringLiteral("SweepPanelWindow"));
    setWindowTitle(QStringLiteral("SweepPanel"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    // Created in the receiver's order: buttons, plot, format, threshold, labels ...
    m_SweepButton = new QPushButton(QStringLiteral("Sweep"), this);
    m_StopButton = new QPushButton(QStringLiteral("Stop"), this);
    m_SweepWnd = new CSweepWnd(data, this);
    // A starting place for the marker, which stands until the first SetIndicator call from
    // outside.
    m_SweepWnd->SetIndicator(3.9005);
    m_FormatCombo = MakeList(606, sweep::kFormatChoices, 2, 0);
    const std::vector<const char*> thresholds =
        Labels(sweep::kThresholds, [](const sweep::ThresholdEntry& e) { return e.label; });
    m_ThreshCombo = MakeList(616, thresholds.data(), sweep::kThresholdCount, 0);
    m_FormatLabel = MakeLabel("Format");
    m_StyleCombo = MakeList(607, sweep::kStyleChoices, 2, 0);
    m_StyleLabel = MakeLabel("Style");
    m_CenterEdit = new CNumericEdit(this, 1311);
    m_CenterEdit->setObjectName(QStringLiteral("SweepStartFrequency"));
    m_CenterEdit->setText(FrequencyText(m_ReceiverFrequency ? m_ReceiverFrequency() : 0.0));
    QPalette editPal = m_CenterEdit->palette();
    editPal.setColor(QPalette::Base, Qt::white);
    editPal.setColor(QPalette::Text, Qt::black);
    m_CenterEdit->setPalette(editPal);
    // These two match entry 0 of the style and format lists, selected above. Creating a list runs
    // no handler, so the plot has to be told separately.
    m_SweepWnd->SetSolid(true);
    m_SweepWnd->SetLogScale(true);
    m_CenterLabel = MakeLabel("Center Frequency");
    m_CenterCombo = MakeList(608, sweep::kCenterChoices, 2, 0);
    m_bTrackReceiver = true;
    m_FilterLabel = MakeLabel("Filter");
    m_FilterCombo = MakeList(602, sweep::kFilterChoices, sweep::kFilterChoiceCount, 0);
    m_RangeLabel = MakeLabel("Range");
    const std::vector<const char*> widths =
        Labels(sweep::kWidths, [](const sweep::WidthEntry& e) { return e.label; });
    m_RangeCombo = MakeList(605, widths.data(), sweep::kWidthCount, sweep::kDefaultWidth);
    // A screen reader names each list by the label that belongs to it (on this
    // platform a drop-down list's own name is the entry it shows); the threshold list,
    // which shows no label, has one that only the reader sees.
    m_FormatLabel->setBuddy(m_FormatCombo);
    m_StyleLabel->setBuddy(m_StyleCombo);
    m_FilterLabel->setBuddy(m_FilterCombo);
    m_RangeLabel->setBuddy(m_RangeCombo);
    m_CenterLabel->setBuddy(m_CenterCombo);
    auto* passes = new QLabel(QStringLiteral("Passes and threshold"), this);
    passes->setObjectName(QStringLiteral("SweepThresholdName"));
    passes->hide();
    passes->setBuddy(m_ThreshCombo);
    m_CenterEdit->setAccessibleName(QStringLiteral("Manual center frequency (MHz)"));
    // Every control in the main window's small font.
    for (QWidget* w : std::initializer_list<QWidget*>{m_SweepButton, m_StopButton, m_CenterEdit}) {
        w->setFont(widgets::ArialFont(14));
    }

    connect(m_SweepButton, &QPushButton::clicked, this, &CSweepPanel::OnStartSweep);
    connect(m_StopButton, &QPushButton::clicked, this, &CSweepPanel::OnSweepStop);
    connect(m_SweepWnd, &CSweepWnd::savePictureRequested, this, &CSweepPanel::OnSavePicture);
    connect(m_SweepWnd, &CSweepWnd::saveTableRequested, this, &CSweepPanel::OnSaveTable);
    // Leaving the field and pressing Enter both go through OnChangeStartFreq, so a typed value is
    // checked and rewritten either way.
    connect(m_CenterEdit, &CNumericEdit::focusLost, this, &CSweepPanel::OnChangeStartFreq);
    connect(m_CenterEdit, &CNumericEdit::entered, this, [this] { OnChangeStartFreq(); });
    // The activated signal comes from a user's choice, not from setCurrentIndex. Code that selects
    // an entry itself, as ApplySettings does, must therefore call the handler too.
    connect(m_FormatCombo, QOverload<int>::of(&QComboBox::activated), this,
            &CSweepPanel::OnSweepFormatChange);
    connect(m_StyleCombo, QOverload<int>::of(&QComboBox::activated), this,
            &CSweepPanel::OnSweepStyleChange);
    connect(m_CenterCombo, QOverload<int>::of(&QComboBox::activated), this,
            &CSweepPanel::OnSweepCenterChange);
    for (QComboBox* list : {m_FilterCombo, m_RangeCombo, m_ThreshCombo}) {
        connect(list, QOverload<int>::of(&QComboBox::activated), this,
                &CSweepPanel::SetFocusToParent);
    }

    // Qt holds back the resize event of a widget that is not yet shown, so LayOut is called
    // directly to give the controls their places now.
    resize(kDefaultWidth, kDefaultHeight);
    LayOut();
    m_SweepButton->setEnabled(true);
    m_StopButton->setEnabled(false);
    m_CenterEdit->hide();
    widgets::FinishControlLooks(this);
    // The lists in one face and size ("One Pass" no narrower than "Auto").
    widgets::ShareControlFont(
        {m_FormatCombo, m_StyleCombo, m_CenterCombo, m_FilterCombo, m_RangeCombo, m_ThreshCombo},
        widgets::ArialFont(14));
    // The range list has two receivers of its signal: this one redraws the previewed axis, the one
    // connected above gives the focus back to the main window.
    connect(m_RangeCombo, QOverload<int>::of(&QComboBox::activated), this,
            &CSweepPanel::ShowNextWindow);
    ShowNextWindow();
}

// The previewed window is computed from the receiver-frequency callback, not from freq, so the
// callback must already return the new frequency when this is called. With a manual centre the
// marker moves and the window stays.
void CSweepPanel::SetIndicator(double freq) {
    m_SweepWnd->SetIndicator(freq);
    if (m_bTrackReceiver)
        ShowNextWindow();
}

void CSweepPanel::ShowNextWindow() {
    // Taking the window from StartParameters keeps the previewed axis equal to what "Sweep" would
    // ask for with the same choices.
    const sweep::SweepParameters p = StartParameters();
    m_SweepWnd->SetPreviewWindow(p.startFreq, p.stepHz, p.pix);
}

// The id ends up in the object name, as in "SweepList606", by which a list can be found. Click
// focus keeps the lists out of the Tab order. The texts are copied, so entries may go away
// afterwards.
QComboBox* CSweepPanel::MakeList(int id, const char* const* entries, int count, int selected) {
    auto* list = new QComboBox(this);
    list->setObjectName(QStringLiteral("SweepList%1").arg(id));
    for (int i = 0; i < count; ++i) {
        list->addItem(QString::fromLatin1(entries[i]));
    }
    list->setCurrentIndex(selected);
    list->setFocusPolicy(Qt::ClickFocus);
    list->setFont(widgets::ArialFont(14));
    return list;
}

QLabel* CSweepPanel::MakeLabel(const char* text) {
    auto* label = new QLabel(QString::fromLatin1(text), this);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

void CSweepPanel::LayOut() {
    // The controls sit at their places counted from the default height's bottom; the
    // plot window spans from (10, 10) to 140 pixels above the bottom, 10 from the right.
    const int dy = height() - 240;
    // Places are written for a panel 240 pixels high and shifted down by dy, which is 30 at the
    // default height of 270. Right and bottom are exclusive, while QRect's corner points are
    // inclusive, hence the minus ones: 292 to 350 gives 58 pixels.
    const auto place = [dy](QWidget* w, int l, int t, int r, int b) {
        w->setGeometry(QRect(QPoint(l, t + dy), QPoint(r - 1, b + dy - 1)));
    };
    // At the default 380 x 270 this makes the plot window 360 x 120, which PlotRectFor turns into
    // exactly the unscaled 300 x 80 plot.
    m_SweepWnd->setGeometry(QRect(QPoint(10, 10), QPoint(width() - 11, height() - 141)));
    // The two buttons meet at x 290; each gives up two pixels there so they stand apart.
    place(m_SweepButton, 292, 205, 350, 230);
    place(m_StopButton, 230, 205, 288, 230);
    place(m_FormatLabel, 10, 130, 80, 145);
    place(m_StyleLabel, 10, 185, 80, 205);
    place(m_CenterEdit, 147, 130, 207, 145);
    // "Filter" reaches over its list's width: its own 25 pixels would force it alone into
    // a narrower face than the labels beside it. The start-frequency field that shares
    // the row is never shown on this panel.
    place(m_FilterLabel, 120, 130, 200, 145);
    place(m_RangeLabel, 120, 185, 200, 210);
    place(m_CenterLabel, 230, 130, 350, 145);
    // Labels in the small font, all in one size: the narrow face where a text is wider
    // than its place, a smaller size for all only when even that is too wide.
    const std::initializer_list<QLabel*> labels{m_FormatLabel, m_StyleLabel, m_FilterLabel,
                                                m_RangeLabel, m_CenterLabel};
    // Reads the label's current size, so the labels must have been placed before this runs.
    const auto fitted = [](QLabel* label, const QFont& font) {
        return widgets::Fitted(widgets::TextBox{label->text(),
                                                QRectF(QPointF(0, 0), QSizeF(label->size())),
                                                Qt::AlignLeft | Qt::AlignVCenter, font})
            .font;
    };
    QFont shared = widgets::ArialFont(14);
    int px = shared.pixelSize();
    // Two passes: the first finds the smallest size that some label needs, the second fits each
    // label again at that size. Setting fonts in the first pass would leave labels in different
    // sizes.
    for (QLabel* label : labels)
        px = std::min(px, fitted(label, shared).pixelSize());
    shared.setPixelSize(px);
    for (QLabel* label : labels)
        label->setFont(fitted(label, shared));
    // A drop-down's place is its closed field; the opened list hangs below it.
    const int field = 22;
    place(m_FilterCombo, 120, 150, 200, 150 + field);
    place(m_RangeCombo, 120, 205, 200, 205 + field);
    place(m_FormatCombo, 10, 150, 90, 150 + field);
    place(m_StyleCombo, 10, 205, 90, 205 + field);
    place(m_CenterCombo, 230, 150, 350, 150 + field);
    // With 22 pixels of height this list ends at 200, five pixels above the row of buttons that
    // starts at 205.
    place(m_ThreshCombo, 230, 178, 350, 178 + field);
}

void CSweepPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

// Reads the controls afresh on each call and changes nothing, so it serves the preview as well as
// the real start.
sweep::SweepParameters CSweepPanel::StartParameters() const {
    sweep::SweepParameters p;
    const int width = m_RangeCombo->currentIndex();
    // With no valid selection (currentIndex is -1 then) the default width's entry is used, which
    // keeps the table index in range.
    const sweep::WidthEntry& w =
        sweep::kWidths[width >= 0 && width < sweep::kWidthCount ? width : sweep::kDefaultWidth];
    p.stepHz = w.stepHz;
    p.pix = w.pix;
    // The filter depends on the chosen width as well as on the filter list, so a new range can
    // change it without a touch on that list.
    p.filter = sweep::SweepFilterFor(width, m_FilterCombo->currentIndex());
    const double centre = m_bTrackReceiver
                              ? (m_ReceiverFrequency ? m_ReceiverFrequency() : 0.0)
                              : text::c_atof(m_CenterEdit->text().left(15).toStdString());
    // The centre lies 150 columns into the 300-column plot, and each column spans stepHz / pix
    // hertz; the million turns that into MHz. With 1000 Hz steps, pix 2 and a centre of 7.1, the
    // start is 7.1 - 0.075 = 7.025 MHz.
    p.startFreq = centre - 150.0 * p.stepHz / (p.pix * 1000000.0);
    return p;
}

// Emits a request only. The buttons stay as they are until the owner answers with SetSweeping.
void CSweepPanel::OnStartSweep() {
    const sweep::SweepParameters p = StartParameters();
    m_SweepWnd->update();
    emit startRequested(p);
}

// Locks the lists that StartParameters reads, so they keep showing what the running sweep was
// started with. Format, style and threshold stay usable meanwhile.
void CSweepPanel::SetSweeping() {
    m_StopButton->setEnabled(true);
    m_SweepButton->setEnabled(false);
    m_FilterCombo->setEnabled(false);
    m_RangeCombo->setEnabled(false);
    m_CenterCombo->setEnabled(false);
}

// The exact reverse of SetSweeping; a control disabled there must be enabled again here or it
// stays dead after the first sweep.
void CSweepPanel::SetIdle() {
    m_SweepButton->setEnabled(true);
    m_StopButton->setEnabled(false);
    m_FilterCombo->setEnabled(true);
    m_RangeCombo->setEnabled(true);
    m_CenterCombo->setEnabled(true);
}

// "Stop" stays enabled until SetIdle arrives, since the sweep may end later than the click.
void CSweepPanel::OnSweepStop() {
    emit stopRequested();
}

// A value that ManualCentreAccepted refuses is replaced by the receiver's frequency, so the field
// shows a usable centre after each edit. The cut to 15 characters is the same one StartParameters
// and CaptureSettings make.
void CSweepPanel::OnChangeStartFreq() {
    const double v = text::c_atof(m_CenterEdit->text().left(15).toStdString());
    const double shown =
        sweep::ManualCentreAccepted(v) ? v : (m_ReceiverFrequency ? m_ReceiverFrequency() : 0.0);
    // Must come before ShowNextWindow, which reads the centre back from this field when the
    // receiver is not tracked.
    m_CenterEdit->setText(FrequencyText(shown));
    ShowNextWindow();
}

// Entry 1 is the linear scale; any other index, even -1 for no selection, gives the logarithmic
// one.
void CSweepPanel::OnSweepFormatChange() {
    m_SweepWnd->SetLogScale(m_FormatCombo->currentIndex() != 1);
    SetFocusToParent();
}

void CSweepPanel::OnSweepStyleChange() {
    m_SweepWnd->SetSolid(m_StyleCombo->currentIndex() == 0);
    SetFocusToParent();
}

// The flag has to be set before ShowNextWindow, because StartParameters chooses between the
// receiver's frequency and the field by it.
void CSweepPanel::OnSweepCenterChange() {
    m_bTrackReceiver = m_CenterCombo->currentIndex() == 0;
    m_CenterEdit->setVisible(!m_bTrackReceiver);
    ShowNextWindow();
    SetFocusToParent();
}

// The PNG is made in memory first, so a failed encoding returns before the file at path is
// touched. The density is never below 1, which keeps the picture at least as large as the plot
// window.
safefile::FileStatus CSweepPanel::SavePicture(const QString& path) const {
    const qreal dpr = std::max<qreal>(1.0, m_SweepWnd->devicePixelRatioF());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!m_SweepWnd->Picture(dpr).save(&buffer, "PNG")) {
        return {safefile::FileStatus::OtherError, QStringLiteral("the picture could not be made")};
    }
    return safefile::WriteFileAtomically(path, png);
}

safefile::FileStatus CSweepPanel::SaveTable(const QString& path) const {
    return safefile::WriteFileAtomically(path,
                                         QByteArray::fromStdString(sweep::SweepTableText(m_Data)));
}

// Shared path of both save commands; the member pointer picks what is written. With no swept
// columns, or a cancelled dialog (empty path), it ends without a message.
void CSweepPanel::SaveWith(const QString& suffix, const QString& filter,
                           safefile::FileStatus (CSweepPanel::*save)(const QString&) const) {
    if (m_Data.fullindex <= 0) {
        return;
    }
    QString path;
    if (m_FileDialogs.askSavePath) {
        path = m_FileDialogs.askSavePath(suffix, filter);
    } else {
        path = widgets::AskFilePath(this, widgets::FileDialogPurpose::Save, suffix, filter);
    }
    if (path.isEmpty()) {
        return;
    }
    // Runs after the dialog has closed, so the file holds the data as it stands then, not as it
    // was when the command was chosen.
    const safefile::FileStatus status = (this->*save)(path);
    if (status.ok()) {
        return;
    }
    const QString text = QStringLiteral("Could not save %1: %2").arg(path, status.reason);
    if (m_FileDialogs.showError) {
        m_FileDialogs.showError(text);
    } else {
        QMessageBox::warning(this, QStringLiteral("Corvane Radio Control Panel"), text);
    }
}

void CSweepPanel::OnSavePicture() {
    SaveWith(QStringLiteral("png"), QStringLiteral("PNG Pictures (*.png);;All files (*)"),
             &CSweepPanel::SavePicture);
}

void CSweepPanel::OnSaveTable() {
    SaveWith(QStringLiteral("csv"), QStringLiteral("Comma Delimited Files (*.csv);;All files (*)"),
             &CSweepPanel::SaveTable);
}

// Restores the lists with setCurrentIndex, which does not raise activated; the handlers are
// therefore called by hand for the lists that have an effect on the plot.
void CSweepPanel::ApplySettings(const sweep::SweepSettings& s) {
    // An index outside a list leaves that list as it is.
    const auto select = [](QComboBox* list, int index) {
        if (index >= 0 && index < list->count()) {
            list->setCurrentIndex(index);
            return true;
        }
        return false;
    };
    if (select(m_ThreshCombo, s.thresh)) {
        SetFocusToParent();
    }
    select(m_RangeCombo, s.range);
    if (select(m_StyleCombo, s.style)) {
        OnSweepStyleChange();
    }
    // Set before the centre list is restored: OnSweepCenterChange previews the window and, for a
    // manual centre, takes it from this text.
    m_CenterEdit->setText(QString::fromStdString(s.freq));
    if (select(m_CenterCombo, s.center)) {
        OnSweepCenterChange();
    }
    if (select(m_FormatCombo, s.format)) {
        OnSweepFormatChange();
    }
    // Needed even after the calls above, since a centre index out of range skips its handler and
    // would leave the preview on the old range.
    ShowNextWindow();
}

// Stores list indexes, the form ApplySettings takes back. An index of -1 from a list without a
// selection is ignored there.
void CSweepPanel::CaptureSettings(sweep::SweepSettings& s) const {
    s.thresh = m_ThreshCombo->currentIndex();
    s.range = m_RangeCombo->currentIndex();
    s.style = m_StyleCombo->currentIndex();
    s.freq = m_CenterEdit->text().left(15).toStdString();
    s.center = m_CenterCombo->currentIndex();
    s.format = m_FormatCombo->currentIndex();
}

void CSweepPanel::mousePressEvent(QMouseEvent* event) {
    // The panel is dragged by any free spot of its surface.
    QWidget* frame = parentWidget();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
        sub->raise();
        if (sub->mdiArea()) {
            sub->mdiArea()->setActiveSubWindow(sub);
        }
        if (event->button() == Qt::LeftButton) {
            // The offset from window position to pointer, which also absorbs the distance between
            // screen and MDI area origins. With the pointer at (500, 400) and the window at (100,
            // 50) it is (400, 350); moving to (510, 400) then puts the window at (110, 50).
            m_DragStart = event->globalPosition().toPoint() - sub->pos();
        }
    }
    event->accept();
}

// Relies on the offset taken in mousePressEvent. It tests buttons(), the buttons held down,
// because button() names none during a move. Outside an MDI subwindow the panel does not drag.
void CSweepPanel::mouseMoveEvent(QMouseEvent* event) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        sub && (event->buttons() & Qt::LeftButton)) {
        sub->move(event->globalPosition().toPoint() - m_DragStart);
    }
    event->accept();
}
