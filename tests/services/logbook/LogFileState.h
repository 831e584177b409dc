#pragma once
// The reception log's files for a test to compare before and after.
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <string>

namespace testsupport {

// The log's files as they lie: the database, its -wal and its -shm. Read only while no
// connection of this process has the database open (closing a descriptor of it would drop
// the connection's locks).
inline std::string LogFileState(const QString& path) {
    QStringList state;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const QString file = path + QLatin1String(suffix);
        QFile f(file);
        if (QFileInfo(file).isDir()) {
            state << QStringLiteral("%1 folder").arg(file);
        } else if (!f.open(QIODevice::ReadOnly)) {
            state << QStringLiteral("%1 absent").arg(file);
        } else {
            state << file + QLatin1Char(' ') +
                         QString::fromLatin1(
                             QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                 .toHex());
        }
    }
    return state.join(QLatin1Char('\n')).toStdString();
}

}  // namespace testsupport
