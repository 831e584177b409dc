#pragma once
// What the web panel's page and the program say to each other over the WebSocket, one
// JSON object a message. The page asks for one change a message:
//   {"freq": 9.41}      VFO A, MHz, as typed into the readout
//   {"vfoB": 9.5}       VFO B, MHz
//   {"mode": "USB"}     a mode button, with its presets ("AM" "USB" "LSB" "CW" "RTTY" "FM" "SAM")
//   {"filter": 5}       the filter list, 1..34
//   {"agc": "Fast"}     "Fast", "Med" or "Slow"
//   {"band": 21}        a band button, by its register
//   {"volume": 30}      0..63
//   {"mute": true}
//   {"tune": 1}         one tuning step up (1) or down (-1), as the arrow keys
//   {"step": 1}         the next larger (1) or smaller (-1) tuning step
// The program sends "hello" once (the modes, bands and filters to offer), then "state"
// whenever the receiver changes and "meter" about ten times a second.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

#include "receiver/model/ReceiverPresence.h"
#include "receiver/model/ReceiverState.h"
#include "receiver/model/Request.h"

namespace web {

// The longest message the page ever needs to send.
inline constexpr int kMaxPageMessageBytes = 256;

// The request a page message asks for (origin Web), or nothing with the reason in error.
// Values outside what the receiver takes are refused here already.
std::optional<receiver::Request> ParsePageMessage(const QByteArray& message, QString* error);

// The modes by the names on their buttons, '0' AM .. '6' SAM; 0 for an unknown name.
char ModeCodeOf(const QString& name);
QString ModeNameOf(char code);

// The signal level in S units as the desktop meter speaks it: "S7", "S9", "S9 +10 dB".
QString SignalText(int32_t level);

QByteArray HelloMessage();
QByteArray StateMessage(const ReceiverState& state);
QByteArray MeterMessage(const ReceiverState& state, LinkStatus status);

}  // namespace web
