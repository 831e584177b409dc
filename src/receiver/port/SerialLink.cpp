#include "receiver/port/SerialLink.h"

#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <utility>

#include "base/text/CNumbers.h"
#include "receiver/port/PortNames.h"
#include "receiver/protocol/HexText.h"
#include "receiver/protocol/SignalDecoder.h"

namespace radiolink {

namespace {

constexpr qint64 kNsPerMs = 1'000'000;

QString HexOf(const QByteArray& bytes) {
    return QString::fromLatin1(
        HexText(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size()).c_str());
}

}  // namespace

SerialLink::SerialLink(ISerialPort& port, ReceiverState& state, QObject* parent)
    : QObject(parent), port_(port), state_(state) {
    connect(&port_, &ISerialPort::eventCharacterReceived, this, &SerialLink::OnCommNotify);
    connect(&port_, &ISerialPort::portLost, this, &SerialLink::OnPortLost);
    connect(&port_, &ISerialPort::portReturned, this, &SerialLink::OnPortBack);
    connect(&port_, &ISerialPort::notice, this, &SerialLink::OnPortNotice);
    connect(&port_, &ISerialPort::lineTrouble, this, &SerialLink::lineTrouble);
    state_.idCommDev = port_.isOpen() ? 0 : -1;
    clock_.start();
    pacer_.setSingleShot(true);
    pacer_.setTimerType(Qt::PreciseTimer);
    connect(&pacer_, &QTimer::timeout, this, &SerialLink::Pump);
    returnTimer_.setInterval(kReturnCheckMs);
    connect(&returnTimer_, &QTimer::timeout, this, &SerialLink::LookForReturn);
    noticeSummary_.setSingleShot(true);
    noticeSummary_.setInterval(1000);
    connect(&noticeSummary_, &QTimer::timeout, this, &SerialLink::TellLeftOutNotices);
    resendTimer_.setSingleShot(true);
    resendTimer_.setInterval(kResendMs);
    connect(&resendTimer_, &QTimer::timeout, this, [this] {
        if (missing_.isEmpty() || state_.idCommDev < 0 || !port_.isOpen()) {
            return;
        }
        StartTurn();
        RequeueMissing();
        Pump();
    });
}

void SerialLink::setClock(std::function<qint64()> nowNs) {
    now_ = std::move(nowNs);
}

qint64 SerialLink::Now() const {
    return now_ ? now_() : clock_.nsecsElapsed();
}

SerialLink::OpenOutcome SerialLink::Open(const QString& portName, const QString& devicePath) {
    Close();
    const QString path = devicePath.isEmpty() ? DevicePathForPort(portName) : devicePath;
    OpenOutcome outcome;
    outcome.result = path.isEmpty() ? ISerialPort::OpenResult::NoSuchPort : port_.open(path);
    if (outcome.result != ISerialPort::OpenResult::Ok) {
        port_.close();
        state_.idCommDev = -1;
        outcome.message = OpenFailureMessage(outcome.result, portName, path);
        outcome.logLine = OpenFailureLogLine(outcome.result, portName, path);
        return outcome;
    }
    lastPortName_ = portName;
    lastDevicePath_ = path;
    selfReturning_ = port_.reconnectsItself();
    if (!port_.isOpen()) {
        // Connecting in the background: no port until portReturned().
        state_.idCommDev = -1;
        return outcome;
    }
    port_.flushReceive();
    port_.flushTransmit();
    state_.idCommDev = 0;
    return outcome;
}

void SerialLink::Close() {
    returnTimer_.stop();
    DropWaiting();
    // A network port still connecting is not open, and must stop trying too.
    if (port_.isOpen() || selfReturning_) {
        port_.close();
    }
    selfReturning_ = false;
    state_.idCommDev = -1;
}

bool SerialLink::isOpen() const {
    return port_.isOpen();
}

int SerialLink::TakeErrorWord() {
    const int w = port_.takeErrorWord() | linkErrors_;
    linkErrors_ = 0;
    return w;
}

void SerialLink::StartTurn() {
    // The commands of one handler run form one turn; the turn ends when control is
    // back in the event loop.
    if (!turnOpen_) {
        ++turn_;
        turnOpen_ = true;
        QTimer::singleShot(0, this, [this] { turnOpen_ = false; });
    }
}

void SerialLink::Send(const void* bytes, int count) {
    if (bytes == nullptr || count < 0) {
        count = 0;
    }
    const QByteArray command(static_cast<const char*>(bytes), count);
    if (state_.idCommDev < 0 || !port_.isOpen() || count == 0) {
        // No port: shown and logged, not written.
        const QString hex = HexOf(command);
        emit sentText(hex);
        log_.AddOut(hex);
        log_.AddOut(QString::fromLatin1(text::c_format("Com Stat Before: %d", TakeErrorWord())));
        log_.AddOut(QString::fromLatin1(text::c_format("Com Stat After : %d", TakeErrorWord())));
        return;
    }
    StartTurn();
    if (block_ == 0) {
        // What a hold of clear-to-send kept from the receiver goes first; a newer value of
        // the same kind replaces it as it would any waiting command.
        RequeueMissing();
    }
    QList<QByteArray> dropped;
    queue_.Push(command, turn_, dropped, block_);
    for (const QByteArray& d : dropped) {
        ShowDropped(d);
    }
    if (block_ == 0) {
        Pump();
    }
}

SerialLink::Block::Block(SerialLink& link) : link_(link) {
    if (link_.blockDepth_++ == 0) {
        link_.block_ = ++link_.lastBlock_;
        // The initialisation carries the receiver's whole state.
        link_.missing_.clear();
    }
}

SerialLink::Block::~Block() {
    if (--link_.blockDepth_ == 0) {
        link_.block_ = 0;
        link_.Pump();
    }
}

void SerialLink::Write(const QByteArray& command) {
    const QString hex = HexOf(command);
    emit sentText(hex);
    log_.AddOut(hex);
    log_.AddOut(QString::fromLatin1(text::c_format("Com Stat Before: %d", TakeErrorWord())));
    if (state_.idCommDev >= 0 && port_.isOpen()) {
        port_.write(command.constData(), command.size());
        emit commandWritten(command);
    }
    log_.AddOut(QString::fromLatin1(text::c_format("Com Stat After : %d", TakeErrorWord())));
}

void SerialLink::ShowDropped(const QByteArray& command) {
    const QString text = HexOf(command).trimmed() + QLatin1String(kDroppedMarker);
    emit sentText(text);
    log_.AddOut(text);
}

void SerialLink::DropWaiting() {
    pacer_.stop();
    lineBusy_ = false;
    inFlight_.clear();
    recent_.clear();
    queue_.SetOnTheLine({}, 0);
    ctsLowSince_ = 0;
    ctsTroubleTold_ = false;
    // A flush, a lost or returned port or a close: the receiver is initialised afresh
    // (or gone), so nothing is owed to it.
    missing_.clear();
    resendTimer_.stop();
    for (const QByteArray& d : queue_.TakeAll()) {
        ShowDropped(d);
    }
}

void SerialLink::RememberMissing(const QList<QByteArray>& givenUp) {
    for (const QByteArray& c : givenUp) {
        const TransmitQueue::Kind kind = TransmitQueue::KindOf(c);
        if (kind == TransmitQueue::Kind::Request) {
            continue;  // the poll asks again
        }
        if (kind == TransmitQueue::Kind::Replaceable) {
            // The receiver keeps one value of each kind: the newest is what it lacks.
            missing_.erase(std::remove_if(missing_.begin(), missing_.end(),
                                          [&c](const QByteArray& m) {
                                              return m.at(0) == c.at(0) &&
                                                     TransmitQueue::KindOf(m) ==
                                                         TransmitQueue::Kind::Replaceable;
                                          }),
                           missing_.end());
        }
        missing_.append(c);
    }
}

void SerialLink::RequeueMissing() {
    if (missing_.isEmpty()) {
        return;
    }
    resendTimer_.stop();
    const QList<QByteArray> owed = std::exchange(missing_, {});
    for (const QByteArray& m : owed) {
        QList<QByteArray> dropped;
        // A turn of their own (0, no handler's), so that whatever is sent now replaces them.
        queue_.Push(m, 0, dropped, 0);
        for (const QByteArray& d : dropped) {
            ShowDropped(d);
        }
    }
}

void SerialLink::Arm(qint64 delayNs) {
    const qint64 ms = std::max<qint64>(0, (delayNs + kNsPerMs - 1) / kNsPerMs);
    pacer_.start(static_cast<int>(std::min<qint64>(ms, kCtsTimeoutMs)));
}

void SerialLink::Pump() {
    pacer_.stop();
    while (port_.isOpen() && state_.idCommDev >= 0) {
        const qint64 now = Now();
        const qint64 byteTime = port_.byteTimeNs();
        if (lineBusy_) {
            const qint64 held = port_.bytesToWrite();
            const qint64 remaining = lineFreeAt_ - now;
            const qint64 expected =
                remaining > 0 && byteTime > 0 ? (remaining + byteTime - 1) / byteTime : 0;
            if (held > expected) {
                // The driver holds more than the line could have taken by now: the
                // receiver holds clear-to-send off, or the driver is a byte or two
                // behind the clock. The latter finishes at any moment and is looked at
                // again within a millisecond, so that the next command follows without
                // a gap; a longer hold is looked at less often.
                if (now >= ctsDeadline_) {
                    OnTransmitTimeout();
                    continue;
                }
                const qint64 check = held <= expected + 2 ? kNsPerMs : kStallCheckMs * kNsPerMs;
                Arm(std::min<qint64>(check, ctsDeadline_ - now));
                return;
            }
            if (remaining > 0) {
                // The line still carries the last command. The next one is handed over
                // only when the line falls idle, never earlier: a command handed to the
                // port can no longer be replaced, so a newer value that arrives
                // meanwhile still goes out instead of waiting behind an older one.
                // Never less than a millisecond, so this waits quietly.
                const qint64 wait = queue_.empty()
                                        ? std::max<qint64>(remaining, kStallCheckMs * kNsPerMs)
                                        : remaining;
                Arm(std::max<qint64>(wait, kNsPerMs));
                return;
            }
            lineBusy_ = false;
            inFlight_.clear();
            queue_.SetOnTheLine({}, 0);
            CtsCleared();
        }
        if (queue_.empty()) {
            return;
        }
        // The line is taken before the commands are written, so that whatever a
        // command's display sends meanwhile waits its turn.
        const uint64_t turn = queue_.frontTurn();
        const QList<QByteArray> commands = queue_.TakeFrontBlock();
        queue_.SetOnTheLine(commands, turn);
        qint64 bytes = 0;
        for (const QByteArray& command : commands) {
            bytes += command.size();
        }
        inFlight_ = commands;
        recent_.append(commands);
        if (recent_.size() > kRecentCommands) {
            recent_.remove(0, recent_.size() - kRecentCommands);
        }
        lineFreeAt_ = now + byteTime * bytes;
        ctsDeadline_ = lineFreeAt_ + kCtsTimeoutMs * kNsPerMs;
        lineBusy_ = true;
        for (const QByteArray& command : commands) {
            Write(command);
        }
    }
}

void SerialLink::CtsCleared() {
    // A command went through: clear-to-send is up.
    ctsLowSince_ = 0;
    if (ctsTroubleTold_) {
        ctsTroubleTold_ = false;
        emit lineTrouble(QString());
    }
}

void SerialLink::OnTransmitTimeout() {
    // Clear-to-send stayed off: the commands in the port and those waiting are given up
    // (the receiver gets the current state when it is initialised again). Of those
    // handed over, the ones the port still held (wholly or in part) never reached the
    // receiver.
    qint64 held = port_.bytesToWrite();
    qsizetype unsent = recent_.size();
    while (unsent > 0 && held > 0) {
        held -= recent_[--unsent].size();
    }
    port_.flushTransmit();
    linkErrors_ |= ISerialPort::ErrorTransmitTimeout;
    if (ctsLowSince_ == 0) {
        // The hold began when the line should have carried what it kept.
        ctsLowSince_ = std::max<qint64>(1, lineFreeAt_);
    }
    if (!ctsTroubleTold_ && Now() - ctsLowSince_ >= kCtsTroubleMs * kNsPerMs) {
        ctsTroubleTold_ = true;
        emit lineTrouble(
            QStringLiteral("clear-to-send has been low for %1 s").arg(kCtsTroubleMs / 1000));
    }
    QList<QByteArray> givenUp;
    for (qsizetype i = unsent; i < recent_.size(); ++i) {
        ShowDropped(recent_[i]);
        givenUp.append(recent_[i]);
    }
    recent_.clear();
    const QList<QByteArray> owedBefore = std::exchange(missing_, {});
    pacer_.stop();
    lineBusy_ = false;
    inFlight_.clear();
    queue_.SetOnTheLine({}, 0);
    for (const QByteArray& d : queue_.TakeAll()) {
        ShowDropped(d);
        givenUp.append(d);
    }
    // What the receiver never got must not leave it behind the program's state: the
    // newest value of each kind goes out again once the line takes commands, with the
    // next command or, when none comes, on the retry.
    missing_ = owedBefore;
    RememberMissing(givenUp);
    if (!missing_.isEmpty()) {
        resendTimer_.start();
    }
}

void SerialLink::OnCommNotify() {
    const int cs = TakeErrorWord();
    const bool event = port_.takeEventFlag();
    log_.AddIn(QString::fromLatin1(text::c_format("CS: %d   ST: %d", cs, event ? 2 : 0)));
    if (!event) {
        return;
    }
    const QByteArray reply = port_.read(kReceiveBufferSize);
    const QString hex = HexOf(reply);
    emit receivedText(hex);
    log_.AddIn(hex);
    const ReplyClass c =
        ClassifyReply(reinterpret_cast<const uint8_t*>(reply.constData()), reply.size());
    if (c.hasSignalValue || c.containsVer || c.containsDsp) {
        // The receiver itself, not something else on the line.
        port_.receiverAnswered();
    }
    emit replyReceived(reply);
}

void SerialLink::Drain(int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (port_.isOpen() && state_.idCommDev >= 0 && waited.elapsed() < timeoutMs) {
        Pump();
        port_.drain(static_cast<int>(timeoutMs - waited.elapsed()));
        if (queue_.empty()) {
            return;
        }
        QThread::msleep(1);
    }
}

void SerialLink::FlushReceive() {
    port_.flushReceive();
}

void SerialLink::FlushTransmit() {
    DropWaiting();
    port_.flushTransmit();
}

void SerialLink::OnPortLost() {
    state_.idCommDev = -1;
    DropWaiting();
    if (!lastDevicePath_.isEmpty() && !selfReturning_) {
        if (IsNumberedPseudoTerminal(lastDevicePath_)) {
            // Its number is handed to the next program that opens a pseudo-terminal (a
            // terminal window): opening it again would write into a stranger's terminal.
            // Only a name that leads to the device (a link, a by-id name) is looked for.
            log_.AddIn(QStringLiteral("%1 is gone; a pseudo-terminal's number is reused by "
                                      "other programs, so it is not opened again")
                           .arg(lastDevicePath_));
        } else {
            returnTimer_.start();
        }
    }
    emit portLost();
}

bool SerialLink::IsNumberedPseudoTerminal(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink()) {
        return false;
    }
    const QString absolute = info.absoluteFilePath();
    return absolute.startsWith(QLatin1String("/dev/pts/")) ||
           absolute.startsWith(QLatin1String("/dev/ttyp"));
}

void SerialLink::OnPortBack() {
    if (!selfReturning_ || !port_.isOpen()) {
        return;
    }
    returnTimer_.stop();
    DropWaiting();
    port_.flushReceive();
    port_.flushTransmit();
    state_.idCommDev = 0;
    emit portReturned();
}

void SerialLink::ReceiverSilent() {
    if (selfReturning_ && port_.isOpen()) {
        port_.dropConnection();
    }
}

void SerialLink::OnPortNotice(const QString& text) {
    const qint64 now = Now();
    if (now - noticeSecond_ >= 1000 * kNsPerMs) {
        TellLeftOutNotices();
        noticeSecond_ = now;
        noticesThisSecond_ = 0;
    }
    if (text == lastNotice_ || noticesThisSecond_ >= kNoticesPerSecond) {
        ++noticesLeftOut_;
        if (!noticeSummary_.isActive()) {
            noticeSummary_.start();
        }
        return;
    }
    ++noticesThisSecond_;
    lastNotice_ = text;
    emit receivedText(text);
    log_.AddIn(text);
}

void SerialLink::TellLeftOutNotices() {
    noticeSummary_.stop();
    if (noticesLeftOut_ == 0) {
        return;
    }
    const QString text =
        noticesLeftOut_ == 1
            ? QStringLiteral("(1 more line about the line, the same or too many, left out)")
            : QStringLiteral("(%1 more lines about the line, the same or too many, left out)")
                  .arg(noticesLeftOut_);
    noticesLeftOut_ = 0;
    emit receivedText(text);
    log_.AddIn(text);
}

void SerialLink::LookForReturn() {
    // Only a device node that exists is tried, so a missing adapter costs one look at
    // the file system per check.
    if (lastDevicePath_.isEmpty() || !QFileInfo::exists(lastDevicePath_)) {
        return;
    }
    if (port_.open(lastDevicePath_) != ISerialPort::OpenResult::Ok) {
        port_.close();
        return;
    }
    returnTimer_.stop();
    port_.flushReceive();
    port_.flushTransmit();
    state_.idCommDev = 0;
    emit portReturned();
}

}  // namespace radiolink
