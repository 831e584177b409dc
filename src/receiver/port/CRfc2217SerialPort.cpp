/*
 * Fills in the network port's protocol hooks from one telnet session: Unwrap() feeds it the
 * server's bytes, and the hold and purge hooks answer from the state this builds up.
 */
#include "receiver/port/CRfc2217SerialPort.h"

namespace radiolink {

namespace {

// The size is passed explicitly, since a zero byte is valid data and must not end the copy.
QByteArray FromStd(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

QByteArray CRfc2217SerialPort::Greeting() {
    return FromStd(session_.Start());
}

QByteArray CRfc2217SerialPort::Wrap(const char* data, qint64 count) {
    return FromStd(TelnetComPort::Escape(data, static_cast<size_t>(count)));
}

void CRfc2217SerialPort::Unwrap(const QByteArray& chunk, QByteArray& data, QByteArray& reply,
                                QStringList& notices) {
    TelnetComPort::Output out;
    session_.Receive(chunk.constData(), static_cast<size_t>(chunk.size()), out);
    data = FromStd(out.data);
    reply = FromStd(out.reply);
    for (const std::string& n : out.notices) {
        notices.append(QString::fromStdString(n));
    }
}

bool CRfc2217SerialPort::LineHeldOff() const {
    return session_.suspended() || !session_.clearToSend();
}

QByteArray CRfc2217SerialPort::PurgeRequest(int which) {
    // Until the com-port option is agreed, the result is empty and no purge is requested.
    if (!session_.comPortAgreed()) {
        return {};
    }
    return FromStd(session_.PurgeRequest(static_cast<uint8_t>(which)));
}

}  // namespace radiolink
