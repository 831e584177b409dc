#pragma once
// The passband graphic: a grid of 1 kHz lines over -6000 ... +6000 Hz, the selected
// filter's passband as a yellow trapezoid shifted by the passband-tuning offset, its
// handles, a dark red zero mark and the bandwidth in Hz. Dragging with the left
// button moves the passband centre to the pointer; a right click on the right part
// asks for the next narrower filter, on the left part for the next wider one.
//
// Signals:
//   slid(id)               message 352, queued, after every drag step; read the new
//                          centre with GetCenter.
//   filterRequested(n)     emitted directly after a right click: select filter n
//                          (the current filter's neighbour, wrapping 34 -> 1 and
//                          1 -> 34).
// Setters: SetBandwidth, SetCenter, SetFilterNumber (the selected filter, the start
// of the right-click steps), SetFilterCount (34), SetFont (default Arial 14 px).
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <cstdint>

#include "ui/widgets/TextFit.h"

class CFilterControl : public QWidget, public widgets::ITextLayout {
    Q_OBJECT
  public:
    explicit CFilterControl(QWidget* parent = nullptr);

    static constexpr int kSlideMessage = 352;

    bool Create(QRect rect, QWidget* parent, int id);

    void SetBandwidth(int hz);
    void SetCenter(int hz);
    double GetCenter() const { return m_Center; }
    int Bandwidth() const { return m_Bandwidth; }
    void SetFilterNumber(int n) { m_Filter = n; }
    int FilterNumber() const { return m_Filter; }
    void SetFilterCount(int count) { m_FilterCount = count > 0 ? count : 1; }
    void SetFont(const QFont& font);
    int ControlId() const { return m_Id; }

    // Pixel width of a passband on this control (made even).
    int PassbandPixels(int hz) const;
    QRect CenterHandle() const { return m_CenterHandle; }
    QRect LowHandle() const { return m_LowHandle; }
    QRect HighHandle() const { return m_HighHandle; }

    // The bandwidth figure as drawn.
    QVector<widgets::TextBox> TextBoxes() const override;

  signals:
    void slid(int id);
    void filterRequested(int n);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void UpdateScale();
    void DrawGrid();

    int m_Id = 0;
    double m_PixelsPerHz = 0.0;
    double m_HzPerPixel = 0.0;
    int16_t m_Bandwidth = 0;
    int16_t m_Center = 0;
    QFont m_Font;
    int16_t m_LastX = 0;
    int16_t m_LowLimit = -6000, m_HighLimit = 6000;
    QRect m_CenterHandle, m_LowHandle, m_HighHandle;
    int m_Filter = 0;
    int m_FilterCount = 34;
    QPixmap m_Grid;  // background, frame and grid
};
