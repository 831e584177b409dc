#pragma once
// The front panel on its own, for the panel's tests: the band registers of a few
// bands and a host that does with what the panel reports what the main window does.
// The helpers that close or script the modal boxes the panel opens are in
// tests/support.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "receiver/model/ReceiverState.h"
#include "receiver/protocol/FilterTable.h"
#include "services/settings/HamBands.h"
#include "services/settings/OperatingSettings.h"
#include "support/ModalDialogs.h"
#include "support/TestApp.h"
#include "ui/panel/CBandGroup.h"
#include "ui/panel/CEntryGroup.h"
#include "ui/panel/CModeGroup.h"
#include "ui/panel/COffsetGroup.h"
#include "ui/panel/CStepGroup.h"
#include "ui/panel/CSwlPanel.h"
#include "ui/panel/PanelControlIds.h"
#include "ui/widgets/CBiStateButton.h"
#include "ui/widgets/CDragit.h"
#include "ui/widgets/CEncoder.h"
#include "ui/widgets/CFilterControl.h"
#include "ui/widgets/CFreqDisplay.h"
#include "ui/widgets/CNumericEdit.h"
#include "ui/widgets/CScale.h"
#include "ui/widgets/CSlider.h"

namespace paneltest {

using testsupport::App;
using testsupport::ModalCloser;
using testsupport::ModalScript;

inline void SetRow(Bands& row, double lo, double hi, double freq, char mode, int filter) {
    row.LowEdge = lo;
    row.HighEdge = hi;
    row.Frequency = freq;
    row.OppFrequency = 0.0;
    row.Mode = mode;
    row.Filter = static_cast<int16_t>(filter);
}

// The band registers the panel tests recall: a few bands, the scratch pad and GEN.
inline void SetTestBands(HamBandTable& bands) {
    for (int i = 0; i < kHamBandCount; ++i)
        SetRow(bands[i], 0, 0, 0, '0', 0);
    SetRow(bands[4], 14.0, 14.15, 14.0, '3', 34);       // 20 Meters CW
    SetRow(bands[12], 7.15, 7.3, 7.2, '2', 17);         // 40 Meters SSB
    SetRow(bands[13], 14.15, 14.35, 14.1953, '1', 17);  // 20 Meters SSB
    SetRow(bands[31], 0, 0, 14.01, '3', 34);            // scratch pad
    SetRow(bands[32], 0, 150, 8.01, '0', 34);           // GEN BAND
}

// What the receiver does with the panel's requests that need no receiver: the state
// takes the values that have no command of their own, the band registers what the
// panel stores; every request is kept for the test to look at.
struct StateHost {
    ReceiverState& state;
    HamBandTable* bands = nullptr;
    std::vector<receiver::Request> requests;
    explicit StateHost(ReceiverState& s) : state(s) {}
    bool Submit(const receiver::Request& r) {
        requests.push_back(r);
        if (r.vfoBFilter)
            state.OppFilter = uint8_t(*r.vfoBFilter & 0xFF);
        if (r.lineLevel) {
            state.g_line = int16_t(*r.lineLevel);
            state.g_line_changed = 1;
        }
        if (r.meter) {
            state.m_MeterPreference = int16_t(r.meter->preference);
            state.g_meter = int16_t(r.meter->meter);
        }
        if (r.txAudio)
            state.g_TxAudio = int16_t(*r.txAudio);
        if (r.storeBand && bands)
            StoreBandRegister(*bands, r.storeBand->band, r.storeBand->freq, r.storeBand->vfoBFreq,
                              r.storeBand->mode, static_cast<int16_t>(r.storeBand->filter));
        return true;
    }
};

using Id = ControlId;

class PanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        SetTestBands(bands);
        Make(CSwlPanel::Options());
    }
    void Make(const CSwlPanel::Options& options) {
        panel = std::make_unique<CSwlPanel>(
            state, bands, options, [this](const receiver::Request& r) { return host.Submit(r); });
        host.bands = &bands;
        panel->ToOstrel(false);
        for (int i = 1; i <= 12; ++i)
            panel->Modes().ProgramFilterButton(i, i + 10);
        spy = std::make_unique<QSignalSpy>(panel.get(), &CSwlPanel::changed);
    }
    // What the main window pushes, in its order; a zero leaves that value alone.
    void Push(double freq, char mode, double step, int filter, double vfoBFreq, char vfoBMode) {
        panel->EnableNotifications();
        if (mode != 0)
            panel->ShowMode(mode);
        if (vfoBMode != 0)
            panel->ShowVfoBMode(vfoBMode);
        if (freq != 0.0)
            panel->ShowFrequency(freq);
        if (filter != 0)
            panel->ShowFilter(filter);
        if (step != 0.0)
            panel->ShowStep(step);
        if (vfoBFreq != 0.0)
            panel->ShowVfoBFrequency(vfoBFreq);
    }
    // The main window's first fill enables notifications.
    void Enable() {
        panel->EnableNotifications();
        spy->clear();
    }
    bool Lit(ControlId id) { return panel->Button(id)->GetSelected() == 1; }
    const PanelValues& V() const { return panel->EditValues(); }
    PanelValues& Edit() { return panel->EditValues(); }

    ReceiverState state;
    StateHost host{state};
    HamBandTable bands{};
    std::unique_ptr<CSwlPanel> panel;
    std::unique_ptr<QSignalSpy> spy;
};
}  // namespace paneltest
