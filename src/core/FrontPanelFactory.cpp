/*
 * Returns a function that builds the front panel and connects it to its host when called, or an
 * empty factory in a build without VARNEL_HAVE_FRONT_PANEL.
 */
#include "core/FrontPanelFactory.h"

#ifdef VARNEL_HAVE_FRONT_PANEL
#include "panel/CSwlPanel.h"
#endif

CMainWin::FrontPanelFactory MakeFrontPanelFactory() {
#ifdef VARNEL_HAVE_FRONT_PANEL
    return [](CMainWin::FrontPanelContext& c) -> IFrontPanel* {
        CSwlPanel::Options options;
        CSwlPanel::ApplyWindowSettings(options, c.settings);
        options.m_FreqFont = c.m_FreqFont;
        options.m_MiniFont = c.m_MiniFont;
        options.m_TimeFont = c.m_TimeFont;
        options.m_SmallFont = c.m_SmallFont;
        options.m_TinyFont = c.m_TinyFont;
        options.m_MicroFont = c.m_MicroFont;
        auto* panel = new CSwlPanel(c.state, c.hamBands, options, c.parent);
        panel->SetHost(&c.host);
        panel->SetStationWindow(c.stationPanel);
        // Capturing the host pointer instead of c keeps the connection independent of the
        // context's lifetime; the host itself must outlive the panel.
        IFrontPanelHost* host = &c.host;
        QObject::connect(panel, &CSwlPanel::muteRequested, panel, [host] { host->MuteAudio(); });
        QObject::connect(panel, &CSwlPanel::addStationRequested, panel, c.addStation);
        return panel;
    };
#else
    return {};
#endif
}
