#pragma once
// The owner-drawn push button of the panels: a raised button whose caption turns a
// highlight colour (blue unless the owner chose another) while the owner marks it
// as lit, and moves one pixel right and down while the button is held down.
//
// Signals:
//   clicked()        (from QAbstractButton) a plain left click: the owner runs the
//                    command of the button's id.
//   rightClicked()   after a right-button press (command 147 on the front panel),
//                    emitted directly, after the button's own press handling.
// Setters: SetSelected (lit or not), SetSelectedColor; the caption is the button's
// text() and its font the widget font (setFont).
#include <QColor>
#include <QPushButton>

#include "ui/widgets/TextFit.h"

class CBiStateButton : public QPushButton, public widgets::ITextLayout {
    Q_OBJECT
  public:
    explicit CBiStateButton(QWidget* parent = nullptr);
    explicit CBiStateButton(const QString& caption, QWidget* parent = nullptr);

    void SetSelected(int on);  // 1 lit, 0 not lit; repaints
    int GetSelected() const { return m_bSelected; }
    void SetSelectedColor(const QColor& c);  // caption colour when lit
    // The name a screen reader gives the button where its caption alone says too
    // little (the "160" of the CW column is "160 m CW"); "%1" in it stands for the
    // caption of the moment ("Filter %1, button 3"); empty: the caption.
    void SetSpokenName(const QString& name) { m_SpokenName = name; }
    QString SpokenName() const { return m_SpokenName; }
    QColor GetSelectedColor() const { return m_SelectedColor; }

    QVector<widgets::TextBox> TextBoxes() const override;

    // Buttons that stand side by side show their captions in one size: base's, or the
    // largest that every caption fits in (each in the regular or the narrow face, as
    // its own width needs).
    static void ShareCaptionSize(const QVector<CBiStateButton*>& buttons, const QFont& base);

  signals:
    void rightClicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The menu key or Shift+F10 does what a right click does.
    void keyPressEvent(QKeyEvent* event) override;
    virtual void ContextAction() { emit rightClicked(); }
    // Draws the button into the painter over rect (face, frame, caption).
    virtual void DrawItem(QPainter& p, QRect rect, bool pressed);
    // The black border without its corner pixels; shrinks rect by one on each side.
    static void DrawOuterFrame(QPainter& p, QRect& rect);
    // The raised or pressed bevel inside the border.
    static void DrawBevel(QPainter& p, const QRect& rect, bool pressed);
    // The caption box: text width plus an "M", text height, centred in rect and
    // moved by (1, 1) while pressed.
    QRect CaptionBox(const QRect& rect, bool pressed) const;
    // The caption as drawn over rect (inside the outer frame).
    widgets::TextBox Caption(const QRect& rect, bool pressed) const;

    QColor m_SelectedColor{0, 0, 255};
    int m_bSelected = 0;

  private:
    void Init();
    QString m_SpokenName;
};
