#pragma once
// The settings panel's checks on what the operator types and what the file holds.
#include <QString>
#include <QStringList>
#include <optional>

namespace panelrules {

// The hour correction between the computer's clock and the other time.
constexpr int kMaxHourCorrection = 23;

// The hour correction in text: an optional sign and digits, blanks around allowed, within
// -kMaxHourCorrection..+kMaxHourCorrection. Anything else gives nothing.
std::optional<int> ParseHourCorrection(const QString& text);
// As the panel shows it: "%+d".
QString FormatHourCorrection(int hours);

// The entries of the exit-mute list; "MUTE ALWAYS" is the index.
extern const char* const kMuteChoices[3];
// The list index of a stored mute choice, or -1 (no choice shown) outside the list.
int MuteChoiceIndex(int muteAlways);

// The entries of each function-key list, carrying the front panel's remote commands
// 233..237.
extern const char* const kFunctionKeyChoices[5];
constexpr int kFirstFunctionKeyCommand = 233;
// The entry a stored function-key text selects: the first entry that begins with it
// (letter case ignored), the first entry when none does.
int FunctionKeyIndex(const QString& stored);

}  // namespace panelrules
