#pragma once
// The "Call Lookup" window: a call-sign field, "Find", "Close" and a result box. The
// window only collects the call and shows lines; the main window asks the call-book
// library and decodes the record.
//
// Signals:
//   lookupRequested()        "Find" or Enter in the call-sign field (the keyboard
//                            focus has gone to the main window).
//   focusToMainRequested()   (CPanelWindow) not used: a press on the background puts
//                            the focus into the call-sign field instead.
#include <QString>

#include "ui/windows/CPanelWindow.h"

class CSpecialEdit;
class QPlainTextEdit;
class QPushButton;

class CLookupCallWnd : public CPanelWindow {
    Q_OBJECT
  public:
    static constexpr int kDefaultWidth = 450;
    // Tall enough for the result box, which reaches 205 pixels down.
    static constexpr int kDefaultHeight = 210;

    explicit CLookupCallWnd(QWidget* parent = nullptr);

    // The call sign as typed (upper case).
    QString Call() const { return m_Call; }
    // Empties the call-sign field (and with it m_Call; "Find" is disabled).
    void ClearCall();
    // Appends text and a line end to the result box.
    void AddString(const QString& text);
    void ResetContent();
    // The result box's text, each line ended by "\r\n".
    QString ResultText() const { return m_Text; }
    void FocusCallField();

    CSpecialEdit* CallEdit() const { return m_CallEdit; }
    QPushButton* FindButton() const { return m_FindButton; }
    QPushButton* CloseButton() const { return m_CloseButton; }
    QPlainTextEdit* ResultBox() const { return m_ResultBox; }

  signals:
    void lookupRequested();

  protected:
    void OnBackgroundPress() override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void LookupCall();
    void OnCallChanged(const QString& text);

    QPlainTextEdit* m_ResultBox = nullptr;
    QPushButton* m_FindButton = nullptr;
    QPushButton* m_CloseButton = nullptr;
    CSpecialEdit* m_CallEdit = nullptr;
    QString m_Call;
    QString m_Text;
};
