/*
 * Carries commands to the serial port and replies back from it, logging both as hex text. Open
 * records its outcome in state_.idCommDev, 0 for open and -1 for closed, which Send consults
 * before writing. In the other direction the port's notification runs OnCommNotify, which reads
 * the bytes and passes them on through replyReceived.
 */
#include "link/SerialLink.h"

#include "link/HexText.h"
#include "link/PortNames.h"
#include "text/CNumbers.h"

namespace radiolink {

SerialLink::SerialLink(ISerialPort& port, ReceiverState& state, QObject* parent)
    : QObject(parent), port_(port), state_(state) {
    connect(&port_, &ISerialPort::eventCharacterReceived, this, &SerialLink::OnCommNotify);
    connect(&port_, &ISerialPort::portLost, this, &SerialLink::OnPortLost);
    state_.idCommDev = port_.isOpen() ? 0 : -1;
}

SerialLink::OpenOutcome SerialLink::Open(const QString& portName, const QString& devicePath) {
    Close();
    // A given devicePath takes precedence, as SIM needs, since DevicePathForPort has none for it;
    // a failure message still names portName.
    const QString path = devicePath.isEmpty() ? DevicePathForPort(portName) : devicePath;
    OpenOutcome outcome;
    outcome.result = path.isEmpty() ? ISerialPort::OpenResult::NoSuchPort : port_.open(path);
    if (outcome.result != ISerialPort::OpenResult::Ok) {
        port_.close();
        state_.idCommDev = -1;
        outcome.message = OpenFailureMessage(outcome.result, portName);
        return outcome;
    }
    port_.flushReceive();
    port_.flushTransmit();
    state_.idCommDev = 0;
    return outcome;
}

void SerialLink::Close() {
    if (port_.isOpen()) {
        port_.close();
    }
    state_.idCommDev = -1;
}

bool SerialLink::isOpen() const {
    return port_.isOpen();
}

void SerialLink::Send(const void* bytes, int count) {
    if (bytes == nullptr || count < 0) {
        count = 0;
    }
    const QString hex =
        QString::fromLatin1(HexText(static_cast<const uint8_t*>(bytes), count).c_str());
    emit sentText(hex);
    log_.AddOut(hex);
    // Taking the error word clears it, so this entry shows errors from before the write and the
    // later one those the write raised, such as a full transmit queue.
    log_.AddOut(QString::fromLatin1(text::c_format("Com Stat Before: %d", port_.takeErrorWord())));
    // A port that went away is closed by the port itself; from then on nothing is written
    // until it is opened again.
    if (state_.idCommDev >= 0 && port_.isOpen() && count > 0) {
        port_.write(static_cast<const char*>(bytes), count);
    }
    log_.AddOut(QString::fromLatin1(text::c_format("Com Stat After : %d", port_.takeErrorWord())));
}

void SerialLink::OnCommNotify() {
    const int cs = port_.takeErrorWord();
    const bool event = port_.takeEventFlag();
    log_.AddIn(QString::fromLatin1(text::c_format("CS: %d   ST: %d", cs, event ? 2 : 0)));
    // Two carriage returns can post two notifications before the first is handled; that one takes
    // the flag and reads the bytes, and the second stops here.
    if (!event) {
        return;
    }
    const QByteArray reply = port_.read(kReceiveBufferSize);
    const QString hex = QString::fromLatin1(
        HexText(reinterpret_cast<const uint8_t*>(reply.constData()), reply.size()).c_str());
    emit receivedText(hex);
    log_.AddIn(hex);
    emit replyReceived(reply);
}

void SerialLink::FlushReceive() {
    port_.flushReceive();
}

void SerialLink::FlushTransmit() {
    port_.flushTransmit();
}

void SerialLink::OnPortLost() {
    // Set before the signal goes out, so a listener that calls Send at once writes nothing.
    state_.idCommDev = -1;
    emit portLost();
}

}  // namespace radiolink
