#include "receiver/model/TuningPlan.h"

#include "receiver/model/TuningRules.h"

namespace receiver {
namespace {

// Records each command with the state it is built from, and keeps the state as the
// commander would: a filter command takes the filter into the state.
class Recorder {
  public:
    explicit Recorder(Plan& plan) : m_Plan(plan), s(plan.next) {}
    void Tune() { Add(PlannedCommand::Op::Tune, 0); }
    void Mode(char mode) { Add(PlannedCommand::Op::Mode, mode); }
    void Filter(int filterNumber) {
        s.m_FilterNumber = static_cast<int16_t>(filterNumber);
        Add(PlannedCommand::Op::Filter, filterNumber);
    }
    void Volume(int volume) { Add(PlannedCommand::Op::Volume, volume); }

  private:
    void Add(PlannedCommand::Op op, int arg) { m_Plan.commands.push_back({op, arg, s}); }
    Plan& m_Plan;

  public:
    ReceiverState& s;
};

void PlanMemory(const Request& r, Recorder& rec) {
    ReceiverState& s = rec.s;
    s.radio_freq = *r.vfoAFreq;
    if (r.vfoAMode) {
        s.Mode = *r.vfoAMode;
    }
    // The tuning words go out first, then the mode, then the filter with its own tuning
    // command: the order the memory list has always sent.
    rec.Tune();
    rec.Mode(s.Mode);
    if (r.filter) {
        rec.Filter(*r.filter);
    }
    if (r.step) {
        // A step below one hertz (or none at all) tunes by one hertz.
        s.TuneStep = *r.step >= 1.0 ? *r.step : 1.0;
    }
}

void PlanExchange(const Request& r, Recorder& rec) {
    ReceiverState& s = rec.s;
    s.radio_freq = *r.vfoAFreq;
    if (r.vfoAMode) {
        s.Mode = *r.vfoAMode;
    }
    if (r.filter) {
        s.m_FilterNumber = static_cast<int16_t>(*r.filter);
    }
    // The mode, the filter and then the tuning words.
    if (r.vfoAMode) {
        rec.Mode(s.Mode);
    }
    if (r.filter) {
        rec.Filter(s.m_FilterNumber);
    }
    rec.Tune();
}

void PlanTimeStations(const Request& r, const std::optional<TunedPoint>& back, Recorder& rec,
                      Plan& plan) {
    using TS = Request::TimeStations;
    ReceiverState& s = rec.s;
    switch (r.timeStations) {
        case TS::Open:
            // Time signals are heard in AM with filter 1; what the receiver was tuned to
            // is kept for the list's close.
            plan.timeStationsReturn = TunedPoint{s.radio_freq, s.Mode, s.m_FilterNumber};
            rec.Filter(1);
            s.Mode = '0';
            rec.Mode(s.Mode);
            rec.Tune();
            break;
        case TS::Tune:
            if (r.vfoAFreq) {
                s.radio_freq = *r.vfoAFreq;
                rec.Tune();
            }
            break;
        case TS::CloseKeeping:
        case TS::CloseReturning:
            if (!back) {
                break;
            }
            plan.timeStationsClosed = true;
            if (r.timeStations == TS::CloseReturning) {
                s.radio_freq = back->freq;
                s.Mode = back->mode;
                s.m_FilterNumber = static_cast<int16_t>(back->filter);
            }
            rec.Mode(s.Mode);
            rec.Filter(s.m_FilterNumber);
            rec.Tune();
            break;
        case TS::None:
            break;
    }
}

void PlanKeys(const Request& r, Recorder& rec) {
    ReceiverState& s = rec.s;
    if (r.tuneSteps != 0) {
        // One tuning step up or down from the frequency the receiver holds.
        s.radio_freq = tuning::TunedBySteps(s.radio_freq, s.TuneStep, r.tuneSteps > 0 ? 1 : -1);
        rec.Tune();
    }
    if (r.stepChange != 0) {
        const double step = r.stepChange > 0 ? tuning::NextLargerStep(s.TuneStep)
                                             : tuning::NextSmallerStep(s.TuneStep);
        // A step below one hertz tunes by one hertz.
        s.TuneStep = step >= 1.0 ? step : 1.0;
    }
    if (r.volumeChange != 0) {
        s.Volume = static_cast<int16_t>(r.volumeChange > 0 ? tuning::VolumeUp(s.Volume)
                                                           : tuning::VolumeDown(s.Volume));
        rec.Volume(s.Volume);
    }
}

}  // namespace

bool IsPlanned(const Request& r) {
    switch (r.origin) {
        case Origin::Memory:
        case Origin::Schedule:  // a scheduled recording tunes as a recalled station does
        case Origin::TimeStations:
        case Origin::Keys:
            return true;
        case Origin::Exchange:
            return !r.modeByBandPlan;
        default:
            return false;
    }
}

Plan PlanRequest(const ReceiverState& now, const Request& r,
                 const std::optional<TunedPoint>& timeStationsReturn) {
    Plan plan;
    plan.next = now;
    plan.timeStationsReturn = timeStationsReturn;
    Recorder rec(plan);
    switch (r.origin) {
        case Origin::Memory:
        case Origin::Schedule:
            plan.storeLeftBand = true;
            PlanMemory(r, rec);
            break;
        case Origin::Exchange:
            plan.storeLeftBand = true;
            PlanExchange(r, rec);
            break;
        case Origin::TimeStations:
            PlanTimeStations(r, timeStationsReturn, rec, plan);
            if (plan.timeStationsClosed) {
                plan.timeStationsReturn.reset();
            }
            break;
        case Origin::Keys:
            PlanKeys(r, rec);
            break;
        default:
            break;
    }
    return plan;
}

void CopyTuning(ReceiverState& to, const ReceiverState& from) {
    to.radio_freq = from.radio_freq;
    to.Opp_radio_freq = from.Opp_radio_freq;
    to.Mode = from.Mode;
    to.OppMode = from.OppMode;
    to.m_FilterNumber = from.m_FilterNumber;
    to.TuneStep = from.TuneStep;
    to.Volume = from.Volume;
}

}  // namespace receiver
