#pragma once
// The private-profile (INI) store behind "varnel.ini".
//
// The file is loaded once into memory; reads and writes work on that copy and Flush()
// replaces the file in one atomic step (a new file renamed over the old), so a crash or a full disk
// never leaves half a settings file behind.
//
// Semantics the rest of the program relies on:
// - Section and key names match without regard to ASCII letter case and to blanks
//   (spaces, tabs) around them. Values are returned without surrounding blanks.
// - A key that is present with an empty value reads as empty, not as the default.
// - A read returns at most capacity - 1 bytes (the classic 40-byte buffer gives 39),
//   never splitting a UTF-8 sequence; the default is cut the same way. A value stops
//   at a NUL byte, as it would in a C buffer.
// - Writing creates the section and the key as needed and replaces an existing value;
//   every other line (unknown keys, comments, blank lines, their order and their line
//   endings) is kept byte for byte. A line ends at LF, CR LF or a lone CR. New lines
//   take the line ending the file already uses (CR LF files stay CR LF, CR files CR);
//   a new file gets plain LF, as Linux tools expect.
// - Sections of the same name count as one, in file order; with duplicate keys the
//   first occurrence is the one read and written. New keys go into the first one.
// - A UTF-8 byte-order mark at the start is kept but ignored. Lines before the first
//   section header, lines starting with ';' and lines without '=' are kept but never
//   match a key.
// - A missing file gives an empty store (every read gets its default) and is created
//   by Flush(). A file that exists but cannot be read (or is absurdly large) also gives
//   the defaults, but Flush() then refuses to replace it, so its contents survive.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CProfileStore {
  public:
    // Read buffer sizes: ordinary values and the two transfer-file paths.
    static constexpr int kValueCapacity = 40;
    static constexpr int kPathCapacity = 64;
    // Larger files are not loaded (and not overwritten).
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    enum class LoadResult { Loaded, Missing, Unreadable };

    CProfileStore() = default;

    // Loads the file at path, replacing what the store held. The path is remembered
    // for Flush().
    LoadResult Load(const QString& path);
    // Loads from bytes already in memory (no file is associated).
    void LoadFromBytes(const QByteArray& bytes);

    // The value of key in section, or def when the key is absent, cut to capacity - 1
    // bytes (capacity below 1 is taken as 1, giving an empty text).
    std::string Read(std::string_view section, std::string_view key, std::string_view def,
                     int capacity = kValueCapacity) const;
    bool Contains(std::string_view section, std::string_view key) const;
    // A text cut as Read cuts a value: at most capacity - 1 bytes, stopping at a NUL
    // and never in the middle of a UTF-8 sequence.
    static std::string CutToCapacity(std::string_view text, int capacity);

    // Sets key in section to value (kept in memory until Flush). A value is one line:
    // it is cut at the first CR, LF or NUL.
    void Write(std::string_view section, std::string_view key, std::string_view value);

    // The file as it would be written now.
    QByteArray Serialize() const;
    // Writes Serialize() to the remembered path atomically. Returns false, leaving the
    // old file untouched, when no path is set, when the old file could not be read, or
    // when writing fails.
    bool Flush();
    bool Flush(const QString& path);
    // Why the last Flush failed, in words ("folder is read-only", "disk full").
    QString LastError() const { return m_lastError; }
    // Why the last Load found the file Unreadable, in words ("permission denied").
    QString LoadError() const { return m_loadError; }

    QString Path() const { return m_path; }
    bool Modified() const { return m_modified; }

    // "varnel.ini" in the process's current working directory.
    static QString DefaultPath();

  private:
    struct Line {
        std::string text;  // without its line ending
        std::string eol;   // "\n", "\r\n", "\r" or "" (last line without an ending)
        std::string key;   // folded key name; empty for lines that are not key lines
        bool isKey = false;
    };
    struct Section {
        std::string name;         // folded; empty for the lines before the first header
        std::vector<Line> lines;  // lines[0] is the header, except for the prelude
        std::unordered_map<std::string, size_t> keys;  // first occurrence of each key
        size_t lastKeyLine = 0;                        // index of the last key line (0: the header)
    };

    void Clear();
    void Parse(const QByteArray& bytes);
    struct KeyRef {
        size_t section = 0;
        size_t line = 0;
        bool found = false;
    };
    // The first line of the key among all sections of that name, in file order.
    KeyRef FindKey(const std::string& foldedSection, const std::string& foldedKey) const;
    void TerminateLastLine();

    QString m_path;
    bool m_loadFailed = false;
    QString m_loadError;
    QString m_lastError;
    bool m_modified = false;
    std::string m_eol = "\n";
    std::vector<Section> m_sections;  // m_sections[0] is the prelude
    std::unordered_map<std::string, std::vector<size_t>> m_sectionIndex;  // in file order
};
