#pragma once
// What the program sends the receiver at start-up with the settings' defaults (15 MHz,
// AM, filter 1, line level 63, volume 20): the one copy that every test of the start-up
// compares with. Plain C++, for the tests without Qt as well.
#include <string>
#include <vector>

namespace testsupport {

// The commands in the order they go out, each as the communications log writes it
// (upper-case hex, a blank after every byte).
inline const std::vector<std::string>& DefaultStartupCommands() {
    static const std::vector<std::string> commands = {
        "3F 0D ",                    // version request
        "4D 30 0D ",                 // mode AM ...
        "4D 30 0D ",                 // ... sent twice
        "4E 5D BF 1A A9 55 4F 0D ",  // tune to 15 MHz
        "57 21 0D ",                 // filter 1
        "41 00 00 0D ",              // line level 63
        "56 00 11 0D ",              // speaker volume 20
    };
    return commands;
}

// The bytes of hex text as above.
inline std::string BytesOfHex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 3)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The whole start-up as it crosses the line.
inline std::string DefaultStartupBytes() {
    std::string bytes;
    for (const std::string& command : DefaultStartupCommands())
        bytes += BytesOfHex(command);
    return bytes;
}

}  // namespace testsupport
