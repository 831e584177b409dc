// Writes the memory file the screen-reader walk opens: make_memory_file <path.rmf>.
#include <cstdio>
#include <fstream>
#include <string>

#include "services/memory/MemoryFile.h"

// Builds two fixed stations and encodes them in memory before opening the path, so a failed
// encoding leaves an existing file untouched. A wrong argument count exits with 2.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_memory_file <path.rmf>\n");
        return 2;
    }
    StationList stations(2);
    stations[0].m_Name = "Radio Kashmir";
    stations[0].m_Frequency = 9.595;
    stations[0].m_Mode = "AM";
    stations[0].m_Country = "India";
    stations[1].m_Name = "Voice of the Andes";
    stations[1].m_Frequency = 15.115;
    stations[1].m_Mode = "USB";
    stations[1].m_Country = "Ecuador";
    std::string bytes;
    const MemoryFileResult result = WriteMemoryFile(stations, MemoryFileKindFromFlag(1), bytes);
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", result.error.c_str());
        return 1;
    }
    // Binary mode stops Windows from expanding newline bytes in the encoded data.
    std::ofstream out(argv[1], std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also returns 1, since writing to an unopened stream sets its error state.
    return out ? 0 : 1;
}
