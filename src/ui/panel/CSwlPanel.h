#pragma once
// The front panel: the on-screen face of the receiver, a view. It keeps what it
// shows (one PanelValues) and never writes the receiver's state: every action of the
// operator is one request (receiver::Request, origin panel) handed to the receiver,
// which carries it out and tells the panel what to show; the panel emits changed()
// (command 1213) with each request and with each change of its own controls.
//
// The panel is a shell around five control groups, each owning its widgets and
// behaviour and laid out from its own tables:
//   CModeGroup    modes, manual mode, filter buttons, passband graphic, AGC
//   CStepGroup    tuning step, step buttons, step dialog, the knobs
//   CBandGroup    band buttons, band registers, scratch pad, band bottom
//   COffsetGroup  RIT, XIT, PBT, squelch, AUX, drag controls, VFO B's mode, A = B,
//                 A / B, knob lock, split
//   CEntryGroup   the VFO A and B readouts with their typed entry, dial scale,
//                 sliders, memory buttons, mute, transceiver toggles, meter
//                 selector, signal meter, clocks, station and call-sign readouts
// What the receiver pushes is drawn by the panel's view (CPanelView), which hands it
// to the groups.
// The shell owns the face itself: geometry, painting, dragging by the free face
// (PanelFrame), focus, hiding on close, the typed-digit shortcut and the notification.
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "receiver/model/IFrontPanel.h"
#include "services/settings/HamBands.h"
#include "ui/panel/CPanelView.h"
#include "ui/panel/PanelControlIds.h"
#include "ui/widgets/CScale.h"

struct ReceiverState;
struct OperatingSettings;
class PanelFrame;
class CBiStateButton;
class CModeGroup;
class CStepGroup;
class CBandGroup;
class COffsetGroup;
class CEntryGroup;
class CPanelGroup;

class CSwlPanel : public QWidget, public CPanelView {
    Q_OBJECT
  public:
    // Everything the panel needs from outside besides the receiver state and the band
    // registers: the scale factors and fonts the main window created and a few settings
    // flags. ApplySettings fills in the ones the settings file gives later.
    struct Options {
        float scx = 1.0f;        // "RADIO WINDOW" "SCALEX"
        float scy = 1.0f;        // "RADIO WINDOW" "SCALEY"
        bool g_frscale = false;  // "VARIABLE FREQUENCY SCALE": the dial zoom follows the step
        bool g_QUOR = false;     // "QUOR": the second hand cursor over the clickable controls
        int g_rit_scale = 8;     // "RIT_SCALE", zoom of the RIT drag control
        int g_pbt_scale = 8;     // "PBT_SCALE", zoom of the PBT drag control
        QFont m_FreqFont, m_MiniFont, m_TimeFont, m_SmallFont, m_TinyFont, m_MicroFont;
        Options();
    };

    // Hands the receiver one request of the front panel's (origin panel); false when the
    // receiver did not take it.
    using SubmitFunction = std::function<bool(const receiver::Request&)>;

    // state: read for the step and mode presets, the current band and VFO B's filter;
    // hamBands: the 33 band registers the band buttons recall; submit: every action of
    // the operator's (empty: nobody listens). All must outlive the panel.
    CSwlPanel(const ReceiverState& state, HamBandTable& hamBands, const Options& options,
              SubmitFunction submit, QWidget* parent = nullptr);
    ~CSwlPanel() override;

    static constexpr int lx = 44;  // design x of the panel's left edge

    // Design units to pixels.
    QRect crecta(int x1, int y1, int x2, int y2) const;
    QSize DesignClientSize() const;  // the client size the main window gives the panel

    // ---- settings ------------------------------------------------------------------
    // Stage 2 of the start-up reading: the scale factors and the variable dial scale,
    // needed before the panel is created.
    static void ApplyWindowSettings(Options& options, const OperatingSettings& settings);
    // The rest of the settings, and everything the receiver pushes: CPanelView.

    // ---- what the main window reads ------------------------------------------------
    PanelValues Values() const { return m_Values; }

    // The named ranges of the band file, drawn on the dial scale.
    void SetBandDefinitions(std::vector<ScaleBand> bands);
    // The memory panel that "Recall" brings forward.
    void SetStationWindow(QWidget* stationPanel) { m_pStationPanel = stationPanel; }
    QWidget* StationWindow() const { return m_pStationPanel; }

    // Runs the command of a control id, as its button (or remote key) does; false when
    // the id is none of the panel's commands.
    bool OnCommand(ControlId id);

    // ---- for the groups ------------------------------------------------------------
    // The values behind the controls. A change made here directly shows at the
    // control's next refresh.
    PanelValues& EditValues() { return m_Values; }
    const ReceiverState& State() const { return m_State; }
    HamBandTable& HamBands() { return m_HamBands; }
    // One request of the operator's to the receiver, from the panel.
    bool Submit(receiver::Request request);
    Options& PanelOptions() { return m_Options; }
    const Options& PanelOptions() const { return m_Options; }
    void Register(ControlId id, QWidget* widget);
    // changed() for a change of the panel's own controls, once the receiver's first
    // fill came.
    void ChangeNotifyParent();
    // An operator's request is about to go to the receiver: true (and the change signal)
    // once the panel reports its changes, false before.
    bool BeginRequest();
    void SetFocusToParent();
    void SetHandCursors();  // hand cursor over the clickable controls (g_QUOR: the other)

    CModeGroup& Modes() { return *m_Modes; }
    CStepGroup& Steps() { return *m_Steps; }
    CBandGroup& Bands() { return *m_Bands; }
    COffsetGroup& Offsets() { return *m_Offsets; }
    CEntryGroup& Entry() { return *m_Entry; }

    // ---- widgets, for the main window and for tests -------------------------------
    QWidget* Child(ControlId id) const;  // nullptr when absent
    CBiStateButton* Button(ControlId id) const;
    QString ReadoutText(ControlId id) const;

  signals:
    void changed();  // 1213: the panel changed or asked for a change
    // The panel gives the keyboard back to the main window (nobody listening: to the
    // panel's own top window).
    void focusToMainRequested();
    void muteRequested();            // 114
    void ostrelTransferRequested();  // 556
    void timeStationsRequested();    // 3231
    // "Store": the station sheet is to be opened pre-filled with these values.
    void addStationRequested(double frequency, const QString& modeName, const QString& filterName);
    void memoryWindowRequested();  // "Recall"

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    std::vector<CPanelGroup*> Groups() const;

    Options m_Options;
    const ReceiverState& m_State;
    HamBandTable& m_HamBands;
    SubmitFunction m_Submit;
    PanelValues m_Values;

    std::unique_ptr<CModeGroup> m_Modes;
    std::unique_ptr<CStepGroup> m_Steps;
    std::unique_ptr<CBandGroup> m_Bands;
    std::unique_ptr<COffsetGroup> m_Offsets;
    std::unique_ptr<CEntryGroup> m_Entry;
    std::map<ControlId, QWidget*> m_Children;  // every control by its id
    QWidget* m_pStationPanel = nullptr;
    PanelFrame* m_Frame = nullptr;  // dragging, raising and hiding the panel's window
};
