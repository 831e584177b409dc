/*
 * Turns readable hex into file bytes and back, and builds stations in one call, so that tests can
 * state files and lists inline.
 */
#pragma once
// Helpers shared by the memory tests: hex byte strings and small station lists.
#include <cstdint>
#include <sstream>
#include <string>

#include "services/memory/CStation.h"

// Bytes must be separated by white space; std::stoi throws on a word that is not hex.
inline std::string HexBytes(const char* hex) {
    std::string out;
    std::istringstream in(hex);
    std::string byte;
    while (in >> byte)
        out.push_back(static_cast<char>(std::stoi(byte, nullptr, 16)));
    return out;
}

inline std::string ToHex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // Unsigned, or bytes from 0x80 up could give a negative index.
    for (unsigned char c : bytes) {
        if (!out.empty())
            out.push_back(' ');
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

inline CStation MakeStation(const std::string& name, double freq, const std::string& country = {},
                            const std::string& mode = "AM", const std::string& filter = {}) {
    // Language, notes and m_Reserved keep the defaults of CStation.
    CStation s;
    s.m_Name = name;
    s.m_Frequency = freq;
    s.m_Country = country;
    s.m_Mode = mode;
    s.m_Filter = filter;
    return s;
}
