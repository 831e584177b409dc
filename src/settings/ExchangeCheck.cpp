/*
 * Trades frequency and mode with a companion program through a small record in a shared file. One
 * state byte steers each check: M mutes the receiver, D leaves room for a periodic export of the
 * receiver's own frequency, and other values are tuning requests. Mutes and requests are marked D
 * once handled, so a later check does not act on them twice. In the other direction,
 * SendToCompanion writes a frequency into the companion's file, either as text or as such a
 * record.
 */
#include "settings/ExchangeCheck.h"

#include <QByteArray>
#include <QString>

#include "files/SafeFiles.h"
#include "settings/TransferFile.h"
#include "text/CNumbers.h"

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

}  // namespace

// The counter ticks before the early returns, so export timing advances even while a sweep runs or
// the file cannot be opened. A request that arrives meanwhile stays in the file for a later check.
void ExchangeCheck::Check(const std::string& path, int exportTime, IExchangeReceiver& receiver) {
    const bool exportDue = m_Counter.Tick(exportTime);
    if (!receiver.Muted()) {
        // Un-muted by the operator (or never muted): a later request leaves muting alone.
        m_MutedByExchange = false;
    }
    if (path == "NONAME" || receiver.SweepActive()) {
        return;
    }
    std::unique_ptr<TransferFile> file = TransferFile::Open(path);
    if (!file) {
        return;
    }
    Record record;
    if (!file->ReadRecord(record)) {
        return;
    }
    switch (record[kStateOffset]) {
        case 'M':
            // The flag is set only when this call did the muting. A receiver the operator had
            // already muted therefore stays muted when a later request is accepted.
            if (!receiver.Muted()) {
                receiver.ToggleMute();
                m_MutedByExchange = true;
            }
            g_dual = 0;
            receiver.SetCheckPeriod(kSlowPeriod);
            record[kStateOffset] = 'D';
            file->WriteRange(record, kStateOffset, 1);
            break;
        case 'D':
            if (exportDue) {
                Export(*file, record, receiver);
            }
            break;
        default:
            Request(*file, record, receiver);
            break;
    }
}

void ExchangeCheck::Export(TransferFile& file, Record& record, IExchangeReceiver& receiver) {
    const double freq = receiver.Frequency();
    const char mode = receiver.Mode();
    // Written as a negated comparison so that NaN is refused along with frequencies below 1.8. An
    // unchanged frequency and mode pair is not written again.
    if (!(freq >= 1.8) || (freq == g_last_export_freq && mode == g_last_export_mode)) {
        return;
    }
    const auto digits = ExportFrequencyDigits(freq);
    if (!digits) {
        return;
    }
    const auto name = ExportModeName(mode);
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
    file.WriteRange(record, kFrequencyOffset, kFrequencyLength + kModeLength);
    // The length spans both fields, so the mode bytes must directly follow the frequency bytes in
    // each copy.
    file.WriteRange(record, kFrequencyCopyOffset, kFrequencyLength + kModeLength);
    g_last_export_freq = freq;
    g_last_export_mode = mode;
}

// State Y carries its own mode and filter; other states leave those to the band plan. The state
// becomes D even when the receiver refuses, so a bad request is not repeated at each check.
void ExchangeCheck::Request(TransferFile& file, Record& record, IExchangeReceiver& receiver) {
    const double freq = RequestFrequency(record);
    bool accepted = false;
    if (record[kStateOffset] == 'Y') {
        accepted = receiver.TuneWithModeAndFilter(freq, RequestMode(record), RequestFilter(record));
        // Fast checking is switched on once, at the first accepted Y; an M record clears g_dual
        // and so re-arms it.
        if (accepted && g_dual == 0) {
            g_dual = 1;
            receiver.SetCheckPeriod(kFastPeriod);
        }
    } else {
        accepted = receiver.TuneByBandPlan(freq);
    }
    record[kStateOffset] = 'D';
    file.WriteRange(record, kStateOffset, 1);
    // A refused request changes nothing, muting included.
    if (accepted && receiver.Muted() && m_MutedByExchange) {
        receiver.ToggleMute();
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
    // The contents are not used: the read proves that a complete record exists before part of it
    // is overwritten.
    if (!file->ReadRecord(record)) {
        if (error) {
            *error = "the file holds no complete transfer record";
        }
        return false;
    }
    // For example, 114.025 becomes 14.025, prints as 14.025000 and is sent as N1402500. The zero
    // padding keeps two digits before the point, so 7.1 gives N0710000.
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
