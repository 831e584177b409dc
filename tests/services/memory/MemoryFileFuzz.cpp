// libFuzzer entry for the memory-file reader (built only with clang). Every input must
// end in a format error or in stations that write back to a file reading the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/memory/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (MemoryFileKind kind : {MemoryFileKind::Rmf, MemoryFileKind::Rmy}) {
        StationList list;
        if (!ReadMemoryFile(bytes, kind, list).ok) {
            if (!list.empty())
                std::abort();
            continue;
        }
        std::string again;
        if (!WriteMemoryFile(list, kind, again).ok)
            std::abort();
        StationList back;
        if (!ReadMemoryFile(again, kind, back).ok || back != list)
            std::abort();
    }
    return 0;
}
