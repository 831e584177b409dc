#pragma once
// The front panel the program shows, created by the main window at its place in the
// start-up order. Tests give the main window their own factory, or none.
#include "app/desktop/CMainWin.h"

CMainWin::FrontPanelFactory MakeFrontPanelFactory();
