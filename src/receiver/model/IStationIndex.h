#pragma once
// The stored stations as the receiver sees them: after every tune the receiver asks
// for the station at its new frequency and shows the answer in the panel's station
// readout. The memory list implements it; the receiver never reads the list itself.
#include <QString>
#include <optional>

namespace receiver {

class IStationIndex {
  public:
    virtual ~IStationIndex() = default;
    // The readout's text for freqMHz: the station's name, or blanks when no stored
    // station is near. Nothing when there are no stations at all: the readout then
    // keeps what it shows.
    virtual std::optional<QString> StationReadoutAt(double freqMHz) const = 0;
};

}  // namespace receiver
