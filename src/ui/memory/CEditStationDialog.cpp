/*
 * Holds one station's fields on a form while they are typed, moving them between public members
 * and controls. The caller sets the members; the first show event runs InitDialog, which fills the
 * controls from them. OK goes to accept, which closes the form only when SaveControls has read the
 * controls back; Cancel closes it without reading them. The frequency is the one field that is
 * checked.
 */
#include "ui/memory/CEditStationDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "base/text/CNumbers.h"
#include "receiver/protocol/FilterTable.h"
#include "ui/widgets/ControlLooks.h"
#include "ui/widgets/DialogUnits.h"

using dlu::Rect;
using dlu::X;
using dlu::Y;

namespace {

// Selects the first entry whose text begins with prefix, letter case ignored; with
// no such entry nothing is selected.
void SelectByPrefix(QComboBox* box, const QString& prefix) {
    // An empty prefix matches the first entry, so a station without a mode opens on "AM". The
    // entry has to begin with the stored text: "US" finds "USB", "USB2" finds nothing.
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i).startsWith(prefix, Qt::CaseInsensitive)) {
            box->setCurrentIndex(i);
            return;
        }
    }
    box->setCurrentIndex(-1);
}

// A whole field that is a decimal number, with blanks around it allowed.
bool ParseFrequency(const QString& text, double* value) {
    // The pattern spans the whole field: "9.595", " .5 " and "1e1" pass, while an empty field,
    // "9,595" and "9.5 MHz" are refused before any conversion.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!number.match(text).hasMatch())
        return false;
    *value = text::c_atof(text.trimmed().toStdString());
    return true;
}

QLabel* Label(QWidget* parent, const char* text, int x, int y) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->move(X(x), Y(y));
    // A pixel of room around the text: on a high-density screen the ink of a letter
    // such as "y" reaches past the line the label was sized for.
    label->resize(label->sizeHint() + QSize(2, 2));
    return label;
}

}  // namespace

CEditStationDialog::CEditStationDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Station Information Sheet"));
    // Set before the labels are made: Label measures its text at once, and a later font would
    // leave the labels sized for the old one.
    setFont(dlu::DialogFont());
    setFixedSize(X(239), Y(221));

    m_Group = new QGroupBox(QStringLiteral("Station"), this);
    m_Group->setGeometry(Rect(5, 5, 228, 90));

    Label(this, "Name or Identifier", 10, 15);
    Label(this, "Frequency", 10, 40);
    Label(this, "Mode", 90, 40);
    Label(this, "Filter", 140, 40);
    Label(this, "Country", 10, 65);
    Label(this, "Language", 140, 65);
    Label(this, "Notes", 6, 105);

    m_NameEdit = new QLineEdit(this);
    m_NameEdit->setObjectName(QStringLiteral("3060"));
    m_NameEdit->setGeometry(Rect(10, 25, 215, 12));
    m_FrequencyEdit = new QLineEdit(this);
    m_FrequencyEdit->setObjectName(QStringLiteral("3207"));
    m_FrequencyEdit->setGeometry(Rect(10, 50, 70, 12));

    // Drop-down lists: the given height is that of the open list.
    m_ModeList = new QComboBox(this);
    m_ModeList->setObjectName(QStringLiteral("3076"));
    m_ModeList->addItems({QStringLiteral("AM"), QStringLiteral("CW"), QStringLiteral("USB"),
                          QStringLiteral("LSB"), QStringLiteral("RTTY")});
    m_ModeList->setGeometry(X(87), Y(50), X(42), m_ModeList->sizeHint().height());
    m_FilterList = new QComboBox(this);
    m_FilterList->setObjectName(QStringLiteral("3079"));
    m_FilterList->setGeometry(X(140), Y(50), X(60), m_FilterList->sizeHint().height());
    m_FilterList->setMaxVisibleItems(8);

    m_CountryEdit = new QLineEdit(this);
    m_CountryEdit->setObjectName(QStringLiteral("3080"));
    m_CountryEdit->setGeometry(Rect(10, 75, 123, 13));
    m_LanguageEdit = new QLineEdit(this);
    m_LanguageEdit->setObjectName(QStringLiteral("3097"));
    m_LanguageEdit->setGeometry(Rect(143, 75, 82, 14));

    m_NotesEdit = new QPlainTextEdit(this);
    m_NotesEdit->setObjectName(QStringLiteral("3075"));
    m_NotesEdit->setGeometry(Rect(5, 115, 226, 80));
    // Tab leaves the notes for the buttons instead of typing a tab, so the tab order below can run
    // through this field.
    m_NotesEdit->setTabChangesFocus(true);

    m_CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_CancelButton->setGeometry(Rect(130, 200, 50, 15));
    m_CancelButton->setAutoDefault(false);
    m_OkButton = new QPushButton(QStringLiteral("OK"), this);
    m_OkButton->setGeometry(Rect(185, 200, 50, 15));
    m_OkButton->setDefault(true);
    // Has to come before the tab order is set, which is worked out from where the two buttons
    // stand afterwards.
    widgets::OrderDialogButtons(m_OkButton, m_CancelButton);
    connect(m_OkButton, &QPushButton::clicked, this, &CEditStationDialog::accept);
    connect(m_CancelButton, &QPushButton::clicked, this, &CEditStationDialog::reject);

    // Tab order follows the fields as they stand on the sheet.
    setTabOrder(m_NameEdit, m_FrequencyEdit);
    setTabOrder(m_FrequencyEdit, m_ModeList);
    setTabOrder(m_ModeList, m_FilterList);
    setTabOrder(m_FilterList, m_CountryEdit);
    setTabOrder(m_CountryEdit, m_LanguageEdit);
    setTabOrder(m_LanguageEdit, m_NotesEdit);
    // Then the two buttons from left to right, in the platform's order.
    QPushButton* leftButton = m_OkButton->x() < m_CancelButton->x() ? m_OkButton : m_CancelButton;
    QPushButton* rightButton = leftButton == m_OkButton ? m_CancelButton : m_OkButton;
    setTabOrder(m_NotesEdit, leftButton);
    setTabOrder(leftButton, rightButton);

    m_ShowMessage = [this](const QString& text) {
        QMessageBox::warning(this, QStringLiteral("Corvane Radio Control Panel"), text);
    };
    widgets::FinishControlLooks(this);
}

void CEditStationDialog::InitDialog() {
    // Once set, a later show event does not fill the controls again over what was typed. A call
    // made before the first show counts as well.
    m_Initialized = true;
    QString notes = m_Notes;
    notes.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_NotesEdit->setPlainText(notes);
    m_CountryEdit->setText(m_Country);
    // Fifteen digits show 9.595 as typed, without the tail of its binary value. A new station's 0
    // shows as "0", which SaveControls refuses until it is replaced.
    m_FrequencyEdit->setText(QString::fromStdString(text::c_format("%.15g", m_Frequency)));
    m_LanguageEdit->setText(m_Language);
    SelectByPrefix(m_ModeList, m_Mode);
    m_NameEdit->setText(m_Name);

    // Emptied first so that a second call does not list the filters twice. Row 0 of the table is
    // left out, and the selection has to wait until the entries exist.
    m_FilterList->clear();
    for (int n = 1; n < radiolink::kFilterRows; ++n)
        m_FilterList->addItem(QString::fromLatin1(radiolink::MasterFilterList_TXOstrel[n].text));
    SelectByPrefix(m_FilterList, m_Filter);
    m_NameEdit->setFocus();
}

// Notes and country are taken before the frequency is checked, so after a refusal they hold the
// new text while the other members keep the old. Read the members only after true.
bool CEditStationDialog::SaveControls() {
    m_Notes = m_NotesEdit->toPlainText();
    m_Notes.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    m_Country = m_CountryEdit->text();

    double f = 0.0;
    QString problem;
    // Both limits are allowed: 0.1 and 54 pass, 0.05 and 54.1 are refused with the second message.
    if (!ParseFrequency(m_FrequencyEdit->text(), &f))
        problem = QStringLiteral("Please enter a frequency.");
    else if (!(f >= kMinFrequency && f <= kMaxFrequency))
        problem = QStringLiteral("Please enter a frequency between %1 and %2.")
                      .arg(QStringLiteral("0.1"), QStringLiteral("54"));
    if (!problem.isEmpty()) {
        m_ShowMessage(problem);
        m_FrequencyEdit->setFocus();
        m_FrequencyEdit->selectAll();
        return false;
    }
    m_Frequency = f;
    m_Language = m_LanguageEdit->text();
    // Index -1 means that no entry fitted the stored text and none was picked since; the member
    // then becomes empty. The filter below works the same way.
    m_Mode = m_ModeList->currentIndex() >= 0 ? m_ModeList->currentText() : QString();
    m_Name = m_NameEdit->text();
    m_Filter = m_FilterList->currentIndex() >= 0 ? m_FilterList->currentText() : QString();
    return true;
}

void CEditStationDialog::accept() {
    if (SaveControls())
        QDialog::accept();
}

void CEditStationDialog::showEvent(QShowEvent* event) {
    if (!m_Initialized)
        InitDialog();
    QDialog::showEvent(event);
}
