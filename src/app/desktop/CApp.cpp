#include "app/desktop/CApp.h"

#include <QEvent>
#include <QPalette>

CApp::CApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("varnel"));
    // No display name: Qt would append it to every window title, and the windows
    // and boxes carry exactly the captions they are given.
    // Dialogs are light grey with black text.
    QPalette dialogs = palette();
    dialogs.setColor(QPalette::Window, QColor(192, 192, 192));
    dialogs.setColor(QPalette::WindowText, Qt::black);
    setPalette(dialogs, "QDialog");
    m_StartupTimer.setSingleShot(true);
    connect(&m_StartupTimer, &QTimer::timeout, this, &CApp::EndStartupInterval);
}

CApp::~CApp() {
    EndStartupInterval();
}

void CApp::BeginStartupInterval() {
    if (m_StartupRunning) {
        return;
    }
    m_StartupRunning = true;
    m_StartupClock.start();
    setOverrideCursor(Qt::WaitCursor);
    installEventFilter(this);
    m_StartupTimer.start(kStartupIntervalMs);
}

void CApp::EndStartupInterval() {
    if (!m_StartupRunning) {
        return;
    }
    m_StartupRunning = false;
    m_StartupTimer.stop();
    removeEventFilter(this);
    restoreOverrideCursor();
}

bool CApp::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
            EndStartupInterval();
            break;
        default:
            break;
    }
    return QApplication::eventFilter(watched, event);
}
