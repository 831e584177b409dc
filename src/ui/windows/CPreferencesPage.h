#pragma once
// The "Preferences" page: the clock correction, what happens to the audio at exit,
// where the call-book data lives and whether a sweep mutes the audio.
#include <optional>

#include "ui/windows/CSettingsPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class CPreferencesPage : public CSettingsPage {
    Q_OBJECT
  public:
    explicit CPreferencesPage(QWidget* parent);

    void SetHourCorrection(int hours);
    // The last valid correction; a bad entry is replaced by it when the field is left.
    int HourCorrection() const { return m_HourCorrection; }
    // The mute list: 0 "Always", 1 "Never", 2 "Ask". A value outside the list shows no
    // choice; MuteChoice() gives nothing then.
    void SetMuteChoice(int muteAlways);
    std::optional<int> MuteChoice() const;
    void SetHamCallPath(const QString& path);
    QString HamCallPath() const;
    void SetMuteDuringSweep(bool on);
    bool MuteDuringSweep() const;

    QLineEdit* HourEdit() const { return m_HourEdit; }
    QComboBox* MuteList() const { return m_MuteList; }
    QLineEdit* HamCallEdit() const { return m_HamCallEdit; }
    QCheckBox* SweepMuteCheck() const { return m_SweepMute; }

  private:
    void OnHourEditLeft();

    QLineEdit* m_HourEdit = nullptr;
    QComboBox* m_MuteList = nullptr;
    QLineEdit* m_HamCallEdit = nullptr;
    QCheckBox* m_SweepMute = nullptr;
    int m_HourCorrection = 0;
};
