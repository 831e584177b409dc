#pragma once
// Memory files: an object stream holding one list object ("CObList", schema 0) whose
// elements are station objects ("CStation", schema 2). Objects and classes share one
// counter that starts at 1: a tag FFFF introduces a new class, a tag with bit 15 set
// names an already described class by its number, and a smaller tag refers back to
// an already read object (0: no object).
#include <string>
#include <string_view>

#include "services/memory/CMemoryArchive.h"
#include "services/memory/CStation.h"

// The counter may not pass 16382, which leaves room for this many stations.
constexpr int kMaxStationsPerFile = 16378;

struct MemoryFileResult {
    bool ok = false;
    std::string error;  // why the bytes are not a memory file of the kind, when !ok
};

// Reads a whole memory file. On success out holds the stations read; on a format
// error out is left untouched. Bytes after the list are ignored.
MemoryFileResult ReadMemoryFile(std::string_view bytes, MemoryFileKind kind, StationList& out);

// Writes the list as a memory file. More than kMaxStationsPerFile stations is a format
// error; out is then left untouched.
MemoryFileResult WriteMemoryFile(const StationList& stations, MemoryFileKind kind,
                                 std::string& out);

// g_rmffile: non-zero selects the first kind.
MemoryFileKind MemoryFileKindFromFlag(int rmffile);
// "rmf" or "rmy".
const char* MemoryFileExtension(MemoryFileKind kind);
// The file dialogs' filter: "Memory Files (*.rmf);;All files (*)" and the like.
const char* MemoryFileFilter(MemoryFileKind kind);
