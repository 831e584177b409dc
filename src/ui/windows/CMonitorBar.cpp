/*
 * Lays out the traffic monitor and keeps two bounded lists of text lines, one for each direction.
 * AddToDataOutWindow and AddToDataInWindow both go through AddLine, which drops the oldest line
 * once a list is full. Scrolling is left out while a list is hidden, and showEvent makes up for
 * it. The Clear button only emits clearRequested; the lists are emptied when ClearLists is called.
 * MakeFloating works on the dock it is given and touches no monitor state.
 */
#include "ui/windows/CMonitorBar.h"

#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <memory>

#include "ui/widgets/ControlLooks.h"
#include "ui/widgets/DialogUnits.h"

namespace {

QLabel* AddLabel(QWidget* parent, const QString& text, const QRect& rect) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(rect);
    return label;
}

QPushButton* AddButton(QWidget* parent, const QString& text, const QRect& rect) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(rect);
    // Reached by Tab; a click leaves the focus where the arrow keys tune.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}  // namespace

CMonitorBar::CMonitorBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MonitorBar"));
    // Set on the monitor itself so that the child controls inherit it; font() below also hands it
    // to the shared control fonts.
    setFont(dlu::DialogFont());
    setAccessibleName(QStringLiteral("Traffic Monitor"));
    AddLabel(this, QStringLiteral("To Radio"), dlu::Rect(5, 10, 134, 8));
    m_ToRadio = new QListWidget(this);
    m_ToRadio->setObjectName(QStringLiteral("ToRadio"));
    m_ToRadio->setGeometry(dlu::Rect(5, 20, 222, 65));
    m_ToRadio->setFocusPolicy(Qt::TabFocus);
    m_ToRadio->setAccessibleName(QStringLiteral("To Radio"));
    // One line of text each: uniform sizes keep adding a line cheap.
    m_ToRadio->setUniformItemSizes(true);
    AddLabel(this, QStringLiteral("From Radio"), dlu::Rect(5, 90, 142, 8));
    m_FromRadio = new QListWidget(this);
    m_FromRadio->setObjectName(QStringLiteral("FromRadio"));
    m_FromRadio->setGeometry(dlu::Rect(5, 100, 221, 65));
    m_FromRadio->setFocusPolicy(Qt::TabFocus);
    m_FromRadio->setAccessibleName(QStringLiteral("From Radio"));
    m_FromRadio->setUniformItemSizes(true);

    m_Clear = AddButton(this, QStringLiteral("Clear"), dlu::Rect(190, 5, 35, 10));
    connect(m_Clear, &QPushButton::clicked, this, &CMonitorBar::clearRequested);

    // The companion transceiver's readings; pressing them does nothing on a receiver.
    struct Idle {
        const char* button;
        int x, y;
        const char* label;
    };
    const Idle idle[] = {
        {"Ref-Pwr", 5, 170, "Reflected Power"}, {"Fwd-Pwr", 5, 190, "Forward Power"},
        {"E-Port", 5, 210, "Expansion Port"},   {"Signal", 120, 170, "Rx in Levels"},
        {"S-Units", 120, 190, "Rx in S Units"},
    };
    QVector<QWidget*> idleButtons, idleLabels;
    // Each caption starts 5 units right of its 35-unit button and 3 units lower, which roughly
    // centres its 8 units on the button's 15. "Ref-Pwr" at (5, 170) has its caption at (45, 173).
    for (const Idle& b : idle) {
        idleButtons.push_back(
            AddButton(this, QString::fromLatin1(b.button), dlu::Rect(b.x, b.y, 35, 15)));
        idleLabels.push_back(
            AddLabel(this, QString::fromLatin1(b.label), dlu::Rect(b.x + 40, b.y + 3, 70, 8)));
    }
    // The readings' buttons in one face and size, their captions in another.
    widgets::ShareControlFont(idleButtons, font());
    widgets::ShareControlFont(idleLabels, font());
    auto* field = new QLineEdit(this);
    field->setGeometry(dlu::Rect(5, 240, 185, 15));
    field->setAccessibleName(QStringLiteral("Text to send"));
    AddButton(this, QStringLiteral("Send"), dlu::Rect(195, 240, 30, 15));
    // The controls have fixed places and no layout, so a smaller window would cut them off. They
    // reach 230 units across and 255 down, inside the 234 by 275 of sizeHint.
    setMinimumSize(sizeHint());
    widgets::FinishControlLooks(this);
}

QSize CMonitorBar::sizeHint() const {
    return QSize(dlu::X(234), dlu::Y(275));
}

void CMonitorBar::MakeFloating(QDockWidget& dock) {
    dock.setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                     QDockWidget::DockWidgetFloatable);
    dock.setFloating(true);
    // The flag is shared with the lambda because it must outlive this function. The dock is also
    // the connection's context object, so the captured reference is not used after the dock is
    // destroyed.
    auto placed = std::make_shared<bool>(false);
    QObject::connect(&dock, &QDockWidget::visibilityChanged, &dock, [&dock, placed](bool shown) {
        // The dock is placed once, the first time it is shown floating; later showings keep the
        // position the user gave it. Being shown docked does not use up that one placement.
        if (!shown || *placed || !dock.isFloating())
            return;
        *placed = true;
        if (QWidget* main = dock.parentWidget()) {
            const QWidget* top = main->window();
            // The offset counts from the top left of the main window's client area: with that
            // corner at (100, 50) on the screen, the dock goes to (108, 114).
            dock.move(top->mapToGlobal(QPoint(0, 0)) + QPoint(8, 64));
        }
    });
}

void CMonitorBar::AddLine(QListWidget* list, const QString& text) {
    // True from 46 lines on. One line goes out and one comes in, so the count stays at 46 and the
    // newest is row 45, the row scrolled to below. This relies on the list not holding more than
    // kMaxLines beforehand.
    if (list->count() > kMaxLines - 1) {
        // takeItem hands ownership of the item to the caller, so it has to be deleted here.
        delete list->takeItem(0);
        list->addItem(text);
        // The newest lines stay in view. A hidden monitor (the signal readings are
        // listed even then) scrolls when it is shown.
        if (list->isVisible()) {
            list->scrollToItem(list->item(kMaxLines - 1), QAbstractItemView::PositionAtBottom);
        }
    } else {
        list->addItem(text);
    }
}

void CMonitorBar::AddToDataOutWindow(const QString& text) {
    AddLine(m_ToRadio, text);
}

void CMonitorBar::AddToDataInWindow(const QString& text) {
    AddLine(m_FromRadio, text);
}

void CMonitorBar::ClearLists() {
    m_ToRadio->clear();
    m_FromRadio->clear();
}

void CMonitorBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    for (QListWidget* list : {m_ToRadio, m_FromRadio}) {
        // Only full lists are moved, matching AddLine, which does not scroll a list that is still
        // filling.
        if (list->count() >= kMaxLines) {
            list->scrollToBottom();
        }
    }
}
