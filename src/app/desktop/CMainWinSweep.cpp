// The spectrum sweep's window: the sweep panel shows what the receiver's sweep
// conductor does and hands it the operator's start, stop and picked frequency.
#include <QComboBox>
#include <QMdiSubWindow>
#include <algorithm>

#include "app/desktop/CMainWin.h"
#include "services/memory/CMemoryDocument.h"
#include "services/memory/StationText.h"
#include "services/settings/SweepSettings.h"
#include "ui/sweep/CSweepPanel.h"

// Builds the sweep panel and its window from the stored settings, then wires it both ways with the
// receiver's sweep conductor. Start, stop, threshold and a frequency picked in the plot go from
// the panel to the receiver; started, ended and indicator moves come back and change what the
// panel shows. Handlers reach the panel through m_Panels.sweep when they run. At capture time the
// panel's state and window place are merged back into the operating settings.
void CMainWin::CreateSweepPanel() {
    radio::SweepConductor& sweep = m_Receiver->Sweep();
    const OperatingSettings& settings = m_Receiver->Settings();
    // The lambda looks up the receiver's frequency at each call, so the panel is not tied to the
    // value at creation.
    m_Panels.sweep = new CSweepPanel(
        sweep.Engine().Data(), [this] { return m_Receiver->Now().radio_freq; }, nullptr);
    m_Panels.sweepWindow = AddPanelWindow(
        m_Panels.sweep,
        QRect(QPoint(100, 100), QSize(CSweepPanel::kDefaultWidth, CSweepPanel::kDefaultHeight)),
        settings.windows.sweep.location, QStringLiteral("SweepPanel"));
    // The panel grows with its window, the plot with it.
    m_Panels.sweepWindow->setMinimumSize(m_Panels.sweepWindow->size());
    if (settings.windows.sweep.visible) {
        m_Panels.sweepWindow->show();
    }

    // The engine reads the threshold at each reading; the panel tells it when it changes.
    sweep.SetThreshold(m_Panels.sweep->ThresholdSelection());
    connect(m_Panels.sweep->ThreshCombo(), &QComboBox::currentIndexChanged, this, [this](int) {
        m_Receiver->Sweep().SetThreshold(m_Panels.sweep->ThresholdSelection());
    });
    connect(&sweep, &radio::SweepConductor::started, this, [this] {
        if (m_Panels.sweep) {
            m_Panels.sweep->SetSweeping();
        }
    });
    connect(&sweep, &radio::SweepConductor::ended, this, [this] {
        if (m_Panels.sweep) {
            m_Panels.sweep->SetIdle();
        }
    });
    // One handler serves two signals, so the indicator follows the steps of a sweep as well as the
    // receiver's own tuning.
    auto moveIndicator = [this](double freq) {
        if (m_Panels.sweep) {
            m_Panels.sweep->SetIndicator(freq);
        }
    };
    connect(&sweep, &radio::SweepConductor::indicatorMoved, this, moveIndicator);
    connect(m_Receiver.get(), &radio::ReceiverController::tuning, this, moveIndicator);
    connect(m_Panels.sweep, &CSweepPanel::startRequested, this,
            [this](const sweep::SweepParameters& parameters) {
                m_Receiver->Sweep().Start(parameters,
                                          m_Receiver->Settings().preference.bMuteDuringSweep != 0);
            });
    connect(m_Panels.sweep, &CSweepPanel::stopRequested, this,
            [this] { m_Receiver->Sweep().Stop(); });
    connect(m_Panels.sweep, &CSweepPanel::focusToMainRequested, this, &CMainWin::SetFocusToMain);
    // The frequency is read back from the plot's indicator, which must therefore already stand at
    // the picked place when the signal comes. The request goes through Submit with Plot as its
    // origin.
    connect(m_Panels.sweep->Plot(), &CSweepWnd::frequencyPicked, this, [this] {
        if (m_Panels.sweep) {
            receiver::Request r;
            r.origin = receiver::Origin::Plot;
            r.vfoAFreq = m_Panels.sweep->Plot()->GetIndicatorFrequency();
            m_Receiver->Submit(r);
        }
    });
    // The stations of the open memory file are marked in the plot.
    connect(m_Memory.get(), &CMemoryDocument::listChanged, this, [this] {
        if (!m_Panels.sweep) {
            return;
        }
        // The marks are built anew from the whole list at each change; an empty list hands over an
        // empty set.
        std::vector<CSweepWnd::StationMark> marks;
        for (const CStation& station : m_Memory->Stations()) {
            marks.push_back({station.m_Frequency, StationTextToQString(station.m_Name)});
        }
        m_Panels.sweep->Plot()->SetStationMarks(std::move(marks));
    });
}

// Starts from the sweep settings already stored, so whatever the panel or its window does not
// overwrite keeps its value.
void CMainWin::CaptureSweepSettings(OperatingSettings& settings) {
    if (!m_Panels.sweep) {
        return;
    }
    sweep::SweepSettings s = sweep::ReadSweepSettings(settings);
    m_Panels.sweep->CaptureSettings(s);
    if (m_Panels.sweepWindow) {
        s.location =
            settingsfmt::WindowCorner{m_Panels.sweepWindow->x(), m_Panels.sweepWindow->y()};
        // In Qt isVisible() is also false while a parent is hidden, so the answer depends on the
        // main window being shown at capture.
        s.visible = m_Panels.sweepWindow->isVisible();
    }
    sweep::WriteSweepSettings(s, settings);
}
