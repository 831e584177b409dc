#pragma once
// The horizontal tuning dial: a tape of tick marks and frequency labels under a fixed
// red pointer in the middle, with the named ranges of the band list marked as blue
// strips and their names. One pixel column is one tick unit: 1 kHz at zoom 1,
// 100 Hz at zoom 10, 10 Hz at zoom 100. Dragging the tape with the left button tunes
// (the tape follows the pointer); a double click picks the frequency under it.
//
// Signals:
//   clicked(id)  message 351, emitted directly after a double click; read the value
//                with GetPointFrequency (whole kHz).
//   slid(id)     message 352, queued, after every drag step; read the value with
//                GetIndicatorFrequency, limit it and set it back with SetIndicator
//                (the dial does not repaint itself while dragged).
// Setters: SetIndicator, SetZoom (1, 10 or 100; 0 counts as 1), SetBands (the band list), SetFont
// (default Arial 14 px, the panel's tiny font).
#include <QFont>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <utility>
#include <vector>

// One named range of the band list, edges in MHz.
struct ScaleBand {
    double m_LowEdge = 0.0;
    double m_HighEdge = 0.0;
    QString m_Name;
};

class CScale : public QWidget {
    Q_OBJECT
  public:
    explicit CScale(QWidget* parent = nullptr);

    static constexpr int kClickMessage = 351;
    static constexpr int kSlideMessage = 352;

    // Places the dial at rect and shows it; scale is kept and not used.
    bool Create(QRect rect, QWidget* parent, int id, float scale);

    void SetIndicator(double mhz);
    double Indicator() const { return m_IndicatorFreq; }
    double GetIndicatorFrequency() const { return m_IndicatorFreq; }
    double GetPointFrequency() const { return m_PointFreq; }  // kHz
    void SetZoom(int zoom);
    int Zoom() const { return m_nZoom; }
    void SetBands(std::vector<ScaleBand> bands);
    const std::vector<ScaleBand>& Bands() const { return m_Bands; }
    void SetFont(const QFont& font);
    int ControlId() const { return m_nID; }

    // The label of a tick value at a zoom (empty at zooms other than 1, 10, 100):
    // "%2.1f" MHz, "%2.2f" to 10 kHz, "%2.3f" to 1 kHz.
    static QString TickLabel(int64_t v, int zoom);
    // Renders the dial into a painter over (0, 0, width, height).
    void Render(QPainter& p) const;

  signals:
    void clicked(int id);
    void slid(int id);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    // Each band's low and high edge in tick units.
    using BandEdges = std::vector<std::pair<double, double>>;
    // A labelled tick: every 100 units above zero.
    static bool IsMajorTick(int64_t v) { return v % 100 == 0 && v > 0; }
    // The top of the tick for value v on a tape of height h whose ticks stand on base.
    static int TickTop(int64_t v, int base, int h);
    // The steps of Render, in this order.
    void DrawFace(QPainter& p) const;
    BandEdges BandEdgesInTicks(double units) const;
    void DrawTape(QPainter& p, int64_t vL, const BandEdges& edges) const;
    void DrawBandNames(QPainter& p, int64_t vL, const BandEdges& edges) const;

    int m_nID = 0;
    double m_IndicatorFreq = 0.0;
    double m_PointFreq = 0.0;
    int16_t m_LastX = 0;
    uint16_t m_nZoom = 1;
    float m_Scale = 0.0f;
    QFont m_Font;
    std::vector<ScaleBand> m_Bands;
};
