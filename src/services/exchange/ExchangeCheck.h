#pragma once
// One check of the transfer file on the clock tick, and the "To OSTREL" write: what
// another program asks of the receiver through the transfer record ('M' mute, 'Y' tune
// with mode and filter, any other letter tune by the band plan), and the receiver's own
// frequency and mode reported into a record marked 'D'. The receiver side is its public
// face (ExchangeSide), so the check runs in tests without a window.
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "receiver/model/ReceiverState.h"
#include "receiver/model/Request.h"
#include "services/exchange/ExchangeRecord.h"

namespace exchange {

// The receiver as the check meets it, through its public face: what it holds now, and
// its requests (origin exchange: a 'Y' record's tuning with its mode and filter, any
// other record's by the band plan, the mute switched over). The check's period (250 ms
// while another program drives with 'Y' records) and a problem the operator should hear
// of (a transfer file that cannot be written) are the caller's.
struct ExchangeSide {
    std::function<const ReceiverState&()> now;
    std::function<bool(const receiver::Request&)> submit;
    std::function<void(int milliseconds)> setCheckPeriod;
    std::function<void(const std::string& text)> showProblem;
};

class ExchangeCheck {
  public:
    static constexpr int kSlowPeriod = 1000;  // ms
    static constexpr int kFastPeriod = 250;

    // One check of the file at path ("NONAME": the check is off); exportTime is the
    // number of checks between two reports of the receiver's frequency.
    void Check(const std::string& path, int exportTime, const ExchangeSide& rx);

    // "To OSTREL": the receiver's frequency and mode into the companion transceiver's
    // file: the two-line text file (written whole or not at all), or the frequency
    // digits and the state 'N' into an existing record file. False with the reason in
    // error when nothing was written.
    static bool SendToCompanion(const std::string& path, double freqMHz, char mode,
                                std::string* error);

    bool Dual() const { return g_dual != 0; }

  private:
    void Export(class TransferFile& file, Record& record, const ExchangeSide& rx);
    void Request(TransferFile& file, Record& record, const ExchangeSide& rx);
    // Writes the given ranges of record, but only when the file still holds what this
    // check read: the other program may have begun a request in the meantime.
    bool WriteIfUnchanged(TransferFile& file, const Record& read, const Record& record,
                          std::initializer_list<std::pair<int, int>> ranges);
    void CannotWrite(const std::string& path, const std::string& reason, const ExchangeSide& rx);

    ExportCounter m_Counter;
    int16_t g_dual = 0;
    double g_last_export_freq = 0.0;
    char g_last_export_mode = 0;
    // Set while the receiver is muted because a record asked for it; a tune request
    // un-mutes only then, never audio the operator muted.
    bool m_MutedByExchange = false;
    // The request bytes (state, digits, mode, filter) as the previous check found them
    // or this program left them. A report is written only over a record the other
    // program has left alone since then: digits that changed under a 'D' are a request
    // whose state letter is still to come.
    std::optional<Record> m_LastSeen;
    // The file was found write-protected and the operator has been told.
    bool m_ToldNotWritable = false;
};

}  // namespace exchange
