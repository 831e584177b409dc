#pragma once
// The client side of a telnet connection with the com-port control option: a serial
// line reached through a terminal server such as ser2net. It turns what the server
// sends into the receiver's bytes, the answers the telnet rules require and what the
// server tells of its line, and wraps the receiver's bytes for the connection.
//
// On the wire: IAC (255) starts a telnet command, so a data byte 255 travels doubled
// in both directions; with the binary option agreed both ways every other byte goes
// unchanged. The client offers binary, suppress-go-ahead and the com-port option,
// refuses every other option, and never answers an answer, so negotiation cannot
// loop. Once the server takes the com-port option the client asks for the
// receiver's line (1200 baud, 8 data bits, no parity, one stop bit, RTS/CTS, DTR
// raised) and for notices of clear-to-send, and checks each answer against what it
// asked for. A server that refuses the option keeps its own line settings; that is
// told, not treated as a failure.
//
// Plain C++: the port adapter feeds it bytes and sends what it returns.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace radiolink {

class TelnetComPort {
  public:
    // Telnet bytes.
    static constexpr uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251,
                             kSb = 250, kSe = 240;
    // Options.
    static constexpr uint8_t kBinary = 0, kSuppressGoAhead = 3, kComPort = 44;
    // Com-port commands, client to server (the server answers with the code + 100).
    static constexpr uint8_t kSignature = 0, kSetBaudRate = 1, kSetDataSize = 2, kSetParity = 3,
                             kSetStopSize = 4, kSetControl = 5, kNotifyLineState = 6,
                             kNotifyModemState = 7, kFlowControlSuspend = 8, kFlowControlResume = 9,
                             kSetModemStateMask = 11, kPurgeData = 12;
    static constexpr uint8_t kServerOffset = 100;
    // Values asked for.
    static constexpr uint32_t kBaudRate = 1200;
    static constexpr uint8_t kDataSize = 8, kParityNone = 1, kStopOne = 1, kControlHardware = 3,
                             kControlDtrOn = 8;
    // Modem state bits.
    static constexpr uint8_t kModemCts = 0x10, kModemDeltaCts = 0x01;
    // A sub-negotiation longer than this is not one the client understands; the rest
    // of it is skipped.
    static constexpr size_t kMaxSubnegotiation = 64;

    struct Output {
        std::string data;                  // the receiver's bytes, unescaped
        std::string reply;                 // bytes to send to the server now
        std::vector<std::string> notices;  // what the server said about its line
    };

    // What the client says first: its offers.
    std::string Start();
    // Takes bytes from the server, in any pieces.
    void Receive(const char* bytes, size_t count, Output& out);
    // The receiver's bytes as they travel on the connection (255 doubled).
    static std::string Escape(const char* bytes, size_t count);
    // Asks the server to discard what it holds: 1 received, 2 to send, 3 both.
    static std::string PurgeRequest(uint8_t which) {
        return Sub(kPurgeData, std::string(1, static_cast<char>(which)));
    }

    // True once the server has taken the com-port option.
    bool comPortAgreed() const { return m_Us[kComPort].enabled; }
    // Clear-to-send as the server last told it, and whether it ever told it raised:
    // a device without modem lines (a pseudo-terminal) always reports it low, so the
    // line counts as held off only after the server has once reported it raised.
    bool clearToSend() const { return !m_CtsSeenOn || m_Cts; }
    // The server asked the client to stop sending (flow-control suspend).
    bool suspended() const { return m_Suspended; }
    // True when every line setting the client asked for was confirmed as asked.
    bool lineConfirmed() const { return m_Asked.empty() && m_Mismatches == 0 && comPortAgreed(); }

  private:
    struct OptionState {
        bool enabled = false;
        bool asked = false;  // a request of ours is waiting for its answer
    };
    struct Request {
        uint8_t command;
        uint32_t value;
    };

    static bool WeTake(uint8_t option) {
        return option == kBinary || option == kSuppressGoAhead || option == kComPort;
    }
    static bool TheyMay(uint8_t option) { return option == kBinary || option == kSuppressGoAhead; }
    void Command(uint8_t verb, uint8_t option, Output& out);
    void Subnegotiation(Output& out);
    void CheckAnswer(uint8_t command, const std::string& value, Output& out);
    void AskForLine(Output& out);
    static std::string Sub(uint8_t command, const std::string& value);
    static void Send(std::string& to, uint8_t verb, uint8_t option);

    enum class Phase { Data, Iac, Verb, Sub, SubIac };
    Phase m_Phase = Phase::Data;
    uint8_t m_Verb = 0;
    std::string m_Sub;
    bool m_SubOverlong = false;

    OptionState m_Us[256];    // options on our side (WILL/WONT)
    OptionState m_Them[256];  // options on the server's side (DO/DONT)
    std::deque<Request> m_Asked;
    int m_Mismatches = 0;
    bool m_LineAsked = false;
    bool m_Cts = false;
    bool m_CtsSeenOn = false;
    bool m_Suspended = false;
};

}  // namespace radiolink
