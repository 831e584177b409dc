/*
 * Finds the call-book library on disk, loads it and passes lookups to its entry point. Load turns
 * the configured text into candidate paths, and the first one that is a file settles the outcome,
 * good or bad. The state, message and entry point it leaves are what Lookup relies on, so Load or
 * UseEntryPoint has to come first. Lookup checks both texts, lends the library a fresh buffer and
 * turns the returned code into a LookupResult. No lock guards the members, so loading must not
 * overlap a lookup on another thread.
 */
#include "services/callbook/CallBookLibrary.h"

#include "base/files/HeldFiles.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace callbook {

QString DatabaseLocation(const QString& field) {
    if (field.contains(QLatin1Char('\\')) || field.contains(QLatin1Char('/'))) {
        return field;
    }
    return field + QStringLiteral("\\ham0\\");
}

bool IsValidCallSign(const QString& call) {
    if (call.isEmpty() || call.size() > kMaxCallLength) {
        return false;
    }
    // Lower case and letters outside ASCII fail here, which lets Lookup convert the call with
    // toLatin1 at one byte a character and lose nothing.
    for (QChar c : call) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '/' || u == ' ';
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::vector<QString> CallBookLibrary::DefaultDirectories() {
    std::vector<QString> dirs;
    // applicationDirPath needs the application object; without one only the system directories are
    // listed.
    if (QCoreApplication::instance()) {
        dirs.push_back(QCoreApplication::applicationDirPath());
    }
#if defined(__x86_64__)
    const QString multiarch = QStringLiteral("x86_64-linux-gnu");
#elif defined(__aarch64__)
    const QString multiarch = QStringLiteral("aarch64-linux-gnu");
#elif defined(__i386__)
    const QString multiarch = QStringLiteral("i386-linux-gnu");
#else
    const QString multiarch;
#endif
    for (const QString& base :
         {QStringLiteral("/usr/local/lib"), QStringLiteral("/usr/lib"), QStringLiteral("/lib")}) {
        // The architecture's own directory goes before its parent, e.g.
        // "/usr/lib/x86_64-linux-gnu" before "/usr/lib". With no name for the architecture only
        // the parent is listed.
        if (!multiarch.isEmpty()) {
            dirs.push_back(base + QLatin1Char('/') + multiarch);
        }
        dirs.push_back(base);
    }
    return dirs;
}

void CallBookLibrary::Load(const QString& configured, const std::vector<QString>& directories) {
    // Only a successful load is final; after a failure another call searches again.
    if (m_state == State::Ready) {
        return;
    }
    const QString name = configured.trimmed();
    QStringList candidates;
    // A directory such as "/opt/cb" becomes "/opt/cb/hamcall.so". Any other absolute path is the
    // single candidate, even if nothing is there, and then ends as NotFound below.
    if (name.startsWith(QLatin1Char('/'))) {
        candidates << (QFileInfo(name).isDir()
                           ? QDir(name).filePath(QString::fromLatin1(kDefaultFileName))
                           : name);
    } else if (name.contains(QLatin1Char('/'))) {
        m_state = State::NotFound;
        m_message = QStringLiteral(
                        "The call-book library \"%1\" is not an absolute path; call lookup is "
                        "unavailable.")
                        .arg(name);
        return;
    } else {
        const QString file = name.isEmpty() ? QString::fromLatin1(kDefaultFileName) : name;
        for (const QString& dir : directories) {
            // A relative directory would make a candidate that depends on the working directory,
            // so it is passed over.
            if (QDir::isAbsolutePath(dir)) {
                candidates << QDir(dir).filePath(file);
            }
        }
    }

    for (const QString& candidate : candidates) {
        const QString path = QDir::cleanPath(candidate);
        // A missing candidate is skipped, but the first file found ends the search even when it
        // fails to load. The message then names that file, and a later directory is not tried in
        // its place.
        if (!QFileInfo(path).isFile()) {
            continue;
        }
        m_path = path;
        // Asked before dlopen, because loading a library already runs its initialisers.
        if (safefile::IsHeldFile(path)) {
            m_state = State::LoadFailed;
            m_message = QStringLiteral(
                            "The call-book library %1 could not be loaded (%2); call "
                            "lookup is unavailable.")
                            .arg(path, safefile::HeldFileReason());
            return;
        }
        // The path holds a '/', so dlopen opens this file and does not search. RTLD_NOW makes an
        // unresolved function fail here instead of in the middle of a lookup; RTLD_LOCAL keeps the
        // library's symbols from libraries loaded later.
        void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            m_state = State::LoadFailed;
            m_message = QStringLiteral(
                            "The call-book library %1 could not be loaded (%2); call "
                            "lookup is unavailable.")
                            .arg(path, QString::fromLocal8Bit(dlerror()));
            return;
        }
        void* symbol = dlsym(handle, kEntryPointName);
        if (!symbol) {
            m_state = State::NoEntryPoint;
            m_message = QStringLiteral(
                            "The call-book library %1 has no entry point \"LookupCallSign\"; call "
                            "lookup is unavailable.")
                            .arg(path);
            return;
        }
        // The symbol carries no type, so the call is right only if the library's function matches
        // EntryPoint. The handle is not kept or closed, which keeps this pointer valid.
        m_entry = reinterpret_cast<EntryPoint>(symbol);
        m_state = State::Ready;
        m_message.clear();
        return;
    }
    m_state = State::NotFound;
    m_message = QStringLiteral("No call-book library (%1) was found; call lookup is unavailable.")
                    .arg(name.isEmpty() ? QString::fromLatin1(kDefaultFileName) : name);
}

void CallBookLibrary::UseEntryPoint(EntryPoint entry) {
    m_entry = entry;
    // Ready makes a later Load return at once and keep this entry point; a null one goes back to
    // NotLoaded, so Load can search.
    m_state = entry ? State::Ready : State::NotLoaded;
    m_message.clear();
}

LookupResult CallBookLibrary::Lookup(const QString& location, const QString& call) const {
    // The kind starts as Refused, so the early returns below need to set only a message.
    LookupResult result;
    if (!Ready() || !m_entry) {
        result.message = QStringLiteral("Call lookup is unavailable.");
        return result;
    }
    const QByteArray locationBytes = QFile::encodeName(location);
    // The limit counts encoded bytes, not characters: in UTF-8 an accented letter takes two. A
    // zero byte inside would end the C string early and name another location.
    if (locationBytes.size() > kMaxLocationBytes || locationBytes.contains('\0')) {
        result.message = QStringLiteral("The call-book path is too long (at most %1 bytes).")
                             .arg(kMaxLocationBytes);
        return result;
    }
    if (!IsValidCallSign(call)) {
        result.message =
            QStringLiteral("The call sign must be 1 to %1 letters, digits, '/' or blanks.")
                .arg(kMaxCallLength);
        return result;
    }
    const QByteArray callBytes = call.toLatin1();
    std::vector<char> buffer(kBufferSize, '\0');
    const int code = m_entry(locationBytes.constData(), callBytes.constData(),
                             static_cast<int16_t>(kRecordCapacity), buffer.data());
    result.code = code;
    if (code >= 0) {
        // The record ends with a zero byte at result + 1, which must lie in the buffer.
        if (code + 1 >= kBufferSize) {
            result.message = QStringLiteral(
                                 "The call-book library returned a record of %1 bytes, more than "
                                 "the %2 it may fill.")
                                 .arg(code + 1)
                                 .arg(kRecordCapacity);
            return result;
        }
        buffer[code + 1] = '\0';
        buffer[kBufferSize - 1] = '\0';
        result.kind = LookupResult::Kind::Found;
        // Copies up to the first zero byte, so one the library wrote earlier makes the record
        // shorter than its code says.
        result.record.assign(buffer.data());
        return result;
    }
    // The four known codes set a kind and leave the message empty. Any other negative code, say
    // -7, stays Refused and carries its number in the message.
    switch (code) {
        case -1:
            result.kind = LookupResult::Kind::NotFound;
            break;
        case -2:
            result.kind = LookupResult::Kind::NoDatabase;
            break;
        case -3:
            result.kind = LookupResult::Kind::IndexError;
            break;
        case -4:
            result.kind = LookupResult::Kind::MemoryError;
            break;
        default:
            result.message = QStringLiteral("Call-book library error %1").arg(code);
            break;
    }
    return result;
}

}  // namespace callbook
