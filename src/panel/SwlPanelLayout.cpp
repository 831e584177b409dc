// Creation and layout of the front panel, its painting, readout colours, cursors,
// dragging by the free face, focus, hiding on close, the typed-digit shortcut, the
// change notification and the command map.
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "link/FilterTable.h"
#include "model/ReceiverState.h"
#include "panel/CSwlPanel.h"
#include "widgets/ArialFont.h"
#include "widgets/CBiStateButton.h"
#include "widgets/CDragit.h"
#include "widgets/CEncoder.h"
#include "widgets/CFilterButton.h"
#include "widgets/CFilterControl.h"
#include "widgets/CFreqDisplay.h"
#include "widgets/CMeter.h"
#include "widgets/CScale.h"
#include "widgets/CSlider.h"

namespace {

const QColor kPanelGrey(192, 192, 192);

using widgets::ArialFont;

// Conversion toward zero to a 16-bit integer, as the layout arithmetic expects.
int Trunc16(double v) {
    // NaN is the one value that differs from itself. It would pass through the clamp below
    // unchanged, and converting it to an integer is undefined, so it becomes 0 here.
    if (!(v == v))
        return 0;
    // The clamp has to come before the cast, because converting an out-of-range double is
    // undefined. So 40000.0 gives 32767, 190.5 gives 190 and -2.7 gives -2.
    return static_cast<int16_t>(std::trunc(std::clamp(v, -32768.0, 32767.0)));
}

// The sunken two-pixel frame drawn around black display areas; r is the inner area.
void DrawSunkenFrame(QPainter& p, const QRect& r) {
    // QRect's right() and bottom() name the last pixel inside, so adding 1 gives exclusive edges:
    // an area starting at 10 and 5 wide has right() 14 and rt 15.
    const int l = r.left(), t = r.top(), rt = r.right() + 1, b = r.bottom() + 1;
    // Both helpers take exclusive end coordinates, while a QRect built from two points includes
    // both. Hence the x2 - 1; without it each line would be a pixel too long.
    auto hline = [&p](int x1, int x2, int y, const QColor& c) {
        p.fillRect(QRect(QPoint(x1, y), QPoint(x2 - 1, y)), c);
    };
    auto vline = [&p](int x, int y1, int y2, const QColor& c) {
        p.fillRect(QRect(QPoint(x, y1), QPoint(x, y2 - 1)), c);
    };
    // outer ring, 2 pixels out
    hline(l - 2, rt + 2, t - 2, QColor(128, 128, 128));
    vline(l - 2, t - 2, b + 2, QColor(128, 128, 128));
    // The light sides are painted after the dark ones and overwrite the two shared corners, so the
    // bottom left and top right pixels of the ring end up white.
    hline(l - 2, rt + 2, b + 1, Qt::white);
    vline(rt + 1, t - 2, b + 2, Qt::white);
    // inner ring, 1 pixel out
    hline(l - 1, rt + 1, t - 1, QColor(63, 63, 63));
    vline(l - 1, t - 1, b + 1, QColor(63, 63, 63));
    // Row b and column rt are the first pixels outside the inner area, so this ring covers nothing
    // of the display itself.
    hline(l - 1, rt + 1, b, kPanelGrey);
    vline(rt, t - 1, b + 1, kPanelGrey);
}

// One row of a button table. The id is both the key under which the button is registered and the
// command it sends, so it must be unique across the tables and needs an entry in the command map
// to have an effect.
struct ButtonDef {
    int id;
    const char* caption;
    // Design units, not pixels: crecta shifts and scales them. x2 and y2 are exclusive, so 195 to
    // 235 is 40 units wide.
    int x1, y1, x2, y2;
};

// The two-state buttons created by OnCreate, down to "ManMD".
const ButtonDef kFirstButtons[] = {
    {100, "AM", 195, 110, 235, 127},        {102, "LSB", 195, 130, 235, 147},
    {101, "USB", 195, 150, 235, 167},       {103, "CW", 195, 170, 235, 187},
    {106, "RTTY", 195, 190, 235, 207},      {109, "SAM", 195, 210, 235, 227},
    {124, "Store SP", 195, 230, 270, 247},  {107, "LOCK", 271, 230, 329, 247},
    {123, "Recall SP", 330, 230, 405, 247}, {169, "PBT", 365, 110, 405, 127},
    {164, "RIT", 365, 130, 405, 147},       {229, "A / B", 365, 150, 405, 167},
    {225, "A = B", 365, 170, 405, 187},     {238, "ManMD", 365, 190, 405, 207},
};

// The rest, created by create_cont.
const ButtonDef kMoreButtons[] = {
    {114, "Mute", 365, 210, 405, 227},
    {40034, "Fast", 411, 170, 449, 187},
    {40035, "Med", 450, 170, 488, 187},
    {40036, "Slow", 489, 170, 527, 187},
    {419, "Store", 65, 230, 121, 247},
    {420, "Recall", 127, 230, 181, 247},
    {40022, "160", 605, 24, 635, 41},
    {40023, "80", 605, 43, 635, 60},
    {40024, "40", 605, 62, 635, 79},
    {40025, "30", 605, 81, 635, 98},
    {40026, "20", 605, 100, 635, 117},
    {40027, "17", 605, 119, 635, 136},
    {40029, "15", 605, 138, 635, 155},
    {40030, "12", 605, 157, 635, 174},
    {40028, "10", 605, 176, 635, 193},
    {40142, "M W", 605, 195, 635, 212},
    {40145, "Band Bottom", 605, 214, 668, 231},
    {40122, "160", 638, 24, 668, 41},
    {40123, "80", 638, 43, 668, 60},
    {40124, "40", 638, 62, 668, 79},
    {40126, "20", 638, 81, 668, 98},
    {40127, "17", 638, 100, 668, 117},
    {40129, "15", 638, 119, 668, 136},
    {40130, "12", 638, 138, 668, 155},
    {40128, "10", 638, 157, 668, 174},
    {40031, "6", 638, 176, 668, 193},
    {40131, "2", 638, 195, 668, 212},
    {40132, "60", 671, 24, 701, 41},
    {40133, "49", 671, 43, 701, 60},
    {40134, "41", 671, 62, 701, 79},
    {40135, "31", 671, 81, 701, 98},
    {40136, "25", 671, 100, 701, 117},
    {40137, "22", 671, 119, 701, 136},
    {40138, "19", 671, 138, 701, 155},
    {40139, "16", 671, 157, 701, 174},
    {40140, "13", 671, 176, 701, 193},
    {40141, "11", 671, 195, 701, 212},
    {40144, "GEN", 671, 214, 701, 231},
};

// Kept apart from the other tables because create_cont also stores these buttons by index in
// m_StepButtons. The order of the rows is therefore the order of that array.
const ButtonDef kStepButtons[] = {
    {701, " ", 411, 190, 449, 207}, {702, " ", 450, 190, 488, 207}, {703, " ", 489, 190, 527, 207},
    {704, " ", 411, 210, 449, 227}, {705, " ", 450, 210, 488, 227}, {706, " ", 489, 210, 527, 227},
};

}  // namespace

CSwlPanel::Options::Options()
    : m_FreqFont(ArialFont(48)),
      m_MiniFont(ArialFont(25)),
      m_TimeFont(ArialFont(17, QFont::Normal)),
      m_SmallFont(ArialFont(14, QFont::Normal)),
      m_TinyFont(ArialFont(14)),
      m_MicroFont(ArialFont(12, QFont::Bold)) {}

// OnCreate runs in the body, after the initialisers, because it takes scale and fonts from
// m_Options and writes to m_State.
CSwlPanel::CSwlPanel(ReceiverState& state, HamBandTable& hamBands, const Options& options,
                     QWidget* parent)
    : QWidget(parent),
      m_Options(options),
      m_State(state),
      m_HamBands(hamBands),
      m_StepDialog(this) {
    setWindowTitle(QStringLiteral("Radio Window"));
    setFont(m_Options.m_SmallFont);
    // A click can give the panel the keyboard, but the Tab key does not stop on it.
    setFocusPolicy(Qt::ClickFocus);
    OnCreate();
}

CSwlPanel::~CSwlPanel() = default;

// Maps a design rectangle to pixels. Only x is shifted, by lx; y is just scaled. Each edge is
// truncated on its own, so two boxes that share an edge in the design still share it at any scale.
// With scy 1.5 the rows 110 to 127 become 165 to 190, a height of 25.
QRect CSwlPanel::crecta(int x1, int y1, int x2, int y2) const {
    const double sx = m_Options.scx, sy = m_Options.scy;
    const int left = Trunc16(sx * (x1 - lx)), top = Trunc16(sy * y1);
    const int right = Trunc16(sx * (x2 - lx)), bottom = Trunc16(sy * y2);
    // Right and bottom are exclusive edges, as in the design table.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// At scale 1 this is 659 by 250. The height is the difference of two truncated values, which can
// be one pixel more than truncating 250 * sy: with sy 1.009 it is 353 - 100 = 253, not 252.
QSize CSwlPanel::DesignClientSize() const {
    const double sx = m_Options.scx, sy = m_Options.scy;
    return QSize(Trunc16(659 * sx), Trunc16(350 * sy) - Trunc16(100 * sy));
}

// Sets the starting state, then builds the widgets. The order matters: the frequency is set before
// the displays read it, and the two displays and the dial scale must exist before create_cont
// connects their signals.
void CSwlPanel::OnCreate() {
    m_VfoAFreq = 15.0;
    m_AuxFunction = QStringLiteral("BFO");
    m_RitOffset = m_XitOffset = m_PbtOffset = 0;
    m_SqlLevel = 0;
    m_RitOn = m_XitOn = m_PbtOn = m_SqlOn = 0;
    m_Mute = m_Attenuator = m_TxMonitor = m_RfTune = m_NoiseReduction = m_Vox = m_Spot = 0;
    // This writes to the receiver state rather than to a panel field, so a preference already held
    // there is replaced.
    m_State.m_MeterPreference = 3;
    resize(DesignClientSize());

    m_MainDisplay = new CFreqDisplay(this);
    m_MainDisplay->Create(crecta(200, 32, 408, 70), this, 200, m_VfoAFreq);
    m_MainDisplay->setAccessibleName(QStringLiteral("VFO A frequency"));
    m_MainDisplay->SetFont(&m_Options.m_FreqFont);
    m_MainDisplay->SetColor(QColor(255, 255, 0));
    // The id is a lookup key and a command at once: when an entry is finished, the display's
    // signal sends command 200, which runs DirectFrequency. The second display does the same with
    // 220 and DirectFrequency2.
    m_Children[200] = m_MainDisplay;

    m_VfoBDisplay = new CFreqDisplay(this);
    m_VfoBDisplay->Create(crecta(200, 7, 316, 30), this, 220, m_VfoBFreq);
    m_VfoBDisplay->setAccessibleName(QStringLiteral("VFO B frequency"));
    m_VfoBDisplay->SetFont(&m_Options.m_MiniFont);
    m_VfoBDisplay->SetColor(QColor(0, 192, 0));
    m_Children[220] = m_VfoBDisplay;

    m_DialScale = new CScale(this);
    m_DialScale->Create(crecta(100, 80, 500, 105), this, 358, 200.0f);
    m_DialScale->SetFont(m_Options.m_TinyFont);
    // Starts the scale on the same 15.0 that the main display was created with, so the two agree
    // from the beginning.
    m_DialScale->SetIndicator(m_VfoAFreq);
    m_Children[358] = m_DialScale;

    for (const ButtonDef& b : kFirstButtons)
        AddButton(b.id, b.caption, b.x1, b.y1, b.x2, b.y2);
    create_cont();
    // Must follow create_cont, because cursors are set only on children already registered in
    // m_Children.
    SetHandCursors();

    // The command map: every id the panel answers.
    m_Commands = {
        {100, &CSwlPanel::SetModeAM},
        {101, &CSwlPanel::SetModeUSB},
        {102, &CSwlPanel::SetModeLSB},
        {103, &CSwlPanel::SetModeCW},
        {105, &CSwlPanel::SetModeFM},
        {106, &CSwlPanel::SetModeRTTY},
        {109, &CSwlPanel::SetModeSAM},
        {401, &CSwlPanel::SetFilter1},
        {402, &CSwlPanel::SetFilter2},
        {403, &CSwlPanel::SetFilter3},
        {404, &CSwlPanel::SetFilter4},
        {405, &CSwlPanel::SetFilter5},
        {406, &CSwlPanel::SetFilter6},
        {407, &CSwlPanel::SetFilter7},
        {408, &CSwlPanel::SetFilter8},
        {409, &CSwlPanel::SetFilter9},
        {410, &CSwlPanel::SetFilter10},
        {411, &CSwlPanel::SetFilter11},
        {412, &CSwlPanel::SetFilter12},
        {40034, &CSwlPanel::OnAgcFastSelect},
        {40035, &CSwlPanel::OnAgcMedSelect},
        {40036, &CSwlPanel::OnAgcSlowSelect},
        {238, &CSwlPanel::ToggleManualMode},
        {701, &CSwlPanel::Step1H},
        {702, &CSwlPanel::Step10H},
        {703, &CSwlPanel::Step100H},
        {704, &CSwlPanel::Step1K},
        {705, &CSwlPanel::Step5K},
        {706, &CSwlPanel::Step10K},
        {1201, &CSwlPanel::ShowQuickStepBox},
        {40022, &CSwlPanel::OnSelect160Meters},
        {40023, &CSwlPanel::OnSelect80Meters},
        {40024, &CSwlPanel::OnSelect40Meters},
        {40025, &CSwlPanel::OnSelect30Meters},
        {40026, &CSwlPanel::OnSelect20Meters},
        {40027, &CSwlPanel::OnSelect17Meters},
        {40029, &CSwlPanel::OnSelect15Meters},
        {40030, &CSwlPanel::OnSelect12Meters},
        {40028, &CSwlPanel::OnSelect10Meters},
        {40142, &CSwlPanel::OnSelectAMBrdCst},
        {40122, &CSwlPanel::OnSelect160Meters_ssb},
        {40123, &CSwlPanel::OnSelect80Meters_ssb},
        {40124, &CSwlPanel::OnSelect40Meters_ssb},
        {40126, &CSwlPanel::OnSelect20Meters_ssb},
        {40127, &CSwlPanel::OnSelect17Meters_ssb},
        {40129, &CSwlPanel::OnSelect15Meters_ssb},
        {40130, &CSwlPanel::OnSelect12Meters_ssb},
        {40128, &CSwlPanel::OnSelect10Meters_ssb},
        {40031, &CSwlPanel::OnSelect6Meters_ssb},
        {40131, &CSwlPanel::OnSelect6Meters_fm},
        {40132, &CSwlPanel::OnSelect60Meters},
        {40133, &CSwlPanel::OnSelect49Meters},
        {40134, &CSwlPanel::OnSelect41Meters},
        {40135, &CSwlPanel::OnSelect31Meters},
        {40136, &CSwlPanel::OnSelect25Meters},
        {40137, &CSwlPanel::OnSelect22Meters},
        {40138, &CSwlPanel::OnSelect19Meters},
        {40139, &CSwlPanel::OnSelect16Meters},
        {40140, &CSwlPanel::OnSelect13Meters},
        {40141, &CSwlPanel::OnSelect11Meters},
        {40144, &CSwlPanel::OnSelectGEN},
        {40145, &CSwlPanel::BandBottom},
        {124, &CSwlPanel::OnSelectSaveSP},
        {123, &CSwlPanel::OnSelectRclSP},
        {164, &CSwlPanel::SelectRit},
        {165, &CSwlPanel::SelectXit},
        {169, &CSwlPanel::SelectPbt},
        {168, &CSwlPanel::SelectSql},
        {118, &CSwlPanel::SelectBfo},
        {148, &CSwlPanel::SelectAuxOn},
        {149, &CSwlPanel::SelectAuxOff},
        {147, &CSwlPanel::SelectAuxClr},
        {225, &CSwlPanel::VfoAEQB},
        {229, &CSwlPanel::VfoSWAPAB},
        {107, &CSwlPanel::ToggleEncoderLock},
        {122, &CSwlPanel::OnToggleSplit},
        {200, &CSwlPanel::DirectFrequency},
        {220, &CSwlPanel::DirectFrequency2},
        {114, &CSwlPanel::MuteRequest},
        {419, &CSwlPanel::AddStation},
        {420, &CSwlPanel::OnMemRecall},
        {424, &CSwlPanel::TuneToWWV},
        {431, &CSwlPanel::SetMeter_FWD},
        {432, &CSwlPanel::SetMeter_REF},
        {433, &CSwlPanel::SetMeter_SWR},
        {126, &CSwlPanel::OnAttnToggle},
        {364, &CSwlPanel::ToggleNoiseReduction},
        {430, &CSwlPanel::RFTuneRadio},
        {214, &CSwlPanel::ToggleTxMonitor},
        {40143, &CSwlPanel::ToggleACC},
        {1402, &CSwlPanel::ToggleVoxMode},
        {1407, &CSwlPanel::ToggleSpotMode},
        {230, &CSwlPanel::ToggleManualTx},
        {1405, &CSwlPanel::OnPHButtonDown},
        {1406, &CSwlPanel::OnPHButtonUp},
        {233, &CSwlPanel::OnRemoteNextStep},
        {234, &CSwlPanel::OnRemoteNextTune},
        {235, &CSwlPanel::OnRemoteNextMode},
        {236, &CSwlPanel::OnRemoteSplitReverse},
        {237, &CSwlPanel::OnRemoteSwapAB},
        {365, &CSwlPanel::ToOstrelTransfer},
    };
}

// Builds what OnCreate leaves over, from the filter buttons to the meter, and connects the
// signals. It must run once only, since it creates new widgets without looking for existing ones.
void CSwlPanel::create_cont() {
    // Filter buttons, numbered row by row.
    static const int kColumns[3][2] = {{65, 103}, {104, 142}, {143, 181}};
    QStringList filterNames;  // rows 1 ... 34 of the filter table
    // Starts at 1, so row 0 gets no name in the list and the name of filter n sits at index n - 1.
    for (int n = 1; n < radiolink::kFilterRows; ++n)
        filterNames << QString::fromStdString(FilterName(n));
    // Three numbers are derived from i: the grid cell, the command id and the 1-based position.
    // For i = 7 these are row 2 and column 1, id 408 and position 8, and the button's top edge is
    // at 150 + 40 = 190.
    for (int i = 0; i < 12; ++i) {
        const int row = i / 3, col = i % 3;
        const int id = 401 + i;
        auto* button = new CFilterButton(this);
        button->setGeometry(
            crecta(kColumns[col][0], 150 + 20 * row, kColumns[col][1], 167 + 20 * row));
        button->setFont(m_Options.m_SmallFont);
        button->SetFilterNames(filterNames);
        // Position and filter number start out equal. They can part when a button is programmed
        // again, which is why SelectFilterButton reads the assigned filter instead of using the
        // position.
        button->ProgramFilterButton(i + 1);
        // The id is captured by value, as the loop variable is gone by the time of a click.
        // Passing the panel as context ends the connection when the panel is destroyed.
        connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
        m_FilterButtons[i] = button;
        m_Children[id] = button;
    }

    m_FilterGraph = new CFilterControl(this);
    m_FilterGraph->Create(crecta(65, 110, 181, 149), this, 166);
    // One less than the number of rows, which matches the length of the name list above, as row 0
    // is left out of both.
    m_FilterGraph->SetFilterCount(radiolink::kFilterRows - 1);
    connect(m_FilterGraph, &CFilterControl::slid, this, [this](int id) { OnSlideToFrequency(id); });
    // A request from the graphic carries a filter number, not a button position, so it goes to
    // SetFilterX, which also works for a filter that no button holds.
    connect(m_FilterGraph, &CFilterControl::filterRequested, this,
            [this](int n) { SetFilterX(n); });
    m_Children[166] = m_FilterGraph;

    for (const ButtonDef& b : kMoreButtons)
        AddButton(b.id, b.caption, b.x1, b.y1, b.x2, b.y2);
    for (int i = 0; i < 6; ++i) {
        const ButtonDef& b = kStepButtons[i];
        m_StepButtons[i] = AddButton(b.id, b.caption, b.x1, b.y1, b.x2, b.y2);
        // The caption is only a blank, so without this name a screen reader would have nothing to
        // tell the six buttons apart.
        m_StepButtons[i]->setAccessibleName(QStringLiteral("Tuning step %1").arg(i + 1));
    }

    // Readouts and labels.
    const QColor yellow(255, 255, 0), green(0, 255, 0), cyan(0, 255, 255);
    const QFont& small = m_Options.m_SmallFont;
    // The inset of two pixels on each side is applied after scaling, so it does not grow with the
    // panel. At scale 1 the box of 33 by 20 leaves 29 by 16 for the text.
    m_ModeReadout =
        AddReadout(202, QStringLiteral("AM"), crecta(167, 55, 200, 75).adjusted(2, 2, -2, -2),
                   small, Qt::AlignLeft | Qt::AlignVCenter, yellow, true);
    m_VfoBModeReadout =
        AddReadout(211, QStringLiteral("CW"), crecta(167, 12, 200, 35).adjusted(2, 2, -2, -2),
                   small, Qt::AlignLeft | Qt::AlignVCenter, green, true);
    m_StationReadout = AddReadout(353, QString(), crecta(316, 6, 395, 35), small, Qt::AlignCenter,
                                  kPanelGrey, true);
    // This lower-case text is only the starting value; SetAgcButtons replaces it with "Fast",
    // "Med", "Slow" or nothing.
    m_AgcReadout =
        AddReadout(232, QStringLiteral("fast"), crecta(395, 18, 450, 35).adjusted(2, 2, -2, -2),
                   small, Qt::AlignCenter, cyan, true);
    m_StepReadout = AddReadout(231, QString(), crecta(450, 18, 510, 35).adjusted(2, 2, -2, -2),
                               small, Qt::AlignLeft | Qt::AlignVCenter, cyan, true);
    m_RitReadout = AddReadout(167, QString(), crecta(410, 40, 450, 55), m_Options.m_MicroFont,
                              Qt::AlignLeft | Qt::AlignVCenter, green, true);
    m_XitReadout = AddReadout(170, QString(), crecta(507, 6, 552, 22), m_Options.m_MicroFont,
                              Qt::AlignLeft | Qt::AlignVCenter, QColor(0, 220, 0), true);
    m_LocalClock = AddReadout(205, QStringLiteral("LOC 00:00:00"), crecta(450, 40, 552, 57),
                              m_Options.m_TimeFont, Qt::AlignCenter, green, true);
    m_UtcClock = AddReadout(204, QStringLiteral("UTC 00:00:00"), crecta(450, 57, 552, 74),
                            m_Options.m_TimeFont, Qt::AlignCenter, cyan, true);
    // An id of -1 keeps a label out of m_Children. These captions never change, so nothing has to
    // find them again.
    AddReadout(-1, QStringLiteral("Vol"), crecta(534, 110, 564, 123), small, Qt::AlignHCenter,
               Qt::black, false);
    AddReadout(-1, QStringLiteral("Line"), crecta(566, 110, 596, 123), small, Qt::AlignHCenter,
               Qt::black, false);
    AddReadout(-1, QStringLiteral("CW"), crecta(605, 5, 635, 22), small, Qt::AlignHCenter,
               Qt::black, false);
    AddReadout(-1, QStringLiteral("SSB"), crecta(638, 5, 668, 22), small, Qt::AlignLeft, Qt::black,
               false);
    AddReadout(-1, QStringLiteral("SWL"), crecta(671, 5, 701, 22), small, Qt::AlignLeft, Qt::black,
               false);
    // Also without an id, but the pointer is kept because SetCallsign changes the text later.
    m_CallsignLabel = AddReadout(-1, QStringLiteral(" "), crecta(45, 85, 98, 105), small,
                                 Qt::AlignHCenter, Qt::black, false);

    // Knobs: the tuning knob, and a small auxiliary one that this layout keeps hidden.
    const int cx = Trunc16(m_Options.scx * (300 - lx)), cy = Trunc16(m_Options.scy * 165);
    // The radius is scaled separately in each direction, so the knob's box is square only while
    // scx and scy are equal.
    const int rx = Trunc16(m_Options.scx * 55), ry = Trunc16(m_Options.scy * 55);
    m_TuningKnob = new CEncoder(this);
    // The corners are centre minus radius and centre plus radius less 1, because QRect includes
    // both points. The box is thus exactly 2 * rx wide, 110 pixels at scale 1.
    m_TuningKnob->Create(QRect(QPoint(cx - rx, cy - ry), QPoint(cx + rx - 1, cy + ry - 1)), this,
                         132, 18, kPanelGrey);
    m_TuningKnob->SetEncoderState(1);
    // Both knobs report to OnEncoderMove, and the id tells them apart: 132 for this one, 146 for
    // the auxiliary one.
    connect(m_TuningKnob, &CEncoder::turned, this,
            [this](int id, int zone) { OnEncoderMove(id, zone); });
    connect(m_TuningKnob, &CEncoder::rightClicked, this, [this](int id) { ShowStepBox(id); });
    m_Children[132] = m_TuningKnob;

    // The box spans 455 to 499 across and 150 to 194 down in design units. That overlaps the Med
    // and Slow buttons and the step buttons 702 and 703, so showing this knob means moving those.
    const int ax = Trunc16(m_Options.scx * (477 - lx)), ay = Trunc16(m_Options.scy * 172);
    const int arx = Trunc16(m_Options.scx * 22), ary = Trunc16(m_Options.scy * 22);
    m_AuxKnob = new CEncoder(this);
    m_AuxKnob->Create(QRect(QPoint(ax - arx, ay - ary), QPoint(ax + arx - 1, ay + ary - 1)), this,
                      146, 18, kPanelGrey);
    m_AuxKnob->SetEncoderState(1);
    // An explicit hide() is needed, because showing the panel also shows its children except those
    // hidden this way.
    m_AuxKnob->hide();
    connect(m_AuxKnob, &CEncoder::turned, this,
            [this](int id, int zone) { OnEncoderMove(id, zone); });
    m_Children[146] = m_AuxKnob;
    m_AuxKnob->setAccessibleName(QStringLiteral("Second tuning knob"));

    m_MemoryGroup = new QGroupBox(QStringLiteral("Memory"), this);
    m_MemoryGroup->setGeometry(crecta(10, 110, 82, 240));
    m_MemoryGroup->hide();
    m_Children[145] = m_MemoryGroup;
    // The button lies within the box of the Memory group but is a child of the panel, so the
    // group's visibility does not carry over and each is hidden on its own. It is not made by
    // AddButton, so Button(424) finds nothing and Light has no effect on it.
    m_TimeButton = new QPushButton(QStringLiteral("Time"), this);
    m_TimeButton->setGeometry(crecta(13, 210, 79, 227));
    m_TimeButton->hide();
    connect(m_TimeButton, &QPushButton::clicked, this, [this] { OnCommand(424); });
    m_Children[424] = m_TimeButton;

    // Sliders.
    m_VolumeSlider = new CSlider(this);
    m_VolumeSlider->Create(crecta(540, 125, 560, 240), this, 360, 0);
    m_VolumeSlider->setAccessibleName(QStringLiteral("Volume"));
    // The limits come before the position, since 63 is the top of this range.
    m_VolumeSlider->SetSliderLimits(0, 63);
    m_VolumeSlider->SetSliderPos(63);
    // Connected only after the starting position is set, so setting up the slider cannot reach
    // OnVolumeChange. The line slider below keeps the same order.
    connect(m_VolumeSlider, &CSlider::settingChanged, this, [this] { OnVolumeChange(); });
    m_Children[360] = m_VolumeSlider;
    m_LineSlider = new CSlider(this);
    m_LineSlider->Create(crecta(570, 125, 590, 240), this, 361, 0);
    m_LineSlider->setAccessibleName(QStringLiteral("Line level"));
    m_LineSlider->SetSliderLimits(0, 63);
    m_LineSlider->SetSliderPos(63);
    connect(m_LineSlider, &CSlider::settingChanged, this, [this] { OnLineChange(); });
    m_Children[361] = m_LineSlider;

    // The signal meter.
    m_SignalMeter = new CMeter(this);
    m_SignalMeter->Create(crecta(60, 10, 166, 65), this, 137, 0, 6500);
    m_SignalMeter->SetMeterLimits(0, 6500, 4);
    m_SignalMeter->SetMeterLimits(0, 150, 1);
    m_SignalMeter->SetMeterLimits(0, 150, 2);
    m_SignalMeter->SetMeterLimits(0, 50, 3);
    m_SignalMeter->SetIndicator(0, 4);
    m_SignalMeter->show();
    m_Children[137] = m_SignalMeter;

    // The dial scale's notifications.
    connect(m_DialScale, &CScale::clicked, this, [this](int id) { OnClickToFrequency(id); });
    // Queued, so the handler runs from the event loop once the scale has finished the event that
    // emitted the signal. A direct call would run the retuning inside the scale's own mouse
    // handling.
    connect(
        m_DialScale, &CScale::slid, this, [this](int id) { OnSlideToFrequency(id); },
        Qt::QueuedConnection);
    connect(m_MainDisplay, &CFreqDisplay::entered, this, [this] { OnCommand(200); });
    connect(m_VfoBDisplay, &CFreqDisplay::entered, this, [this] { OnCommand(220); });

    UpdatePbtDisplayPanel();
}

// Creates a two-state button and registers it twice: in m_Buttons, so that Light can set its lamp,
// and in m_Children for lookup as a plain widget. A second button with the same id would replace
// the first in both maps while the first stayed on the panel.
CBiStateButton* CSwlPanel::AddButton(int id, const char* caption, int x1, int y1, int x2, int y2) {
    auto* button = new CBiStateButton(QString::fromLatin1(caption), this);
    button->setGeometry(crecta(x1, y1, x2, y2));
    button->setFont(m_Options.m_SmallFont);
    connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
    // A right-click ignores the button's own id: on each button made here it sends 147, which runs
    // SelectAuxClr.
    connect(button, &CBiStateButton::rightClicked, this, [this] { OnCommand(147); });
    m_Buttons[id] = button;
    m_Children[id] = button;
    return button;
}

// Makes a text label in the given colours. The rectangle is already in pixels, so callers pass it
// through crecta first. The panel is the label's parent and deletes it; the returned pointer is
// for later text changes.
QLabel* CSwlPanel::AddReadout(int id, const QString& text, QRect rect, const QFont& font,
                              Qt::Alignment align, const QColor& color, bool blackBackground) {
    auto* label = new QLabel(text, this);
    label->setGeometry(rect);
    label->setFont(font);
    label->setAlignment(align);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Window, blackBackground ? QColor(Qt::black) : kPanelGrey);
    label->setPalette(pal);
    // Labels without a black background are not filled, so the grey painted by paintEvent shows
    // through them.
    label->setAutoFillBackground(blackBackground);
    // Labels are part of the face: a press on them drags the panel like the background.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A negative id means the label is not registered, and neither Child nor ReadoutText can find
    // it.
    if (id >= 0)
        m_Children[id] = label;
    return label;
}

void CSwlPanel::SetReadout(QLabel* label, const QString& text) {
    if (label)
        label->setText(text);
}

// An id without a two-state button is skipped, so callers need not know which buttons this panel
// has.
void CSwlPanel::Light(int id, bool on) {
    if (CBiStateButton* b = Button(id))
        b->SetSelected(on ? 1 : 0);
}

// Uses find rather than the index operator, which would add an empty entry for each unknown id and
// is not allowed in a const method.
QWidget* CSwlPanel::Child(int id) const {
    auto it = m_Children.find(id);
    return it == m_Children.end() ? nullptr : it->second;
}

// Knows only buttons made by AddButton. The filter buttons 401 to 412 are in m_Children alone, so
// for them this returns null.
CBiStateButton* CSwlPanel::Button(int id) const {
    auto it = m_Buttons.find(id);
    return it == m_Buttons.end() ? nullptr : it->second;
}

QString CSwlPanel::ReadoutText(int id) const {
    // qobject_cast gives null both for a null pointer and for a widget of another type, so an
    // unknown id and a child that is not a label both end in the empty string.
    if (auto* label = qobject_cast<QLabel*>(Child(id)))
        return label->text();
    return QString();
}

// The list may name ids that are not on the panel yet; those are skipped. For example, 382 and 386
// exist only after ToOstrel, which therefore calls this again.
void CSwlPanel::SetHandCursors() {
    const QCursor hand = CEncoder::HandCursor(m_Options.g_QUOR);  // "IDC_HAND" or "IDC_HAND2"
    for (int id : {166, 358, 359, 360, 361, 362, 382, 386, 387, 400, 725})
        if (QWidget* w = Child(id))
            w->setCursor(hand);
}

// Adds the PBT and RIT strips above the AGC buttons, and the transfer button on request. Each part
// is built only if it is missing, so repeated calls add nothing twice, and a later call with true
// can still add the button after a first call with false.
void CSwlPanel::ToOstrel(bool withTransferButton) {
    if (!m_PbtDrag) {
        m_PbtDrag = new CDragit(this);
        m_PbtDrag->Create(crecta(411, 110, 527, 139), this, 386, 200.0f);
        m_PbtDrag->setAccessibleName(QStringLiteral("PBT, passband tuning"));
        m_PbtDrag->SetLimits(-2000, 2000);
        m_PbtDrag->SetZoom(m_Options.g_pbt_scale);
        m_PbtDrag->SetIndicator(0.0);
        // A child created while its parent is already visible stays hidden until it is shown, so
        // each late addition here calls show() itself.
        m_PbtDrag->show();
        connect(m_PbtDrag, &CDragit::clicked, this, [this](int id) { OnClickToFrequency(id); });
        connect(
            m_PbtDrag, &CDragit::slid, this, [this](int id) { OnSlideToFrequency(id); },
            Qt::QueuedConnection);
        m_Children[386] = m_PbtDrag;
    }
    if (!m_RitDrag) {
        m_RitDrag = new CDragit(this);
        m_RitDrag->Create(crecta(411, 140, 527, 169), this, 382, 200.0f);
        m_RitDrag->setAccessibleName(QStringLiteral("RIT, receiver offset"));
        m_RitDrag->SetLimits(-9999, 9999);
        m_RitDrag->SetZoom(m_Options.g_rit_scale);
        // The offset can have changed before the strip is created, so the strip starts from the
        // current value.
        m_RitDrag->SetIndicator(m_RitOffset);
        m_RitDrag->show();
        connect(m_RitDrag, &CDragit::clicked, this, [this](int id) { OnClickToFrequency(id); });
        connect(
            m_RitDrag, &CDragit::slid, this, [this](int id) { OnSlideToFrequency(id); },
            Qt::QueuedConnection);
        m_Children[382] = m_RitDrag;
    }
    if (withTransferButton && !m_OstrelButton) {
        // A two-state button like the others, only in the small bold face.
        m_OstrelButton = AddButton(365, "To OSTREL", 411, 230, 527, 247);
        m_OstrelButton->setFont(m_Options.m_MicroFont);
        m_OstrelButton->show();
    }
    SetHandCursors();
}

// The clock's other place, 60 to 166 across and 25 to 42 down, lies inside the meter's box, so the
// clock may move there only while the meter is hidden. Both positions are set outright, so calling
// this twice with the same value changes nothing.
void CSwlPanel::SetSMeterActive(bool active) {
    if (!m_SignalMeter)
        return;
    m_SignalMeter->setVisible(active);
    // Without the meter the local clock takes its place.
    if (m_LocalClock)
        m_LocalClock->setGeometry(active ? crecta(450, 40, 552, 57) : crecta(60, 25, 166, 42));
}

void CSwlPanel::SetBandDefinitions(std::vector<ScaleBand> bands) {
    if (m_DialScale)
        m_DialScale->SetBands(std::move(bands));
}

void CSwlPanel::SetCallsign(const QString& text) {
    SetReadout(m_CallsignLabel, text);
}

// The gated form of the notification: while m_NotifyEnabled is off, settings can be changed
// without telling anyone. NotifyChanged below ignores that flag.
void CSwlPanel::ChangeNotifyParent() {
    if (m_NotifyEnabled)
        NotifyChanged();
}

void CSwlPanel::NotifyChanged() {
    // Listeners of the signal come first, apart from queued ones, and the host is called after
    // them. The host is optional.
    emit changed();
    if (m_pHost)
        m_pHost->OnSwlPanelChanged();
}

// Gives the keyboard away from the panel. A host decides for itself where it goes; without one it
// goes to the enclosing window, and if the panel is that window nothing happens.
void CSwlPanel::SetFocusToParent() {
    if (m_pHost) {
        m_pHost->SetFocusToMain();
        return;
    }
    QWidget* top = window();
    if (top && top != this)
        top->setFocus(Qt::OtherFocusReason);
}

// The single way from a widget to an action: buttons, filter buttons and both frequency displays
// arrive here with their id. The result tells the caller whether the id was known, not whether the
// action had an effect.
bool CSwlPanel::OnCommand(int id) {
    auto it = m_Commands.find(id);
    if (it == m_Commands.end())
        return false;
    (this->*(it->second))();
    return true;
}

// Paints from back to front: grey face, black display area, its frame, then the two captions.
// Child widgets are drawn on top afterwards, so the readouts need no care here.
void CSwlPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kPanelGrey);
    const QRect display = crecta(48, 5, 552, 77);
    p.fillRect(display, Qt::black);
    DrawSunkenFrame(p, display);
    p.setFont(m_Options.m_SmallFont);
    p.setPen(kPanelGrey);
    // Centred on their boxes; a caption wider than its box may run over the black
    // display area around it rather than lose its ends.
    p.drawText(crecta(395, 5, 450, 20), Qt::AlignCenter | Qt::TextDontClip, QStringLiteral("Agc"));
    p.drawText(crecta(450, 5, 500, 20), Qt::AlignCenter | Qt::TextDontClip,
               QStringLiteral("Step Tune"));
}

// Finds what a drag should move: the frame when the panel sits in an MDI sub-window, or the panel
// when it is a window of its own. Embedded in any other widget it returns null and dragging is
// off.
QWidget* CSwlPanel::DragTarget() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub;
    return isWindow() ? this : nullptr;
}

void CSwlPanel::mousePressEvent(QMouseEvent* event) {
    if (QWidget* frame = DragTarget())
        frame->raise();
    SetFocusToParent();
    if (event->button() == Qt::LeftButton && DragTarget()) {
        m_Dragging = true;
        // Global coordinates are needed because the frame moves along with the pointer, so
        // positions relative to the panel would hardly change during a drag.
        m_DragStartGlobal = event->globalPosition().toPoint();
        m_DragStartPos = DragTarget()->pos();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CSwlPanel::mouseMoveEvent(QMouseEvent* event) {
    QWidget* frame = DragTarget();
    // The button state is tested as well as the flag, so a release that never reached the panel
    // does not leave the frame stuck to the pointer.
    if (m_Dragging && frame && (event->buttons() & Qt::LeftButton)) {
        // Computed from the start of the drag each time, so no error adds up. With the frame at
        // (40, 60) and the press at (500, 300), moving to (520, 290) puts the frame at (60, 50).
        frame->move(m_DragStartPos + (event->globalPosition().toPoint() - m_DragStartGlobal));
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void CSwlPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_Dragging = false;
    QWidget::mouseReleaseEvent(event);
}

// Passes a typed character on to the main display as a key press. The character must be a full
// stop or a digit; keyPressEvent checks this.
void CSwlPanel::StartFrequencyEntry(QChar ch) {
    if (!m_MainDisplay)
        return;
    // The readout opens its own entry and takes the character as the first one.
    m_MainDisplay->setFocus(Qt::OtherFocusReason);
    // Qt numbers its digit keys consecutively, so '7' gives Key_0 + 7, which is Key_7.
    const int key = ch == QLatin1Char('.') ? int(Qt::Key_Period) : int(Qt::Key_0) + ch.digitValue();
    // Posted events must be allocated with new: the event queue takes ownership and deletes them.
    // Delivery waits for the event loop, after the focus change above.
    QCoreApplication::postEvent(m_MainDisplay,
                                new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(ch)));
}

void CSwlPanel::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // isDigit also accepts digits of other scripts, so the limit of 128 restricts this to 0 to 9.
    if (text.size() == 1 && text[0].unicode() < 128 &&
        (text[0].isDigit() || text[0] == QLatin1Char('.'))) {
        // Qt may merge auto-repeated presses into one event and give their number in count(). The
        // character is sent once for each, and at least once.
        for (int i = 0; i < std::max(1, event->count()); ++i)
            StartFrequencyEntry(text[0]);
        event->accept();
        return;
    }
    // Other keys go to the base class, which ignores them so that they travel on to the parent
    // widget.
    QWidget::keyPressEvent(event);
}

void CSwlPanel::closeEvent(QCloseEvent* event) {
    // Closing only hides the panel; the main window's view menu shows it again.
    event->ignore();
    hide();
}

// Keeps the event filter on whichever MDI sub-window holds the panel and hands the keyboard back
// on activation. Both cases still go on to QWidget::event at the end.
bool CSwlPanel::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        // The filter comes off the old sub-window first, or its close events would still arrive
        // here after the panel has moved elsewhere.
        if (m_SubWindow)
            m_SubWindow->removeEventFilter(this);
        // When ParentChange arrives the new parent is already set. If it is not a sub-window, or
        // there is none, the cast gives null and no filter is installed.
        m_SubWindow = qobject_cast<QMdiSubWindow*>(parentWidget());
        if (m_SubWindow)
            m_SubWindow->installEventFilter(this);
    } else if (event->type() == QEvent::WindowActivate) {
        // A click on a frequency readout of the inactive program opens its entry
        // before the activation arrives; that entry keeps the keyboard.
        const bool entryOpen = (m_MainDisplay && m_MainDisplay->IsEditing()) ||
                               (m_VfoBDisplay && m_VfoBDisplay->IsEditing());
        if (!entryOpen)
            SetFocusToParent();
    }
    return QWidget::event(event);
}

// Closing the MDI frame goes to the sub-window and not to the panel, so closeEvent alone would not
// catch it. Hiding the frame and returning true stops the sub-window from handling the close
// itself.
bool CSwlPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_SubWindow && event->type() == QEvent::Close) {
        event->ignore();
        m_SubWindow->hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
