/*
 * Speaks the client side of telnet with the com-port option, so that receiver bytes can pass
 * through a terminal server. Start gives the opening requests. Receive sorts incoming bytes with a
 * state machine: plain data goes to the output, option verbs to Command and sub-negotiations to
 * Subnegotiation, while replies and notices gather in the same Output. Once the server accepts the
 * com-port option, AskForLine requests the line settings and queues those that need confirming,
 * and CheckAnswer takes them off the queue as answers arrive. Outgoing data has to go through
 * Escape.
 */
#include "receiver/protocol/TelnetComPort.h"

#include "base/text/CNumbers.h"

namespace radiolink {

namespace {

// Most significant byte first, as the com-port option carries numbers: 1200 becomes 00 00 04 B0.
std::string Value32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

const char* SettingName(uint8_t command) {
    switch (command) {
        case TelnetComPort::kSetBaudRate:
            return "baud rate";
        case TelnetComPort::kSetDataSize:
            return "data bits";
        case TelnetComPort::kSetParity:
            return "parity";
        case TelnetComPort::kSetStopSize:
            return "stop bits";
        case TelnetComPort::kSetControl:
            return "flow control";
        default:
            return "setting";
    }
}

// A line setting in the operator's words: "9600 baud", "even parity", "RTS/CTS".
std::string SettingWords(uint8_t command, uint32_t value) {
    switch (command) {
        case TelnetComPort::kSetBaudRate:
            return text::c_format("%u baud", value);
        case TelnetComPort::kSetDataSize:
            return text::c_format("%u data bits", value);
        case TelnetComPort::kSetParity: {
            static const char* const names[] = {"", "no", "odd", "even", "mark", "space"};
            // The range test protects the array index; code 0 has no name and is shown as a
            // number, like codes above 5.
            return value >= 1 && value <= 5 ? std::string(names[value]) + " parity"
                                            : text::c_format("parity code %u", value);
        }
        case TelnetComPort::kSetStopSize:
            return value == 1   ? std::string("1 stop bit")
                   : value == 2 ? std::string("2 stop bits")
                   : value == 3 ? std::string("1.5 stop bits")
                                : text::c_format("stop bits code %u", value);
        case TelnetComPort::kSetControl:
            return value == 1   ? std::string("no flow control")
                   : value == 2 ? std::string("XON/XOFF flow control")
                   : value == 3 ? std::string("RTS/CTS flow control")
                                : text::c_format("flow control code %u", value);
        default:
            return text::c_format("%s %u", SettingName(command), value);
    }
}

}  // namespace

void TelnetComPort::Send(std::string& to, uint8_t verb, uint8_t option) {
    to += static_cast<char>(kIac);
    to += static_cast<char>(verb);
    to += static_cast<char>(option);
}

std::string TelnetComPort::Start() {
    std::string out;
    // Telnet agrees each direction separately, so both WILL and DO are needed for a two-way binary
    // stream. The asked flags let Command recognise the server's consent as an answer; replying to
    // it again could start an endless exchange.
    for (uint8_t option : {kBinary, kSuppressGoAhead}) {
        Send(out, kWill, option);
        m_Us[option].asked = true;
        Send(out, kDo, option);
        m_Them[option].asked = true;
    }
    // Offered for our side only. The line settings must wait until the server answers with DO.
    Send(out, kWill, kComPort);
    m_Us[kComPort].asked = true;
    return out;
}

// A data byte equal to IAC would be read as the start of a telnet command, so it is sent twice.
// The data FF 0D goes out as FF FF 0D.
std::string TelnetComPort::Escape(const char* bytes, size_t count) {
    std::string out;
    out.reserve(count + 4);
    for (size_t i = 0; i < count; ++i) {
        out += bytes[i];
        if (static_cast<uint8_t>(bytes[i]) == kIac) {
            out += bytes[i];
        }
    }
    return out;
}

std::string TelnetComPort::Sub(uint8_t command, const std::string& value) {
    std::string out{static_cast<char>(kIac), static_cast<char>(kSb), static_cast<char>(kComPort),
                    static_cast<char>(command)};
    // Only the value is escaped; the IAC bytes of the frame must stay single to be seen as
    // commands.
    out += Escape(value.data(), value.size());
    out += static_cast<char>(kIac);
    out += static_cast<char>(kSe);
    return out;
}

void TelnetComPort::AskForLine(Output& out) {
    // Each DO for the com-port option leads here, also a repeated one. The flag keeps the settings
    // from being sent and queued twice.
    if (m_LineAsked) {
        return;
    }
    m_LineAsked = true;
    // Flow control must come before DTR. Both use kSetControl and an answer is matched by its
    // command alone, so the first one is checked against the flow control request and the DTR
    // answer then finds nothing queued.
    const Request requests[] = {
        {kSetBaudRate, kBaudRate},
        {kSetDataSize, kDataSize},
        {kSetParity, kParityNone},
        {kSetStopSize, kStopOne},
        {kSetControl, kControlHardware},
        {kSetControl, kControlDtrOn},
        {kSetModemStateMask, kModemCts | kModemDeltaCts},
    };
    for (const Request& r : requests) {
        // The baud rate travels as four bytes, the other settings as one.
        out.reply +=
            Sub(r.command, r.command == kSetBaudRate ? Value32(r.value)
                                                     : std::string(1, static_cast<char>(r.value)));
        // The line settings must be confirmed. DTR and the notice mask need not be: a
        // device without modem lines (ser2net on a pseudo-terminal) leaves DTR
        // unanswered and answers the mask with a modem-state notice.
        const bool optional = r.command == kSetModemStateMask ||
                              (r.command == kSetControl && r.value == kControlDtrOn);
        if (!optional) {
            // Five requests end up in the queue. Its running empty is the sign that the line is
            // set, so a request that may stay unanswered must not be put in it.
            m_Asked.push_back(r);
        }
    }
}

void TelnetComPort::Command(uint8_t verb, uint8_t option, Output& out) {
    // The server's side of an option: WILL / WONT; ours: DO / DONT. A request that
    // matches the state already agreed is not answered; a refusal of our own request
    // ends it without an answer.
    switch (verb) {
        case kWill: {
            OptionState& s = m_Them[option];
            // A refused option is never marked as enabled, so each further WILL for it is answered
            // with DONT again.
            if (!TheyMay(option)) {
                Send(out.reply, kDont, option);
            } else if (!s.enabled) {
                s.enabled = true;
                if (!s.asked) {
                    Send(out.reply, kDo, option);
                }
            }
            // Cleared whatever the outcome: our request has now been answered, and the next verb
            // for this option counts as the server's own initiative.
            s.asked = false;
            break;
        }
        case kWont: {
            OptionState& s = m_Them[option];
            if (s.enabled) {
                s.enabled = false;
                if (!s.asked) {
                    Send(out.reply, kDont, option);
                }
            }
            s.asked = false;
            break;
        }
        case kDo: {
            OptionState& s = m_Us[option];
            if (!WeTake(option)) {
                Send(out.reply, kWont, option);
            } else if (!s.enabled) {
                s.enabled = true;
                if (!s.asked) {
                    Send(out.reply, kWill, option);
                }
            }
            s.asked = false;
            // Comes after the option is switched on, so when the server asked first, our WILL
            // precedes the settings in the reply. An option we refused is not enabled and asks for
            // nothing.
            if (option == kComPort && s.enabled) {
                AskForLine(out);
            }
            break;
        }
        case kDont: {
            OptionState& s = m_Us[option];
            // Remembered because enabled is cleared before the notice is decided. The notice is
            // given when the server refuses our offer or withdraws an agreed option, but not for a
            // repeated DONT, where wasOn and asked are both false.
            const bool wasOn = s.enabled;
            if (s.enabled) {
                s.enabled = false;
                if (!s.asked) {
                    Send(out.reply, kWont, option);
                }
            }
            if (option == kComPort && (wasOn || s.asked)) {
                out.notices.push_back(
                    "the server takes no line settings: its own configuration applies");
            }
            s.asked = false;
            break;
        }
        default:
            break;
    }
}

void TelnetComPort::Subnegotiation(Output& out) {
    // The first byte is the option and the second the command code, so a shorter text has no code
    // to act on. An overlong one was cut while being collected, and its value would be incomplete.
    if (m_SubOverlong || m_Sub.size() < 2 || static_cast<uint8_t>(m_Sub[0]) != kComPort) {
        return;  // not the com-port option, or not one understood
    }
    const uint8_t code = static_cast<uint8_t>(m_Sub[1]);
    const std::string value = m_Sub.substr(2);
    // The server uses our command codes raised by kServerOffset, so its messages are compared with
    // the sum.
    if (code == kSignature + kServerOffset) {
        return;  // the server's name for itself
    }
    if (code == kSignature) {
        // The server asks who we are.
        out.reply += Sub(kSignature, "Varnel control panel");
        return;
    }
    if (code == kNotifyModemState + kServerOffset) {
        if (!value.empty()) {
            m_Cts = (static_cast<uint8_t>(value[0]) & kModemCts) != 0;
            // Latches: it stays true after CTS has dropped again, while m_Cts follows each notice.
            m_CtsSeenOn = m_CtsSeenOn || m_Cts;
        }
        return;
    }
    if (code == kFlowControlSuspend + kServerOffset) {
        // Only a flag is set here; nothing already collected in the output is held back.
        m_Suspended = true;
        return;
    }
    if (code == kFlowControlResume + kServerOffset) {
        m_Suspended = false;
        return;
    }
    // Below this check the subtraction gives a code from kSetBaudRate to kSetModemStateMask. One
    // that was not requested finds no match in CheckAnswer and has no effect.
    if (code < kServerOffset + kSetBaudRate || code > kServerOffset + kSetModemStateMask) {
        return;
    }
    const uint8_t command = static_cast<uint8_t>(code - kServerOffset);
    // Answers come in the order of the requests; the first waiting request of this
    // command is the one answered.
    const size_t waiting = m_Asked.size();
    CheckAnswer(command, value, out);
    // The queue has to become empty during this very call, so a stray answer later does not repeat
    // the notice. A single mismatch on any setting suppresses it, since the line is then not as
    // stated.
    if (waiting > 0 && m_Asked.empty() && m_Mismatches == 0) {
        out.notices.push_back("line set to 1200 baud, 8N1, RTS/CTS");
    }
}

// Takes the oldest queued request with this command and compares the server's value with it. The
// request leaves the queue before the value is judged, so a malformed or differing answer also
// counts as received and is not waited for again.
void TelnetComPort::CheckAnswer(uint8_t command, const std::string& value, Output& out) {
    for (auto it = m_Asked.begin(); it != m_Asked.end(); ++it) {
        if (it->command != command) {
            continue;
        }
        // Copied because erase invalidates the iterator, and the value is still needed below.
        const Request asked = *it;
        m_Asked.erase(it);
        if (command == kSetModemStateMask || command == kNotifyLineState) {
            return;  // a mask the server narrows is not a line setting
        }
        uint32_t got = 0;
        if (command == kSetBaudRate && value.size() == 4) {
            for (char c : value) {
                // High byte first: 00 00 25 80 adds up to 9600.
                got = (got << 8) | static_cast<uint8_t>(c);
            }
        } else if (command != kSetBaudRate && value.size() == 1) {
            got = static_cast<uint8_t>(value[0]);
        } else {
            ++m_Mismatches;
            out.notices.push_back(std::string("the server's answer for the ") +
                                  SettingName(command) + " is malformed");
            return;
        }
        if (got != asked.value) {
            ++m_Mismatches;
            // "the server set 9600 baud, not 1200", "... even parity, not none".
            std::string wanted = SettingWords(command, asked.value);
            // The wanted value is shortened where the full wording would repeat the unit or the
            // setting's name.
            if (command == kSetBaudRate) {
                wanted = text::c_format("%u", asked.value);
            } else if (command == kSetParity && asked.value == 1) {
                wanted = "none";
            } else if (command == kSetControl && asked.value == 3) {
                wanted = "RTS/CTS";
            }
            out.notices.push_back("the server set " + SettingWords(command, got) + ", not " +
                                  wanted);
        }
        return;
    }
}

// Phase, verb and the partial sub-negotiation are members, so a command may be split between two
// calls at any byte: an IAC ending one read is completed by the first byte of the next. Replies
// are appended in the order in which the commands arrive.
void TelnetComPort::Receive(const char* bytes, size_t count, Output& out) {
    for (size_t i = 0; i < count; ++i) {
        const uint8_t b = static_cast<uint8_t>(bytes[i]);
        switch (m_Phase) {
            case Phase::Data:
                if (b == kIac) {
                    m_Phase = Phase::Iac;
                } else {
                    out.data += static_cast<char>(b);
                }
                break;
            case Phase::Iac:
                // A doubled IAC stands for one data byte of that value, the reverse of Escape.
                if (b == kIac) {
                    out.data += static_cast<char>(b);
                    m_Phase = Phase::Data;
                } else if (b == kWill || b == kWont || b == kDo || b == kDont) {
                    m_Verb = b;
                    m_Phase = Phase::Verb;
                } else if (b == kSb) {
                    m_Sub.clear();
                    m_SubOverlong = false;
                    m_Phase = Phase::Sub;
                } else {
                    m_Phase = Phase::Data;  // NOP, GA, break ...: nothing to do
                }
                break;
            case Phase::Verb:
                Command(m_Verb, b, out);
                // The byte after a verb is taken as the option whatever its value, and then data
                // resumes.
                m_Phase = Phase::Data;
                break;
            case Phase::Sub:
                if (b == kIac) {
                    m_Phase = Phase::SubIac;
                } else if (m_Sub.size() < kMaxSubnegotiation) {
                    m_Sub += static_cast<char>(b);
                } else {
                    m_SubOverlong = true;
                }
                break;
            case Phase::SubIac:
                if (b == kIac) {
                    // The pair is stored as a single byte and counts once towards the limit.
                    if (m_Sub.size() < kMaxSubnegotiation) {
                        m_Sub += static_cast<char>(b);
                    } else {
                        m_SubOverlong = true;
                    }
                    m_Phase = Phase::Sub;
                } else {
                    // IAC SE ends it; anything else after IAC ends it too (a broken
                    // sub-negotiation must not swallow the data that follows).
                    Subnegotiation(out);
                    m_Phase = Phase::Data;
                }
                break;
        }
    }
}

}  // namespace radiolink
