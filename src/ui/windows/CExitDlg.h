#pragma once
// The exit password dialog: "Password required for termination." above a masked
// field, OK and Cancel. The entered text is compared by the caller and never shown.
#include <QDialog>

class QLineEdit;

class CExitDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CExitDlg(QWidget* parent = nullptr);

    QString Password() const;
    QLineEdit* PasswordField() const { return m_Password; }

  private:
    QLineEdit* m_Password = nullptr;
};
