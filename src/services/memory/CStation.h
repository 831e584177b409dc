#pragma once
// One station memory: a broadcast station, a net or a beacon. Texts are kept as the
// bytes the memory file holds (the 8-bit Windows character set); the windows convert
// them for display with StationText.h.
#include <cstdint>
#include <string>
#include <vector>

class CMemoryArchive;

class CStation {
  public:
    std::string m_Name;
    double m_Frequency = 0.0;  // MHz
    // Carried through the file unchanged; nothing in the program reads or changes it.
    uint16_t m_Reserved = 0;
    std::string m_Notes;
    std::string m_Country;
    std::string m_Language = "English";
    std::string m_Mode = "AM";  // "AM", "CW", "USB", "LSB", "RTTY"; imports also "SAM", "FM"
    std::string m_Filter;       // a filter name as listed in the station sheet

    // Reads or writes the station body (everything after the object's tag).
    void Serialize(CMemoryArchive& ar);
    // The storing half of Serialize, for writers that hold the station as const.
    void Store(CMemoryArchive& ar) const;

    bool operator==(const CStation& o) const;
    bool operator!=(const CStation& o) const { return !(*this == o); }
};

// The current memory list: insertion order (file order, then additions at the tail).
using StationList = std::vector<CStation>;
