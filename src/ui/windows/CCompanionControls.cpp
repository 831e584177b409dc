/*
 * Holds controls that carry settings values without being shown. The constructor builds them,
 * gives the sliders and check boxes object names made from their control numbers, by which they
 * are found again, and wires edits to changed(). ApplySettings loads values with m_Filling set,
 * which mutes that signal; CaptureSettings writes back the function-key texts alone.
 */
#include "ui/windows/CCompanionControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "receiver/protocol/FilterTable.h"
#include "services/settings/OperatingSettings.h"
#include "ui/windows/SettingsPanelRules.h"

namespace {

// One slider: the control id that becomes part of its object name, and its range.
struct HiddenSliderSpec {
    int id;
    int minimum, maximum;
};
// The ranges are the slider's, not the setting's: 388 runs from 0 to 40 for speeds 10 to 50, and
// 393 from 0 to 90 for weights 80 to 170.
constexpr HiddenSliderSpec kHiddenSliders[] = {
    {362, 0, 255},   // output power
    {1404, 0, 255},  // external T/R delay (the transmit hang)
    {368, 0, 255},   // sidetone volume
    {392, 0, 100},   // spot volume
    {394, 0, 255},   // CW QSK
    {388, 0, 40},    // keyer speed - 10
    {393, 0, 90},    // keyer weight - 80
    {374, 0, 63},    // monitor volume
    {375, 0, 15},    // microphone gain
    {379, 0, 32},    // VOX gain
    {378, 0, 255},   // anti-VOX
    {377, 1, 32},    // VOX delay
};

QString SliderName(int id) {
    return QStringLiteral("Slider%1").arg(id);
}

}  // namespace

CCompanionControls::CCompanionControls(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CompanionControls"));
    // An explicit hide keeps this widget and its children out of sight when the parent is shown.
    hide();
    // Shared by the controls' signals; silent while ApplySettings runs, so that loading does not
    // look like an edit.
    auto notify = [this] {
        if (!m_Filling) {
            emit changed();
        }
    };
    for (const HiddenSliderSpec& s : kHiddenSliders) {
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(SliderName(s.id));
        slider->setRange(s.minimum, s.maximum);
        connect(slider, &QSlider::valueChanged, this, notify);
    }
    struct Check {
        int id;
        const char* text;
        bool checked;
    };
    for (const Check& c :
         {Check{380, "Enable Keying Loop", false}, Check{381, "Enable Transmitter", true},
          Check{552, "Enable Keyer", false}}) {
        auto* box = new QCheckBox(QString::fromLatin1(c.text), this);
        box->setObjectName(QStringLiteral("Check%1").arg(c.id));
        box->setChecked(c.checked);
        connect(box, &QCheckBox::toggled, this, notify);
    }
    auto* mic = new QRadioButton(QStringLiteral("Microphone Input"), this);
    mic->setObjectName(QStringLiteral("Radio550"));
    mic->setChecked(true);
    auto* aux = new QRadioButton(QStringLiteral("Accessory Input"), this);
    aux->setObjectName(QStringLiteral("Radio551"));
    // The two radio buttons share a parent and exclude each other, so listening to one reports a
    // switch in either direction.
    connect(aux, &QRadioButton::toggled, this, notify);
    auto* tune = new QPushButton(QStringLiteral("Tune"), this);
    tune->setObjectName(QStringLiteral("Button553"));
    auto* tuneStatus = new QLabel(QStringLiteral("----"), this);
    tuneStatus->setObjectName(QStringLiteral("Text554"));
    new QLabel(QStringLiteral("Sidetone(Hz)"), this);
    auto* sidetone = new QLineEdit(QStringLiteral("700"), this);
    sidetone->setObjectName(QStringLiteral("Edit369"));
    connect(sidetone, &QLineEdit::editingFinished, this, notify);

    m_TxFilterList = new QComboBox(this);
    m_TxFilterList->setObjectName(QStringLiteral("List383"));
    for (int row = 9; row <= 26; ++row) {
        const radiolink::filter& f = radiolink::FilterRow(row);
        // The length is bounded by the array, so a text that fills it without a closing zero is
        // still read correctly. The row number goes along as data, since index 0 holds row 9.
        m_TxFilterList->addItem(
            QString::fromLatin1(f.text, static_cast<int>(qstrnlen(f.text, sizeof f.text))), row);
    }
    // Connected after the filling, because the first entry added changes the current index.
    connect(m_TxFilterList, &QComboBox::currentIndexChanged, this, notify);

    for (size_t n = 0; n < m_FunctionKeys.size(); ++n) {
        auto* list = new QComboBox(this);
        list->setObjectName(QStringLiteral("FunctionKey%1").arg(n + 1));
        for (int i = 0; i < 5; ++i) {
            list->addItem(QString::fromLatin1(panelrules::kFunctionKeyChoices[i]),
                          panelrules::kFirstFunctionKeyCommand + i);
        }
        connect(list, &QComboBox::currentIndexChanged, this, notify);
        m_FunctionKeys[n] = list;
    }
}

QSlider* CCompanionControls::HiddenSlider(int id) const {
    return findChild<QSlider*>(SliderName(id));
}

void CCompanionControls::ApplySettings(const OperatingSettings& settings) {
    const OperatingStatusSection& st = settings.status;
    m_Filling = true;
    const std::pair<int, int> sliders[] = {
        {362, st.m_PowerSetting},   {1404, st.iAuxTxHang},    {368, st.m_SidetoneVolume},
        {392, st.m_CWSpotVolume},   {394, st.m_CWQSKSetting}, {388, st.KeyerSpeed - 10},
        {393, st.KeyerWeight - 80}, {374, st.m_MonitorLevel}, {375, st.m_MicGain},
        {379, st.m_VoxGain},        {378, st.m_AntiVox},      {377, st.m_VoxHang},
    };
    for (const auto& [id, value] : sliders) {
        // Each id in the pairs must also stand in kHiddenSliders, since the slider found is used
        // directly. setValue clamps to the range: a KeyerSpeed of 5 arrives as -5 and ends at 0.
        HiddenSlider(id)->setValue(value);
    }
    findChild<QCheckBox*>(QStringLiteral("Check380"))->setChecked(st.m_bTxLoopEnable != 0);
    findChild<QCheckBox*>(QStringLiteral("Check381"))->setChecked(st.m_bTxEnable != 0);
    findChild<QCheckBox*>(QStringLiteral("Check552"))->setChecked(st.m_bEnableKeyer != 0);
    // A filter outside rows 9 to 26 is not found and leaves the list with nothing chosen.
    m_TxFilterList->setCurrentIndex(m_TxFilterList->findData(st.m_iTxFilter));
    for (size_t n = 0; n < m_FunctionKeys.size(); ++n) {
        m_FunctionKeys[n]->setCurrentIndex(panelrules::FunctionKeyIndex(
            QString::fromStdString(settings.preference.tavroFunctionKeys[n])));
    }
    // Must be reached on every path through this method, or changed() stays mute from then on.
    m_Filling = false;
}

void CCompanionControls::CaptureSettings(OperatingSettings& settings) const {
    for (size_t n = 0; n < m_FunctionKeys.size(); ++n) {
        // With nothing chosen the current text is empty, and that empty text is what gets stored.
        settings.preference.tavroFunctionKeys[n] = m_FunctionKeys[n]->currentText().toStdString();
    }
}
