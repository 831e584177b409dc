/*
 * Turns one text line from a network client into a reply, working from the host's state and
 * operations. Handle strips the line, picks the answer form, finds the command in a table and
 * settles which VFO it acts on; a Dispatcher made for that one line then runs it. The command
 * methods only return an Outcome, an error code plus records, and Handle alone turns that into
 * text, so a command need not know which form was asked for. The current VFO is the session state
 * that a command here changes, and it lasts from line to line. Argument counts are checked before
 * a command runs, and the commands check the values before they call the host.
 */
#include "services/network/RigctlSession.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "base/text/CNumbers.h"
#include "receiver/model/TuningRules.h"
#include "receiver/protocol/FilterTable.h"
#include "services/network/RigctlValues.h"

namespace net {

namespace {

// One answer record: a named value ("Frequency: 14200000" in the extended form), or a
// line of its own (the state description).
struct Record {
    std::string name;
    std::string value;
};

// What a command hands back for Handle to format. As built by default it means success with
// nothing to show, which is how a completed set ends.
struct Outcome {
    int error = kRigOk;
    std::vector<Record> records;
    bool close = false;
};

using Args = std::vector<std::string_view>;

Outcome Fail(int error) {
    Outcome o;
    o.error = error;
    return o;
}

Outcome Values(std::vector<Record> records) {
    Outcome o;
    o.records = std::move(records);
    return o;
}

const char* VfoName(Vfo vfo) {
    return vfo == Vfo::A ? "VFOA" : "VFOB";
}

// Bit masks the client reads in the state description. This one has seven bits set, as many as the
// mode names listed by "M ?", and it is repeated in each range, step and filter row.
constexpr unsigned kAllModes = 0x23F;
constexpr unsigned kFuncMute = 0x20000;
constexpr unsigned kLevelAf = 0x8;
constexpr unsigned kLevelStrength = 0x40000000;

// The rows carry no names, so a client knows each one by its position: a row added, dropped or
// moved shifts the meaning of all that follow. Each list ends with a row of zeros. The lambda ends
// every row with a newline, which DumpStateCommand relies on.
std::string BuildDumpState() {
    std::string s;
    const auto line = [&s](const std::string& text) { s += text + '\n'; };
    line("0");  // protocol version
    line("2");  // model: the network daemon
    line("2");  // ITU region
    // Receive ranges: start end modes low_power high_power vfo antenna, in whole hertz
    // inside the ranges the receiver tunes.
    for (const tuning::TunableRange& r : tuning::kTunableRanges) {
        // The lower bound is left out, so the first whole hertz above it is announced; the upper
        // one is kept only when the range includes it. A range from 0.15 to 30 MHz with its top
        // excluded would give 150001 to 29999999.
        const long long low = std::llround(r.low * 1e6) + 1;
        const long long high = std::llround(r.high * 1e6) - (r.highIncluded ? 0 : 1);
        line(text::c_format("%lld %lld 0x%x -1 -1 0x3 0x1", low, high, kAllModes));
    }
    line("0 0 0 0 0 0 0");
    // No transmit ranges.
    line("0 0 0 0 0 0 0");
    for (int step : tuning::kStepLadder) {
        line(text::c_format("0x%x %d", kAllModes, step));
    }
    line("0 0");
    // Starts at 1 because filter number 0 means no filter.
    for (int n = 1; n < radiolink::kFilterRows; ++n) {
        line(text::c_format("0x%x %d", kAllModes, radiolink::FilterBandwidth(n)));
    }
    line("0 0");
    // RIT and passband tuning are the operator's, on the panel; the protocol's RIT and
    // IF-shift commands are not served, so none is announced.
    line("0");                                                // max RIT
    line("0");                                                // max XIT
    line("0");                                                // max IF shift
    line("0");                                                // announces
    line("0");                                                // preamps
    line("0");                                                // attenuators
    // The get and set masks must agree with what GetFunc, SetFunc, GetLevel and SetLevel accept.
    // The signal strength can only be read, so its bit is missing from the set levels.
    line(text::c_format("0x%x", kFuncMute));                  // get functions
    line(text::c_format("0x%x", kFuncMute));                  // set functions
    line(text::c_format("0x%x", kLevelAf | kLevelStrength));  // get levels
    line(text::c_format("0x%x", kLevelAf));                   // set levels
    line("0x0");                                              // get parameters
    line("0x0");                                              // set parameters
    return s;
}

// Carries out one command on the target VFO; the session's current VFO is the one
// "V" sets and "v" reads.
class Dispatcher {
  public:
    // Takes the current VFO by reference, so that SetVfo changes the session itself, and the
    // target by value, since it holds for this one command.
    Dispatcher(IRigHost& host, Vfo& current, Vfo target, bool vfoMode)
        : m_host(host), m_current(current), m_vfo(target), m_vfoMode(vfoMode) {}

    // The host counts in MHz and the protocol in whole hertz: 14.2 MHz is answered as "14200000",
    // without exponent or decimals.
    Outcome GetFreq(const Args&) {
        const double hz = std::round(m_host.FrequencyMHz(m_vfo) * 1e6);
        return Values({{"Frequency", text::c_format("%.0f", hz)}});
    }
    // The host expects checked values, so text that is not a number and a frequency outside the
    // tunable ranges are both refused here as invalid. Only a refusal by the host itself is
    // answered as not available.
    Outcome SetFreq(const Args& a) {
        double hz = 0.0;
        if (!ParseStrictDouble(a[0], hz) || !tuning::ReceiverCanTune(hz * 1e-6)) {
            return Fail(kRigInvalid);
        }
        return Done(m_host.Tune(m_vfo, hz * 1e-6));
    }
    Outcome GetMode(const Args&) {
        return Values(
            {{"Mode", ProtocolModeName(m_host.Mode(m_vfo))},
             {"Passband", std::to_string(radiolink::FilterBandwidth(m_host.FilterNumber(m_vfo)))}});
    }
    Outcome SetMode(const Args& a) {
        if (a[0] == "?") {
            return a.size() == 1 ? Values({{"", "AM USB LSB CW FM RTTY AMS"}}) : Fail(kRigInvalid);
        }
        // The modes are the characters '0' to '6', so the zero character can stand for an unknown
        // name without clashing with mode '0'.
        const char mode = ModeFromProtocolName(a[0]);
        // Stays -1 when no passband is given, so "M USB" and "M USB -1" both end as filter number
        // 0, which keeps the filter. "M USB 0" looks up the normal width for the mode and picks
        // the nearest filter to it.
        int passband = -1;
        if (!mode || (a.size() > 1 && !ParseStrictInt(a[1], passband)) || passband < -1) {
            return Fail(kRigInvalid);
        }
        // A passband of 0 asks for the mode's normal one; -1 (or none) leaves the filter.
        const int width = passband == 0 ? NormalPassband(mode) : passband;
        return Done(m_host.SetModeAndFilter(m_vfo, mode, width > 0 ? NearestFilter(width) : 0));
    }
    Outcome GetVfo(const Args&) { return Values({{"VFO", VfoName(m_current)}}); }
    Outcome SetVfo(const Args& a) {
        if (a[0] == "?") {
            return Values({{"", "VFOA VFOB"}});
        }
        const std::optional<Vfo> vfo = VfoFromProtocolName(a[0], m_current);
        if (!vfo) {
            return Fail(kRigInvalid);
        }
        // Writes through the reference into the session, so later lines without a VFO of their own
        // act on this one.
        m_current = *vfo;
        return Outcome();
    }
    Outcome GetSplit(const Args&) { return Values({{"Split", "0"}, {"TX VFO", "VFOA"}}); }
    // Only the first argument is judged. The table still demands the second, the transmit VFO, but
    // its value has no effect: turning split off succeeds because it is never on, and turning it
    // on is answered as not available.
    Outcome SetSplit(const Args& a) {
        if (a[0] == "0") {
            return Outcome();
        }
        return Fail(a[0] == "1" ? kRigNotAvailable : kRigInvalid);
    }
    Outcome GetPtt(const Args&) { return Values({{"PTT", "0"}}); }
    // Refused whatever the argument, so "T 0" gets the same answer as "T 1".
    Outcome SetPtt(const Args&) { return Fail(kRigNotAvailable); }
    Outcome GetLevel(const Args& a) {
        if (a[0] == "?") {
            return Values({{"", "AF STRENGTH"}});
        }
        if (a[0] == "STRENGTH") {
            // The level counts only while it is fresh. Before the first reading there is no age,
            // and at an age of exactly kFreshSignalMs or more the answer is not available rather
            // than an old value.
            const std::optional<int64_t> age = m_host.SignalAgeMs();
            if (!age || *age >= RigctlSession::kFreshSignalMs) {
                return Fail(kRigNotAvailable);
            }
            return Values({{"STRENGTH", std::to_string(SignalDbOverS9(m_host.SignalLevel()))}});
        }
        if (a[0] == "AF") {
            return Values({{"AF", text::c_format("%f", VolumeLevel(m_host.Volume()))}});
        }
        return Fail(kRigInvalid);
    }
    // The table allows one argument so that "L ?" gets through; a real set needs two, which is why
    // the size is checked again here. The level runs from 0.0 to 1.0, both ends included.
    Outcome SetLevel(const Args& a) {
        if (a[0] == "?") {
            return a.size() == 1 ? Values({{"", "AF"}}) : Fail(kRigInvalid);
        }
        double level = 0.0;
        if (a[0] != "AF" || a.size() != 2 || !ParseStrictDouble(a[1], level) || level < 0.0 ||
            level > 1.0) {
            return Fail(kRigInvalid);
        }
        const int volume = VolumeForLevel(level, m_host.Volume());
        // A volume already in place succeeds without calling the host, so no operation is started
        // and the host's readiness does not matter. SetFunc treats muting the same way.
        return Done(volume == m_host.Volume() || m_host.SetVolume(volume));
    }
    Outcome GetFunc(const Args& a) {
        if (a[0] == "?") {
            return Values({{"", "MUTE"}});
        }
        if (a[0] != "MUTE") {
            return Fail(kRigInvalid);
        }
        return Values({{"Func Status", m_host.Muted() ? "1" : "0"}});
    }
    Outcome SetFunc(const Args& a) {
        if (a[0] == "?") {
            return a.size() == 1 ? Values({{"", "MUTE"}}) : Fail(kRigInvalid);
        }
        if (a[0] != "MUTE" || a.size() != 2 || (a[1] != "0" && a[1] != "1")) {
            return Fail(kRigInvalid);
        }
        const bool on = a[1] == "1";
        return Done(on == m_host.Muted() || m_host.SetMuted(on));
    }
    Outcome ChkVfo(const Args&) { return Values({{"ChkVFO", m_vfoMode ? "1" : "0"}}); }
    // Off while the line is lost or the receiver does not answer.
    Outcome GetPowerstat(const Args&) {
        return Values({{"Power Status", m_host.Answering() ? "1" : "0"}});
    }
    Outcome GetInfo(const Args&) { return Values({{"Info", m_host.Identification()}}); }
    // Splits the description into one unnamed record per row, so that the extended form can put
    // its separator between them. The last row must end with a newline too: without one, find
    // would return npos, nl + 1 would wrap to 0 and the loop would never end.
    Outcome DumpStateCommand(const Args&) {
        Outcome o;
        std::string_view all = DumpState();
        while (!all.empty()) {
            const size_t nl = all.find('\n');
            o.records.push_back({"", std::string(all.substr(0, nl))});
            all.remove_prefix(nl + 1);
        }
        return o;
    }
    Outcome Quit(const Args&) {
        Outcome o;
        o.close = true;
        return o;
    }

  private:
    // The host returns false when the receiver cannot take the change now; the client sees that as
    // not available, distinct from an invalid argument.
    static Outcome Done(bool accepted) { return accepted ? Outcome() : Fail(kRigNotAvailable); }

    IRigHost& m_host;
    Vfo& m_current;
    Vfo m_vfo;
    bool m_vfoMode;
};

// One row per command name. Handle enforces the argument limits before it calls run, so a method
// may read a[0] unchecked only if its row has minArgs of at least 1.
struct Command {
    char shortName;  // 0: long name only
    std::string_view longName;
    bool isSet;   // a set answers "RPRT 0" in the plain form
    bool onVfo;   // in VFO mode, the first argument names the VFO
    int minArgs;  // without the VFO
    int maxArgs;
    Outcome (Dispatcher::*run)(const Args&);
};

constexpr Command kCommands[] = {
    {'f', "get_freq", false, true, 0, 0, &Dispatcher::GetFreq},
    {'F', "set_freq", true, true, 1, 1, &Dispatcher::SetFreq},
    {'m', "get_mode", false, true, 0, 0, &Dispatcher::GetMode},
    {'M', "set_mode", true, true, 1, 2, &Dispatcher::SetMode},
    {'v', "get_vfo", false, false, 0, 0, &Dispatcher::GetVfo},
    {'V', "set_vfo", true, false, 1, 1, &Dispatcher::SetVfo},
    {'s', "get_split_vfo", false, true, 0, 0, &Dispatcher::GetSplit},
    {'S', "set_split_vfo", true, true, 2, 2, &Dispatcher::SetSplit},
    {'t', "get_ptt", false, true, 0, 0, &Dispatcher::GetPtt},
    {'T', "set_ptt", true, true, 1, 1, &Dispatcher::SetPtt},
    {'l', "get_level", false, true, 1, 1, &Dispatcher::GetLevel},
    {'L', "set_level", true, true, 1, 2, &Dispatcher::SetLevel},
    {'u', "get_func", false, true, 1, 1, &Dispatcher::GetFunc},
    {'U', "set_func", true, true, 1, 2, &Dispatcher::SetFunc},
    {0, "chk_vfo", false, false, 0, 0, &Dispatcher::ChkVfo},
    {0, "get_powerstat", false, false, 0, 0, &Dispatcher::GetPowerstat},
    {'_', "get_info", false, false, 0, 0, &Dispatcher::GetInfo},
    {0, "dump_state", false, false, 0, 0, &Dispatcher::DumpStateCommand},
    {'q', "quit", false, false, 0, 0, &Dispatcher::Quit},
    {'Q', "quit", false, false, 0, 0, &Dispatcher::Quit},
};

// A long name needs its backslash: "\get_freq" and "f" match, "get_freq" alone does not. Case
// matters, since "f" reads and "F" sets. The test of shortName keeps a zero byte sent as a name
// from matching the rows that have no short one.
const Command* FindCommand(std::string_view name) {
    for (const Command& c : kCommands) {
        const bool match = name.size() > 1 && name[0] == '\\'
                               ? name.substr(1) == c.longName
                               : name.size() == 1 && c.shortName && name[0] == c.shortName;
        if (match) {
            return &c;
        }
    }
    return nullptr;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The words are views into the line, so they are valid only as long as its buffer. Runs of blanks
// count as one, and no empty word is produced.
Args SplitWords(std::string_view line) {
    Args words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
        const size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

std::string Report(int error) {
    return "RPRT " + std::to_string(error) + "\n";
}

}  // namespace

// Built on the first call and kept, so the views that DumpStateCommand takes of it stay valid.
const std::string& DumpState() {
    static const std::string text = BuildDumpState();
    return text;
}

// Expects the line without its newline. A carriage return left by a client that ends lines with CR
// LF is removed, as it would otherwise become part of the last word. A blank line gets an empty
// reply, not an error.
RigReply RigctlSession::Handle(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    while (!line.empty() && IsBlank(line.front())) {
        line.remove_prefix(1);
    }
    RigReply reply;
    if (line.empty()) {
        return reply;
    }
    // Zero means the plain form. A leading '+' asks for the extended form with one item per row,
    // while ';', '|' and ',' ask for it with that character between the items.
    char separator = 0;
    if (line[0] == '+' || line[0] == ';' || line[0] == '|' || line[0] == ',') {
        separator = line[0] == '+' ? '\n' : line[0];
        line.remove_prefix(1);
    }
    Args words = SplitWords(line);
    const Command* command = words.empty() ? nullptr : FindCommand(words[0]);
    if (!command) {
        // An unknown command gets the bare report, even when the extended form was asked for.
        reply.text = Report(kRigNotImplemented);
        return reply;
    }
    // Keeps every argument as sent for the echo in the extended form, while rest loses the VFO
    // name. In VFO mode "+F VFOB 14200000" runs with one argument but is echoed as "set_freq: VFOB
    // 14200000".
    const Args args(words.begin() + 1, words.end());
    // The VFO a command acts on: the one it names in VFO mode, otherwise the current one.
    Args rest = args;
    std::optional<Vfo> target = m_vfo;
    // A question for the values ("M ?") needs no VFO.
    if (m_vfoMode && command->onVfo && !(rest.size() == 1 && rest.front() == "?")) {
        // A missing or unknown VFO name leaves the target empty, which fails the command below
        // instead of letting it act on the current VFO.
        target = rest.empty() ? std::nullopt : VfoFromProtocolName(rest.front(), m_vfo);
        if (!rest.empty()) {
            rest.erase(rest.begin());
        }
    }
    // The fallback to the current VFO only lets the object be built; with an empty target no
    // command is run on it.
    Dispatcher dispatcher(m_host, m_vfo, target.value_or(m_vfo), m_vfoMode);
    const int count = static_cast<int>(rest.size());
    const Outcome outcome = (!target || count < command->minArgs || count > command->maxArgs)
                                ? Fail(kRigInvalid)
                                : (dispatcher.*command->run)(rest);
    reply.close = outcome.close;
    // Tells the server to leave the client's next line to a later event-loop pass. A "?" list
    // brings records and so does not count; any accepted set does, even one that found its value
    // already in place.
    reply.changed = command->isSet && outcome.error == kRigOk && outcome.records.empty();
    if (outcome.close) {
        return reply;
    }
    // With 14.2 MHz tuned, ";f" gives "get_freq:;Frequency: 14200000;RPRT 0" and a newline. The
    // report comes last in this form, for reads as well, so a client can tell where the answer
    // ends. A failed command has the echo and the report only.
    if (separator) {
        std::string& out = reply.text;
        out += std::string(command->longName) + ':';
        for (std::string_view a : args) {
            out += ' ';
            out += a;
        }
        out += separator;
        if (outcome.error == kRigOk) {
            for (const Record& r : outcome.records) {
                out += r.name.empty() ? r.value : r.name + ": " + r.value;
                out += separator;
            }
        }
        out += Report(outcome.error);
        return reply;
    }
    if (outcome.error != kRigOk || command->isSet) {
        // The lists of "M ?" and friends are answers, not reports.
        if (outcome.error == kRigOk && !outcome.records.empty()) {
            // The first record is enough, because a set command's "?" answer is a single record.
            reply.text = outcome.records.front().value + '\n';
        } else {
            reply.text = Report(outcome.error);
        }
        return reply;
    }
    // A plain read that succeeds sends its values alone, one to a line and with no report: "m"
    // gives the mode and then the passband.
    for (const Record& r : outcome.records) {
        reply.text += r.value + '\n';
    }
    return reply;
}

}  // namespace net
