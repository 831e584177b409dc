/*
 * Collects a call sign and displays the lines of a lookup made elsewhere. Each edit of the field
 * passes through OnCallChanged, which forces upper case, stores the call in m_Call and enables or
 * disables Find. Find and Enter both end in LookupCall, which emits lookupRequested; the receiver
 * of that signal reads Call() and fills the result box through ResetContent and AddString. Those
 * two keep m_Text and the visible box in step.
 */
#include "ui/windows/CLookupCallWnd.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "services/callbook/CallBookLibrary.h"
#include "ui/widgets/CSpecialEdit.h"

namespace {

// Right and bottom are exclusive here, but QRect built from two points includes both corners,
// hence the - 1. Edges(380, 65, 440, 100) is 60 pixels wide and 35 high.
QRect Edges(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

}  // namespace

CLookupCallWnd::CLookupCallWnd(QWidget* parent) : CPanelWindow(parent) {
    setWindowTitle(QStringLiteral("Call Lookup"));
    resize(kDefaultWidth, kDefaultHeight);
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    // Black captions while a button works; a disabled "Find" keeps the greyed caption
    // of the desktop's palette, as every other disabled button has it.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        pal.setColor(group, QPalette::ButtonText, Qt::black);
    setPalette(pal);

    m_ResultBox = new QPlainTextEdit(this);
    m_ResultBox->setObjectName(QStringLiteral("ResultBox"));
    m_ResultBox->setAccessibleName(QStringLiteral("Lookup result"));
    m_ResultBox->setGeometry(Edges(5, 20, 300, 205));
    m_ResultBox->setReadOnly(true);
    m_ResultBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_ResultBox->setFocusPolicy(Qt::StrongFocus);

    m_FindButton = new QPushButton(QStringLiteral("Find"), this);
    m_FindButton->setObjectName(QStringLiteral("FindButton"));
    m_FindButton->setGeometry(Edges(380, 65, 440, 100));
    // The field starts empty and textChanged has not fired yet, so the state OnCallChanged would
    // set is given by hand.
    m_FindButton->setEnabled(false);
    connect(m_FindButton, &QPushButton::clicked, this, &CLookupCallWnd::LookupCall);

    m_CloseButton = new QPushButton(QStringLiteral("Close"), this);
    m_CloseButton->setObjectName(QStringLiteral("CloseButton"));
    m_CloseButton->setGeometry(Edges(380, 165, 440, 200));
    connect(m_CloseButton, &QPushButton::clicked, this, &CLookupCallWnd::HideFrame);

    auto* label = new QLabel(QStringLiteral("Call Sign"), this);
    label->setGeometry(Edges(380, 5, 440, 25));
    label->setAlignment(Qt::AlignCenter);

    m_CallEdit = new CSpecialEdit(this, 1318);
    m_CallEdit->setObjectName(QStringLiteral("CallEdit"));
    m_CallEdit->setAccessibleName(QStringLiteral("Call Sign"));
    m_CallEdit->setGeometry(Edges(320, 30, 440, 55));
    m_CallEdit->setMaxLength(callbook::kMaxCallLength);
    connect(m_CallEdit, &QLineEdit::textChanged, this, &CLookupCallWnd::OnCallChanged);
    connect(m_CallEdit, &CSpecialEdit::entered, this, &CLookupCallWnd::LookupCall);
}

void CLookupCallWnd::OnCallChanged(const QString& text) {
    // Call signs are upper case, however they are typed.
    const QString upper = text.toUpper();
    if (upper != text) {
        // setText moves the cursor to the end, so its place is saved first. Typing "a" into "K1B"
        // before the B gives "K1aB" with the cursor at 3; setText("K1AB") calls this method again,
        // which stores the call, and then the cursor returns to 3.
        const int cursor = m_CallEdit->cursorPosition();
        m_CallEdit->setText(upper);
        m_CallEdit->setCursorPosition(cursor);
        return;  // the new text comes round again
    }
    m_Call = text;
    m_FindButton->setEnabled(!m_Call.isEmpty());
}

void CLookupCallWnd::ClearCall() {
    m_CallEdit->clear();
}

void CLookupCallWnd::LookupCall() {
    // Enter in the field arrives here even while Find is disabled, so an empty call is stopped
    // here as well.
    if (m_Call.isEmpty()) {
        return;
    }
    emit lookupRequested();
}

void CLookupCallWnd::AddString(const QString& text) {
    // The box starts a new paragraph for each appended text by itself, so only m_Text gets the
    // explicit line end. Adding "A" and then "B" leaves "A\r\nB\r\n" in m_Text and two lines in
    // the box.
    m_Text += text + QStringLiteral("\r\n");
    m_ResultBox->appendPlainText(text);
}

void CLookupCallWnd::ResetContent() {
    m_Text.clear();
    m_ResultBox->clear();
}

void CLookupCallWnd::FocusCallField() {
    m_CallEdit->setFocus(Qt::OtherFocusReason);
}

void CLookupCallWnd::OnBackgroundPress() {
    FocusCallField();
}

// The empty test must come first, since arrow and function keys carry no text to index. Return,
// Escape and Backspace carry control characters, which are not printable, so they go on to the
// base class.
void CLookupCallWnd::keyPressEvent(QKeyEvent* event) {
    // A character that reaches the window itself, not its call-sign field.
    if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        QMessageBox::information(this, QStringLiteral("Corvane Radio Control Panel"),
                                 QStringLiteral("Press Return"));
        event->accept();
        return;
    }
    CPanelWindow::keyPressEvent(event);
}
