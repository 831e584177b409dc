// The telnet client with the com-port option, byte for byte: its offers, what it
// answers to what a server says (ser2net's own opening among them), the receiver's
// bytes through the escaping both ways, and how it reads the server's answers and
// modem-state notices.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "receiver/protocol/TelnetComPort.h"

using radiolink::TelnetComPort;

namespace {

std::string B(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) {
        s += static_cast<char>(v);
    }
    return s;
}

std::string Hex(const std::string& s) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

// What the client asks for once the server takes the com-port option.
const std::string kLineRequests = B({255, 250, 44, 1, 0, 0, 4, 176, 255, 240}) +  // 1200 baud
                                  B({255, 250, 44, 2, 8, 255, 240}) +             // 8 data bits
                                  B({255, 250, 44, 3, 1, 255, 240}) +             // no parity
                                  B({255, 250, 44, 4, 1, 255, 240}) +             // 1 stop bit
                                  B({255, 250, 44, 5, 3, 255, 240}) +             // RTS/CTS
                                  B({255, 250, 44, 5, 8, 255, 240}) +             // DTR on
                                  B({255, 250, 44, 11, 0x11, 255, 240});  // tell of clear-to-send

// The answers of a server that did all that was asked.
const std::string kLineAnswers =
    B({255, 250, 44, 101, 0, 0, 4, 176, 255, 240}) + B({255, 250, 44, 102, 8, 255, 240}) +
    B({255, 250, 44, 103, 1, 255, 240}) + B({255, 250, 44, 104, 1, 255, 240}) +
    B({255, 250, 44, 105, 3, 255, 240}) + B({255, 250, 44, 105, 8, 255, 240}) +
    B({255, 250, 44, 111, 0x11, 255, 240});

TEST(TelnetComPort, OffersBinarySuppressGoAheadAndTheComPortOption) {
    TelnetComPort t;
    EXPECT_EQ(Hex(t.Start()),
              Hex(B({255, 251, 0, 255, 253, 0, 255, 251, 3, 255, 253, 3, 255, 251, 44})));
}

TEST(TelnetComPort, AnswersWhatTheServerSaysAndNeverAnAnswer) {
    struct Row {
        const char* what;
        std::string fromServer;
        std::string reply;
    };
    const Row rows[] = {
        // ser2net 4's opening: its echo is refused, the rest answers our offers.
        {"ser2net opening", B({255, 251, 3,   255, 253, 3,   255, 251, 1,   255, 254,
                               1,   255, 253, 0,   255, 251, 0,   255, 253, 44}),
         B({255, 254, 1}) + kLineRequests},
        {"options asked of us are refused", B({255, 253, 24, 255, 253, 31}),
         B({255, 252, 24, 255, 252, 31})},
        {"options offered to us are refused", B({255, 251, 1, 255, 251, 44}),
         B({255, 254, 1, 255, 254, 44})},
        {"a refusal of what is off needs no answer", B({255, 254, 24, 255, 252, 1}), ""},
        {"agreement repeated is not answered",
         B({255, 253, 0, 255, 251, 0, 255, 253, 0, 255, 251, 0}), ""},
        {"an agreed option withdrawn is acknowledged once",
         B({255, 251, 0, 255, 252, 0, 255, 252, 0}), B({255, 254, 0})},
        {"the server's own request for the com-port option",
         B({255, 254, 44, 255, 253, 44}),  // refuses our offer, then asks for it
         B({255, 251, 44}) + kLineRequests},
        {"the line is asked for once", B({255, 253, 44, 255, 254, 44, 255, 253, 44}),
         kLineRequests + B({255, 252, 44, 255, 251, 44})},
        {"the server asks who we are", B({255, 250, 44, 0, 255, 240}),
         B({255, 250, 44, 0}) + "Varnel control panel" + B({255, 240})},
    };
    for (const Row& r : rows) {
        TelnetComPort t;
        t.Start();
        TelnetComPort::Output out;
        t.Receive(r.fromServer.data(), r.fromServer.size(), out);
        EXPECT_EQ(Hex(out.reply), Hex(r.reply)) << r.what;
        EXPECT_EQ(out.data, "") << r.what;
    }
}

TEST(TelnetComPort, TheReceiversBytesPassWith255DoubledInAnyPieces) {
    EXPECT_EQ(Hex(TelnetComPort::Escape("\xff\r\xff\xff", 4)),
              Hex(B({255, 255, 13, 255, 255, 255, 255})));
    EXPECT_EQ(TelnetComPort::Escape("N]\xbf!", 4), "N]\xbf!");

    // A signal reply 'X' FF 00 CR, a modem notice in the middle and a tuning word's
    // 0xFF, cut at every byte.
    const std::string stream = B({'X', 255, 255, 0, 255, 250, 44, 107, 0x30, 255, 240, 13, 'A', 255,
                                  241, 'B', 255, 255, 13});
    const std::string wanted = B({'X', 255, 0, 13, 'A', 'B', 255, 13});
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        TelnetComPort t;
        TelnetComPort::Output out;
        t.Receive(stream.data(), cut, out);
        t.Receive(stream.data() + cut, stream.size() - cut, out);
        EXPECT_EQ(Hex(out.data), Hex(wanted)) << "cut at " << cut;
    }

    // An over-long sub-negotiation is skipped without swallowing what follows.
    TelnetComPort t;
    TelnetComPort::Output out;
    const std::string longSub =
        B({255, 250, 44, 106}) + std::string(500, 'x') + B({255, 240}) + "?\r";
    t.Receive(longSub.data(), longSub.size(), out);
    EXPECT_EQ(out.data, "?\r");
}

TEST(TelnetComPort, ChecksTheServersAnswersAgainstWhatItAskedFor) {
    struct Row {
        const char* what;
        std::string answers;
        std::vector<std::string> notices;
        bool confirmed;
    };
    const std::string baud9600 = B({255, 250, 44, 101, 0, 0, 0x25, 0x80, 255, 240});
    const std::string rest = kLineAnswers.substr(10);
    const Row rows[] = {
        {"all as asked", kLineAnswers, {"line set to 1200 baud, 8N1, RTS/CTS"}, true},
        // ser2net on a device without modem lines: DTR unanswered, the mask answered
        // with a modem-state notice.
        {"ser2net on a pseudo-terminal",
         kLineAnswers.substr(0, 38) + B({255, 250, 44, 107, 0, 255, 240}),
         {"line set to 1200 baud, 8N1, RTS/CTS"},
         true},
        {"another speed", baud9600 + rest, {"the server set 9600 baud, not 1200"}, false},
        {"no flow control",
         kLineAnswers.substr(0, 31) + B({255, 250, 44, 105, 1, 255, 240}) + kLineAnswers.substr(38),
         {"the server set no flow control, not RTS/CTS"},
         false},
        {"even parity",
         kLineAnswers.substr(0, 17) + B({255, 250, 44, 103, 3, 255, 240}) + kLineAnswers.substr(24),
         {"the server set even parity, not none"},
         false},
        {"a malformed answer",
         B({255, 250, 44, 102, 8, 8, 255, 240}),
         {"the server's answer for the data bits is malformed"},
         false},
        {"answers still missing", kLineAnswers.substr(0, 24), {}, false},
        {"the server refuses the option",
         B({255, 254, 44}),
         {"the server takes no line settings: its own configuration applies"},
         false},
    };
    for (const Row& r : rows) {
        TelnetComPort t;
        t.Start();
        TelnetComPort::Output out;
        if (r.answers != B({255, 254, 44})) {
            t.Receive("\xff\xfd\x2c", 3, out);  // DO COM-PORT
        }
        out = {};
        t.Receive(r.answers.data(), r.answers.size(), out);
        EXPECT_EQ(out.notices, r.notices) << r.what;
        EXPECT_EQ(t.lineConfirmed(), r.confirmed) << r.what;
        EXPECT_EQ(out.reply, "") << r.what;
    }
}

TEST(TelnetComPort, ClearToSendFollowsTheServersNotices) {
    struct Step {
        std::string fromServer;
        bool clearToSend;
        bool suspended;
    };
    // A device without modem lines reports clear-to-send low from the start: that
    // holds nothing back until the line has once been seen raised.
    const Step steps[] = {
        {"", true, false},
        {B({255, 250, 44, 107, 0x00, 255, 240}), true, false},
        {B({255, 250, 44, 107, 0x31, 255, 240}), true, false},
        {B({255, 250, 44, 107, 0x21, 255, 240}), false, false},
        {B({255, 250, 44, 108, 255, 240}), false, true},
        {B({255, 250, 44, 107, 0x11, 255, 240}), true, true},
        {B({255, 250, 44, 109, 255, 240}), true, false},
    };
    TelnetComPort t;
    int i = 0;
    for (const Step& s : steps) {
        TelnetComPort::Output out;
        t.Receive(s.fromServer.data(), s.fromServer.size(), out);
        EXPECT_EQ(t.clearToSend(), s.clearToSend) << "step " << i;
        EXPECT_EQ(t.suspended(), s.suspended) << "step " << i;
        ++i;
    }
}

}  // namespace
