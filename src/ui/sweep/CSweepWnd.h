#pragma once
// The sweep plot: the engine's 300 columns as a graph, a frequency axis along the
// top, a level axis on both sides, a line at the receiver's frequency, and a
// crosshair with a readout that follows the mouse. A click, or a drag with the left
// button, picks the frequency under the mouse (frequencyPicked). Stations of the
// memory file inside the window are marked with their names.
//
// At its default size (a 300 x 80 plot) every pixel sits where the receiver's
// original plot put it; a larger window stretches the plot, and the picture is drawn
// at the screen's pixel density.
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <vector>

#include "receiver/sweep/SweepEngine.h"
#include "ui/widgets/TextFit.h"

class CSweepWnd : public QWidget, public widgets::ITextLayout {
    Q_OBJECT
  public:
    struct StationMark {
        double freq;  // MHz
        QString name;
    };

    static constexpr int kPlotWidth = 300;
    static constexpr int kPlotHeight = 80;
    static constexpr int kPlotTop = 20;

    CSweepWnd(const sweep::SweepData& data, QWidget* parent = nullptr);

    void SetIndicator(double freq);
    double GetIndicatorFrequency() const { return m_IndicatorFreq; }
    void SetSolid(bool solid);
    void SetLogScale(bool log);
    bool Solid() const { return m_bSolid; }
    bool LogScale() const { return m_bLogScale; }
    void SetStationMarks(std::vector<StationMark> marks);
    // The window the next sweep will cover, shown on the axis until a sweep has run.
    void SetPreviewWindow(double startFreq, double stepHz, int pix);
    // The window the axis shows: the sweep's, or the preview before the first sweep.
    const sweep::SweepData& Axis() const { return m_Data.hasWindow ? m_Data : m_Preview; }
    // For a screen reader: the range and the strongest peaks of the last pass.
    QString Description() const;
    // Every label the plot draws (frequencies, levels, station names), where it draws it.
    QVector<widgets::TextBox> TextBoxes() const override;
    // The station names alone, as placed in rows that do not overlap.
    QVector<widgets::TextBox> StationLabels() const;
    const std::vector<StationMark>& StationMarks() const { return m_Marks; }

    // The plot area for a client of the given size.
    static QRect PlotRectFor(const QSize& client);
    QRect PlotRect() const { return PlotRectFor(size()); }
    // Height of a sample above the plot bottom in pixels of the default plot.
    static int SampleHeight(unsigned int level, bool logScale, bool solid);
    // The picture of the plot at the widget's size, drawn at dpr pixels a point.
    QImage Picture(qreal dpr = 1.0) const;
    // The readout text for a cursor `height` pixels (of the default plot) above the
    // bottom at column frequency f.
    QString ReadoutText(double f, int height) const;

  signals:
    // A click or drag chose GetIndicatorFrequency().
    void frequencyPicked();
    void savePictureRequested();
    void saveTableRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    struct PlotScale;
    static PlotScale ScaleFor(const QSize& client);
    void Draw(QPainter& painter) const;
    void DrawGrid(QPainter& painter, const PlotScale& s) const;
    void DrawStationMarks(QPainter& painter, const PlotScale& s) const;
    void DrawSamples(QPainter& painter, const PlotScale& s) const;
    static void DrawLineWithoutEnd(QPainter& painter, const QPoint& from, const QPoint& to);
    void DrawReceiverMarker(QPainter& painter, const PlotScale& s) const;
    void DrawCrosshair(QPainter& painter, const PlotScale& s) const;
    QVector<widgets::TextBox> FrequencyLabels(const PlotScale& s) const;
    QVector<widgets::TextBox> LevelLabels(const PlotScale& s) const;
    QVector<widgets::TextBox> StationLabels(const PlotScale& s) const;
    // The column (0..299, fractions kept) under x, kept inside the plot.
    double ColumnAt(int x) const;
    void Pick(int x);

    const sweep::SweepData& m_Data;
    sweep::SweepData m_Preview;
    double m_IndicatorFreq = 3.9005;
    QFont m_LabelFont;
    QFont m_MarkFont;
    bool m_bSolid = true;
    bool m_bLogScale = true;
    QPoint m_CursorPoint{-1, -1};
    std::vector<StationMark> m_Marks;
};
