#pragma once
// The large frequency readout. It shows a frequency in MHz, with an extra separator
// between the kHz and Hz digits unless the owner turned that off, and doubles as an
// entry field: a click or a typed character opens a CNumericEdit in place, pre-filled
// with the shown text and all selected; when the edit loses the focus (Enter, a unit
// key, a click elsewhere) the typed number becomes the display's frequency and the
// owner is told.
//
// Signals (emitted directly):
//   entered(id)  a frequency was entered; read it with GetFrequency, validate it and
//                put the old value back with SetFrequency when rejected. After Enter
//                it arrives twice with the same value, after a click elsewhere once.
// Setters: SetFrequency (drops an entry in progress without telling the owner),
// SetFont, SetColor, SetNoExtraDecimal (the "REMOVE EXTRA DECIMAL" setting).
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QWidget>

#include "ui/widgets/TextFit.h"

class CNumericEdit;

class CFreqDisplay : public QWidget, public widgets::ITextLayout {
    Q_OBJECT
  public:
    explicit CFreqDisplay(QWidget* parent = nullptr);

    static constexpr int kEditId = 999;

    // Places the display at rect in the parent's coordinates and shows it.
    bool Create(QRect rect, QWidget* parent, int id, double freq);

    void SetFrequency(double freq);
    double GetFrequency() const { return m_Frequency; }
    void SetFont(const QFont* font);  // copied; nullptr keeps the current font
    void SetFont(const QFont& font);
    void SetColor(const QColor& color);
    QColor GetColor() const { return m_TextColor; }
    void SetNoExtraDecimal(bool on);
    bool NoExtraDecimal() const { return m_bNoExtraDecimal; }
    int ControlId() const { return m_nID; }

    // The shown text: "%09.5f" from 100 MHz up (a '.' before the last two digits),
    // else "%09.6f" (a '.' before the last three) with a leading '0' made a blank;
    // with noExtraDecimal the plain text, leading zero included.
    static QString DisplayText(double freq, bool noExtraDecimal);
    QString DisplayText() const { return DisplayText(m_Frequency, m_bNoExtraDecimal); }

    CNumericEdit* Edit() const { return m_Edit; }
    bool IsEditing() const { return m_bEditing; }

    // The digits as drawn: the owner's font, shrunk when the text would not fit.
    QVector<widgets::TextBox> TextBoxes() const override;

  signals:
    void entered(int id);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    widgets::TextBox ReadoutBox() const;
    void OpenEditor();
    void FocusOnFrequencyBox();
    void KillEditBox();
    void PassMessage();
    void OnEditCommand();

    CNumericEdit* m_Edit = nullptr;
    QFont m_Font;
    double m_Frequency = 0.0;
    int m_nID = 0;
    QColor m_TextColor{255, 255, 0};
    bool m_bNoExtraDecimal = false;
    bool m_bEditing = false;
    // The digits as last painted, reused while nothing changed.
    QPixmap m_Cache;
    QString m_CacheKey;
};
