#include "services/memory/CStation.h"

#include <cstring>

#include "services/memory/CMemoryArchive.h"

void CStation::Store(CMemoryArchive& ar) const {
    ar.WriteString(m_Name);
    ar.WriteWord(m_Reserved);
    ar.WriteString(m_Notes);
    ar.WriteString(m_Country);
    ar.WriteString(m_Language);
    ar.WriteString(m_Mode);
    ar.WriteDouble(m_Frequency);
    if (ar.Kind() == MemoryFileKind::Rmy)
        ar.WriteDouble(0.0);  // the second kind's extra eight bytes
    ar.WriteString(m_Filter);
}

void CStation::Serialize(CMemoryArchive& ar) {
    if (ar.IsStoring()) {
        Store(ar);
    } else {
        m_Name = ar.ReadString();
        m_Reserved = ar.ReadWord();
        m_Notes = ar.ReadString();
        m_Country = ar.ReadString();
        m_Language = ar.ReadString();
        m_Mode = ar.ReadString();
        m_Frequency = ar.ReadDouble();
        if (ar.Kind() == MemoryFileKind::Rmy)
            ar.Skip(8);
        m_Filter = ar.ReadString();
    }
}

bool CStation::operator==(const CStation& o) const {
    // Frequencies compare by their bits, so a station read from a file equals the one
    // written whatever the value (NaN included).
    return m_Name == o.m_Name && std::memcmp(&m_Frequency, &o.m_Frequency, sizeof(double)) == 0 &&
           m_Reserved == o.m_Reserved && m_Notes == o.m_Notes && m_Country == o.m_Country &&
           m_Language == o.m_Language && m_Mode == o.m_Mode && m_Filter == o.m_Filter;
}
