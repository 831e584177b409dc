#include "receiver/model/MeasuringGuard.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A sweep or survey measures at 9.5 MHz, filter 3, fast AGC; the operator was on
// 7.1 MHz, filter 8, slow AGC, and the panel still shows that.
TEST(MeasuringGuard, WhatTakesTheReceiverBackAndWhatTheOriginKeeps) {
    ReceiverState s;
    s.radio_freq = 9.5;
    s.m_FilterNumber = 3;
    s.AgcMode = '3';
    s.Mode = '0';
    s.OppMode = '1';
    const tuning::OperatorTuning before{7.1, 8, '1'};
    PanelValues shown = PanelValuesOf(s);
    shown.m_VfoAFreq = before.freq;
    shown.m_Filter = before.filter;
    shown.m_Agc = before.agc;

    struct Case {
        const char* change;
        std::function<void(PanelValues&)> make;
        bool takesBack;
    };
    const Case cases[] = {
        {"frequency", [](PanelValues& v) { v.m_VfoAFreq = 7.105; }, true},
        {"mode", [](PanelValues& v) { v.m_VfoAMode = '3'; }, true},
        {"VFO B mode", [](PanelValues& v) { v.m_VfoBMode = '2'; }, true},
        {"filter", [](PanelValues& v) { v.m_Filter = 5; }, true},
        {"AGC", [](PanelValues& v) { v.m_Agc = '2'; }, true},
        {"RIT", [](PanelValues& v) { v.m_RitOffset = 50; }, true},
        {"PBT switch", [](PanelValues& v) { v.m_PbtOn = 1; }, true},
        {"XIT switch", [](PanelValues& v) { v.m_XitOn = 1; }, true},
        // The origin's own point is not the operator's.
        {"the origin's point", [](PanelValues& v) { v.m_VfoAFreq = 9.5; }, true},
        {"volume", [](PanelValues& v) { v.m_Volume = 40; }, false},
        {"step", [](PanelValues& v) { v.m_Step = 100; }, false},
        {"squelch", [](PanelValues& v) { v.m_SqlOn = 1; }, false},
        {"VFO B", [](PanelValues& v) { v.m_VfoBFreq = 14.2; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        PanelValues v = shown;
        c.make(v);
        const PanelValues asked = v;
        EXPECT_EQ(tuning::TakesReceiverBack(v, s, before), c.takesBack);
        // Taken back: the change stands as asked. Kept: the origin's point, filter and
        // AGC, and the rest as asked.
        EXPECT_EQ(v.m_VfoAFreq, c.takesBack ? asked.m_VfoAFreq : 9.5);
        EXPECT_EQ(v.m_Filter, c.takesBack ? asked.m_Filter : 3);
        EXPECT_EQ(v.m_Agc, c.takesBack ? asked.m_Agc : '3');
        EXPECT_EQ(v.m_Volume, asked.m_Volume);
        EXPECT_EQ(v.m_Step, asked.m_Step);
    }
}

}  // namespace
