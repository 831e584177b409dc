#include "ui/widgets/CFilterDlg.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "ui/widgets/DialogUnits.h"

using dlu::Rect;

CFilterDlg::CFilterDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Filter Button Assignments"));
    setFont(dlu::DialogFont());
    setFixedSize(dlu::X(119), dlu::Y(90));
    m_List = new QListWidget(this);
    m_List->setObjectName(QStringLiteral("3059"));
    m_List->setAccessibleName(QStringLiteral("Filters"));
    m_List->setGeometry(Rect(5, 5, 44, 80));
    m_List->setSelectionMode(QAbstractItemView::SingleSelection);
    m_PromptLabel = new QLabel(this);
    m_PromptLabel->setObjectName(QStringLiteral("3235"));
    m_PromptLabel->setGeometry(Rect(56, 4, 58, 40));
    m_PromptLabel->setWordWrap(true);
    m_PromptLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_Ok = new QPushButton(QStringLiteral("OK"), this);
    m_Ok->setGeometry(Rect(60, 50, 50, 14));
    m_Ok->setDefault(true);
    m_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_Cancel->setGeometry(Rect(60, 70, 50, 14));
    connect(m_Ok, &QPushButton::clicked, this, &CFilterDlg::accept);
    connect(m_Cancel, &QPushButton::clicked, this, &CFilterDlg::reject);
    connect(m_List, &QListWidget::itemDoubleClicked, this, &CFilterDlg::accept);
}

void CFilterDlg::OnInitDialog() {
    m_PromptLabel->setText(m_Prompt);
    m_List->clear();
    m_List->addItems(m_Names);
    const int row = m_Selection - 1;
    if (row >= 0 && row < m_List->count()) {
        m_List->setCurrentRow(row);
        m_List->scrollToItem(m_List->item(row));
    } else {
        m_List->clearSelection();
    }
}

void CFilterDlg::DoDataExchange() {
    const QList<QListWidgetItem*> chosen = m_List->selectedItems();
    m_Selection = static_cast<int16_t>(chosen.isEmpty() ? -1 : m_List->row(chosen.first()));
}

int CFilterDlg::exec() {
    OnInitDialog();
    return QDialog::exec();
}

void CFilterDlg::accept() {
    DoDataExchange();
    QDialog::accept();
}
