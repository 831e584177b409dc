#pragma once
// The front panel's control ids. Every button, readout and display of the panel, and
// every command it answers without a button on this layout (the remote keys, the
// transceiver toggles), has one; the numbers are the panel's long-standing ones.
enum class ControlId : int {
    None = 0,  // no control

    // Modes, filters and AGC
    ModeAM = 100,
    ModeUSB = 101,
    ModeLSB = 102,
    ModeCW = 103,
    ModeFM = 105,  // no button on this layout
    ModeRTTY = 106,
    ModeSAM = 109,
    ManualMode = 238,
    FilterGraph = 166,
    Filter1 = 401,  // Filter1 + n - 1 is filter button n (1 ... 12)
    Filter12 = 412,
    AgcFast = 40034,
    AgcMed = 40035,
    AgcSlow = 40036,
    ModeReadout = 202,
    AgcReadout = 232,

    // Tuning steps and the knobs
    Step1 = 701,  // Step1 + n - 1 is step button n (1 ... 6)
    Step2 = 702,
    Step3 = 703,
    Step4 = 704,
    Step5 = 705,
    Step6 = 706,
    QuickStepBox = 1201,
    RemoteNextStep = 233,
    TuningKnob = 132,
    AuxKnob = 146,  // hidden on this layout
    StepReadout = 231,

    // Bands
    Band160Cw = 40022,
    Band80Cw = 40023,
    Band40Cw = 40024,
    Band30 = 40025,
    Band20Cw = 40026,
    Band17Cw = 40027,
    Band10Cw = 40028,
    Band15Cw = 40029,
    Band12Cw = 40030,
    Band6Ssb = 40031,
    Band160Ssb = 40122,
    Band80Ssb = 40123,
    Band40Ssb = 40124,
    Band20Ssb = 40126,
    Band17Ssb = 40127,
    Band10Ssb = 40128,
    Band15Ssb = 40129,
    Band12Ssb = 40130,
    Band6Fm = 40131,  // captioned "2"
    Band60 = 40132,
    Band49 = 40133,
    Band41 = 40134,
    Band31 = 40135,
    Band25 = 40136,
    Band22 = 40137,
    Band19 = 40138,
    Band16 = 40139,
    Band13 = 40140,
    Band11 = 40141,
    BandMediumWave = 40142,
    BandGeneral = 40144,
    BandBottom = 40145,
    StoreScratchPad = 124,
    RecallScratchPad = 123,

    // Offsets, VFOs and split
    Rit = 164,
    Xit = 165,  // no button on this layout
    Pbt = 169,
    Sql = 168,
    Bfo = 118,
    AuxOn = 148,
    AuxOff = 149,
    AuxClear = 147,  // also a right click on any two-state button
    VfoAEqualsB = 225,
    SwapVfos = 229,
    KnobLock = 107,
    Split = 122,
    RemoteSplitReverse = 236,
    RemoteSwap = 237,
    HoldButtonDown = 1405,
    HoldButtonUp = 1406,
    RitDrag = 382,
    PbtDrag = 386,
    XitDrag = 400,  // never created on this layout
    RitReadout = 167,
    XitReadout = 170,
    VfoBDisplay = 220,
    VfoBModeReadout = 211,

    // Entry, sliders, toggles and readouts
    VfoADisplay = 200,
    DialScale = 358,
    VolumeSlider = 360,
    LineSlider = 361,
    Mute = 114,
    MemoryStore = 419,
    MemoryRecall = 420,
    MemoryGroup = 145,
    TimeStations = 424,
    MeterForward = 431,
    MeterReflected = 432,
    MeterSwr = 433,
    Attenuator = 126,
    NoiseReduction = 364,
    RfTune = 430,
    TxMonitor = 214,
    TxAudio = 40143,
    Vox = 1402,
    Spot = 1407,
    ManualTx = 230,
    RemoteNextMode = 235,
    ToOstrel = 365,
    SignalMeter = 137,
    StationReadout = 353,
    LocalClock = 205,
    UtcClock = 204,
};

// Filter button n (1 ... 12) and step button n (1 ... 6).
constexpr ControlId FilterButtonId(int n) {
    return static_cast<ControlId>(static_cast<int>(ControlId::Filter1) + n - 1);
}
constexpr ControlId StepButtonId(int n) {
    return static_cast<ControlId>(static_cast<int>(ControlId::Step1) + n - 1);
}
