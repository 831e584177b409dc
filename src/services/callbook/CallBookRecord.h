#pragma once
// A call-book record as the call-book library returns it, turned into the lines the
// lookup window shows. The record is bytes: the call sign at the start (letters, digits,
// blanks), then fields, each introduced by a marker byte (0xB6 licence class, 0xB7
// status letters, 0xB8..0xBA name, 0xBC street, 0xBF..0xC1 place). "Letters" and
// "digits" are ASCII only, so a marker byte never counts as part of a field.
#include <string>
#include <string_view>
#include <vector>

namespace callbook {

struct DecodedRecord {
    std::string callSign;
    std::vector<std::string> lines;  // without line endings
};

// Decodes the record up to its first zero byte (or its end).
DecodedRecord DecodeRecord(std::string_view record);

}  // namespace callbook
