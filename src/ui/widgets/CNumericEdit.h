#pragma once
// An edit field for numbers that understands the unit keys: k or K multiplies the
// typed number by 1000, m or M by 1 000 000; the result is shown ("1.500 K" for 1500)
// and reported at once. Enter reports too. Used in place over a CFreqDisplay and in
// the sweep and transceiver option panels.
//
// Signals:
//   entered(id)   after Enter or a unit key, with the field's control id; the focus
//                 has already gone back to the parent. Read the value with GetNumeric.
//   focusLost()   the field lost the keyboard focus (used by CFreqDisplay); a pop-up
//                 menu taking the keyboard for a while does not count.
//   focusGained() the field got the keyboard focus (not when a pop-up gives it back).
#include <QLineEdit>

class CNumericEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit CNumericEdit(QWidget* parent = nullptr, int id = 0);

    void SetControlId(int id) { m_nID = id; }
    int ControlId() const { return m_nID; }

    // value < 1000: "%01.0f"; otherwise "%01.3f K" of value / 1000.
    void SetNumeric(double value);
    // The text read with the C rules; 0 when it holds a character other than digits,
    // '.', blanks and the unit letters; times 1000 with k/K, then times 10^6 with m/M.
    double GetNumeric() const;
    static double ParseNumeric(const QString& text);
    static QString FormatNumeric(double value);

    void SetFocusToParent();

  signals:
    void entered(int id);
    void focusLost();
    void focusGained();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    int m_nID = 0;
};
