/*
 * Turns the JSON text a page sends into a PageMessage, and builds the JSON texts that go to the
 * page. ReadPageMessage checks size and shape, looks up the single key in kMessageKinds and lets
 * that entry's reader check the value and fill the message; a refusal passes its reason back
 * through the error pointer. The builders each make one compact object whose "type" tells the page
 * what it holds. The mode and AGC tables serve both directions, so the names announced in the
 * hello message are the ones accepted back.
 */
#include "services/web/PageMessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <algorithm>
#include <climits>
#include <cmath>

#include "base/text/SignalReading.h"
#include "receiver/model/TuningRules.h"
#include "receiver/protocol/FilterTable.h"
#include "services/memory/StationListLogic.h"
#include "services/memory/StationText.h"
#include "services/settings/HamBands.h"

namespace web {

namespace {

struct ModeName {
    char code;
    const char* name;
};
// In the order of the desktop panel's buttons.
constexpr ModeName kModes[] = {{'0', "AM"},   {'1', "USB"}, {'2', "LSB"}, {'3', "CW"},
                               {'5', "RTTY"}, {'4', "FM"},  {'6', "SAM"}};

struct AgcName {
    char code;
    const char* name;
};
// A code outside this table has no name, and StateMessage then sends an empty AGC text.
constexpr AgcName kAgcs[] = {{'3', "Fast"}, {'2', "Med"}, {'1', "Slow"}};

// QJsonObject keeps its keys sorted, so "type" does not come first in the text even though the
// builders list it first; the page has to go by key.
QByteArray Compact(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A whole number in [low, high] as JSON carries it (a double without a fraction).
std::optional<int> WholeIn(const QJsonValue& v, int low, int high) {
    if (!v.isDouble()) {
        return std::nullopt;
    }
    const double d = v.toDouble();
    // Written so that a NaN fails as well, and placed before the cast because converting a double
    // outside int's range is undefined. With limits 1 and 9, 3.0 gives 3, while 3.5 is refused
    // because its floor is 3.
    if (!(d >= low && d <= high) || d != std::floor(d)) {
        return std::nullopt;
    }
    return static_cast<int>(d);
}

// Returns false so that a reader can refuse in one statement. The error pointer may be null, and
// the reason is then dropped.
bool Refuse(QString* error, const QString& why) {
    if (error) {
        *error = why;
    }
    return false;
}

// One reader a message kind: it fills the message from the value or refuses it.
using Reader = bool (*)(const QJsonValue& v, PageMessage& m, QString* error);

bool ReadFrequency(const QJsonValue& v, std::optional<double>& to, QString* error) {
    const double f = v.toDouble(-1.0);
    // The type test decides for a value that is not a number; the -1.0 above is only a filler. The
    // target is written only after both tests pass.
    if (!v.isDouble() || !tuning::ReceiverCanTune(f)) {
        return Refuse(error, QStringLiteral("the receiver cannot tune that frequency"));
    }
    to = f;
    return true;
}

bool ReadWay(const QJsonValue& v, int& to, QString* error) {
    const std::optional<int> way = WholeIn(v, -1, 1);
    // WholeIn lets 0 through as part of -1 to 1, so it is ruled out here.
    if (!way || *way == 0) {
        return Refuse(error, QStringLiteral("a step is 1 or -1"));
    }
    to = *way;
    return true;
}

// Text from the page as the listener typed it: no control characters but line breaks
// and tabs, within its length.
bool ReadText(const QJsonValue& v, int maxChars, QString& to, QString* error) {
    if (!v.isString()) {
        return Refuse(error, QStringLiteral("a text was expected"));
    }
    const QString t = v.toString();
    // The size counts UTF-16 units, so a character outside the basic plane, such as most emoji,
    // counts as two.
    if (t.size() > maxChars) {
        return Refuse(error, QStringLiteral("at most %1 characters").arg(maxChars));
    }
    // A carriage return is a control character too and is refused, so line breaks must arrive as
    // plain \n. The halves of a surrogate pair have a category of their own and pass.
    for (const QChar c : t) {
        if ((c.category() == QChar::Other_Control && c != QLatin1Char('\n') &&
             c != QLatin1Char('\t')) ||
            c.isNonCharacter()) {
            return Refuse(error, QStringLiteral("the text holds a control character"));
        }
    }
    to = t;
    return true;
}

struct MessageKind {
    const char* key;
    Reader read;
};

// The lambdas capture nothing, which is what lets them convert to the plain function pointer
// Reader. Entries that do not set m.kind rely on the value a new PageMessage has. The first entry
// with a matching key is used, so a key must appear only once.
const MessageKind kMessageKinds[] = {
    {"freq", [](const QJsonValue& v, PageMessage& m,
                QString* e) { return ReadFrequency(v, m.request.vfoAFreq, e); }},
    {"vfoB", [](const QJsonValue& v, PageMessage& m,
                QString* e) { return ReadFrequency(v, m.request.vfoBFreq, e); }},
    {"mode",
     [](const QJsonValue& v, PageMessage& m, QString* e) {
         // A value that is not a string reads as an empty text, matches no name and is refused, so
         // no type test is needed. The AGC reader works the same way.
         const char code = ModeCodeOf(v.toString());
         if (!code) {
             return Refuse(e, QStringLiteral("no such mode"));
         }
         m.request.chooseMode = code;
         return true;
     }},
    {"agc",
     [](const QJsonValue& v, PageMessage& m, QString* e) {
         for (const AgcName& a : kAgcs) {
             if (v.toString() == QLatin1String(a.name)) {
                 m.request.agc = a.code;
                 return true;
             }
         }
         return Refuse(e, QStringLiteral("no such AGC"));
     }},
    {"filter",
     [](const QJsonValue& v, PageMessage& m, QString* e) {
         // Row 0 cannot be chosen, in step with HelloMessage, which lists the filters from 1. A
         // refused value leaves the optional empty, and that is what the next line tests.
         m.request.filter = WholeIn(v, 1, radiolink::kFilterRows - 1);
         return m.request.filter ? true : Refuse(e, QStringLiteral("no such filter"));
     }},
    {"band",
     [](const QJsonValue& v, PageMessage& m, QString* e) {
         const std::optional<int> band = WholeIn(v, 0, kHamBandCount - 1);
         // A number within the range may still have no button. The range test comes first, so
         // BandButtonName is only asked about 0 to kHamBandCount - 1.
         if (!band || BandButtonName(*band) == nullptr) {
             return Refuse(e, QStringLiteral("no such band"));
         }
         m.request.band = band;
         return true;
     }},
    {"volume",
     [](const QJsonValue& v, PageMessage& m, QString* e) {
         m.request.volume = WholeIn(v, 0, radiolink::kVolumeLevels - 1);
         return m.request.volume ? true : Refuse(e, QStringLiteral("the volume is 0 to 63"));
     }},
    {"mute",
     [](const QJsonValue& v, PageMessage& m, QString* e) {
         // toBool gives false for other types, so without this test a message such as {"mute": 1}
         // would unmute.
         if (!v.isBool()) {
             return Refuse(e, QStringLiteral("mute is true or false"));
         }
         m.request.muted = v.toBool();
         return true;
     }},
    {"tune", [](const QJsonValue& v, PageMessage& m,
                QString* e) { return ReadWay(v, m.request.tuneSteps, e); }},
    {"step", [](const QJsonValue& v, PageMessage& m,
                QString* e) { return ReadWay(v, m.request.stepChange, e); }},
    {"find",
     [](const QJsonValue& v, PageMessage& m, QString* e) {
         m.kind = PageMessage::Kind::Find;
         return ReadText(v, kMaxFindChars, m.text, e);
     }},
    {"recall",
     [](const QJsonValue& v, PageMessage& m, QString* e) {
         m.kind = PageMessage::Kind::Recall;
         const QJsonObject o = v.toObject();
         const std::optional<int> at = WholeIn(o.value(QLatin1String("at")), 0, INT_MAX);
         const QJsonValue f = o.value(QLatin1String("freq"));
         // A value that is not an object gives an empty one above, so the lookups are harmless and
         // the test here refuses it. Exactly two members are required, so an extra one is refused
         // as well. Only the form is checked: whether the list has such a place is not known here.
         if (!v.isObject() || o.size() != 2 || !at || !f.isDouble() ||
             !std::isfinite(f.toDouble())) {
             return Refuse(e, QStringLiteral("a recall names a memory's place and frequency"));
         }
         m.position = *at;
         m.frequency = f.toDouble();
         return true;
     }},
    {"logNow",
     [](const QJsonValue& v, PageMessage& m, QString* e) {
         m.kind = PageMessage::Kind::LogNow;
         // The length is checked before trimming, so blanks at either end count towards
         // kMaxNotesChars. Empty notes are accepted.
         if (!ReadText(v, kMaxNotesChars, m.text, e)) {
             return false;
         }
         m.text = m.text.trimmed();
         return true;
     }},
};

}  // namespace

// The match is exact, including case. 0 can stand for "no such mode" because the codes are the
// characters '0' to '6', whose values are not zero.
char ModeCodeOf(const QString& name) {
    for (const ModeName& m : kModes) {
        if (name == QLatin1String(m.name)) {
            return m.code;
        }
    }
    return 0;
}

// An unknown code gives an empty text, which StateMessage passes on to the page as it is.
QString ModeNameOf(char code) {
    for (const ModeName& m : kModes) {
        if (m.code == code) {
            return QLatin1String(m.name);
        }
    }
    return QString();
}

std::optional<PageMessage> ReadPageMessage(const QByteArray& message, QString* error) {
    // Tested before parsing, so an oversized message costs no parsing work.
    if (message.size() > kMaxPageMessageBytes) {
        Refuse(error, QStringLiteral("message too long"));
        return std::nullopt;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(message, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        Refuse(error, QStringLiteral("not a JSON object"));
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    // An empty object is refused here too, which guarantees that o.begin() below points at a
    // member.
    if (o.size() != 1) {
        Refuse(error, QStringLiteral("one change a message"));
        return std::nullopt;
    }
    for (const MessageKind& kind : kMessageKinds) {
        if (o.begin().key() == QLatin1String(kind.key)) {
            PageMessage m;
            // Set for every kind, before the reader runs, so no reader has to remember it.
            m.request.origin = receiver::Origin::Web;
            // A reader may have set the kind or part of the message before refusing; that does no
            // harm, since m is dropped here.
            if (!kind.read(o.begin().value(), m, error)) {
                return std::nullopt;
            }
            return m;
        }
    }
    Refuse(error, QStringLiteral("unknown request"));
    return std::nullopt;
}

// For a caller that handles receiver changes alone: a well-formed find, recall or logNow is read
// in full and then refused with a reason of its own.
std::optional<receiver::Request> ParsePageMessage(const QByteArray& message, QString* error) {
    std::optional<PageMessage> m = ReadPageMessage(message, error);
    if (!m) {
        return std::nullopt;
    }
    if (m->kind != PageMessage::Kind::Receiver) {
        Refuse(error, QStringLiteral("not a change of the receiver"));
        return std::nullopt;
    }
    return m->request;
}

QString SignalText(int32_t level) {
    return QString::fromStdString(text::SignalReadingText(level));
}

QByteArray HelloMessage() {
    QJsonArray modes;
    for (const ModeName& m : kModes) {
        modes.append(QLatin1String(m.name));
    }
    QJsonArray agcs;
    for (const AgcName& a : kAgcs) {
        agcs.append(QLatin1String(a.name));
    }
    QJsonArray bands;
    for (const BandButton& b : kBandButtons) {
        bands.append(QJsonObject{{"band", b.band}, {"name", QLatin1String(b.name)}});
    }
    QJsonArray filters;
    // The number sent is the row's index in the filter table, so the page can return it unchanged
    // in a "filter" message. Starting at 1 matches the lowest number that reader accepts.
    for (int n = 1; n < radiolink::kFilterRows; ++n) {
        filters.append(QJsonObject{
            {"number", n},
            {"text", QString::fromLatin1(radiolink::MasterFilterList_TXOstrel[n].text).trimmed()}});
    }
    return Compact(QJsonObject{{"type", "hello"},
                               {"modes", modes},
                               {"agcs", agcs},
                               {"bands", bands},
                               {"filters", filters}});
}

QByteArray StateMessage(const ReceiverState& s) {
    QString agc;
    for (const AgcName& a : kAgcs) {
        if (a.code == s.AgcMode) {
            agc = QLatin1String(a.name);
        }
    }
    // Some keys differ from those the page sends: "muted" here answers to "mute" there, and "step"
    // here is the current TuneStep, while an incoming "step" is only a direction, 1 or -1.
    return Compact(QJsonObject{{"type", "state"},
                               {"freq", s.radio_freq},
                               {"vfoB", s.Opp_radio_freq},
                               {"mode", ModeNameOf(s.Mode)},
                               {"filter", s.m_FilterNumber},
                               {"agc", agc},
                               {"volume", s.Volume},
                               {"muted", s.MuteStatus != 0},
                               {"step", s.TuneStep},
                               {"band", s.g_current_band}});
}

QByteArray MeterMessage(const ReceiverState& s, LinkStatus status) {
    // Without an answering link the text is empty and the value 0, so an old level is not shown as
    // a current one. Otherwise 256 steps of the level make one S unit: 100 / 25.6 is 3.9, rounded
    // to 4 and sent as 0.4. Negative levels count as 0, and from 4864 upwards the value stays at
    // 19.
    const bool answering = status == LinkStatus::Answering;
    return Compact(QJsonObject{
        {"type", "meter"},
        {"link", QLatin1String(LinkStatusText(status))},
        {"text", answering ? SignalText(s.smeterval) : QString()},
        // S units to a tenth, S9 + 60 dB at the top, as the desktop meter tells it.
        {"value", answering
                      ? std::min(19.0, std::round(std::max<int32_t>(0, s.smeterval) / 25.6) / 10.0)
                      : 0.0}});
}

QByteArray MemoriesMessage(const StationList& stations, const QString& find,
                           const std::vector<QString>* searchTexts) {
    const QStringList words = SearchWords(find);
    // The prepared texts are matched to the stations by index, so the caller must keep them in the
    // same order. A different length makes the search build each text afresh; a stale list of
    // equal length would not be noticed.
    const bool cached = searchTexts && searchTexts->size() == stations.size();
    QJsonArray shown;
    int total = 0;
    for (size_t i = 0; i < stations.size(); ++i) {
        const CStation& st = stations[i];
        // A search without words matches every station.
        if (!words.isEmpty() &&
            !MatchesSearch(cached ? (*searchTexts)[i] : StationSearchText(st), words)) {
            continue;
        }
        // Goes on rather than stopping, so that total counts every match: with three matches
        // beyond the limit, the page gets kMaxListLines stations and a total three higher.
        if (++total > kMaxListLines) {
            continue;
        }
        // "at" is the index in the whole list, not among the lines shown, so it still names the
        // right station after a search. Together with "freq" it has the form a "recall" message
        // takes.
        shown.append(QJsonObject{{"at", static_cast<int>(i)},
                                 {"freq", st.m_Frequency},
                                 {"name", StationTextToQString(st.m_Name).trimmed()},
                                 {"country", StationTextToQString(st.m_Country).trimmed()},
                                 {"language", StationTextToQString(st.m_Language).trimmed()},
                                 {"mode", StationTextToQString(st.m_Mode).trimmed()},
                                 {"tunable", tuning::ReceiverCanTune(st.m_Frequency)}});
    }
    return Compact(QJsonObject{{"type", "memories"},
                               {"find", find},
                               {"total", total},
                               {"count", static_cast<int>(stations.size())},
                               {"stations", shown}});
}

QByteArray OnAirMessage(const std::vector<logbook::OnAirStation>& stations) {
    QJsonArray shown;
    for (const logbook::OnAirStation& st : stations) {
        // Stopping is enough here, since the total is taken from the vector's size. The first
        // stations are the ones kept, so the caller's order decides which are shown.
        if (shown.size() >= kMaxListLines) {
            break;
        }
        shown.append(QJsonObject{{"at", st.position},
                                 {"freq", st.frequencyMHz},
                                 {"name", st.name},
                                 {"language", st.language},
                                 {"target", st.target},
                                 {"left", logbook::FormatMinutes(st.minutesLeft)}});
    }
    return Compact(QJsonObject{
        {"type", "onAir"}, {"total", static_cast<int>(stations.size())}, {"stations", shown}});
}

// There is no limit on lines here: every reception passed in is sent, so the caller chooses how
// many. One without a signal level gets an empty text, which keeps it apart from a measured level.
QByteArray LogMessage(const std::vector<logbook::Reception>& latest, const QString& problem) {
    QJsonArray lines;
    for (const logbook::Reception& r : latest) {
        lines.append(
            QJsonObject{{"utc", r.utc},
                        {"kHz", logbook::FormatKHz(r.frequencyHz)},
                        {"mode", r.mode},
                        {"station", r.station},
                        {"signal", r.signalLevel ? logbook::SText(*r.signalLevel) : QString()},
                        {"notes", r.notes}});
    }
    return Compact(QJsonObject{{"type", "log"}, {"problem", problem}, {"receptions", lines}});
}

// A failed entry is told by ok being false, under the same type as a successful one, and not as an
// "error" message.
QByteArray LoggedMessage(bool ok, const QString& text) {
    return Compact(QJsonObject{{"type", "logged"}, {"ok", ok}, {"text", text}});
}

QByteArray ErrorMessage(const QString& text) {
    return Compact(QJsonObject{{"type", "error"}, {"text", text}});
}

}  // namespace web
