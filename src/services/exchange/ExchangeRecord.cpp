/*
 * Converts between the bytes of a transfer record and the values the receiver works with, and
 * decides when a report is due. The request readers leave the record as it is and return nothing
 * for a mode or filter out of range. The export functions go the other way; record and companion
 * text share one set of mode names. Only the counter keeps state between calls.
 */
#include "services/exchange/ExchangeRecord.h"

#include <cmath>
#include <cstring>

#include "base/text/CNumbers.h"
#include "receiver/protocol/FilterTable.h"

namespace exchange {

double RequestFrequency(const Record& record) {
    // Seven digits and the point, without a terminating zero, so the length goes along explicitly
    // below: 0710000 becomes 07.10000, read as 7.1.
    char text[kFrequencyLength + 1];
    text[0] = static_cast<char>(record[kFrequencyOffset]);
    text[1] = static_cast<char>(record[kFrequencyOffset + 1]);
    text[2] = '.';
    for (int i = 2; i < kFrequencyLength; ++i) {
        text[i + 1] = static_cast<char>(record[kFrequencyOffset + i]);
    }
    double f = text::c_atof(std::string_view(text, sizeof text));
    if (f > 43.0 && f < 49.0) {
        f += 100.0;
    }
    return f;
}

std::optional<char> RequestMode(const Record& record) {
    const char mode = static_cast<char>(record[kModeOffset]);
    if (mode >= '0' && mode <= '6') {
        return mode;
    }
    return std::nullopt;
}

std::optional<int> RequestFilter(const Record& record) {
    // The cast makes bytes from 128 up negative (200 becomes -56), so the lower bound refuses
    // them.
    const int n = static_cast<int8_t>(record[kFilterOffset]);
    if (n >= 1 && n < radiolink::kFilterRows) {
        return n;
    }
    return std::nullopt;
}

std::array<char, kModeLength> ExportModeName(char mode) {
    const char* name = "AM";
    switch (mode) {
        case '1':
            name = "USB";
            break;
        case '2':
            name = "LSB";
            break;
        case '3':
            name = "CW";
            break;
        case '4':
            name = "FM";
            break;
        case '5':
            name = "RTTY";
            break;
        default:
            break;
    }
    std::array<char, kModeLength> bytes;
    bytes.fill(' ');
    // Copies no terminator: RTTY fills all four bytes, so users of the array must pass its length.
    std::memcpy(bytes.data(), name, std::strlen(name));
    return bytes;
}

std::optional<std::array<char, kFrequencyLength>> ExportFrequencyDigits(double freqMHz) {
    if (!std::isfinite(freqMHz) || freqMHz < 0.0) {
        return std::nullopt;
    }
    const double f = freqMHz > 100.0 ? freqMHz - 100.0 : freqMHz;
    // The zero padding gives frequencies below 10 MHz their two leading digits: 7.1 prints as
    // 07.100000, and 145.5, reduced to 45.5, as 45.500000.
    const std::string printed = text::c_format("%09.6f", f);
    std::array<char, kFrequencyLength> digits;
    // Only a value with exactly two digits before the point fits the record.
    if (radiolink::parse_radio_freq(printed.c_str(), digits.data()) != 2) {
        return std::nullopt;
    }
    return digits;
}

bool IsCompanionTextFile(const std::string& name) {
    return name.find("ostrel.in") != std::string::npos ||
           name.find("OSTREL.IN") != std::string::npos;
}

std::string CompanionText(double freqMHz, char mode) {
    std::string name(ExportModeName(mode).data(), kModeLength);
    // Drops the padding the record needs: "CW  " has its last letter at index 1, so everything
    // from index 2 goes.
    name.erase(name.find_last_not_of(' ') + 1);
    return text::c_format("%09.6f", freqMHz) + "\r\n" + name + "\r\n";
}

bool ExportCounter::Tick(int exportTime) {
    if (exportTime < 1) {
        // Such a count would come back to 0 only when it overflows, once in 65,536
        // checks: whoever writes 0 means no reports.
        g_export_count = 0;
        return false;
    }
    g_export_count = static_cast<int16_t>(g_export_count + 1);
    // With a period of 4 the fourth check returns true. Comparing with >= lets a period shortened
    // midway take effect at the next check.
    if (g_export_count >= exportTime) {
        g_export_count = 0;
    }
    return g_export_count == 0;
}

}  // namespace exchange
