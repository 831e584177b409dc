#pragma once
// A log's text in the two kinds ADIF has for it. ADI's String and MultilineString hold
// printable ASCII only, and a reader may take the file as 8-bit text, so anything else
// there breaks the field lengths; ADX adds the international kinds (NAME_INTL, ...),
// which hold any Unicode text XML can carry.
#include <QByteArray>
#include <QString>

namespace logbook {

// String: one line. MultilineString: line breaks allowed, written CR LF.
enum class AdifTextKind { String, MultilineString };

// The text in printable ASCII: letters with accents without them ("é" -> "e"), other
// Latin letters and typographic marks by their usual plain spelling ("ß" -> "ss",
// "–" -> "-"), Cyrillic and Greek transliterated ("Радио" -> "Radio"), a '?' for
// every character with no plain spelling (CJK, emoji). Tabs and other spacing become a
// space, the other control and format characters are dropped, and a line break (CR LF,
// CR or LF) is CR LF in a MultilineString and a space in a String.
QByteArray AdifAscii(const QString& text, AdifTextKind kind);

// The whole text for an international field: line breaks as for AdifAscii (CR LF, or a
// space in a String), every other character kept except those XML 1.0 cannot hold
// (controls other than tab, unpaired surrogates, U+FFFE and U+FFFF).
QString AdifIntl(const QString& text, AdifTextKind kind);

}  // namespace logbook
