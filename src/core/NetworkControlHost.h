#pragma once
// The main window as network control sees it: answers from the receiver state, and
// changes made the way the operator makes them on the front panel (pushed into the
// panel, then reconciled), so the panel, the band registers and the station readout
// follow and the receiver gets the same commands.
#include "net/IRigHost.h"

class CMainWin;
class IFrontPanel;

class NetworkControlHost : public net::IRigHost {
  public:
    explicit NetworkControlHost(CMainWin& main) : m_main(main) {}

    double FrequencyMHz(net::Vfo vfo) const override;
    char Mode(net::Vfo vfo) const override;
    int FilterNumber(net::Vfo vfo) const override;
    int32_t SignalLevel() const override;
    std::optional<int64_t> SignalAgeMs() const override;
    bool Answering() const override;
    int Volume() const override;
    bool Muted() const override;
    std::string Identification() const override;

    bool Tune(net::Vfo vfo, double freqMHz) override;
    bool SetModeAndFilter(net::Vfo vfo, char mode, int filterNumber) override;
    bool SetVolume(int volume) override;
    bool SetMuted(bool on) override;

  private:
    // Every change goes into the front panel and reaches the receiver through the
    // panel's reconciliation, once the receiver has been initialised; null before.
    IFrontPanel* Panel() const;

    CMainWin& m_main;
};
