#include "ui/windows/CPreferencesPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "ui/windows/SettingsPanelRules.h"

CPreferencesPage::CPreferencesPage(QWidget* parent) : CSettingsPage(parent) {
    AddLabel(QStringLiteral("Local/UTC Correction:"), Edges(110, 20, 250, 45));
    m_HourEdit = new QLineEdit(this);
    m_HourEdit->setObjectName(QStringLiteral("HourCorrection"));
    m_HourEdit->setAccessibleName(QStringLiteral("Local/UTC Correction"));
    m_HourEdit->setGeometry(Edges(260, 20, 310, 40));
    m_HourEdit->setText(panelrules::FormatHourCorrection(0));
    connect(m_HourEdit, &QLineEdit::editingFinished, this, &CPreferencesPage::OnHourEditLeft);

    QLabel* muteLabel = AddLabel(QStringLiteral("Mute Radio On Exit?"), Edges(110, 50, 250, 70));
    m_MuteList = new QComboBox(this);
    m_MuteList->setObjectName(QStringLiteral("MuteList"));
    // The label names the list for a screen reader (a drop-down list's own name is the
    // entry it shows).
    muteLabel->setBuddy(m_MuteList);
    // A drop-down list: the rectangle's height is that of the opened list.
    m_MuteList->setGeometry(Edges(260, 50, 340, 72));
    for (const char* text : panelrules::kMuteChoices) {
        m_MuteList->addItem(QString::fromLatin1(text));
    }
    connect(m_MuteList, &QComboBox::activated, this, [this] { emit changed(); });

    // The label and the check box have their rows to themselves: they reach to the page
    // area's frame, so their texts show whole in the panel's face.
    AddLabel(QStringLiteral("HamCall Drive Letter or Path"), Edges(110, 90, kPanelWidth - 10, 110));
    m_HamCallEdit = new QLineEdit(this);
    m_HamCallEdit->setObjectName(QStringLiteral("HamCallPath"));
    m_HamCallEdit->setAccessibleName(QStringLiteral("HamCall Drive Letter or Path"));
    m_HamCallEdit->setGeometry(Edges(110, 120, 310, 140));

    m_SweepMute = new QCheckBox(QStringLiteral("Mute Audio During Frequency Sweep"), this);
    m_SweepMute->setObjectName(QStringLiteral("SweepMute"));
    m_SweepMute->setGeometry(Edges(110, 160, kPanelWidth - 10, 180));
    m_SweepMute->setChecked(true);
}

void CPreferencesPage::SetHourCorrection(int hours) {
    m_HourCorrection = hours;
    m_HourEdit->setText(panelrules::FormatHourCorrection(hours));
}

void CPreferencesPage::OnHourEditLeft() {
    const std::optional<int> hours = panelrules::ParseHourCorrection(m_HourEdit->text());
    if (!hours) {
        // Not a correction: the one in use is shown again.
        m_HourEdit->setText(panelrules::FormatHourCorrection(m_HourCorrection));
        return;
    }
    m_HourCorrection = *hours;
    m_HourEdit->setText(panelrules::FormatHourCorrection(*hours));
    emit changed();
}

void CPreferencesPage::SetMuteChoice(int muteAlways) {
    m_MuteList->setCurrentIndex(panelrules::MuteChoiceIndex(muteAlways));
}

std::optional<int> CPreferencesPage::MuteChoice() const {
    const int index = m_MuteList->currentIndex();
    if (index < 0) {
        return std::nullopt;
    }
    return index;
}

void CPreferencesPage::SetHamCallPath(const QString& path) {
    m_HamCallEdit->setText(path);
}

QString CPreferencesPage::HamCallPath() const {
    return m_HamCallEdit->text();
}

void CPreferencesPage::SetMuteDuringSweep(bool on) {
    m_SweepMute->setChecked(on);
}

bool CPreferencesPage::MuteDuringSweep() const {
    return m_SweepMute->isChecked();
}
