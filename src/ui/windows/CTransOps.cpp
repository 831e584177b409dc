/*
 * Builds a settings panel from a list and four stacked pages, and passes each value set or read on
 * to the page that holds it. ShowPage() keeps one page visible, whether the list or a caller asks
 * for it. A change on a page or in the companion controls is relayed as the panel's own changed(),
 * which does not say where it came from. ApplySettings() and CaptureSettings() carry only part of
 * the values; the others, such as the audio and web panel settings, go through their own setters
 * and getters.
 */
#include "ui/windows/CTransOps.h"

#include <QListWidget>
#include <QPainter>

#include "services/settings/OperatingSettings.h"
#include "ui/widgets/ControlLooks.h"

CTransOps::CTransOps(QWidget* parent) : CPanelWindow(parent) {
    // The controls are made in tab order, page by page.
    SetUpFace();
    // The size must be set before this point, because each page takes the panel's rectangle as its
    // own when it is made.
    CreatePageList();
    m_Preferences = new CPreferencesPage(this);
    m_Interface = new CInterfacePage(this);
    m_WebPanel = new CWebPanelPage(this);
    m_Audio = new CAudioPage(this);
    // The position in this array is the page number: it must match the rows added in
    // CreatePageList() and kAudioPage (3).
    m_Pages = {m_Preferences, m_Interface, m_WebPanel, m_Audio};
    for (CSettingsPage* page : m_Pages) {
        connect(page, &CSettingsPage::changed, this, &CTransOps::changed);
    }
    m_Companion = new CCompanionControls(this);
    connect(m_Companion, &CCompanionControls::changed, this, &CTransOps::changed);
    // The pages cover the whole panel (their controls keep the panel's places), so the
    // list is put over them to take its clicks.
    m_PageList->raise();

    connect(m_PageList, &QListWidget::currentRowChanged, this, &CTransOps::ShowPage);
    m_PageList->setCurrentRow(0);
    // The list's signal reaches ShowPage() only if the row really changes; the direct call makes
    // sure that the other three pages are hidden in either case.
    ShowPage(0);
    widgets::FinishControlLooks(this);
}

void CTransOps::SetUpFace() {
    setWindowTitle(QStringLiteral("Transceiver Settings"));
    resize(kDefaultWidth, kDefaultHeight);
    // A child widget does not fill its own background by default; this makes the grey Window
    // colour set below appear.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::ButtonText, Qt::black);
    setPalette(pal);
}

void CTransOps::CreatePageList() {
    m_PageList = new QListWidget(this);
    m_PageList->setAccessibleName(QStringLiteral("Settings pages"));
    m_PageList->setObjectName(QStringLiteral("PageList"));
    m_PageList->setGeometry(CSettingsPage::Edges(5, 20, 100, 180));
    m_PageList->addItems({QStringLiteral("Preferences"), QStringLiteral("Interface"),
                          QStringLiteral("Web Panel"), QStringLiteral("Audio")});
}

// A number outside the pages, such as the -1 of a list without a current row, leaves the page now
// shown in place.
void CTransOps::ShowPage(int page) {
    if (page < 0 || page >= static_cast<int>(m_Pages.size())) {
        return;
    }
    for (CSettingsPage* p : m_Pages) {
        p->hide();
    }
    // The device list is filled again at each visit, before the page appears.
    if (page == kAudioPage) {
        m_Audio->FillAudioDeviceList();
    }
    m_Pages[page]->show();
    // When a caller chose the page, the list has to follow. Setting the row calls ShowPage() again
    // through the signal, but by then the row equals the page and the recursion ends.
    if (m_PageList->currentRow() != page) {
        m_PageList->setCurrentRow(page);
    }
}

int CTransOps::CurrentPage() const {
    return m_PageList->currentRow();
}

// ---- Interface ----

void CTransOps::LoadPortList(const std::vector<portchoices::PortChoice>& choices) {
    m_Interface->LoadPortList(choices);
}

void CTransOps::SetSelectedCommPort(const QString& port) {
    m_Interface->SetSelectedCommPort(port);
}

QString CTransOps::PortText() const {
    return m_Interface->PortText();
}

std::optional<QString> CTransOps::TakeChosenPort() {
    return m_Interface->TakeChosenPort();
}

void CTransOps::SetNetworkPortAsker(NetworkPortAsker asker) {
    m_Interface->SetNetworkPortAsker(std::move(asker));
}

QStringList CTransOps::NetworkPorts() const {
    return m_Interface->NetworkPorts();
}

void CTransOps::SetNetworkControl(const NetworkControlSettings& settings) {
    m_Interface->SetNetworkControl(settings);
}

NetworkControlSettings CTransOps::NetworkControl() const {
    return m_Interface->NetworkControl();
}

// ---- Web Panel ----

void CTransOps::SetWebPanel(const WebPanelSettings& settings) {
    m_WebPanel->SetWebPanel(settings);
}

WebPanelSettings CTransOps::WebPanel() const {
    return m_WebPanel->WebPanel();
}

QString CTransOps::WebPanelStatus() const {
    return m_WebPanel->WebPanelStatus();
}

// ---- Audio ----

void CTransOps::SetAudio(const AudioSettings& settings, const QString& settingsFolder) {
    m_Audio->SetAudio(settings, settingsFolder);
}

AudioSettings CTransOps::Audio() const {
    return m_Audio->Audio();
}

QString CTransOps::AudioStatus() const {
    return m_Audio->AudioStatus();
}

void CTransOps::SetCaptureDeviceLister(CaptureDeviceLister lister) {
    m_Audio->SetCaptureDeviceLister(std::move(lister));
}

// ---- Preferences ----

void CTransOps::SetHourCorrection(int hours) {
    m_Preferences->SetHourCorrection(hours);
}

int CTransOps::HourCorrection() const {
    return m_Preferences->HourCorrection();
}

// Setting the choice from code does not emit changed(): the page listens to activated, which the
// list sends only when the operator picks an entry.
void CTransOps::SetMuteChoice(int muteAlways) {
    m_Preferences->SetMuteChoice(muteAlways);
}

std::optional<int> CTransOps::MuteChoice() const {
    return m_Preferences->MuteChoice();
}

void CTransOps::SetHamCallPath(const QString& path) {
    m_Preferences->SetHamCallPath(path);
}

QString CTransOps::HamCallPath() const {
    return m_Preferences->HamCallPath();
}

void CTransOps::SetMuteDuringSweep(bool on) {
    m_Preferences->SetMuteDuringSweep(on);
}

bool CTransOps::MuteDuringSweep() const {
    return m_Preferences->MuteDuringSweep();
}

// ---- settings ----

void CTransOps::ApplySettings(const OperatingSettings& settings) {
    m_Interface->SetNetworkPorts(QString::fromStdString(settings.interfaceSection.networkPorts));
    m_Companion->ApplySettings(settings);
    SetHamCallPath(QString::fromStdString(settings.preference.hamCallPath));
    // Any nonzero value checks the box, and CaptureSettings() writes a checked box as 1, so a 2 in
    // the settings comes back as 1.
    SetMuteDuringSweep(settings.preference.bMuteDuringSweep != 0);
}

void CTransOps::CaptureSettings(OperatingSettings& settings) const {
    settings.interfaceSection.networkPorts =
        m_Interface->NetworkPorts().join(QLatin1Char(' ')).toStdString();
    settings.preference.hamCallPath = HamCallPath().toStdString();
    settings.preference.bMuteDuringSweep = MuteDuringSweep() ? 1 : 0;
    m_Companion->CaptureSettings(settings);
}

void CTransOps::resizeEvent(QResizeEvent* event) {
    CPanelWindow::resizeEvent(event);
    // The pages keep the panel's full size, so their controls stay at panel coordinates. The
    // entries are null until the constructor fills the array.
    for (CSettingsPage* page : m_Pages) {
        if (page)
            page->setGeometry(rect());
    }
}

// drawRect() with a one-pixel pen puts the right and bottom lines one pixel beyond the QRect's
// corner: at 380 by 250 the corner is (374,244) and the lines fall on 375 and 245.
void CTransOps::paintEvent(QPaintEvent* event) {
    CPanelWindow::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // The page area's frame, from (105,5) to 5 pixels inside the right and bottom edges.
    painter.drawRect(QRect(QPoint(105, 5), QPoint(width() - 6, height() - 6)));
}
