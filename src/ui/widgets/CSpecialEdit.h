#pragma once
// An edit field whose Enter key hands the keyboard focus back to the parent and
// reports to it.
//
// Signal:
//   entered(id)  after Enter, with the field's control id (the focus is already with
//                the parent).
#include <QLineEdit>

class CSpecialEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit CSpecialEdit(QWidget* parent = nullptr, int id = 0);

    void SetControlId(int id) { m_nID = id; }
    int ControlId() const { return m_nID; }
    void SetFocusToParent();

  signals:
    void entered(int id);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    int m_nID = 0;
};
