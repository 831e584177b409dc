/*
 * Settles which folder holds the settings, makes it usable and words the messages about it.
 * Directory works the path out from the environment without touching the disk; Enter then creates
 * whatever is missing and moves the process into the folder. Failures come back as text in
 * Prepared, never as a partial success marked ok.
 */
#include "app/common/DataHome.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "base/files/SafeFiles.h"

namespace datahome {

QString Directory() {
    // Set but empty counts as unset. The value is the folder itself, so no "varnel" is appended.
    const QString own = qEnvironmentVariable("VARNEL_HOME");
    if (!own.isEmpty())
        return QDir::cleanPath(own);
    // A relative XDG_DATA_HOME is ignored like an empty one: "/data" gives /data/varnel, while
    // "data" gives ~/.local/share/varnel.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/varnel"));
}

bool StrayHomeFolder(const char* next, std::string* message) {
    // Null is the end of the argument list and a leading '-' is another option, so neither is a
    // stray folder; `message` stays untouched then.
    if (next == nullptr || next[0] == '-' || next[0] == '\0') {
        return false;
    }
    *message = std::string("--home takes no folder (") + next +
               "): it works in $VARNEL_HOME, by default ~/.local/share/varnel" +
               " (VARNEL_HOME=" + next + " varnel --home works in " + next + ")";
    return true;
}

Prepared Enter(const QString& directory) {
    Prepared result;
    if (!QDir().mkpath(directory)) {
        result.message = QStringLiteral("The folder %1 cannot be made.").arg(directory);
        return result;
    }
    const QString settings = QDir(directory).filePath(QStringLiteral("varnel.ini"));
    // exists() follows links and is false for a dangling one, so the second test keeps such a link
    // from being replaced by a fresh file.
    if (!QFileInfo::exists(settings) && !QFileInfo(settings).isSymLink()) {
        const safefile::FileStatus written = safefile::WriteFileAtomically(
            settings, QByteArrayLiteral("[INTERFACE]\nCOMPORT=SIM\n"));
        if (!written.ok()) {
            result.message =
                QStringLiteral("%1 cannot be written: %2.").arg(settings, written.reason);
            return result;
        }
        // Set only once the file is written, and it stays true even if entering the folder fails
        // below.
        result.createdSettings = true;
    }
    // Comes last, so the earlier failures leave the working directory as it was.
    if (!QDir::setCurrent(directory)) {
        result.message = QStringLiteral("The folder %1 cannot be entered.").arg(directory);
        return result;
    }
    result.ok = true;
    return result;
}

QString FolderInUse(const QString& folder, const safefile::FolderLock::Holder& holder) {
    // Both values go into one arg call, so a "%2" inside the folder name is not taken for a
    // placeholder.
    return QStringLiteral("%1 is in use by %2").arg(folder, safefile::FolderLock::Describe(holder));
}

QString FirstStartNotice(const QString& directory) {
    // The single arg call fills both places where %1 stands.
    return QStringLiteral(
               "The control panel is running on the built-in virtual receiver.\n\n"
               "To use your receiver, choose its port in View, Settings, page Interface. "
               "Settings and memory files are kept in %1; the port can also be set in "
               "%1/varnel.ini, for example:\n\n"
               "[INTERFACE]\nCOMPORT=/dev/ttyUSB0\n\n"
               "COM1 is /dev/ttyS0; SIM is the virtual receiver again. Your user needs access "
               "to the port (on Debian: sudo adduser $USER dialout, then log in again). Help, "
               "Troubleshooting says more.")
        .arg(directory);
}

}  // namespace datahome
