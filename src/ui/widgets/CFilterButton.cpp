/*
 * Keeps a filter number and the caption made from that filter's name in step, whether the owner
 * assigns it through ProgramFilterButton or the user through the dialog in Reassign. Both look the
 * name up with FilterName.
 */
#include "ui/widgets/CFilterButton.h"

#include <QMouseEvent>

#include "base/text/CNumbers.h"
#include "ui/widgets/CFilterDlg.h"

CFilterButton::CFilterButton(QWidget* parent) : CBiStateButton(parent) {}

CFilterButton::CFilterButton(const QStringList& filterNames, QWidget* parent)
    : CBiStateButton(parent), m_FilterNames(filterNames) {}

void CFilterButton::SetFilterNames(const QStringList& names) {
    m_FilterNames = names;
}

QString CFilterButton::FilterName(int n) const {
    if (n < 1 || n > m_FilterNames.size())
        return QString();
    return m_FilterNames.at(n - 1);
}

QString CFilterButton::Caption(const QString& filterName) {
    // The choice uses the unrounded number, so 9.996 still takes the second format and shows
    // 10.00.
    const double x = text::c_atof(filterName.toStdString());
    return QString::fromStdString(text::c_format(x >= 10.0 ? "%3.0f" : "%1.2f", x));
}

void CFilterButton::ProgramFilterButton(int n) {
    setText(Caption(FilterName(n)));
    m_AssignedFilter = static_cast<int16_t>(n);
}

void CFilterButton::mousePressEvent(QMouseEvent* event) {
    // A right press stops here and never reaches the base class, so it can't act as a press of the
    // button.
    if (event->button() == Qt::RightButton) {
        event->accept();
        Reassign();
        return;
    }
    CBiStateButton::mousePressEvent(event);
}

int CFilterButton::RunDialog(CFilterDlg& dlg) {
    return dlg.exec();
}

void CFilterButton::Reassign() {
    setEnabled(false);
    CFilterDlg dlg(window());
    dlg.SetFilterNames(m_FilterNames);
    dlg.m_Prompt = QStringLiteral("Assign Filter to Selected Button.");
    dlg.m_Selection = m_AssignedFilter;
    if (RunDialog(dlg) == QDialog::Accepted) {
        const int n = dlg.m_Selection + 1;
        setText(Caption(FilterName(n)));
        m_AssignedFilter = static_cast<int16_t>(n);
        // Enabled again before the signal, so directly connected slots find the button usable and
        // already holding its new number.
        setEnabled(true);
        emit reassigned(n);
        return;
    }
    setEnabled(true);
}
