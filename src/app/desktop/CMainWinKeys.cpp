// The desktop's usual keys where the receiver's own leave them free: Ctrl+Q quits as
// Alt+X does, F10 opens the menu bar, Escape hides the panel that has the focus; and
// the front panel's two dialogs that otherwise open by a right click are in the View
// menu.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include "app/desktop/CMainWin.h"
#include "app/desktop/CommandIds.h"

void CMainWin::CreateDesktopKeys() {
    QAction* quit = Command(ID_FILE_QUIT);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutContext(Qt::WindowShortcut);
    addAction(quit);  // also with the menu bar hidden

    auto* menuKey = new QAction(this);
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    menuKey->setShortcutContext(Qt::WindowShortcut);
    connect(menuKey, &QAction::triggered, this, [this] {
        const QList<QAction*> menus = menuBar()->actions();
        if (!menus.isEmpty() && menuBar()->isVisible()) {
            menuBar()->setActiveAction(menus.first());
        }
    });
    addAction(menuKey);

    for (QMdiSubWindow* panel :
         {m_Panels.memoryWindow, m_Panels.settingsWindow, m_Panels.lookupWindow}) {
        CloseOnEscape(panel);
    }

    // The panel offers its dialogs as actions of its own.
    QMenu* view = nullptr;
    for (QAction* a : menuBar()->actions()) {
        if (a->menu() && a->text() == QLatin1String("&View")) {
            view = a->menu();
        }
    }
    QWidget* face = m_Panels.radio ? m_Panels.radio->widget() : nullptr;
    if (view && face) {
        QList<QAction*> dialogs;
        for (QAction* a : face->actions()) {
            if (a->objectName().startsWith(QLatin1String("PanelDialog"))) {
                dialogs.push_back(a);
            }
        }
        if (!dialogs.isEmpty()) {
            view->addSeparator();
            view->addActions(dialogs);
        }
    }
}

void CMainWin::CloseOnEscape(QMdiSubWindow* panel) {
    if (!panel) {
        return;
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), panel);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    QPointer<QMdiSubWindow> guarded(panel);
    connect(escape, &QShortcut::activated, this, [this, guarded] {
        if (!guarded) {
            return;
        }
        guarded->hide();
        SetFocusToMain();
        UpdateCommandStates();
    });
}
