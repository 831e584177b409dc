/*
 * Encodes captured sound as Opus packets and sends them to the listening sockets, working across
 * two threads. Listen registers with the sound input for the first socket and Stop unregisters
 * after the last. OnPeriod, called on the capture thread, mixes to mono, fills a frame, encodes it
 * and queues the packet to this object's thread, where Send writes it. The encoder and the partly
 * filled frame belong to the capture thread, the socket list to this one; only the m_InFlight
 * counter is touched by both.
 */
#include "services/web/WebAudio.h"

#include <opus/opus.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <algorithm>

#include "services/audio/CAudioInput.h"

namespace web {

namespace {

// The sample rates an Opus encoder can be created with; 44100, for one, is not among them.
bool IsOpusRate(int rate) {
    return rate == 8000 || rate == 12000 || rate == 16000 || rate == 24000 || rate == 48000;
}

QString Json(const QJsonObject& o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

}  // namespace

// The object must hold this one key and nothing else, so a message that mixes listen with another
// key gives none.
std::optional<bool> ListenMessage(const QByteArray& message) {
    const QJsonDocument doc = QJsonDocument::fromJson(message);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    if (o.size() != 1 || !o.value(QLatin1String("listen")).isBool())
        return std::nullopt;
    return o.value(QLatin1String("listen")).toBool();
}

WebAudio::WebAudio(audio::CAudioInput& input, QObject* parent) : QObject(parent), m_Input(input) {}

// The listener goes first: while it is registered, OnPeriod may still be using the encoder.
WebAudio::~WebAudio() {
    if (m_ListenerId)
        m_Input.RemoveListener(m_ListenerId);
    if (m_Encoder)
        opus_encoder_destroy(m_Encoder);
}

// Asking again for a socket already listening succeeds without a second audio message. The socket
// is kept as a plain pointer, so Stop must be called before it is deleted.
bool WebAudio::Listen(QWebSocket* socket, QString* error) {
    if (std::find(m_Sockets.begin(), m_Sockets.end(), socket) != m_Sockets.end())
        return true;
    if (!m_ListenerId) {
        m_ListenerId = m_Input.AddListener(
            [this](const int16_t* s, std::size_t n, audio::CaptureFormat f) { OnPeriod(s, n, f); },
            error);
        if (!m_ListenerId)
            return false;
        // Checked once the listener is registered. On refusal the id goes back to 0, so the input
        // is released and a later Listen starts afresh.
        if (!IsOpusRate(m_Input.InputFormat().rate)) {
            m_Input.RemoveListener(m_ListenerId);
            m_ListenerId = 0;
            if (error) {
                *error = QStringLiteral(
                             "The web panel plays a sound input at 8, 12, 16, 24 or 48 kHz; "
                             "this one gives %1 Hz ([AUDIO] SAMPLE RATE).")
                             .arg(m_Input.InputFormat().rate);
            }
            return false;
        }
    }
    m_Sockets.push_back(socket);
    socket->sendTextMessage(
        Json({{"type", "audio"}, {"on", true}, {"rate", m_Input.InputFormat().rate}}));
    return true;
}

// Does nothing for a socket that is not listening, so it may be called for a page that never asked
// for sound.
void WebAudio::Stop(QWebSocket* socket) {
    const auto it = std::find(m_Sockets.begin(), m_Sockets.end(), socket);
    if (it == m_Sockets.end())
        return;
    m_Sockets.erase(it);
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->sendTextMessage(Json({{"type", "audio"}, {"on", false}}));
    if (m_Sockets.empty() && m_ListenerId) {
        // The capture thread is done with the encoder once the listener is gone.
        m_Input.RemoveListener(m_ListenerId);
        m_ListenerId = 0;
    }
}

void WebAudio::OnPeriod(const int16_t* samples, std::size_t frames, audio::CaptureFormat format) {
    if (!IsOpusRate(format.rate))
        return;
    // An encoder is bound to its rate. When the rate changes, samples gathered at the old one are
    // thrown away with it.
    if (!m_Encoder || m_EncoderRate != format.rate) {
        if (m_Encoder)
            opus_encoder_destroy(m_Encoder);
        int err = OPUS_OK;
        m_Encoder = opus_encoder_create(format.rate, 1, OPUS_APPLICATION_AUDIO, &err);
        // With m_Encoder null, the next period tries to create it again.
        if (err != OPUS_OK) {
            m_Encoder = nullptr;
            return;
        }
        opus_encoder_ctl(m_Encoder, OPUS_SET_BITRATE(kBitrate));
        m_EncoderRate = format.rate;
        m_Frame.clear();
    }
    // At 48000 Hz a frame is 48000 * 20 / 1000 = 960 samples. A period of 1024 gives one packet
    // and leaves 64 samples in m_Frame for the next period.
    const std::size_t frameSize = static_cast<std::size_t>(format.rate * kFrameMs / 1000);
    for (std::size_t i = 0; i < frames; ++i) {
        // One channel: the receiver's audio is the same on both.
        int sum = 0;
        for (int c = 0; c < format.channels; ++c)
            sum += samples[i * static_cast<std::size_t>(format.channels) +
                           static_cast<std::size_t>(c)];
        // The channels are averaged, with the sum in an int so that two loud samples cannot
        // overflow 16 bits.
        m_Frame.push_back(static_cast<int16_t>(sum / format.channels));
        if (m_Frame.size() < frameSize)
            continue;
        unsigned char packet[1276];
        const opus_int32 bytes = opus_encode(m_Encoder, m_Frame.data(), static_cast<int>(frameSize),
                                             packet, sizeof packet);
        // Emptied even if the packet is then left out: a skipped frame is lost, not sent late.
        m_Frame.clear();
        // Half a second's frames waiting for this thread: the page would fall behind.
        if (bytes <= 0 || m_InFlight.load() > 1000 / kFrameMs / 2)
            continue;
        // Raised here and lowered in the queued call, so it counts the packets still waiting.
        // Frames are left out while it is above 1000 / 20 / 2 = 25.
        ++m_InFlight;
        // The packet is copied into the call, because the buffer on the stack is gone by the time
        // it runs.
        QMetaObject::invokeMethod(
            this,
            [this, p = QByteArray(reinterpret_cast<const char*>(packet), bytes)] {
                --m_InFlight;
                Send(p);
            },
            Qt::QueuedConnection);
    }
}

// A socket with more than 28000 / 8 / 2 = 1750 bytes unwritten misses this packet while the others
// still get it. m_Sent rises by one a packet, however many sockets took it.
void WebAudio::Send(const QByteArray& packet) {
    bool sent = false;
    for (QWebSocket* s : m_Sockets) {
        if (s->bytesToWrite() > kMostQueuedBytes)
            continue;
        s->sendBinaryMessage(packet);
        sent = true;
    }
    if (sent)
        ++m_Sent;
}

}  // namespace web
