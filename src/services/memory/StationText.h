#pragma once
// Station texts are stored in the 8-bit Windows character set (code page 1252), as the
// memory files of the program this one replaces hold them. These two conversions are
// exact inverses for every byte string: the five bytes the code page leaves undefined
// map to the control characters of the same value.
#include <QString>
#include <string>
#include <string_view>

QString StationTextToQString(std::string_view bytes);
// Characters outside the code page become '?' (one for a character beyond the 16-bit
// range, too); replaced, when given, says whether any did.
std::string QStringToStationText(const QString& text, bool* replaced = nullptr);
