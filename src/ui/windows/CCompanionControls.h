#pragma once
// The companion transceiver's controls (power, keyer, VOX, transmit filter, function
// keys ...): they exist but are never shown; their values only travel between the
// settings file and the panel.
#include <QWidget>
#include <array>

class QComboBox;
class QSlider;
struct OperatingSettings;

class CCompanionControls : public QWidget {
    Q_OBJECT
  public:
    explicit CCompanionControls(QWidget* parent);

    // The companion values and function keys from the settings file. Sends nothing.
    void ApplySettings(const OperatingSettings& settings);
    // The function-key texts (the chosen entry's whole text) into the file's values.
    void CaptureSettings(OperatingSettings& settings) const;

    QComboBox* FunctionKeyList(int n) const { return m_FunctionKeys.at(n); }
    // A slider by its control id (362, 1404, 368, 392, 394, 388, 393, 374, 375, 379,
    // 378, 377), or null.
    QSlider* HiddenSlider(int id) const;

  signals:
    void changed();

  private:
    std::array<QComboBox*, 3> m_FunctionKeys{};
    QComboBox* m_TxFilterList = nullptr;
    bool m_Filling = false;  // the controls are being set by the program
};
