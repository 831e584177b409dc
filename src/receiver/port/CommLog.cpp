#include "receiver/port/CommLog.h"

namespace radiolink {

CommLog::~CommLog() {
    Close();
}

bool CommLog::Open(const QString& path) {
    Close();
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    // The log's line ends are those of a text file written on the receiver's original
    // platform: "\n" becomes CR LF, so a line written with "\r\n" ends CR CR LF.
    file_.write("Log File Begin\r\n");
    file_.flush();
    return true;
}

void CommLog::Close() {
    if (file_.isOpen()) {
        file_.flush();
        file_.close();
    }
}

void CommLog::AddLine(const char* prefix, const QString& text) {
    if (!logging_ || !file_.isOpen()) {
        return;
    }
    QByteArray line(prefix);
    line += text.toLatin1();
    line += "\r\r\n";
    file_.write(line);
    // Flushed line by line: the log is read when something went wrong, perhaps after a
    // crash.
    file_.flush();
}

}  // namespace radiolink
