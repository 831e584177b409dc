"use strict";
// The receiver's audio in the page: Opus frames from the program over the page's
// WebSocket, decoded here (WebCodecs) and played as they come. What is decoded is counted
// and its level kept in window.varnelAudio, which the program's own tests read.
(() => {
  const stats = { frames: 0, level: -90, playing: false };
  window.varnelAudio = stats;
  let decoder = null;
  let context = null;
  let next = 0;
  let timestamp = 0;
  const $ = (id) => document.getElementById(id);

  const show = (playing, text) => {
    stats.playing = playing;
    $("listen").textContent = playing ? "Stop listening" : "Listen";
    $("listen").setAttribute("aria-pressed", playing ? "true" : "false");
    $("audio-status").textContent = text;
  };

  const play = (data) => {
    const n = data.numberOfFrames;
    const rate = data.sampleRate;
    const samples = new Float32Array(n);
    data.copyTo(samples, { planeIndex: 0, format: "f32-planar" });
    data.close();
    let peak = 0;
    for (let i = 0; i < n; i++) peak = Math.max(peak, Math.abs(samples[i]));
    stats.frames += 1;
    stats.level = peak > 0 ? Math.max(-90, 20 * Math.log10(peak)) : -90;
    // Played at once after the last; with more than half a second waiting already the
    // frame is left out, so the page stays within a second of the receiver.
    const now = context.currentTime;
    if (next < now) next = now + 0.05;
    if (next - now > 0.5) return;
    const buffer = context.createBuffer(1, n, rate);
    buffer.copyToChannel(samples, 0);
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(context.destination);
    source.start(next);
    next += n / rate;
  };

  const start = (m) => {
    if (typeof AudioDecoder === "undefined") {
      window.varnelSend({ listen: false });
      show(false, "This browser cannot decode the audio (no WebCodecs).");
      return;
    }
    decoder = new AudioDecoder({
      output: play,
      error: (e) => show(false, "The audio cannot be decoded: " + e.message),
    });
    decoder.configure({ codec: "opus", sampleRate: m.rate, numberOfChannels: 1 });
    timestamp = 0;
    next = 0;
    show(true, "Listening (" + m.rate / 1000 + " kHz).");
  };

  const stop = () => {
    if (decoder && decoder.state !== "closed") decoder.close();
    decoder = null;
    show(false, "");
  };

  window.varnelAudioMessage = (m) => {
    if (m.type === "audio-error") show(false, m.text);
    else if (m.on) start(m);
    else stop();
  };
  window.varnelAudioFrame = (data) => {
    if (!decoder || decoder.state !== "configured") return;
    decoder.decode(new EncodedAudioChunk({ type: "key", timestamp: timestamp, data: data }));
    timestamp += 20000;
  };

  document.addEventListener("DOMContentLoaded", () => {
    $("listen").addEventListener("click", () => {
      // Made and resumed in the click: browsers play only after a gesture.
      context = context || new AudioContext();
      context.resume();
      window.varnelSend({ listen: !stats.playing });
    });
  });
})();
