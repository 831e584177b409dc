#pragma once
// The horizontal offset control (RIT, PBT): a bar across the top shows the value
// over the whole range with a blue marker; below it a tick tape shows the value in
// fine steps (zoom units per pixel column) under a red pointer in the middle.
// A press on the bar picks a value, dragging on the bar follows the pointer over
// the range, dragging the tape moves the value by zoom units per pixel (the tape
// follows the pointer), a double click picks the tape value under the pointer and
// a right click resets the value to 0.
//
// Signals:
//   clicked(id)  message 351, emitted directly after a press on the bar, a double
//                click or a right click; read the value with GetPointFrequency.
//   slid(id)     message 352, queued, after every drag step; read the value with
//                GetIndicatorFrequency, limit it and set it back with SetIndicator.
// Setters: SetIndicator, SetLimits, SetZoom (1, 2, 4, 8, 16, 32; 0 counts as 1),
// SetFont (default Arial 14 px).
#include <QFont>
#include <QRect>
#include <QWidget>
#include <cstdint>

#include "ui/widgets/TextFit.h"

class CDragit : public QWidget, public widgets::ITextLayout {
    Q_OBJECT
  public:
    explicit CDragit(QWidget* parent = nullptr);

    static constexpr int kClickMessage = 351;
    static constexpr int kSlideMessage = 352;

    // Places the control at rect and shows it; scale is kept and not used.
    bool Create(QRect rect, QWidget* parent, int id, float scale);

    void SetIndicator(double v);
    void SetLimits(int min, int max);
    void SetZoom(int zoom);
    void SetFont(const QFont& font);
    double GetIndicatorFrequency() const { return m_IndicatorFreq; }
    double GetPointFrequency() const { return m_PointFreq; }
    int Zoom() const { return m_nZoom; }
    int Minimum() const { return m_nMin; }
    int Maximum() const { return m_nMax; }
    int ControlId() const { return m_nID; }

    // The bar (2, 2)-(w - 2, h/2 - 4), right and bottom edges excluded.
    QRect BarRect() const { return m_BarRect; }
    // Range / (w - 4) as an integer quotient; 0 for a control too narrow or a range
    // of zero.
    double ValuePerPixel() const { return m_ValuePerPixel; }
    // The tape value shown in the first column (x = 2).
    int64_t FirstTapeValue() const;
    // The x of the bar marker for the current value.
    int MarkerX() const;

    void Render(QPainter& p);
    // One step of zoom units per count, as dragging the tape by that many columns
    // (slid follows); and the right click's reset to 0 (clicked follows). Keys: Left
    // and Right step, Page Up and Page Down take 50 steps, Home resets (digits go on to the
    // panel's frequency entry).
    void StepBy(int steps);
    void ResetToZero();
    // The tape's labels as drawn.
    QVector<widgets::TextBox> TextBoxes() const override;

  signals:
    void clicked(int id);
    void slid(int id);

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void UpdateBar();
    void PostSlide();

    QRect m_BarRect;
    int m_nID = 0;
    double m_IndicatorFreq = 0.0;
    double m_ValuePerPixel = 0.0;
    double m_PointFreq = 0.0;
    int16_t m_LastX = 0;
    uint16_t m_nZoom = 1;
    int16_t m_nMin = 0, m_nMax = 0;
    float m_Scale = 0.0f;
    QFont m_Font;
};
