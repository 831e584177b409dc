#pragma once
// The frequency exchange with other programs: the 37-byte transfer record that another
// program and this one take turns to write, and the companion transceiver's two-line
// text file.
//
// Record layout (offsets in bytes):
//   0      state letter: 'D' done, 'M' mute, 'Y' tune with mode and filter, other: tune
//   1..7   frequency, seven digits: tens and units of MHz, then five decimals
//          (7.1 MHz is 0710000); 44..48 MHz read as 144..148 MHz
//   8..11  mode: written as a name ("AM", "USB", ...), read from byte 8 as a mode code
//   12     filter number (signed byte), read with 'Y'
//   19..25 copy of 1..7, 26..29 copy of 8..11 (written with the receiver's frequency)
//   13..18, 30..36 belong to the other programs
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace exchange {

// "TRANSFER FILE" when the settings file names none: ftran.dat in the working directory.
constexpr const char* kDefaultTransferFile = "ftran.dat";

constexpr int kRecordSize = 37;
using Record = std::array<uint8_t, kRecordSize>;

constexpr int kStateOffset = 0;
constexpr int kFrequencyOffset = 1;
constexpr int kFrequencyLength = 7;
constexpr int kModeOffset = 8;
constexpr int kModeLength = 4;
constexpr int kFilterOffset = 12;
constexpr int kFrequencyCopyOffset = 19;
constexpr int kModeCopyOffset = 26;

// The frequency of a tune request (MHz): bytes 1 and 2, a point, bytes 3 to 7, read
// like C atof; a value strictly between 43 and 49 is the 2 m band, 100 MHz higher.
double RequestFrequency(const Record& record);

// The mode code of a 'Y' request (byte 8), when it is one of '0'..'6'.
std::optional<char> RequestMode(const Record& record);
// The filter number of a 'Y' request (byte 12 as a signed byte), when it is 1..34.
std::optional<int> RequestFilter(const Record& record);

// The four mode bytes written with the receiver's frequency: "AM  " for AM and SAM,
// "USB ", "LSB ", "CW  ", "FM  ", "RTTY"; AM for anything else.
std::array<char, kModeLength> ExportModeName(char mode);

// The seven frequency digits written for the receiver's frequency (MHz), 100 MHz less
// above 100 MHz; nothing when the frequency does not fit two digits before the point
// (200 MHz and more, or negative).
std::optional<std::array<char, kFrequencyLength>> ExportFrequencyDigits(double freqMHz);

// The companion transceiver's text file when its name contains "ostrel.in" or
// "OSTREL.IN" (exactly these two forms); otherwise it is a record file.
bool IsCompanionTextFile(const std::string& name);
// Its content: "%09.6f" of the frequency and the mode name, each line ended CR LF
// ("14.250000\r\nUSB\r\n"). AM for AM and SAM.
std::string CompanionText(double freqMHz, char mode);

// Counts the checks between two exports of the receiver's frequency. A period of 0 or
// below switches the reports off (the check still acts on requests).
class ExportCounter {
  public:
    // One check; true when this check may export.
    bool Tick(int exportTime);
    int16_t Count() const { return g_export_count; }

  private:
    int16_t g_export_count = 0;
};

}  // namespace exchange
