/*
 * Converts between typed text and a number for an entry field, and ends the entry on Enter or a
 * unit key. Both ways of ending first pass the focus to the parent and then emit entered, so a
 * listener reads the finished text through GetNumeric. A unit key rewrites the text through
 * SetNumeric before that; other keys go to the line edit unchanged.
 */
#include "ui/widgets/CNumericEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <cctype>
#include <string>

#include "base/text/CNumbers.h"

CNumericEdit::CNumericEdit(QWidget* parent, int id) : QLineEdit(parent), m_nID(id) {}

QString CNumericEdit::FormatNumeric(double value) {
    if (value < 1000)
        return QString::fromStdString(text::c_format("%01.0f", value));
    return QString::fromStdString(text::c_format("%01.3f K", value * 0.001));
}

void CNumericEdit::SetNumeric(double value) {
    setText(FormatNumeric(value));
}

double CNumericEdit::ParseNumeric(const QString& qtext) {
    const std::string s = qtext.toStdString();
    double value = text::c_atof(s);
    bool kilo = false, mega = false;
    // The unit letters only set flags, so "5kk" still means 5000. The bytes are unsigned because
    // isdigit must not be given a negative value, which UTF-8 bytes above 127 could otherwise
    // become.
    for (unsigned char ch : s) {
        if (ch == 'k' || ch == 'K') {
            kilo = true;
        } else if (ch == 'm' || ch == 'M') {
            mega = true;
        } else if (!(std::isdigit(ch) || ch == '.' || ch == ' ')) {
            // The scan may go on after this, since a later unit factor leaves zero at zero: "12x
            // k" gives 0.
            value = 0;
        }
    }
    if (kilo)
        value *= 1000;
    if (mega)
        value *= 1000000;
    return value;
}

double CNumericEdit::GetNumeric() const {
    return ParseNumeric(text());
}

void CNumericEdit::SetFocusToParent() {
    if (QWidget* parent = parentWidget())
        parent->setFocus(Qt::OtherFocusReason);
}

void CNumericEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        SetFocusToParent();
        emit entered(m_nID);
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).unicode() < 128) {
        const char ch = static_cast<char>(typed.at(0).unicode());
        if (ch == 'k' || ch == 'K' || ch == 'm' || ch == 'M') {
            // The unit letter is never inserted; it scales the number already in the field. Typing
            // 7.1 and then m gives 7100000, shown as "7100.000 K".
            const double factor = (ch == 'k' || ch == 'K') ? 1000.0 : 1000000.0;
            // The scaled value is held in single precision, as the field always did.
            const float value = static_cast<float>(text::c_atof(text().toStdString()) * factor);
            SetNumeric(value);
            SetFocusToParent();
            emit entered(m_nID);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void CNumericEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // A menu that held the keyboard for a moment (the field's own context menu, the
    // main window's menus) gives it back: the entry goes on where it was.
    if (event->reason() != Qt::PopupFocusReason)
        emit focusGained();
}

void CNumericEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        emit focusLost();
}
