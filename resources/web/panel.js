// The web panel: one more view of the receiver. It draws what the program sends and
// asks for one change a message; the program checks every value.
"use strict";
(() => {
  const $ = (id) => document.getElementById(id);
  let socket = null;
  let state = {};
  let editing = { freq: false, vfob: false };

  const send = (change) => {
    if (socket && socket.readyState === WebSocket.OPEN) socket.send(JSON.stringify(change));
  };

  // "9.41" is MHz, "9410" kHz, as on the desktop readout.
  const parseFrequency = (text) => {
    const t = text.trim().replace(",", ".");
    if (!/^\d+(\.\d*)?$|^\.\d+$/.test(t)) return null;
    let f = parseFloat(t);
    if (f >= 1000) f *= 0.001;
    return f > 0 ? f : null;
  };
  const showFrequency = (f) => f.toFixed(6);

  const enterFrequency = (input, key) => {
    const f = parseFrequency(input.value);
    if (f === null) {
      $("freq-error").textContent = "That is not a frequency.";
      return;
    }
    $("freq-error").textContent = "";
    send({ [key]: f });
  };

  const pressButtons = (box, current) => {
    for (const b of box.children) b.setAttribute("aria-pressed", String(b.dataset.value === String(current)));
  };

  const hello = (m) => {
    const make = (box, items, key, label, value) => {
      box.replaceChildren();
      for (const item of items) {
        const b = document.createElement("button");
        b.type = "button";
        b.textContent = label(item);
        b.dataset.value = String(value(item));
        b.setAttribute("aria-pressed", "false");
        b.addEventListener("click", () => send({ [key]: value(item) }));
        box.appendChild(b);
      }
    };
    make($("modes"), m.modes, "mode", (x) => x, (x) => x);
    make($("agcs"), m.agcs, "agc", (x) => x, (x) => x);
    make($("bands"), m.bands, "band", (x) => x.name, (x) => x.band);
    const filter = $("filter");
    filter.replaceChildren();
    for (const f of m.filters) {
      const o = document.createElement("option");
      o.value = String(f.number);
      o.textContent = f.number + ": " + f.text;
      filter.appendChild(o);
    }
  };

  const draw = (s) => {
    if (s.freq === undefined) return;  // nothing heard from the receiver yet
    state = s;
    if (!editing.freq) $("freq").value = showFrequency(s.freq);
    if (!editing.vfob) $("vfob").value = s.vfoB > 0 ? showFrequency(s.vfoB) : "";
    pressButtons($("modes"), s.mode);
    pressButtons($("agcs"), s.agc);
    pressButtons($("bands"), s.band);
    $("filter").value = String(s.filter);
    $("volume").value = String(s.volume);
    $("mute").setAttribute("aria-pressed", String(s.muted));
    $("step").textContent = "Step " + (s.step >= 1000 ? s.step / 1000 + " kHz" : s.step + " Hz");
  };

  const mhz = (f) => f.toFixed(6).replace(/0{1,3}$/, "");

  // A list of the listener's stations as buttons: a click (or Enter) tunes to it.
  const stationList = (list, stations, describe) => {
    list.replaceChildren();
    for (const st of stations) {
      const li = document.createElement("li");
      const b = document.createElement("button");
      b.type = "button";
      b.className = "station";
      b.textContent = describe(st);
      b.dataset.at = String(st.at);
      if (st.tunable === false) {
        b.disabled = true;
        b.textContent += " (the receiver cannot tune it)";
      }
      b.addEventListener("click", () => send({ recall: { at: st.at, freq: st.freq } }));
      li.appendChild(b);
      list.appendChild(li);
    }
  };

  const memories = (m) => {
    if (m.find !== $("find").value) return;  // an answer to an older Find
    stationList($("memories"), m.stations, (st) =>
      [st.name || "(no name)", mhz(st.freq) + " MHz", st.mode, st.country, st.language]
        .filter((x) => x).join(", "));
    let text = m.count === 0 ? "The memory list is empty." :
      m.total === m.count ? m.count + " stations" : m.total + " of " + m.count + " stations";
    if (m.total > m.stations.length) text += ", the first " + m.stations.length + " shown";
    $("memories-count").textContent = text;
  };

  const onAir = (m) => {
    stationList($("onair"), m.stations, (st) =>
      [st.name || "(no name)", mhz(st.freq) + " MHz", st.language, st.target, st.left + " left"]
        .filter((x) => x).join(", "));
    $("onair-count").textContent = m.total === 0 ? "No station of the memory list is on the air now." :
      m.total === 1 ? "1 station on the air" : m.total + " stations on the air";
  };

  const log = (m) => {
    const body = $("log-lines");
    body.replaceChildren();
    for (const r of m.receptions) {
      const tr = document.createElement("tr");
      const time = r.utc.replace("T", " ").replace("Z", "");
      for (const v of [time, r.kHz, r.mode, r.station, r.signal, r.notes]) {
        const td = document.createElement("td");
        td.textContent = v;
        tr.appendChild(td);
      }
      body.appendChild(tr);
    }
    $("log-problem").textContent = m.problem;
  };

  const logged = (m) => {
    $("logged").textContent = m.text;
    if (m.ok) $("notes").value = "";
  };

  const meter = (m) => {
    const el = $("meter");
    const text = m.link ? m.link : m.text;
    el.setAttribute("aria-valuenow", String(m.value));
    el.setAttribute("aria-valuetext", text);
    $("meter-bar").style.width = (m.value / 19) * 100 + "%";
    $("meter-text").textContent = text;
    $("link").textContent = m.link;
    document.body.classList.toggle("silent", m.link !== "");
  };

  window.varnelSend = (change) => send(change);

  const connect = () => {
    const scheme = location.protocol === "https:" ? "wss:" : "ws:";
    socket = new WebSocket(scheme + "//" + location.host + "/socket");
    socket.binaryType = "arraybuffer";
    socket.addEventListener("message", (e) => {
      // Binary messages are the receiver's audio (audio.js).
      if (typeof e.data !== "string") {
        if (window.varnelAudioFrame) window.varnelAudioFrame(e.data);
        return;
      }
      const m = JSON.parse(e.data);
      if ((m.type === "audio" || m.type === "audio-error") && window.varnelAudioMessage) {
        window.varnelAudioMessage(m);
        return;
      }
      if (m.type === "hello") hello(m);
      else if (m.type === "state") draw(m);
      else if (m.type === "meter") meter(m);
      else if (m.type === "memories") memories(m);
      else if (m.type === "onAir") onAir(m);
      else if (m.type === "log") log(m);
      else if (m.type === "logged") logged(m);
      else if (m.type === "error") $("freq-error").textContent = m.text;
    });
    socket.addEventListener("open", () => {
      $("socket").textContent = "";
      if ($("find").value) send({ find: $("find").value });
    });
    socket.addEventListener("close", (e) => {
      // The page's own connection to the program, not the receiver's line.
      $("socket").textContent = "No connection to the program: trying again.";
      // A session that ended goes back to the login; a lost connection is tried again.
      if (e.code === 1008) location.reload();
      else setTimeout(connect, 2000);
    });
  };

  const bindEntry = (input, key, flag) => {
    // Only what the operator is typing is kept from the receiver's redraws: once Enter has
    // sent it (the entry keeps the focus on a phone) the readout follows the receiver again.
    input.addEventListener("input", () => { editing[flag] = true; $("freq-error").textContent = ""; });
    input.addEventListener("blur", () => { editing[flag] = false; draw(state); });
    input.addEventListener("keydown", (e) => {
      if (e.key === "Enter") {
        e.preventDefault();
        editing[flag] = false;
        enterFrequency(input, key);
        input.select();
      }
      else if (key === "freq" && e.key === "ArrowUp") { e.preventDefault(); send({ tune: 1 }); }
      else if (key === "freq" && e.key === "ArrowDown") { e.preventDefault(); send({ tune: -1 }); }
      else if (e.key === "Escape") { input.blur(); }
    });
  };

  document.addEventListener("DOMContentLoaded", () => {
    bindEntry($("freq"), "freq", "freq");
    bindEntry($("vfob"), "vfoB", "vfob");
    // One step a notch of a mouse wheel; a touchpad's many small movements add up to one.
    let wheel = 0;
    $("freq").addEventListener("wheel", (e) => {
      e.preventDefault();
      wheel += e.deltaMode === WheelEvent.DOM_DELTA_PIXEL ? e.deltaY : e.deltaY * 100;
      while (Math.abs(wheel) >= 100) {
        send({ tune: wheel < 0 ? 1 : -1 });
        wheel -= Math.sign(wheel) * 100;
      }
    }, { passive: false });
    $("up").addEventListener("click", () => send({ tune: 1 }));
    $("down").addEventListener("click", () => send({ tune: -1 }));
    $("larger").addEventListener("click", () => send({ step: 1 }));
    $("smaller").addEventListener("click", () => send({ step: -1 }));
    $("filter").addEventListener("change", (e) => send({ filter: Number(e.target.value) }));
    $("volume").addEventListener("change", (e) => send({ volume: Number(e.target.value) }));
    $("mute").addEventListener("click", () => send({ mute: !state.muted }));
    $("find").addEventListener("input", () => send({ find: $("find").value }));
    $("lognow").addEventListener("click", () => {
      $("logged").textContent = "";
      send({ logNow: $("notes").value });
    });
    connect();
  });
})();
