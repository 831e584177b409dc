/*
 * Reads and writes the memory file's object stream, keeping the numbering that its tags depend on.
 * When reading, LoadMap records what each number stands for, the two class readers resolve tags
 * against it, and CStation::Serialize takes each station's body. Format errors travel as
 * CArchiveException and become the result's error text in ReadMemoryFile. The writer needs no map,
 * since its fixed order makes the numbers known beforehand. Both directions build into a local and
 * swap it into out only at the end.
 */
#include "services/memory/MemoryFile.h"

#include <cstdint>
#include <vector>

namespace {

constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTagBit = 0x8000;
constexpr uint16_t kNullTag = 0;
constexpr uint32_t kMaxMapCount = 0x3FFE;  // the counter may not go beyond this

constexpr std::string_view kListClass = "CObList";
constexpr uint16_t kListSchema = 0;
constexpr std::string_view kStationClass = "CStation";
constexpr uint16_t kStationSchema = 2;

enum class Entry : uint8_t { ListClass, StationClass, ListObject, StationObject };

// What each number of the counter stands for while a file is read.
class LoadMap {
  public:
    // The filler entry makes an index in the vector equal to the number in the stream.
    LoadMap() { m_entries.push_back(Entry::ListObject); }  // number 0: no object

    void Add(Entry e) {
        // The present size is the number the new entry would get, so 16381 is the last one given
        // out. With 1 to 3 taken by the two classes and the list, stations can have 4 to 16381,
        // which is the 16378 of kMaxStationsPerFile.
        if (m_entries.size() + 1 > kMaxMapCount)
            throw CArchiveException("too many objects in the file");
        m_entries.push_back(e);
    }
    bool Has(uint32_t number) const { return number >= 1 && number < m_entries.size(); }
    // Call only after Has(number) was true; the index is not checked here.
    Entry Kind(uint32_t number) const { return m_entries[number]; }

  private:
    std::vector<Entry> m_entries;
};

Entry ReadClassDescription(CMemoryArchive& ar, LoadMap& map) {
    const uint16_t schema = ar.ReadWord();
    const uint16_t length = ar.ReadWord();
    const std::string name = ar.ReadBytes(length);
    Entry e;
    // Name and schema must both match, because the body is read in the layout of exactly that
    // schema.
    if (name == kListClass && schema == kListSchema)
        e = Entry::ListClass;
    else if (name == kStationClass && schema == kStationSchema)
        e = Entry::StationClass;
    else
        throw CArchiveException("unknown class \"" + name + "\" or schema " +
                                std::to_string(schema));
    // The class takes its number here, before the object it introduces. The caller must then add
    // the object, or every later class number would be read wrongly.
    map.Add(e);
    return e;
}

// The class of the object a tag introduces; throws for references and unknown numbers.
Entry ReadClassOfNewObject(CMemoryArchive& ar, LoadMap& map, uint16_t tag) {
    // FFFF has bit 15 set as well, so it must be tested before the tag is taken as a class number.
    // Callers have already made sure that bit 15 is set.
    if (tag == kNewClassTag)
        return ReadClassDescription(ar, map);
    // Clearing bit 15 leaves the number: 8003 names entry 3.
    const uint32_t number = tag & ~kClassTagBit;
    if (!map.Has(number) ||
        (map.Kind(number) != Entry::ListClass && map.Kind(number) != Entry::StationClass))
        throw CArchiveException("reference to an undescribed class");
    return map.Kind(number);
}

}  // namespace

MemoryFileResult ReadMemoryFile(std::string_view bytes, MemoryFileKind kind, StationList& out) {
    MemoryFileResult result;
    try {
        CMemoryArchive ar(bytes, kind);
        LoadMap map;
        const uint16_t topTag = ar.ReadWord();
        // This also refuses the null tag, which has bit 15 clear.
        if (!(topTag & kClassTagBit))
            throw CArchiveException("the file does not start with a list");
        if (ReadClassOfNewObject(ar, map, topTag) != Entry::ListClass)
            throw CArchiveException("the file does not start with a list");
        // The list takes number 2 before its elements are read, so the station class becomes 3.
        map.Add(Entry::ListObject);

        // The count is not trusted for allocation: every station takes bytes of the file.
        const uint16_t count = ar.ReadWord();
        StationList stations;
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t tag = ar.ReadWord();
            if (tag == kNullTag)
                throw CArchiveException("the list holds an empty entry");
            if (!(tag & kClassTagBit)) {
                // A second reference to a station already read. The program never writes
                // one (each station is its own object), and taking it as a copy would let
                // a small file expand into gigabytes of duplicated text.
                throw CArchiveException("the list refers back to an object already read");
            }
            if (ReadClassOfNewObject(ar, map, tag) != Entry::StationClass)
                throw CArchiveException("the list holds an object that is not a station");
            // Each station uses up a number although no tag may refer to it; the limit in LoadMap
            // therefore bounds the list as well.
            map.Add(Entry::StationObject);
            CStation station;
            station.Serialize(ar);
            stations.push_back(std::move(station));
        }
        // Reached only when every station was read, so an error halfway leaves the caller's list
        // as it was.
        out.swap(stations);
        result.ok = true;
    } catch (const CArchiveException& e) {
        result.error = e.what();
    }
    return result;
}

MemoryFileResult WriteMemoryFile(const StationList& stations, MemoryFileKind kind,
                                 std::string& out) {
    MemoryFileResult result;
    // The limit also keeps the count within the 16 bits it is written in.
    if (stations.size() > static_cast<std::size_t>(kMaxStationsPerFile)) {
        result.error =
            "a memory file holds at most " + std::to_string(kMaxStationsPerFile) + " stations";
        return result;
    }
    std::string bytes;
    CMemoryArchive ar(&bytes, kind);
    ar.WriteWord(kNewClassTag);
    ar.WriteWord(kListSchema);
    ar.WriteWord(static_cast<uint16_t>(kListClass.size()));
    ar.WriteBytes(kListClass);
    ar.WriteWord(static_cast<uint16_t>(stations.size()));
    // Numbers: list class 1, list 2, station class 3, stations from 4.
    constexpr uint16_t kStationClassNumber = 3;
    // The class is described only in front of the first station. An empty list therefore ends
    // right after its count of 0.
    bool first = true;
    for (const CStation& s : stations) {
        if (first) {
            ar.WriteWord(kNewClassTag);
            ar.WriteWord(kStationSchema);
            ar.WriteWord(static_cast<uint16_t>(kStationClass.size()));
            ar.WriteBytes(kStationClass);
            first = false;
        } else {
            // Writes 8003. This holds only while the list class, the list and the station class
            // are written in this order.
            ar.WriteWord(kClassTagBit | kStationClassNumber);
        }
        s.Store(ar);
    }
    out.swap(bytes);
    result.ok = true;
    return result;
}

MemoryFileKind MemoryFileKindFromFlag(int rmffile) {
    return rmffile != 0 ? MemoryFileKind::Rmf : MemoryFileKind::Rmy;
}

const char* MemoryFileExtension(MemoryFileKind kind) {
    return kind == MemoryFileKind::Rmf ? "rmf" : "rmy";
}

// Qt separates the entries of a file dialog's filter with two semicolons.
const char* MemoryFileFilter(MemoryFileKind kind) {
    return kind == MemoryFileKind::Rmf ? "Memory Files (*.rmf);;All files (*)"
                                       : "Memory Files (*.rmy);;All files (*)";
}
