#include "base/files/HeldFiles.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace safefile {

namespace {

// The companions the engine keeps next to a database.
const char* const kCompanions[] = {"", "-wal", "-shm", "-journal"};

// The held files of this process. Process-wide like the locks they stand for; a store
// may open and close on another thread than the one that reads a file.
struct Registry {
    std::mutex mutex;
    int next = 1;
    std::map<int, std::string> paths;  // id -> absolute path with the folder's links resolved
};

Registry& Held() {
    static Registry registry;
    return registry;
}

// The absolute path with the folder's symbolic links resolved, and the file's own link
// followed when it is one; nothing is opened.
std::string Resolved(const QString& path) {
    const std::string native = QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString();
    char buffer[PATH_MAX];
    if (::realpath(native.c_str(), buffer))
        return buffer;
    const std::string::size_type slash = native.rfind('/');
    const std::string folder = slash == 0 ? "/" : native.substr(0, slash);
    if (::realpath(folder.c_str(), buffer))
        return std::string(buffer) + (std::string(buffer) == "/" ? "" : "/") +
               native.substr(slash + 1);
    return native;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

HeldFile::HeldFile(const QString& path) {
    Registry& r = Held();
    const std::string resolved = Resolved(path);
    std::lock_guard<std::mutex> lock(r.mutex);
    m_Id = r.next++;
    r.paths[m_Id] = resolved;
}

HeldFile::~HeldFile() {
    Release();
}

HeldFile::HeldFile(HeldFile&& other) noexcept : m_Id(other.m_Id) {
    other.m_Id = 0;
}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept {
    if (this != &other) {
        Release();
        m_Id = other.m_Id;
        other.m_Id = 0;
    }
    return *this;
}

void HeldFile::Release() {
    if (m_Id == 0)
        return;
    Registry& r = Held();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.paths.erase(m_Id);
    m_Id = 0;
}

bool IsHeldFile(const QString& path) {
    if (path.isEmpty())
        return false;
    Registry& r = Held();
    std::map<int, std::string> held;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        if (r.paths.empty())
            return false;
        held = r.paths;
    }
    const std::string asked = Resolved(path);
    for (const auto& entry : held) {
        for (const char* companion : kCompanions) {
            const std::string name = entry.second + companion;
            // By name, or as a second (hard) link to the same file.
            if (asked == name || SameFile(asked, name))
                return true;
        }
    }
    return false;
}

QString HeldFileReason() {
    return QStringLiteral("it is a database this program has open (the reception log)");
}

}  // namespace safefile
