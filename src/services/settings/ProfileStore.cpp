/*
 * Keeps an INI file in memory as the original lines, so that it can be edited key by key and
 * written back with the untouched lines unchanged. Parse splits the bytes into sections of lines
 * and fills two indexes, section name to section numbers and key to line number, both on folded
 * names. Read, Contains and Write go through FindKey to turn a name pair into a line, and Write
 * edits or inserts lines while keeping those indexes valid. Serialize joins the lines again, and
 * Flush hands the result to the atomic file writer. A failed load is remembered and blocks a later
 * Flush to the same path.
 */
#include "services/settings/ProfileStore.h"

#include <QDir>

#include "base/files/SafeFiles.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The result is a view into the caller's text, so that text must outlive it. Text made only of
// blanks gives an empty view.
std::string_view Trim(std::string_view s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Only A to Z are changed, without the C locale, so bytes of UTF-8 letters pass through and names
// match the same way on every system.
std::string Fold(std::string_view s) {
    std::string out(Trim(s));
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// One line of text: everything up to the first CR, LF or NUL.
std::string_view OneLine(std::string_view s) {
    // The length 3 is given explicitly because a plain literal would end at its NUL, and NUL would
    // then not be searched for.
    const size_t cut = s.find_first_of(std::string_view("\r\n\0", 3));
    return cut == std::string_view::npos ? s : s.substr(0, cut);
}

}  // namespace

std::string CProfileStore::CutToCapacity(std::string_view s, int capacity) {
    const size_t nul = s.find('\0');
    if (nul != std::string_view::npos)
        s = s.substr(0, nul);
    const size_t limit = capacity < 1 ? 0 : static_cast<size_t>(capacity - 1);
    if (s.size() <= limit)
        return std::string(s);
    // Here s is longer than limit, so s[cut] is a valid byte: the first one left out. Example: "a"
    // followed by the two bytes C3 A9 with capacity 3 has limit 2. s[2] is A9, a continuation
    // byte, so cut steps back to 1, where C3 starts the sequence, and the result is "a".
    size_t cut = limit;
    // Step back over continuation bytes (10xxxxxx) to the start of the sequence the
    // cut would split, but never more than a sequence can be long.
    size_t back = 0;
    while (cut > 0 && back < 3 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) {
        --cut;
        ++back;
    }
    if ((static_cast<unsigned char>(s[cut]) & 0xC0) != 0xC0)
        cut = limit;  // not a UTF-8 sequence after all: cut at the byte limit
    return std::string(s.substr(0, cut));
}

namespace {

// The value part of a key line: the text after the first '=', without blanks around it.
std::string_view ValueOf(const std::string& text) {
    // The line must contain '='; both indexed key lines and lines built by Write do. Later '='
    // characters belong to the value: "A=b=c" gives "b=c".
    const size_t eq = text.find('=');
    return Trim(std::string_view(text).substr(eq + 1));
}

}  // namespace

void CProfileStore::Clear() {
    m_path.clear();
    m_loadFailed = false;
    m_loadError.clear();
    m_modified = false;
    m_eol = "\n";
    m_sections.clear();
    m_sectionIndex.clear();
    // The prelude has to exist before parsing, because Parse adds each line to m_sections.back().
    m_sections.push_back(Section{});
}

CProfileStore::LoadResult CProfileStore::Load(const QString& path) {
    Clear();
    m_path = path;
    // Only a regular file is read: a FIFO or device named varnel.ini must not hold up
    // the start, and it is not replaced at exit either.
    QByteArray bytes;
    const safefile::FileStatus status = safefile::ReadRegularFile(path, kMaxFileBytes, bytes);
    // A missing file does not set m_loadFailed, so Flush may create it later.
    if (status.code == safefile::FileStatus::NotFound)
        return LoadResult::Missing;
    if (!status.ok()) {
        m_loadFailed = true;
        m_loadError = status.reason;
        return LoadResult::Unreadable;
    }
    Parse(bytes);
    return LoadResult::Loaded;
}

void CProfileStore::LoadFromBytes(const QByteArray& bytes) {
    Clear();
    Parse(bytes);
}

void CProfileStore::Parse(const QByteArray& bytes) {
    const std::string_view all(bytes.constData(), static_cast<size_t>(bytes.size()));
    bool eolSeen = false;
    size_t pos = 0;
    while (pos < all.size()) {
        // A line ends at LF, CR LF or a lone CR (files from old Macintosh editors): the
        // same bytes end a line on every read, and a CR is never part of a value, which
        // Write would then drop.
        Line line;
        const size_t end = all.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            line.text.assign(all.substr(pos));
            pos = all.size();
        } else {
            line.text.assign(all.substr(pos, end - pos));
            if (all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n')
                line.eol = "\r\n";
            else
                line.eol = all[end] == '\r' ? "\r" : "\n";
            pos = end + line.eol.size();
            if (!eolSeen) {
                // The first line ending found decides the one for added lines, even if later lines
                // differ.
                m_eol = line.eol;
                eolSeen = true;
            }
        }

        std::string_view lead = Trim(line.text);
        // A byte-order mark from a Windows editor stays in the file but does not hide
        // the first section header.
        if (m_sections.size() == 1 && m_sections[0].lines.empty() &&
            lead.substr(0, 3) == "\xEF\xBB\xBF")
            lead = Trim(lead.substr(3));
        if (!lead.empty() && lead.front() == '[' && lead.find(']') != std::string_view::npos) {
            Section section;
            section.name = Fold(lead.substr(1, lead.find(']') - 1));
            section.lines.push_back(std::move(line));
            // The index is noted before the push, when the size still equals the new section's
            // position.
            m_sectionIndex[section.name].push_back(m_sections.size());
            m_sections.push_back(std::move(section));
            continue;
        }
        Section& current = m_sections.back();
        const bool inSection = m_sections.size() > 1;
        const size_t eq = line.text.find('=');
        if (inSection && eq != std::string::npos && !(lead.size() > 0 && lead.front() == ';')) {
            line.isKey = true;
            line.key = Fold(std::string_view(line.text).substr(0, eq));
            // emplace leaves an existing entry alone, so the first duplicate stays the one found.
            // lastKeyLine still moves on to the later duplicate, so new keys go below it.
            current.keys.emplace(line.key, current.lines.size());
            current.lastKeyLine = current.lines.size();
        }
        current.lines.push_back(std::move(line));
    }
}

CProfileStore::KeyRef CProfileStore::FindKey(const std::string& foldedSection,
                                             const std::string& foldedKey) const {
    const auto it = m_sectionIndex.find(foldedSection);
    if (it != m_sectionIndex.end()) {
        for (const size_t index : it->second) {
            const Section& s = m_sections[index];
            const auto key = s.keys.find(foldedKey);
            if (key != s.keys.end())
                return KeyRef{index, key->second, true};
        }
    }
    return KeyRef{};
}

std::string CProfileStore::Read(std::string_view section, std::string_view key,
                                std::string_view def, int capacity) const {
    // Only a value from the file is trimmed; the default keeps its blanks.
    const KeyRef ref = FindKey(Fold(section), Fold(key));
    if (ref.found)
        return CutToCapacity(ValueOf(m_sections[ref.section].lines[ref.line].text), capacity);
    return CutToCapacity(def, capacity);
}

bool CProfileStore::Contains(std::string_view section, std::string_view key) const {
    return FindKey(Fold(section), Fold(key)).found;
}

void CProfileStore::TerminateLastLine() {
    for (auto sec = m_sections.rbegin(); sec != m_sections.rend(); ++sec) {
        if (!sec->lines.empty()) {
            if (sec->lines.back().eol.empty())
                sec->lines.back().eol = m_eol;
            return;
        }
    }
}

void CProfileStore::Write(std::string_view section, std::string_view key, std::string_view value) {
    // A store that was never loaded has no sections yet, and the prelude must take position 0.
    if (m_sections.empty())
        m_sections.push_back(Section{});
    const std::string_view sectionName = Trim(OneLine(section));
    const std::string_view keyName = Trim(OneLine(key));
    const std::string_view text = OneLine(value);
    const std::string foldedSection = Fold(sectionName);
    const std::string foldedKey = Fold(keyName);

    const KeyRef ref = FindKey(foldedSection, foldedKey);
    if (ref.found) {
        Line& line = m_sections[ref.section].lines[ref.line];
        // Keeps the key's spelling and the blanks after '='. Writing "25" over "Volume = 20" gives
        // "Volume = 25". The line number does not change, so the indexes stay valid.
        size_t keep = line.text.find('=') + 1;
        while (keep < line.text.size() && IsBlank(line.text[keep]))
            ++keep;
        std::string replaced = line.text.substr(0, keep);
        replaced.append(text);
        if (replaced != line.text) {
            line.text = std::move(replaced);
            m_modified = true;
        }
        return;
    }

    Section* s = nullptr;
    const auto named = m_sectionIndex.find(foldedSection);
    if (named != m_sectionIndex.end()) {
        s = &m_sections[named->second.front()];
    } else {
        TerminateLastLine();
        Section added;
        added.name = foldedSection;
        added.lines.push_back(Line{"[" + std::string(sectionName) + "]", m_eol, {}, false});
        m_sectionIndex[foldedSection].push_back(m_sections.size());
        m_sections.push_back(std::move(added));
        // The pointer is taken after push_back, which may move the sections in memory.
        s = &m_sections.back();
    }

    // A new key goes after the section's last key line, so no key line moves.
    const size_t at = s->lastKeyLine + 1;
    Line& before = s->lines[at - 1];
    if (before.eol.empty())
        before.eol = m_eol;
    Line added{std::string(keyName) + "=" + std::string(text), m_eol, foldedKey, true};
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(added));
    s->keys.emplace(foldedKey, at);
    s->lastKeyLine = at;
    m_modified = true;
}

QByteArray CProfileStore::Serialize() const {
    QByteArray out;
    for (const Section& s : m_sections) {
        for (const Line& line : s.lines) {
            out.append(line.text.data(), static_cast<qsizetype>(line.text.size()));
            out.append(line.eol.data(), static_cast<qsizetype>(line.eol.size()));
        }
    }
    return out;
}

bool CProfileStore::Flush() {
    return Flush(m_path);
}

bool CProfileStore::Flush(const QString& path) {
    m_lastError.clear();
    if (path.isEmpty()) {
        m_lastError = QStringLiteral("no file name");
        return false;
    }
    // The refusal lasts until the next load clears the flag. Saving to a different path is still
    // allowed.
    if (m_loadFailed && path == m_path) {
        m_lastError = QStringLiteral("the file could not be read (%1), so it is left as it is")
                          .arg(m_loadError);
        return false;
    }
    const safefile::FileStatus status = safefile::WriteFileAtomically(path, Serialize());
    if (!status.ok()) {
        m_lastError = status.reason;
        return false;
    }
    // A copy saved elsewhere leaves the remembered file behind the store, so the flag stays set.
    if (path == m_path)
        m_modified = false;
    return true;
}

QString CProfileStore::DefaultPath() {
    return QDir::current().filePath(QStringLiteral("varnel.ini"));
}
