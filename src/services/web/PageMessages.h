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
// and, beside the receiver, of the listener's lists:
//   {"find": "radio 31"}                  the memory list's Find field (words, as on the desktop)
//   {"recall": {"at": 12, "freq": 9.41}}  the memory at list position 12, still at 9.41 MHz
//                                         (a memory line or a line of On the Air now)
//   {"logNow": "fair, fading"}            the reception now into the log, with its notes
// The program sends "hello" once (the modes, bands and filters to offer), then "state"
// whenever the receiver changes and "meter" about ten times a second; "memories" (the
// stations the page's Find matches), "onAir" and "log" (the latest receptions) when
// they change, and "logged" in answer to a "logNow".
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

#include "receiver/model/ReceiverPresence.h"
#include "receiver/model/ReceiverState.h"
#include "receiver/model/Request.h"
#include "services/logbook/OnAir.h"
#include "services/logbook/Reception.h"
#include "services/memory/CStation.h"

namespace web {

// The longest message the page ever needs to send (a reception's notes, escaped).
inline constexpr int kMaxPageMessageBytes = 4096;
// The longest notes a reception logged from the page takes, and the longest Find text.
inline constexpr int kMaxNotesChars = 500;
inline constexpr int kMaxFindChars = 80;
// The most lines one "memories", "onAir" or "log" message carries.
inline constexpr int kMaxListLines = 200;
inline constexpr int kLatestReceptions = 10;

// One message of the page, as read: a change of the receiver or one of the lists' asks.
struct PageMessage {
    enum class Kind { Receiver, Find, Recall, LogNow };
    Kind kind = Kind::Receiver;
    receiver::Request request;  // Receiver: origin Web, every value within range
    QString text;               // Find: the words; LogNow: the notes
    int position = -1;          // Recall: the station's place in the memory list
    double frequency = 0.0;     // Recall: its frequency as the page showed it (MHz)
};

// What a page message asks for, or nothing with the reason in error. Values outside
// what the receiver takes are refused here already.
std::optional<PageMessage> ReadPageMessage(const QByteArray& message, QString* error);
// The same for a message that must change the receiver: any other is refused.
std::optional<receiver::Request> ParsePageMessage(const QByteArray& message, QString* error);

// The modes by the names on their buttons, '0' AM .. '6' SAM; 0 for an unknown name.
char ModeCodeOf(const QString& name);
QString ModeNameOf(char code);

// The signal level in S units as the desktop meter speaks it: "S7", "S9", "S9 +10 dB".
QString SignalText(int32_t level);

QByteArray HelloMessage();
QByteArray StateMessage(const ReceiverState& state);
QByteArray MeterMessage(const ReceiverState& state, LinkStatus status);
// The stations Find matches (words as SearchWords reads them), in list order, at most
// kMaxListLines of them; "total" tells how many matched.
// searchTexts, when given, holds StationSearchText of every station, in list order.
QByteArray MemoriesMessage(const StationList& stations, const QString& find,
                           const std::vector<QString>* searchTexts = nullptr);
QByteArray OnAirMessage(const std::vector<logbook::OnAirStation>& stations);
// The latest receptions, newest first; problem: why the log cannot be shown (or empty).
QByteArray LogMessage(const std::vector<logbook::Reception>& latest, const QString& problem);
QByteArray LoggedMessage(bool ok, const QString& text);
QByteArray ErrorMessage(const QString& text);

}  // namespace web
