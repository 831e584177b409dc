#include "services/web/PageMessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <algorithm>
#include <cmath>

#include "base/text/SignalReading.h"
#include "receiver/model/TuningRules.h"
#include "receiver/protocol/FilterTable.h"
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
constexpr AgcName kAgcs[] = {{'3', "Fast"}, {'2', "Med"}, {'1', "Slow"}};

QByteArray Compact(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A whole number in [low, high] as JSON carries it (a double without a fraction).
std::optional<int> WholeIn(const QJsonValue& v, int low, int high) {
    if (!v.isDouble()) {
        return std::nullopt;
    }
    const double d = v.toDouble();
    if (!(d >= low && d <= high) || d != std::floor(d)) {
        return std::nullopt;
    }
    return static_cast<int>(d);
}

bool Refuse(QString* error, const QString& why) {
    if (error) {
        *error = why;
    }
    return false;
}

bool FillRequest(const QString& key, const QJsonValue& v, receiver::Request& r, QString* error) {
    if (key == QLatin1String("freq") || key == QLatin1String("vfoB")) {
        const double f = v.toDouble(-1.0);
        if (!v.isDouble() || !tuning::ReceiverCanTune(f)) {
            return Refuse(error, QStringLiteral("the receiver cannot tune that frequency"));
        }
        (key == QLatin1String("freq") ? r.vfoAFreq : r.vfoBFreq) = f;
        return true;
    }
    if (key == QLatin1String("mode")) {
        const char code = ModeCodeOf(v.toString());
        if (!code) {
            return Refuse(error, QStringLiteral("no such mode"));
        }
        r.chooseMode = code;
        return true;
    }
    if (key == QLatin1String("agc")) {
        for (const AgcName& a : kAgcs) {
            if (v.toString() == QLatin1String(a.name)) {
                r.agc = a.code;
                return true;
            }
        }
        return Refuse(error, QStringLiteral("no such AGC"));
    }
    if (key == QLatin1String("filter")) {
        r.filter = WholeIn(v, 1, radiolink::kFilterRows - 1);
        return r.filter ? true : Refuse(error, QStringLiteral("no such filter"));
    }
    if (key == QLatin1String("band")) {
        const std::optional<int> band = WholeIn(v, 0, kHamBandCount - 1);
        const bool offered = band && BandButtonName(*band) != nullptr;
        if (!offered) {
            return Refuse(error, QStringLiteral("no such band"));
        }
        r.band = band;
        return true;
    }
    if (key == QLatin1String("volume")) {
        r.volume = WholeIn(v, 0, radiolink::kVolumeLevels - 1);
        return r.volume ? true : Refuse(error, QStringLiteral("the volume is 0 to 63"));
    }
    if (key == QLatin1String("mute")) {
        if (!v.isBool()) {
            return Refuse(error, QStringLiteral("mute is true or false"));
        }
        r.muted = v.toBool();
        return true;
    }
    if (key == QLatin1String("tune") || key == QLatin1String("step")) {
        const std::optional<int> way = WholeIn(v, -1, 1);
        if (!way || *way == 0) {
            return Refuse(error, QStringLiteral("a step is 1 or -1"));
        }
        (key == QLatin1String("tune") ? r.tuneSteps : r.stepChange) = *way;
        return true;
    }
    return Refuse(error, QStringLiteral("unknown request"));
}

}  // namespace

char ModeCodeOf(const QString& name) {
    for (const ModeName& m : kModes) {
        if (name == QLatin1String(m.name)) {
            return m.code;
        }
    }
    return 0;
}

QString ModeNameOf(char code) {
    for (const ModeName& m : kModes) {
        if (m.code == code) {
            return QLatin1String(m.name);
        }
    }
    return QString();
}

std::optional<receiver::Request> ParsePageMessage(const QByteArray& message, QString* error) {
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
    if (o.size() != 1) {
        Refuse(error, QStringLiteral("one change a message"));
        return std::nullopt;
    }
    receiver::Request r;
    r.origin = receiver::Origin::Web;
    if (!FillRequest(o.begin().key(), o.begin().value(), r, error)) {
        return std::nullopt;
    }
    return r;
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

}  // namespace web
