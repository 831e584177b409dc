#pragma once
// The small horizontal meter: signal strength with a peak marker (type 4), or one of
// the transmitter readings forward power (1), reflected power (2) and standing-wave
// ratio in hundredths (3), each on its own printed face. Every quantity keeps its own
// value and limits; whichever setter ran last chooses the quantity shown. A passive
// display: it emits nothing.
//
// Signal strength is in the logarithmic unit of the reply decoder, 256 per doubling
// of the raw reading, so 2304 is S9.
#include <QFont>
#include <QPixmap>
#include <QWidget>
#include <cstdint>

#include "ui/widgets/TextFit.h"

class CMeter : public QWidget, public widgets::ITextLayout {
    Q_OBJECT
  public:
    explicit CMeter(QWidget* parent = nullptr);

    // Sets the signal limits, places the meter at rect and shows it.
    bool Create(QRect rect, QWidget* parent, int id, int min, int max);

    // Makes type the shown quantity and stores its value (type 4: at least 1). A type
    // outside 1 ... 4 only changes the quantity shown (then nothing is drawn).
    void SetIndicator(long value, int type);
    // Makes type the shown quantity; for type 4 stores the peak (at least 1).
    void SetPeakIndicator(long value, int type);
    void SetMeterLimits(int min, long max, int type);
    void SetFont(const QFont& font);

    int MeterType() const { return m_MeterType; }
    int32_t Value(int type) const;
    int32_t PeakValue() const { return m_PeakValue; }
    int ControlId() const { return m_nID; }

    // Marker column (before the 3-pixel offset) of a signal level on a meter of
    // the given width: S9 at (int)((w - 12) * 0.667); above S9 towards the right end.
    // valueAtMostS9 selects the formula (it follows the signal value, not the level).
    static int SignalOffset(int32_t level, bool valueAtMostS9, int w, int32_t signalMax);

    // The printed scale's texts and, for the transmitter readings, the reading.
    QVector<widgets::TextBox> TextBoxes() const override;
    // The reading as shown ("%d" watts, "%2.2f : 1"); empty for the signal.
    QString ReadingText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    // Presses are taken and do nothing (they do not reach the panel behind).
    void mousePressEvent(QMouseEvent* event) override;

  private:
    const QPixmap& Face(int type);
    widgets::TextBox Reading() const;
    QSizeF FaceScale() const;
    void Show(int type);

    int32_t m_SignalValue = 10;
    int32_t m_SignalMin = 1, m_SignalMax = 120;
    int32_t m_FwdValue = 0, m_FwdMin = 0, m_FwdMax = 120;
    int32_t m_RefValue = 0, m_RefMin = 0, m_RefMax = 120;
    int32_t m_SwrValue = 0, m_SwrMin = 0, m_SwrMax = 120;
    int32_t m_PeakValue = 10;
    QFont m_Font;
    uint8_t m_MeterType = 0;
    int m_nID = 0;
    QPixmap m_Faces[5];
    qreal m_FaceRatio = 0;
    QSizeF m_FaceScale;
};
