#pragma once
// The station sheet (dialog 2113, "Station Information Sheet"): one station's fields
// while they are entered or edited. The caller sets the members, runs the dialog and
// reads the members back after OK.
#include <QDialog>
#include <QString>
#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CEditStationDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr double kMinFrequency = 0.1;  // MHz
    static constexpr double kMaxFrequency = 54.0;

    explicit CEditStationDialog(QWidget* parent = nullptr);

    // The station while the sheet is open (transferred in this order: notes, country,
    // frequency, language, mode, name, filter). Notes use "\r\n" between lines, as the
    // memory files hold them.
    QString m_Notes;
    QString m_Country;
    double m_Frequency = 0.0;  // MHz
    QString m_Language;
    QString m_Mode;
    QString m_Name;
    QString m_Filter;

    // Puts the members into the controls, fills the filter list and selects the mode
    // and filter entries. Runs by itself when the sheet is first shown.
    void InitDialog();
    // Reads the controls back into the members. A frequency that is not a number
    // between 0.1 and 54 MHz is refused with a message; the focus then goes to the
    // frequency field and false is returned.
    bool SaveControls();
    void accept() override;

    // Shows the validation messages; replaceable so that tests need no modal loop.
    std::function<void(const QString&)> m_ShowMessage;

    QLineEdit* NameEdit() const { return m_NameEdit; }
    QLineEdit* FrequencyEdit() const { return m_FrequencyEdit; }
    QComboBox* ModeList() const { return m_ModeList; }
    QComboBox* FilterList() const { return m_FilterList; }
    QLineEdit* CountryEdit() const { return m_CountryEdit; }
    QLineEdit* LanguageEdit() const { return m_LanguageEdit; }
    QPlainTextEdit* NotesEdit() const { return m_NotesEdit; }
    QPushButton* OkButton() const { return m_OkButton; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool m_Initialized = false;
    QGroupBox* m_Group = nullptr;
    QLineEdit* m_NameEdit = nullptr;
    QLineEdit* m_FrequencyEdit = nullptr;
    QComboBox* m_ModeList = nullptr;
    QComboBox* m_FilterList = nullptr;
    QLineEdit* m_CountryEdit = nullptr;
    QLineEdit* m_LanguageEdit = nullptr;
    QPlainTextEdit* m_NotesEdit = nullptr;
    QPushButton* m_CancelButton = nullptr;
    QPushButton* m_OkButton = nullptr;
};
