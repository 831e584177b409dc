/*
 * Decodes a raw call-book record into lines of text for display. DecodeRecord reads the call sign
 * from the start, then goes through the bytes for markers and lets Run collect the permitted
 * characters behind each one. Only when all fields are known does it build the lines: first those
 * the status letters call for, then the name and address block unless a letter suppressed it. The
 * helpers keep no state, and a field that is absent stays empty.
 */
#include "services/callbook/CallBookRecord.h"

#include <cstring>

namespace callbook {

namespace {

bool IsAsciiAlnum(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The call sign and the licence class: letters, digits and blanks.
bool IsCallChar(unsigned char c) {
    return IsAsciiAlnum(c) || c == ' ';
}

// Every other field also takes '+', ',', '-' and '.'.
bool IsFieldChar(unsigned char c) {
    return IsCallChar(c) || c == '+' || c == ',' || c == '-' || c == '.';
}

// Takes the longest stretch of allowed characters starting at from. A marker in the last byte
// makes from equal to the text's size, which substr accepts and answers with an empty text; a
// larger from would throw.
std::string Run(std::string_view text, size_t from, bool (*allowed)(unsigned char)) {
    size_t end = from;
    while (end < text.size() && allowed(static_cast<unsigned char>(text[end]))) {
        ++end;
    }
    return std::string(text.substr(from, end - from));
}

// Null for an unknown letter, lower case included, which the caller must test before use.
const char* ClassText(char letter) {
    switch (letter) {
        case 'E':
            return "- Extra Class";
        case 'A':
            return "- Advanced Class";
        case 'G':
            return "- General Class";
        case 'P':
            return "- Tech. Plus Class";
        case 'T':
            return "- Technician Class";
        case 'N':
            return "- Novice Class";
        default:
            return nullptr;
    }
}

}  // namespace

DecodedRecord DecodeRecord(std::string_view record) {
    const size_t nul = record.find('\0');
    if (nul != std::string_view::npos) {
        record = record.substr(0, nul);
    }
    DecodedRecord out;
    std::string classText, status, name[3], street, place[3];
    out.callSign = Run(record, 0, IsCallChar);

    // Looks at each byte instead of jumping over fields. That cannot mistake field text for a
    // marker: the allowed characters are ASCII and the markers lie above 0x7F, which also ends a
    // field at the next marker.
    for (size_t i = 0; i < record.size(); ++i) {
        // Unsigned, because a plain char may be negative for these bytes and would then match no
        // case.
        const unsigned char marker = static_cast<unsigned char>(record[i]);
        switch (marker) {
            case 0xB6: {
                const std::string field = Run(record, i + 1, IsCallChar);
                if (!field.empty()) {
                    // Only the field's first letter counts, and an unknown one leaves an earlier
                    // class text in place.
                    if (const char* text = ClassText(field[0])) {
                        classText = text;
                    }
                }
                break;
            }
            case 0xB7:
                status = Run(record, i + 1, IsFieldChar);
                break;
            case 0xB8:
            case 0xB9:
            case 0xBA:
                // The marker gives the index: 0xB9 - 0xB8 is 1, so name[1]. If a marker comes
                // twice, the later field replaces the earlier.
                name[marker - 0xB8] = Run(record, i + 1, IsFieldChar);
                break;
            case 0xBC:
                street = Run(record, i + 1, IsFieldChar);
                break;
            case 0xBF:
            case 0xC0:
            case 0xC1:
                place[marker - 0xBF] = Run(record, i + 1, IsFieldChar);
                break;
            default:
                break;
        }
    }

    bool suppressed = false;
    // Lines follow the order of the letters: "CQ" gives "Club Call", then "Silent Key".
    for (char letter : status) {
        // strchr would also find the list's closing zero byte, but status holds only characters
        // IsFieldChar allows, so zero is not among them.
        if (!std::strchr("IAXCMRDLQVZ-", letter)) {
            continue;
        }
        switch (letter) {
            case '-':
                out.lines.emplace_back("No Longer In Database");
                break;
            case 'C':
                out.lines.emplace_back("Club Call");
                break;
            case 'D':
                out.lines.emplace_back("FCC Deletion");
                break;
            case 'L':
                out.lines.emplace_back("Requested Deletion");
                break;
            case 'Q':
                out.lines.emplace_back("Silent Key");
                break;
            case 'X':
                // This line stands in for the whole block below. The loop goes on, so letters
                // after the 'X' still add their lines.
                out.lines.push_back(out.callSign + " " + name[2]);
                suppressed = true;
                break;
            default:
                break;
        }
    }
    // These four lines appear even when fields are empty; without any place the last one is just
    // the comma and blanks.
    if (!suppressed) {
        out.lines.push_back(out.callSign + " " + classText);
        out.lines.push_back(name[0] + " " + name[1] + " " + name[2]);
        out.lines.push_back(street);
        out.lines.push_back(place[0] + ", " + place[1] + "  " + place[2]);
    }
    return out;
}

}  // namespace callbook
