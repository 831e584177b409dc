#pragma once
// The front panel the program shows, created by the main window at its place in the
// start-up order. Empty when this build has no front panel.
#include "core/CMainWin.h"

CMainWin::FrontPanelFactory MakeFrontPanelFactory();
