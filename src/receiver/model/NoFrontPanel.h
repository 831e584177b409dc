/*
 * Stands in for a panel so that callers need no null check on the panel itself, only on the widget
 * it returns. Every pure virtual of the interface gets an empty body here, so a new one added
 * there leaves this class abstract until it is overridden here too. Draw and ShowOffsets are
 * inherited, as their base versions already do nothing.
 */
#pragma once
// The front panel of a receiver that has none (yet): it shows nothing and does
// nothing.
#include "receiver/model/IFrontPanel.h"

class NoFrontPanel final : public IFrontPanel {
  public:
    QWidget* Widget() override { return nullptr; }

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
    // Leaves settings untouched, so whatever the caller put there beforehand stays.
    void CaptureSettings(OperatingSettings&) const override {}
    void ToOstrel(bool) override {}
    void SetSwitchButtons(bool, bool, bool) override {}
};
