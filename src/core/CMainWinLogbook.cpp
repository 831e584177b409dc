// The reception log, the on-air list and the survey as the main window holds them:
// the desk that runs them, and the recall they tune with.
#include "core/CMainWin.h"
#include "core/LogbookDesk.h"
#include "logbook/ReceptionStore.h"
#include "memory/CMemoryDocument.h"

void CMainWin::CreateLogbook() {
    // The log lives next to the settings file.
    m_Logbook = std::make_unique<LogbookDesk>(*this, WorkingFile(QStringLiteral("receptions.db")));
}

void CMainWin::TuneStoredStation(const CurrentStation& station) {
    EndSweepForOperator();
    m_Memory->OnMemorySelect(station);
}
