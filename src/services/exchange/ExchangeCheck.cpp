#include "services/exchange/ExchangeCheck.h"

#include <QByteArray>
#include <QString>
#include <algorithm>

#include "base/files/SafeFiles.h"
#include "base/text/CNumbers.h"
#include "services/exchange/TransferFile.h"

namespace exchange {
namespace {

// Written whole through a temporary file or not at all: the companion never reads half
// a file, and a failed write leaves the previous one in place.
bool WriteWholeFile(const std::string& path, const std::string& content, std::string* error) {
    const safefile::FileStatus status = safefile::WriteFileAtomically(
        QString::fromLocal8Bit(path.c_str()),
        QByteArray(content.data(), static_cast<qsizetype>(content.size())));
    if (!status.ok() && error) {
        *error = status.reason.toLocal8Bit().toStdString();
    }
    return status.ok();
}

// The bytes a request is made of: the state letter, the digits, the mode and the filter.
constexpr int kRequestBytes = kFilterOffset + 1;

bool SameRequest(const Record& a, const Record& b) {
    return std::equal(a.begin(), a.begin() + kRequestBytes, b.begin());
}

receiver::Request FromExchange(double freq) {
    receiver::Request r;
    r.origin = receiver::Origin::Exchange;
    r.vfoAFreq = freq;
    return r;
}

receiver::Request MuteToggle() {
    receiver::Request r;
    r.origin = receiver::Origin::Exchange;
    r.toggleMute = true;
    return r;
}

}  // namespace

void ExchangeCheck::Check(const std::string& path, int exportTime, const ExchangeSide& rx) {
    const bool exportDue = m_Counter.Tick(exportTime);
    // The receiver is looked at once before the record is read, and again for a report.
    const ReceiverState& before = rx.now();
    const bool muted = before.MuteStatus != 0;
    if (!muted) {
        // Un-muted by the operator (or never muted): a later request leaves muting alone.
        m_MutedByExchange = false;
    }
    if (path == "NONAME" || before.m_bSweepActive != 0) {
        return;
    }
    std::string error;
    bool notWritable = false;
    std::unique_ptr<TransferFile> file = TransferFile::Open(path, &error, &notWritable);
    if (!file) {
        // A missing file is the other program's business; one that is there but may not
        // be written leaves that program waiting for its 'D', so the operator hears of it
        // once. Every later check tries again.
        if (notWritable) {
            CannotWrite(path, error, rx);
        }
        return;
    }
    m_ToldNotWritable = false;
    Record record;
    if (!file->ReadRecord(record)) {
        return;
    }
    const bool leftAlone = !m_LastSeen || SameRequest(*m_LastSeen, record);
    m_LastSeen = record;
    switch (record[kStateOffset]) {
        case 'M': {
            if (!muted) {
                rx.submit(MuteToggle());
                m_MutedByExchange = true;
            }
            g_dual = 0;
            rx.setCheckPeriod(kSlowPeriod);
            const Record read = record;
            record[kStateOffset] = 'D';
            WriteIfUnchanged(*file, read, record, {{kStateOffset, 1}});
            break;
        }
        case 'D':
            if (exportDue && leftAlone) {
                Export(*file, record, rx);
            }
            break;
        default:
            Request(*file, record, rx);
            break;
    }
}

void ExchangeCheck::Export(TransferFile& file, Record& record, const ExchangeSide& rx) {
    const ReceiverState& now = rx.now();
    const double freq = now.radio_freq;
    const char mode = now.Mode;
    if (!(freq >= 1.8) || (freq == g_last_export_freq && mode == g_last_export_mode)) {
        return;
    }
    const auto digits = ExportFrequencyDigits(freq);
    if (!digits) {
        return;
    }
    const auto name = ExportModeName(mode);
    const Record read = record;
    for (int i = 0; i < kFrequencyLength; ++i) {
        record[kFrequencyOffset + i] = static_cast<uint8_t>((*digits)[i]);
        record[kFrequencyCopyOffset + i] = static_cast<uint8_t>((*digits)[i]);
    }
    for (int i = 0; i < kModeLength; ++i) {
        record[kModeOffset + i] = static_cast<uint8_t>(name[i]);
        record[kModeCopyOffset + i] = static_cast<uint8_t>(name[i]);
    }
    // Only the report's own bytes: the filter byte and the other programs' bytes stay
    // as they are in the file.
    if (!WriteIfUnchanged(file, read, record,
                          {{kFrequencyOffset, kFrequencyLength + kModeLength},
                           {kFrequencyCopyOffset, kFrequencyLength + kModeLength}})) {
        return;  // reported at a later check, once the other program is done
    }
    g_last_export_freq = freq;
    g_last_export_mode = mode;
}

bool ExchangeCheck::WriteIfUnchanged(TransferFile& file, const Record& read, const Record& record,
                                     std::initializer_list<std::pair<int, int>> ranges) {
    Record now;
    if (!file.ReadRecord(now)) {
        return false;
    }
    if (!SameRequest(now, read)) {
        m_LastSeen = now;  // the next check sees whether the other program is done
        return false;
    }
    bool written = true;
    for (const auto& [first, count] : ranges) {
        written = file.WriteRange(record, first, count) && written;
    }
    m_LastSeen = record;
    return written;
}

void ExchangeCheck::CannotWrite(const std::string& path, const std::string& reason,
                                const ExchangeSide& rx) {
    if (m_ToldNotWritable) {
        return;
    }
    m_ToldNotWritable = true;
    rx.showProblem("The transfer file " + path + " cannot be written (" + reason +
                   "): requests from other programs are not answered until it can.");
}

void ExchangeCheck::Request(TransferFile& file, Record& record, const ExchangeSide& rx) {
    const double freq = RequestFrequency(record);
    bool accepted = false;
    if (record[kStateOffset] == 'Y') {
        receiver::Request r = FromExchange(freq);
        r.vfoAMode = RequestMode(record);
        r.filter = RequestFilter(record);
        accepted = rx.submit(r);
        if (accepted && g_dual == 0) {
            g_dual = 1;
            rx.setCheckPeriod(kFastPeriod);
        }
    } else {
        receiver::Request r = FromExchange(freq);
        r.modeByBandPlan = true;
        accepted = rx.submit(r);
    }
    const Record read = record;
    record[kStateOffset] = 'D';
    // A new request written while this one was carried out is acted on at the next
    // check instead of being marked done unseen.
    WriteIfUnchanged(file, read, record, {{kStateOffset, 1}});
    // A refused request changes nothing, muting included.
    if (accepted && rx.now().MuteStatus != 0 && m_MutedByExchange) {
        rx.submit(MuteToggle());
        m_MutedByExchange = false;
    }
}

bool ExchangeCheck::SendToCompanion(const std::string& path, double freqMHz, char mode,
                                    std::string* error) {
    if (IsCompanionTextFile(path)) {
        return WriteWholeFile(path, CompanionText(freqMHz, mode), error);
    }
    std::unique_ptr<TransferFile> file = TransferFile::Open(path, error);
    if (!file) {
        return false;
    }
    Record record;
    if (!file->ReadRecord(record)) {
        if (error) {
            *error = "the file holds no complete transfer record";
        }
        return false;
    }
    const double f = freqMHz > 100.0 ? freqMHz - 100.0 : freqMHz;
    const std::string printed = text::c_format("%09.6f", f);
    // The first seven digits of the text, without the point.
    uint8_t bytes[1 + kFrequencyLength];
    bytes[0] = 'N';
    int n = 1;
    for (char c : printed) {
        if (n > kFrequencyLength) {
            break;
        }
        if (c != '.') {
            bytes[n++] = static_cast<uint8_t>(c);
        }
    }
    return file->Write(kStateOffset, bytes, n, error);
}

}  // namespace exchange
