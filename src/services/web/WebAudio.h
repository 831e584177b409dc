#pragma once
// The receiver's audio in the web panel: the sound input encoded as Opus (20 ms frames,
// about 28 kbit/s, mono) and sent as binary WebSocket messages to each page that asked
// for it ({"listen": true}), which decodes them itself (WebCodecs). The input is open
// only while a page listens or a recording runs. A page that cannot keep up has frames
// left out rather than queued, so what it plays stays within a second of the input.
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "services/audio/AlsaCapture.h"

class QWebSocket;
struct OpusEncoder;

namespace audio {
class CAudioInput;
}

namespace web {

// {"listen": true} or {"listen": false} from the page; none for any other message.
std::optional<bool> ListenMessage(const QByteArray& message);

class WebAudio : public QObject {
    Q_OBJECT
  public:
    static constexpr int kBitrate = 28000;
    static constexpr int kFrameMs = 20;
    // A socket with more than this waiting to be written gets no new frames (half a
    // second's worth).
    static constexpr qint64 kMostQueuedBytes = kBitrate / 8 / 2;

    explicit WebAudio(audio::CAudioInput& input, QObject* parent = nullptr);
    ~WebAudio() override;

    // Starts sending to socket (told first with {"type":"audio","on":true,"rate":R});
    // false with the reason the page is told.
    bool Listen(QWebSocket* socket, QString* error);
    // Stops sending to socket (a page that stops, or goes).
    void Stop(QWebSocket* socket);
    int Listeners() const { return static_cast<int>(m_Sockets.size()); }
    // Frames sent so far, to any page.
    long long FramesSent() const { return m_Sent; }

  private:
    void OnPeriod(const int16_t* samples, std::size_t frames, audio::CaptureFormat format);
    void Send(const QByteArray& packet);

    audio::CAudioInput& m_Input;
    int m_ListenerId = 0;
    std::vector<QWebSocket*> m_Sockets;
    long long m_Sent = 0;
    // The capture thread's: the encoder and the samples of the frame being filled.
    OpusEncoder* m_Encoder = nullptr;
    int m_EncoderRate = 0;
    std::vector<int16_t> m_Frame;
    // Frames handed to this thread and not yet sent: beyond a few, new ones are left out.
    std::atomic<int> m_InFlight{0};
};

}  // namespace web
