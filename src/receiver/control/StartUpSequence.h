#pragma once
// The receiver's start-up and re-initialisation: the whole current state sent again
// (after a power-up banner, a silence, a returned line or a new port), with the poll
// paused meanwhile and a running sweep held.
#include <QObject>
#include <functional>

#include "receiver/control/Notice.h"
#include "receiver/model/ReceiverState.h"
#include "receiver/port/SerialLink.h"
#include "receiver/protocol/RadioCommander.h"

namespace radio {

class PollConductor;
class SweepConductor;

class StartUpSequence : public QObject {
    Q_OBJECT
  public:
    StartUpSequence(ReceiverState& state, radiolink::RadioCommander& commander,
                    radiolink::SerialLink& link, PollConductor& poll, SweepConductor& sweep);

    // Called once the line level and once the volume have gone out, so a view can show
    // them.
    void SetLevelHooks(std::function<void()> afterLine, std::function<void()> afterVolume);
    // Called first in every initialisation.
    void SetBeforeReinitialize(std::function<void()> hook) { m_Before = std::move(hook); }

    // The initialisation sequence; a receiver that had gone silent is not announced.
    void InitializeRadio();
    // Drops what waits to be sent, says so, and initialises.
    void WakeUpRadio();

  signals:
    void notice(const radio::Notice& notice);

  private:
    ReceiverState& m_State;
    radiolink::RadioCommander& m_Commander;
    radiolink::SerialLink& m_Link;
    PollConductor& m_Poll;
    SweepConductor& m_Sweep;
    std::function<void()> m_AfterLine, m_AfterVolume, m_Before;
};

}  // namespace radio
