#pragma once
// The step dialog: twelve step buttons, the current step and "Cancel". One object
// lives as long as the front panel, so the last choice is kept between uses.
#include <QDialog>
#include <QString>

class QLabel;

class CTuneSel : public QDialog {
    Q_OBJECT
  public:
    explicit CTuneSel(QWidget* parent = nullptr);

    double m_SelectedStep = 10000.0;  // Hz, the step of the last button pressed
    QString m_CurrentText;            // the "Current Step = ..." line

    int exec() override;  // OnInitDialog: shows m_CurrentText and centres the dialog

    void OnStep1hz() { Choose(1); }
    void OnStep5hz() { Choose(5); }
    void OnStep10hz() { Choose(10); }
    void OnStep50hz() { Choose(50); }
    void OnStep100hz() { Choose(100); }
    void OnStep500hz() { Choose(500); }
    void OnStep1khz() { Choose(1000); }
    void OnStep2p5khz() { Choose(2500); }
    void OnStep5khz() { Choose(5000); }
    void OnStep10khz() { Choose(10000); }
    void OnStep50khz() { Choose(50000); }
    void OnStep100khz() { Choose(100000); }
    void OnCancel() { reject(); }

  protected:
    void mousePressEvent(QMouseEvent* event) override;  // a right click cancels

  private:
    void Choose(double hz);
    void OnInitDialog();
    QLabel* m_Text = nullptr;
};
