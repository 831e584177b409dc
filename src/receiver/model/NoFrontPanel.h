#pragma once
// The front panel of a receiver that has none (yet): it shows nothing and does
// nothing, and reads back exactly what the receiver is set to, so that a request or
// a keyboard tuning step starts from the receiver's own values.
#include "receiver/model/IFrontPanel.h"
#include "receiver/model/PanelValues.h"
#include "receiver/model/ReceiverState.h"

class NoFrontPanel final : public IFrontPanel {
  public:
    explicit NoFrontPanel(const ReceiverState& state) : m_State(state) {}

    QWidget* Widget() override { return nullptr; }
    PanelValues Values() const override { return PanelValuesOf(m_State); }
    bool SplitOn() const override { return false; }

    void EnableNotifications() override {}
    void ShowFrequency(double) override {}
    void ShowMode(char) override {}
    void ShowFilter(int) override {}
    void ShowVfoBFrequency(double) override {}
    void ShowVfoBMode(char) override {}
    void ShowStep(double) override {}
    void SetVolume(int) override {}
    void SetLineLevel(int) override {}
    void SetMute(int) override {}
    void ShowSignal(int32_t, int32_t) override {}
    void ShowLinkStatus(LinkStatus) override {}
    void SetClocks(const QString&, const QString&) override {}
    void ClearBandButtons() override {}
    void SetStationName(const QString&) override {}
    void CheckFilterHighlite(int) override {}
    void ShowFilterButton(int, int) override {}
    void ShowManualMode(bool) override {}
    void MoveEncoder(int) override {}
    void StartFrequencyEntry(QChar) override {}
    void PostSplitToggle() override {}
    void ApplySettings(const OperatingSettings&) override {}
    void CaptureSettings(OperatingSettings&) const override {}
    void ToOstrel(bool) override {}
    void SetSwitchButtons(bool, bool, bool) override {}

  private:
    const ReceiverState& m_State;
};
