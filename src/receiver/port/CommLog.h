#pragma once
// The communications log: a text file of every command, every reply and the port's
// status words, for troubleshooting a connection. Lines end in CR CR LF on disk (a
// "\r\n" written through a text-mode file layer), the file begins with
// "Log File Begin" CR LF. The log never reports an error: a file that cannot be
// created simply means no logging.
#include <QFile>
#include <QString>

namespace radiolink {

class CommLog {
  public:
    CommLog() = default;
    ~CommLog();
    CommLog(const CommLog&) = delete;
    CommLog& operator=(const CommLog&) = delete;

    // Creates or truncates the file (normally "comms.txt" in the working directory)
    // and writes the begin line. A log that is already open is closed first.
    bool Open(const QString& path);
    // Flushes and closes the file if it is open.
    void Close();
    bool isOpen() const { return file_.isOpen(); }

    // m_bCommLogging: lines are written only while this is set and the file is open.
    void setLogging(bool on) { logging_ = on; }
    bool logging() const { return logging_; }

    // "R< " + text / "R> " + text, one line each.
    void AddOut(const QString& text) { AddLine("R< ", text); }
    void AddIn(const QString& text) { AddLine("R> ", text); }

  private:
    void AddLine(const char* prefix, const QString& text);

    QFile file_;
    bool logging_ = true;
};

}  // namespace radiolink
