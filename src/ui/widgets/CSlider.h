#pragma once
// A vertical slider with a thumb: the top is the maximum, the bottom the minimum,
// and the 6-pixel end zones snap to the exact ends. A press or a drag inside the
// slider moves the thumb to the pointer and reports the new setting at once.
//
// Signal (emitted directly):
//   settingChanged(id, setting)  the slider's own message (its control id), after
//                                every press and every move inside it; the release
//                                reports nothing. GetSetting gives the same value.
// Setters: SetSliderLimits, SetSliderPos (no notification).
#include <QBrush>
#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <cstdint>

class CSlider : public QWidget {
    Q_OBJECT
  public:
    explicit CSlider(QWidget* parent = nullptr);

    // Places the slider at rect and shows it; the last argument has no effect.
    bool Create(QRect rect, QWidget* parent, int id, int);

    // max must differ from min; the setting is not re-clamped.
    void SetSliderLimits(int min, int max);
    // Thumb to the setting's point; a negative setting is stored as 0; the value is
    // not limited to the range.
    void SetSliderPos(int s);
    int GetSetting() const { return m_nSetting; }
    int Minimum() const { return m_nMin; }
    int Maximum() const { return m_nMax; }
    int ControlId() const { return m_nID; }
    QPoint ThumbPoint() const { return m_ThumbPoint; }

    // The setting of a point (also stored as the setting), and the y of a setting.
    int PointToSetting(QPoint p);
    int SettingToPoint(int s) const;
    void NotifyParentOfSetting();
    // Moves the setting by steps within the limits and reports it as a press does;
    // the keys: Up and Down by one, Page Up and Page Down by a tenth, Home and End to
    // the ends.
    void StepBy(int steps);

  signals:
    void settingChanged(int id, int setting);

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void Press(QPoint p);

    QPoint m_ThumbPoint;
    int16_t m_nSetting = 0;
    int16_t m_nMin = 0;
    int16_t m_nMax = 10;
    int m_nID = 0;
    QBrush m_ThumbBrush{QColor(128, 128, 128)};
    QPixmap m_Track;  // background, frame and marks
};
