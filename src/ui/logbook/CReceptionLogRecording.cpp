// The Reception Log's link to the recordings: the selected reception's recording named
// on the Play button and in the status line, and played with the desktop's own player.
#include <QDesktopServices>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QUrl>

#include "services/logbook/ReceptionRecordings.h"
#include "services/logbook/ReceptionStore.h"
#include "ui/logbook/CReceptionLogWnd.h"
#include "ui/logbook/ReceptionTableModel.h"

namespace logbook {

QString CReceptionLogWnd::SelectedRecording() const {
    if (!m_Store) {
        return {};
    }
    const QModelIndexList rows = m_Table->selectionModel()->selectedRows();
    // One reception at a time: a selection of several plays none.
    return rows.size() == 1
               ? ReceptionRecordings(*m_Store).RecordingOf(m_Model->At(rows.front().row()).id)
               : QString();
}

void CReceptionLogWnd::ShowRecordingOfSelection() {
    const QString path = SelectedRecording();
    m_Play->setEnabled(!path.isEmpty());
    m_Play->setToolTip(path.isEmpty() ? QStringLiteral("Play the reception's recording")
                                      : QStringLiteral("Play %1").arg(path));
    m_Play->setAccessibleDescription(m_Play->toolTip());
    if (!path.isEmpty()) {
        ShowStatus(QStringLiteral("Recording: %1").arg(QFileInfo(path).fileName()));
    }
}

void CReceptionLogWnd::PlaySelected() {
    const QString path = SelectedRecording();
    if (path.isEmpty()) {
        return;
    }
    if (!QFileInfo(path).isFile()) {
        ShowStatus(QStringLiteral("The recording %1 is not there any more.").arg(path));
        return;
    }
    const bool opened = m_OpenRecording ? m_OpenRecording(path)
                                        : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (!opened) {
        ShowStatus(QStringLiteral("No program here plays %1.").arg(QFileInfo(path).fileName()));
    }
}

}  // namespace logbook
