#pragma once
// The front panel as the receiver sees it (IFrontPanel): what the receiver pushes,
// drawn into the panel's control groups, the panel's share of the settings file, the
// start-up set-up and the switch that lets the operator's requests through once the
// receiver's first fill came. The panel (CSwlPanel) is this view and hands it itself;
// the view keeps nothing of what it shows but that switch.
#include <QChar>
#include <QString>
#include <cstdint>

#include "receiver/model/IFrontPanel.h"

class CSwlPanel;

class CPanelView : public IFrontPanel {
  public:
    // panel: the panel this view belongs to; only stored, as the panel is still being
    // built when its view is.
    explicit CPanelView(CSwlPanel& panel) : m_Panel(panel) {}

    // Whether the panel reports its changes and sends the operator's requests.
    bool NotificationsEnabled() const { return m_NotifyEnabled; }

    QWidget* Widget() override;
    void EnableNotifications() override;
    void Draw(const ReceiverState& now, receiver::ChangeSet changes) override;
    void ShowFrequency(double freq) override;
    void ShowMode(char mode) override;
    void ShowFilter(int filterNumber) override;
    void ShowVfoBFrequency(double freq) override;
    void ShowVfoBMode(char mode) override;
    void ShowStep(double step) override;
    void SetVolume(int volume) override;
    void SetLineLevel(int level) override;
    void SetMute(int on) override;
    void ShowSignal(int32_t signal, int32_t peak) override;
    void ShowOffsets(const PanelOffsets& offsets) override;
    void ShowLinkStatus(LinkStatus status) override;
    void SetClocks(const QString& local, const QString& utc) override;
    void ClearBandButtons() override;
    void SetStationName(const QString& name) override;
    void CheckFilterHighlite(int filterNumber) override;
    void ShowFilterButton(int position, int filterNumber) override;
    void ShowManualMode(bool on) override;
    void MoveEncoder(int direction) override;
    void StartFrequencyEntry(QChar ch) override;
    void PostSplitToggle() override;
    void ApplySettings(const OperatingSettings& settings) override;
    void CaptureSettings(OperatingSettings& settings) const override;
    void ToOstrel(bool withTransferButton) override;
    void SetSwitchButtons(bool sql, bool rit, bool pbt) override;

  private:
    // The PBT readout and drag control follow VFO A's and VFO B's frequency, mode and
    // filter.
    void RefreshPbt();

    CSwlPanel& m_Panel;
    bool m_NotifyEnabled = false;
};
