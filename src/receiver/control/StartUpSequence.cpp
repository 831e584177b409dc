#include "receiver/control/StartUpSequence.h"

#include "receiver/control/PollConductor.h"
#include "receiver/control/SweepConductor.h"

namespace radio {

StartUpSequence::StartUpSequence(ReceiverState& state, radiolink::RadioCommander& commander,
                                 radiolink::SerialLink& link, PollConductor& poll,
                                 SweepConductor& sweep)
    : m_State(state), m_Commander(commander), m_Link(link), m_Poll(poll), m_Sweep(sweep) {}

void StartUpSequence::SetLevelHooks(std::function<void()> afterLine,
                                    std::function<void()> afterVolume) {
    m_AfterLine = std::move(afterLine);
    m_AfterVolume = std::move(afterVolume);
}

void StartUpSequence::InitializeRadio() {
    m_Poll.Pause();
    if (m_Before) {
        m_Before();
    }
    m_Sweep.BeginReinitialize();
    // A port that did not open has been reported already; there is nobody listening to
    // be initialised.
    if (!m_State.g_dead && m_Link.isOpen()) {
        emit notice({Notice::Kind::Initializing, QStringLiteral("Initializing Radio")});
    }
    {
        // The sequence goes to the port whole: the receiver gets it back to back, at
        // the line's pace, however busy the program is while it crosses the line.
        radiolink::SerialLink::Block whole(m_Link);
        m_Commander.SendInitializationSequence(
            [this] {
                if (m_AfterLine)
                    m_AfterLine();
            },
            [this] {
                if (m_AfterVolume)
                    m_AfterVolume();
            });
    }
    // From here the receiver answers: the operator's meter polls it (when signal
    // polling is on), and a sweep that goes on gets its readings again.
    m_Poll.Hold(PollOwner::SMeter);
    m_Poll.Resume();
    m_State.m_bRadioMode = 1;
    m_Sweep.AfterReinitialize();
}

void StartUpSequence::WakeUpRadio() {
    m_Link.FlushTransmit();
    if (m_Link.isOpen())
        emit notice(
            {Notice::Kind::CheckingConnection, QStringLiteral("Checking Radio Connection")});
    InitializeRadio();
}

}  // namespace radio
