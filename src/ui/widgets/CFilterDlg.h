#pragma once
// "Filter Button Assignments": the modal dialog in which a filter button is given
// another filter. A list of the filter names (rows 1 ... n), a prompt, OK and Cancel.
//
// Before exec(): m_Prompt and m_Selection (the current filter number, 1-based) and
// the names (SetFilterNames). After OK: m_Selection holds the chosen list index
// (0-based), -1 when none was chosen.
#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

class CFilterDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CFilterDlg(QWidget* parent = nullptr);

    static constexpr int kListId = 3059;
    static constexpr int kPromptId = 3235;

    void SetFilterNames(const QStringList& names) { m_Names = names; }

    QString m_Prompt;
    int16_t m_Selection = -1;

    // Fills the controls from the fields (run by exec(); callable for tests).
    void OnInitDialog();
    // Reads the list's selection back into m_Selection.
    void DoDataExchange();

    QListWidget* List() const { return m_List; }
    QLabel* Prompt() const { return m_PromptLabel; }
    QPushButton* OkButton() const { return m_Ok; }
    QPushButton* CancelButton() const { return m_Cancel; }

    int exec() override;
    void accept() override;

  private:
    QStringList m_Names;
    QListWidget* m_List = nullptr;
    QLabel* m_PromptLabel = nullptr;
    QPushButton* m_Ok = nullptr;
    QPushButton* m_Cancel = nullptr;
};
