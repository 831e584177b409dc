#pragma once
// The call-book library: a shared library with one entry point,
//   int16_t LookupCallSign(const char* location, const char* call, int16_t size, char* buffer)
// that looks the call up in the database at location and writes the record into buffer
// (at most size bytes). Results: 0 or more found, -1 call not in the database, -2 no
// database, -3 index fault, -4 memory fault.
//
// The library is loaded only by an absolute path (a configured file, or the file name in
// one of the given directories), never through the loader's own search, which could
// reach the working directory. It stays loaded until the program ends.
//
// Every buffer handed to the library is bounded here: the location (255 bytes), the call
// sign (kMaxCallLength characters) and the 2048-byte record buffer, of which the library
// may fill 2047; a result that would put the record's end past the buffer is refused.
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace callbook {

constexpr int kRecordCapacity = 2047;  // what the library is told it may fill
constexpr int kBufferSize = kRecordCapacity + 1;
constexpr int kMaxLocationBytes = 255;
constexpr int kMaxCallLength = 15;
constexpr const char* kDefaultFileName = "hamcall.so";
constexpr const char* kEntryPointName = "LookupCallSign";

// The database location for the settings panel's path field: a text without a folder
// separator ('\' or '/') gets "\ham0\" appended, so a drive letter "D:" becomes
// "D:\ham0\" and an empty field "\ham0\"; a text with a separator is passed unchanged.
QString DatabaseLocation(const QString& field);

// True for a call sign the library may be asked about: 1..kMaxCallLength characters of
// A-Z, 0-9, '/' and blank.
bool IsValidCallSign(const QString& call);

struct LookupResult {
    enum class Kind {
        Found,        // record holds the bytes up to the record's zero byte
        NotFound,     // -1
        NoDatabase,   // -2
        IndexError,   // -3
        MemoryError,  // -4
        Refused,      // the lookup was not made, or its result cannot be used: message
    };
    Kind kind = Kind::Refused;
    std::string record;
    int code = 0;     // the library's result
    QString message;  // for Refused
};

class CallBookLibrary {
  public:
    using EntryPoint = int16_t (*)(const char* location, const char* call, int16_t size,
                                   char* buffer);
    enum class State { NotLoaded, NotFound, LoadFailed, NoEntryPoint, Ready };

    // The program's own directory, then the system's library directories.
    static std::vector<QString> DefaultDirectories();

    // configured: empty for kDefaultFileName, a bare file name, or an absolute path to
    // the file (or to a directory that holds kDefaultFileName). A bare name is looked
    // for in directories (absolute ones only, in order). A relative path is refused.
    // Loads once: a library already loaded stays the one in use.
    void Load(const QString& configured, const std::vector<QString>& directories);

    State state() const { return m_state; }
    bool Ready() const { return m_state == State::Ready; }
    QString FilePath() const { return m_path; }
    // Why the lookup is unavailable (empty when ready).
    QString Message() const { return m_message; }

    // One lookup; call is used as given (the window upper-cases it).
    LookupResult Lookup(const QString& location, const QString& call) const;

    // For tests: the entry point to call, without a library.
    void UseEntryPoint(EntryPoint entry);

  private:
    State m_state = State::NotLoaded;
    QString m_path;
    QString m_message;
    EntryPoint m_entry = nullptr;
};

}  // namespace callbook
