// The last command of every input, on every kind of line, in one run: the whole program
// against varnel-sim (paced at 1200 baud, --trace tells when each command had crossed
// its line), on a local pseudo-terminal, through Debian's ser2net on the loopback as
// raw TCP and as telnet with the com-port option.
//
// Inputs, each played for a few seconds and then let go: the Right key at the X
// server's auto-repeat rate, the tuning knob held, the dial dragged, the volume and
// line sliders dragged, the RIT offset dragged (RIT on), network control sending
// frequencies, the web panel's frequency requests.
//
// For each input and line: whether the final command followed the command that was on
// the line when it was issued with nothing in between (no signal request slipped in),
// how far its last byte came after that floor, the signal requests a second at the
// receiver during the input and the longest gap between two, and whether the final
// value went out twice in a row.
//
// Usage: link_final_command [REPEATS [PATH-OF-varnel-sim]]
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/CMainWin.h"
#include "app/desktop/FrontPanelFactory.h"
#include "e2e/Ser2netRig.h"
#include "receiver/control/TuningDesk.h"
#include "receiver/model/Request.h"
#include "support/LineRateRig.h"
#include "ui/panel/CEntryGroup.h"
#include "ui/panel/COffsetGroup.h"
#include "ui/panel/CStepGroup.h"
#include "ui/panel/CSwlPanel.h"
#include "ui/widgets/CDragit.h"
#include "ui/widgets/CEncoder.h"
#include "ui/widgets/CScale.h"
#include "ui/widgets/CSlider.h"

namespace {

using linerate::Now;
using linerate::QuietDialogs;
using linerate::QuietMemoryDialogs;
using linerate::Received;
using linerate::Simulator;
using linerate::Wait;

constexpr double kByteS = 10.0 / 1200;

enum class Line { Local, RawTcp, Rfc2217 };

const char* NameOf(Line line) {
    switch (line) {
        case Line::Local:
            return "pty";
        case Line::RawTcp:
            return "tcp";
        case Line::Rfc2217:
            return "rfc2217";
    }
    return "";
}

quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

class Rig {
  public:
    Simulator sim;
    QTemporaryDir dir{QDir::tempPath() + "/varnel-XXXXXX"};
    e2e::Ser2net server{dir.path()};
    std::unique_ptr<CMainWin> win;
    CSwlPanel* panel = nullptr;
    quint16 netPort = 0;
    QTcpSocket client;
    // When the program last asked for a retune (whatever the input).
    double lastTune = 0;

    bool Start(const QString& simProgram, Line line) {
        const QString link = dir.filePath("tty");
        if (!sim.Start(simProgram, link)) {
            return false;
        }
        QByteArray comport = link.toLocal8Bit();
        if (line != Line::Local) {
            const quint16 port = FreePort();
            if (!server.Start(
                    link.toStdString(), port,
                    line == Line::Rfc2217 ? e2e::Ser2net::Kind::Telnet : e2e::Ser2net::Kind::Raw)) {
                std::fprintf(stderr, "cannot start ser2net\n");
                return false;
            }
            comport = (line == Line::Rfc2217 ? "rfc2217://127.0.0.1:" : "tcp://127.0.0.1:") +
                      QByteArray::number(port);
        }
        netPort = FreePort();
        QFile ini(dir.filePath("varnel.ini"));
        if (!ini.open(QIODevice::WriteOnly)) {
            return false;
        }
        ini.write("[INTERFACE]\nCOMPORT=" + comport +
                  "\n[NETWORK CONTROL]\nENABLED=1\nPORT=" + QByteArray::number(netPort) + "\n");
        ini.close();
        CMainWin::Environment env;
        env.workingDirectory = dir.path();
        env.dialogs = std::make_unique<QuietDialogs>();
        env.memoryDialogs = std::make_unique<QuietMemoryDialogs>();
        env.frontPanel = MakeFrontPanelFactory();
        win = std::make_unique<CMainWin>(std::move(env));
        win->ShowFrame();
        panel = dynamic_cast<CSwlPanel*>(win->FrontPanel());
        QObject::connect(&win->Receiver(), &radio::ReceiverController::tuning,
                         [this](double) { lastTune = Now(); });
        if (!linerate::WaitFor([this] { return Initialised(); }, 8000) || !panel) {
            std::fprintf(stderr, "%s: the receiver was not initialised\n", NameOf(line));
            return false;
        }
        client.connectToHost(QHostAddress::LocalHost, netPort);
        if (!client.waitForConnected(3000)) {
            std::fprintf(stderr, "network control does not answer\n");
            return false;
        }
        QObject::connect(&client, &QTcpSocket::readyRead, [this] { client.readAll(); });
        Wait(1000);
        return true;
    }
    bool Initialised() const {
        bool version = false;
        for (const Received& e : sim.trace()) {
            version = version || e.bytes.startsWith('?');
            if (version && e.bytes.startsWith('V')) {
                return true;
            }
        }
        return false;
    }
    QAction* Shortcut(const QKeySequence& key) const {
        for (QAction* a : win->actions()) {
            if (a->shortcut() == key) {
                return a;
            }
        }
        return nullptr;
    }
};

void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

struct Input {
    const char* name;
    char letter;   // the kind of command it drives
    int periodMs;  // one step every so often
    bool tunes;    // its final command is a retune (told by the controller)
    std::function<void(Rig&)> press;
    std::function<void(Rig&, int)> step;
    std::function<void(Rig&)> release;
};

struct Outcome {
    bool atFloor = false;     // nothing between the command on the line and the final one
    double overFloorMs = 0;   // the final command's last byte after that floor
    double pollsPerS = 0;     // signal requests at the receiver during the input
    double longestGapMs = 0;  // between two of them
    bool repeated = false;    // the final value went out twice in a row
    bool found = false;
};

Outcome Play(Rig& rig, const Input& in, int holdMs) {
    Outcome o;
    const double start = Now();
    double lastStep = start;
    in.press(rig);
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QElapsedTimer held;
    held.start();
    int i = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (held.elapsed() >= holdMs) {
            timer.stop();
            in.release(rig);
            loop.quit();
            return;
        }
        in.step(rig, i++);
        lastStep = Now();
    });
    timer.start(in.periodMs);
    loop.exec();
    const double released = Now();
    Wait(1500);
    // The final value was issued at the last step (or the last retune the controller
    // told of, for a knob that repeats on its own).
    const double issued = in.tunes ? std::max(lastStep, rig.lastTune) : lastStep;
    const std::vector<Received> all = rig.sim.Since(start);
    int finalAt = -1;
    for (int k = 0; k < static_cast<int>(all.size()); ++k) {
        if (!all[k].bytes.isEmpty() && all[k].bytes.at(0) == in.letter) {
            finalAt = k;
        }
    }
    if (finalAt <= 0) {
        return o;
    }
    o.found = true;
    const Received& fin = all[finalAt];
    const double finWire = fin.bytes.size() * kByteS;
    // The command on the line when the final one was issued: the last that had started
    // by then; the floor is its end (or the issue, when the line was idle) plus the
    // final command's own time on the wire.
    double lineFree = issued;
    for (int k = 0; k < finalAt; ++k) {
        const double began = all[k].at - all[k].bytes.size() * kByteS;
        if (began <= issued + 0.001) {
            lineFree = std::max(lineFree, all[k].at);
        }
    }
    bool between = false;
    for (int k = 0; k < finalAt; ++k) {
        const double began = all[k].at - all[k].bytes.size() * kByteS;
        if (began > issued + 0.001) {
            between = true;
        }
    }
    o.atFloor = !between;
    o.overFloorMs = (fin.at - (lineFree + finWire)) * 1000;
    for (int k = finalAt - 1; k >= 0; --k) {
        if (!all[k].bytes.isEmpty() && all[k].bytes.at(0) == in.letter) {
            o.repeated = all[k].bytes == fin.bytes;
            break;
        }
    }
    double lastX = 0;
    int polls = 0;
    for (const Received& e : all) {
        if (e.bytes == "X\r" && e.at <= released) {
            if (lastX > 0) {
                o.longestGapMs = std::max(o.longestGapMs, (e.at - lastX) * 1000);
            }
            lastX = e.at;
            ++polls;
        }
    }
    o.pollsPerS = polls / (released - start);
    return o;
}

std::vector<Input> Inputs() {
    std::vector<Input> inputs;
    const auto none = [](Rig&) {};
    inputs.push_back({"Right key, 23/s", 'N', 43, true, none,
                      [](Rig& r, int) { r.Shortcut(QKeySequence(Qt::Key_Right))->trigger(); },
                      none});
    // The knob repeats the step of the zone pressed on its own timer.
    static QPoint knobAt;
    inputs.push_back({"tuning knob held", 'N', 10, true,
                      [](Rig& r) {
                          CEncoder* knob = r.panel->Steps().TuningKnob();
                          QPoint c;
                          int n = 0;
                          for (int y = 0; y < knob->height(); ++y) {
                              for (int x = 0; x < knob->width(); ++x) {
                                  if (knob->PointToQuadrant(QPoint(x, y)) == 2) {
                                      c += QPoint(x, y);
                                      ++n;
                                  }
                              }
                          }
                          knobAt = c / std::max(n, 1);
                          SendMouse(knob, QEvent::MouseButtonPress, knobAt, Qt::LeftButton);
                      },
                      [](Rig& r, int i) {
                          SendMouse(r.panel->Steps().TuningKnob(), QEvent::MouseMove,
                                    knobAt + QPoint(i % 5 - 2, i % 3 - 1), Qt::LeftButton);
                      },
                      [](Rig& r) {
                          SendMouse(r.panel->Steps().TuningKnob(), QEvent::MouseButtonRelease,
                                    knobAt, Qt::NoButton);
                      }});
    const auto sweepX = [](QWidget* w, int i) {
        // Back and forth over the middle, a pixel a move.
        const int span = std::max(4, w->width() / 4);
        const int phase = i % (2 * span);
        return w->width() / 2 - span / 2 + (phase < span ? phase : 2 * span - phase);
    };
    inputs.push_back({"dial dragged", 'N', 10, true,
                      [](Rig& r) {
                          CScale* dial = r.panel->Entry().DialScale();
                          SendMouse(dial, QEvent::MouseButtonPress,
                                    {dial->width() / 2, dial->height() / 2}, Qt::LeftButton);
                      },
                      [sweepX](Rig& r, int i) {
                          CScale* dial = r.panel->Entry().DialScale();
                          SendMouse(dial, QEvent::MouseMove, {sweepX(dial, i), dial->height() / 2},
                                    Qt::LeftButton);
                      },
                      [](Rig& r) {
                          CScale* dial = r.panel->Entry().DialScale();
                          SendMouse(dial, QEvent::MouseButtonRelease,
                                    {dial->width() / 2, dial->height() / 2}, Qt::NoButton);
                      }});
    const auto slider = [](const char* name, char letter, CSlider* (CEntryGroup::*which)() const) {
        return Input{name,
                     letter,
                     10,
                     false,
                     [which](Rig& r) {
                         CSlider* s = (r.panel->Entry().*which)();
                         SendMouse(s, QEvent::MouseButtonPress, {s->width() / 2, s->height() / 2},
                                   Qt::LeftButton);
                     },
                     [which](Rig& r, int i) {
                         CSlider* s = (r.panel->Entry().*which)();
                         const int h = s->height();
                         const int period = 2 * (h - 1);
                         const int phase = i % period;
                         const int y = phase < h - 1 ? h - 1 - phase : phase - (h - 1);
                         SendMouse(s, QEvent::MouseMove, {s->width() / 2, y}, Qt::LeftButton);
                     },
                     [which](Rig& r) {
                         CSlider* s = (r.panel->Entry().*which)();
                         SendMouse(s, QEvent::MouseButtonRelease, {s->width() / 2, s->height() / 2},
                                   Qt::NoButton);
                     }};
    };
    inputs.push_back(slider("volume slider dragged", 'V', &CEntryGroup::VolumeSlider));
    inputs.push_back(slider("line slider dragged", 'A', &CEntryGroup::LineSlider));
    inputs.push_back(
        {"RIT dragged", 'N', 10, true,
         [](Rig& r) {
             if (!r.panel->Values().m_RitOn) {
                 r.panel->Offsets().ToggleRit();
             }
             CDragit* d = r.panel->Offsets().RitDrag();
             SendMouse(d, QEvent::MouseButtonPress, {d->width() / 2, d->height() / 2},
                       Qt::LeftButton);
         },
         [sweepX](Rig& r, int i) {
             CDragit* d = r.panel->Offsets().RitDrag();
             SendMouse(d, QEvent::MouseMove, {sweepX(d, i), d->height() / 2}, Qt::LeftButton);
         },
         [](Rig& r) {
             CDragit* d = r.panel->Offsets().RitDrag();
             SendMouse(d, QEvent::MouseButtonRelease, {d->width() / 2, d->height() / 2},
                       Qt::NoButton);
             r.panel->Offsets().ToggleRit();
         }});
    inputs.push_back({"network control, 20/s", 'N', 50, true, none,
                      [](Rig& r, int i) {
                          r.client.write("F " + QByteArray::number(9500000 + 1000 * (i % 40)) +
                                         "\n");
                          r.client.flush();
                      },
                      none});
    inputs.push_back({"web panel, 20/s", 'N', 50, true, none,
                      [](Rig& r, int i) {
                          receiver::Request q;
                          q.origin = receiver::Origin::Web;
                          q.vfoAFreq = 11.7 + 0.001 * (i % 40);
                          r.win->Receiver().Submit(q);
                      },
                      none});
    return inputs;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const QString simProgram =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(VARNEL_SIM_PROGRAM);
    const int holdMs = 4000;
    std::printf(
        "varnel-sim paced at 1200 baud; each input %d ms, %d runs; \"at floor\": the final "
        "command followed the one on the line with nothing between\n",
        holdMs, repeats);
    std::printf("%-8s %-24s %9s %14s %9s %12s %9s\n", "line", "input", "at floor", "over floor ms",
                "polls/s", "longest gap", "repeated");
    const std::vector<Input> inputs = Inputs();
    for (Line line : {Line::Local, Line::RawTcp, Line::Rfc2217}) {
        Rig rig;
        if (!rig.dir.isValid() || !rig.Start(simProgram, line)) {
            return 1;
        }
        for (const Input& in : inputs) {
            int atFloor = 0, runs = 0, repeated = 0;
            double worstOver = 0, polls = 0, gap = 0;
            for (int r = 0; r < repeats; ++r) {
                const Outcome o = Play(rig, in, holdMs);
                if (!o.found) {
                    continue;
                }
                ++runs;
                atFloor += o.atFloor ? 1 : 0;
                repeated += o.repeated ? 1 : 0;
                worstOver = std::max(worstOver, o.overFloorMs);
                polls += o.pollsPerS;
                gap = std::max(gap, o.longestGapMs);
            }
            std::printf("%-8s %-24s %4d of %-2d %14.1f %9.1f %9.1f ms %5d of %d\n", NameOf(line),
                        in.name, atFloor, runs, worstOver, runs ? polls / runs : 0.0, gap, repeated,
                        runs);
            std::fflush(stdout);
        }
        rig.win.reset();
    }
    return 0;
}
