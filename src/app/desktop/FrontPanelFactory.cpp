/*
 * Builds the callback with which the main window creates its front panel. The callback fills the
 * panel's options from the settings and fonts in the context, connects the panel's requests to the
 * context's handlers, and leaves a bandsLoaded function in the context through which a band list
 * reaches the panel later.
 */
#include "app/desktop/FrontPanelFactory.h"

#include <QPointer>

#include "ui/panel/CSwlPanel.h"
#include "ui/widgets/CScale.h"

CMainWin::FrontPanelFactory MakeFrontPanelFactory() {
    return [](CMainWin::FrontPanelContext& c) -> IFrontPanel* {
        CSwlPanel::Options options;
        CSwlPanel::ApplyWindowSettings(options, c.settings);
        options.m_FreqFont = c.m_FreqFont;
        options.m_MiniFont = c.m_MiniFont;
        options.m_TimeFont = c.m_TimeFont;
        options.m_SmallFont = c.m_SmallFont;
        options.m_TinyFont = c.m_TinyFont;
        options.m_MicroFont = c.m_MicroFont;
        auto* panel = new CSwlPanel(c.state, c.hamBands, options, c.submit, c.parent);
        panel->SetStationWindow(c.stationPanel);
        // Handlers tested like this one may be empty and are then left unconnected; addStation is
        // connected without a test, so the context has to supply it.
        if (c.mute) {
            QObject::connect(panel, &CSwlPanel::muteRequested, panel, c.mute);
        }
        QObject::connect(panel, &CSwlPanel::addStationRequested, panel, c.addStation);
        if (c.sendToCompanion) {
            QObject::connect(panel, &CSwlPanel::ostrelTransferRequested, panel, c.sendToCompanion);
        }
        if (c.focusToMain) {
            QObject::connect(panel, &CSwlPanel::focusToMainRequested, panel, c.focusToMain);
        }
        if (c.timeStations) {
            QObject::connect(panel, &CSwlPanel::timeStationsRequested, panel, c.timeStations);
        }
        // bandsLoaded can outlive the panel; the guarded pointer turns null when the panel is
        // deleted, and a late list is then ignored.
        QPointer<CSwlPanel> guarded(panel);
        c.bandsLoaded = [guarded](const BandList& list) {
            if (!guarded) {
                return;
            }
            std::vector<ScaleBand> bands;
            bands.reserve(list.size());
            for (const auto& band : list) {
                // The file's bytes; names are plain text in the local encoding.
                bands.push_back(ScaleBand{band->m_LowEdge, band->m_HighEdge,
                                          QString::fromLocal8Bit(band->m_Name.c_str())});
            }
            guarded->SetBandDefinitions(std::move(bands));
        };
        return panel;
    };
}
