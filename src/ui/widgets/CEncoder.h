#pragma once
// The on-screen tuning knob. Its square is divided into six zones: the upper half
// tunes up, the lower half down, and the farther right the larger the step:
//
//   zone 3 small up | zone 2 medium up | zone 1 large up
//   zone 4 small dn | zone 5 medium dn | zone 6 large dn
//
// Pressing the left button in a zone asks for one step at once, the next after
// 150 ms and then one every 50 ms while the button is held, pausing while the
// captured pointer is outside the knob. The cursor over each zone is an arrow of the
// zone's direction and size. The owner tunes and calls MoveEncoder, which turns the
// indicator dot one notch. In the left-right scheme the left button tunes down
// (a small step, then medium ones) and the right button up.
//
// Signals (emitted directly):
//   turned(id, zone)        message 350: one step in the zone's direction and size
//                           (1 ... 6);
//   rightClicked(id, code)  message 365 with code 3: a right click in the normal
//                           scheme (the front panel shows its step dialog).
// Setters: SetEncoderState (1 works, 0 locked), SetLeftRightKnob (the "Left-Right
// Tuning Knob" setting), SetSecondHand (the second hand cursor of that scheme),
// SetShowDot, SetRepeatDelays.
#include <QColor>
#include <QCursor>
#include <QPixmap>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>

class CEncoder : public QWidget {
    Q_OBJECT
  public:
    explicit CEncoder(QWidget* parent = nullptr);

    static constexpr int kTurnMessage = 350;
    static constexpr int kRightClickMessage = 365;

    // Places the knob at rect and shows it; notches per turn set the dot's step
    // (360 / notches degrees); face is the colour around the knob.
    bool Create(QRect rect, QWidget* parent, int id, int notches, const QColor& face);

    // 3 turns the dot one notch back (a step up), 4 one notch on (a step down).
    void MoveEncoder(int direction);
    void SetEncoderState(int state);
    int GetEncoderState() const { return m_nState; }
    void SetLeftRightKnob(bool on);
    bool LeftRightKnob() const { return m_bLeftRight; }
    void SetSecondHand(bool on);
    void SetShowDot(bool on);
    void SetRepeatDelays(int firstMs, int repeatMs);

    int Angle() const { return m_nAngle; }

    // What the knob sets, for a screen reader (its own angle means nothing to the
    // listener): the owner tells it where to read the value and how to say it.
    struct Reading {
        double value = 0.0, minimum = 0.0, maximum = 0.0;
        QString text;
    };
    void SetReadingSource(std::function<Reading()> source) { m_ReadingSource = std::move(source); }
    // The owner's reading, or the angle 0 ... 359 when it gave none.
    Reading CurrentReading() const;
    int NotchAngle() const { return m_nNotchAngle; }
    int ControlId() const { return m_nID; }
    bool IsRepeating() const { return m_FirstTimer.isActive() || m_RepeatTimer.isActive(); }

    // The dot's rectangle for an angle in degrees (0 at the top, growing angles
    // counter-clockwise). The first argument is not used.
    QRect LocateIndicator(int, double angle) const;
    // One step in a zone's direction and size, as a press there asks for (nothing
    // while locked). The keys: Up and Down a small step, Page Up and Page Down a
    // medium one, Ctrl with Up or Down a large one.
    void Step(int zone);
    // Zone 1 ... 6 of a point, 0 off the knob.
    int PointToQuadrant(QPoint p) const;
    // The cursor shown over a zone (1 ... 6).
    static QCursor ZoneCursor(int zone);
    // The hand of the left-right scheme ("IDC_HAND", or "IDC_HAND2" as second hand).
    static QCursor HandCursor(bool second);

  signals:
    void turned(int id, int zone);
    void rightClicked(int id, int code);

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void Press(Qt::MouseButton button, QPoint pos);
    void StartRepeat(int firstZone, int repeatZone);
    void OnTimer();
    void DrawFace();
    void UpdateCursor();

    QColor m_FaceColor{192, 192, 192};
    QPixmap m_Face;
    int m_nState = 1;
    int m_nID = 0;
    int m_bShowDot = 1;
    int m_nMouseState = 0;  // 1 inside, 2 outside
    int m_nZone = 0;
    std::function<Reading()> m_ReadingSource;
    int m_nAngle = 0;
    int m_nFirstDelay = 150;
    int m_nRepeatDelay = 50;
    int m_nNotchAngle = 45;
    // The zone the repeats use. One knob holds the mouse at a time, so each knob
    // keeping its own copy behaves like one shared value.
    int m_nQuad = 0;
    bool m_bLeftRight = false;
    bool m_bSecondHand = false;
    QTimer m_FirstTimer;   // timer 800
    QTimer m_RepeatTimer;  // timer 801
};
