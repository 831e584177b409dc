// The spectrum sweep's window: the sweep panel shows what the receiver's sweep
// conductor does and hands it the operator's start, stop and picked frequency.
#include <QMdiSubWindow>
#include <algorithm>

#include "core/CMainWin.h"
#include "memory/CMemoryDocument.h"
#include "memory/StationText.h"
#include "sweep/CSweepPanel.h"
#include "sweep/SweepSettings.h"

// Wires the sweep panel to the receiver's sweep conductor in both directions. The panel's start,
// stop and picked frequency become conductor calls, while the conductor's start, end and indicator
// signals update the panel. The panel must exist before the connections that use it as sender, and
// the callbacks reaching back to it test m_SweepPanel first. Stored settings place and show the
// window here, CaptureSweepSettings gathers them again, and changes of the memory list rebuild the
// station marks.
void CMainWin::CreateSweepPanel() {
    radio::SweepConductor& sweep = m_Receiver->Sweep();
    const OperatingSettings& settings = m_Receiver->Settings();
    m_SweepPanel = new CSweepPanel(
        sweep.Engine().Data(), [this] { return m_Receiver->State().radio_freq; }, nullptr);
    m_SweepWindow = AddPanelWindow(
        m_SweepPanel,
        QRect(QPoint(100, 100), QSize(CSweepPanel::kDefaultWidth, CSweepPanel::kDefaultHeight)),
        settings.windows.sweep.location, QStringLiteral("SweepPanel"));
    // The panel grows with its window, the plot with it.
    m_SweepWindow->setMinimumSize(m_SweepWindow->size());
    if (settings.windows.sweep.visible) {
        m_SweepWindow->show();
    }

    // The threshold is pulled through this callback, so it is the panel's selection at the moment
    // of asking; without a panel it is 0.
    sweep.SetThresholdSource(
        [this] { return m_SweepPanel ? m_SweepPanel->ThresholdSelection() : 0; });
    connect(&sweep, &radio::SweepConductor::started, this, [this] {
        if (m_SweepPanel) {
            m_SweepPanel->SetSweeping();
        }
    });
    connect(&sweep, &radio::SweepConductor::ended, this, [this] {
        if (m_SweepPanel) {
            m_SweepPanel->SetIdle();
        }
    });
    // One handler serves both the sweep's indicator and ordinary tuning, so the mark follows
    // whichever of them moves.
    auto moveIndicator = [this](double freq) {
        if (m_SweepPanel) {
            m_SweepPanel->SetIndicator(freq);
        }
    };
    connect(&sweep, &radio::SweepConductor::indicatorMoved, this, moveIndicator);
    connect(m_Receiver.get(), &radio::ReceiverController::tuning, this, moveIndicator);
    connect(m_SweepPanel, &CSweepPanel::startRequested, this,
            [this](const sweep::SweepParameters& parameters) {
                // The mute preference is read at each start, so a changed setting applies from the
                // next sweep on.
                m_Receiver->Sweep().Start(parameters,
                                          m_Receiver->Settings().preference.bMuteDuringSweep != 0);
            });
    connect(m_SweepPanel, &CSweepPanel::stopRequested, this,
            [this] { m_Receiver->Sweep().Stop(); });
    connect(m_SweepPanel, &CSweepPanel::focusToMainRequested, this, &CMainWin::SetFocusToMain);
    connect(m_SweepPanel->Plot(), &CSweepWnd::frequencyPicked, this, [this] {
        if (m_SweepPanel) {
            m_Receiver->Sweep().TuneFromPlot(m_SweepPanel->Plot()->GetIndicatorFrequency());
        }
    });
    connect(m_Memory.get(), &CMemoryDocument::listChanged, this,
            &CMainWin::UpdateSweepStationMarks);
}

void CMainWin::OnViewSweepPanel() {
    TogglePanel(m_SweepWindow);
}

void CMainWin::CaptureSweepSettings(OperatingSettings& settings) {
    if (!m_SweepPanel) {
        return;
    }
    // Starting from the stored values keeps whatever neither the panel nor the window overwrites,
    // such as the location when there is no window.
    sweep::SweepSettings s = sweep::ReadSweepSettings(settings);
    m_SweepPanel->CaptureSettings(s);
    if (m_SweepWindow) {
        s.location = settingsfmt::WindowCorner{m_SweepWindow->x(), m_SweepWindow->y()};
        s.visible = m_SweepWindow->isVisible();
    }
    sweep::WriteSweepSettings(s, settings);
}

void CMainWin::UpdateSweepStationMarks() {
    if (!m_SweepPanel) {
        return;
    }
    // The list is built afresh on each call, so an empty memory hands the plot an empty list.
    std::vector<CSweepWnd::StationMark> marks;
    for (const CStation& station : m_Memory->Stations()) {
        marks.push_back({station.m_Frequency, StationTextToQString(station.m_Name)});
    }
    m_SweepPanel->Plot()->SetStationMarks(std::move(marks));
}
