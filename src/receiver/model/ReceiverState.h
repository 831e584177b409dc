#pragma once
// What the program believes the receiver is set to. The receiver cannot be read
// back, so this record is the truth: every tuning, mode, filter, AGC and audio value
// holds what the last command to the receiver was built from. CMainWin owns the one
// instance; command builders read it at the moment they build their bytes.
#include <cstdint>
#include <string>

struct ReceiverState {
    // Tuning (VFO A)
    double radio_freq = 12.0;  // MHz
    char Mode = '0';           // '0' AM .. '6' SAM
    int16_t m_FilterNumber = 0;
    int16_t Bfo = 2200;        // Hz
    double TuneStep = 5000.0;  // Hz
    int16_t AgcMode = 0;       // '1', '2' or '3'; 0 before any AGC command
    int16_t m_FrequencyAdjustment = 0;
    double g_6mCrystal = 36.0;   // MHz
    double g_2mCrystal = 116.0;  // MHz

    // Receiver offsets (Hz); only the value 1 counts as "on"
    int16_t m_RitActive = 0;
    int16_t m_RitFreq = 0;
    int16_t m_PbtActive = 0;
    int16_t m_PbtFreq = 0;
    int16_t m_XitActive = 0;
    int16_t m_XitFreq = 0;
    int16_t m_SqlActive = 0;
    int16_t m_SqlLevel = 0;

    // VFO B
    double Opp_radio_freq = 0.0;
    char OppMode = '\0';
    uint8_t OppFilter = 15;

    // Audio
    int16_t Volume = 15;  // 0..63
    uint8_t MuteStatus = 0;
    int16_t g_line = 0;  // 0..63
    int16_t g_line_changed = 0;

    // Step buttons and per-mode presets
    int16_t step1 = 1, step2 = 10, step3 = 100, step4 = 1000, step5 = 5000, step6 = 10000;
    int16_t amstep = 5000, ssbstep = 10, cwstep = 10, fmstep = 1000, rttystep = 10, samstep = 1;
    int16_t amfilter = 2, ssbfilter = 8, cwfilter = 12, rttyfilter = 12;  // button positions
    // Manual mode: a mode change keeps the frequency, the step and the filter. Off at
    // every start, never saved.
    int16_t g_manual_mode = 0;

    // Signal
    int32_t smeterval = 1;
    int32_t g_sunit = 0;

    // Serial link and polling
    std::string CommunicationsPort;
    int16_t idCommDev = -1;
    int16_t m_bRadioMode = 0;
    int16_t m_SMeterActive = 0;
    int16_t m_SMeterHoldOff = 1;
    int16_t g_sent_smeter = 0;
    int16_t g_dead = 0;
    int16_t meter_time = 100;  // ms
    int16_t m_bSweepActive = 0;

    // Band and companion-transceiver values
    int16_t g_current_band = 100;  // 100: no band yet
    int16_t g_meter = 1;
    int16_t m_MeterPreference = 1;
    int16_t m_PowerSetting = 0;
    int16_t KeyerSpeed = 20;
    int16_t g_TxAudio = 0;

    // Clock and exit
    int16_t g_UTC = 0;
    int16_t m_iUtcHours = 0;
    int16_t m_iUtcMinutes = 0;
    int16_t m_MuteAlways = 0;
    std::string ExitPassword;

    // The split switch (1: on): VFO B goes into a band register only while it is on.
    int16_t SplitMode = 0;
};
