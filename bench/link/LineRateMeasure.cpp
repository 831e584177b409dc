// The line at 1200 baud, measured end to end: the whole program (main window, front
// panel, serial link, the real serial port) against varnel-sim, which paces its side
// like a real 1200-baud line and reports every command that reached the receiver and
// when (--trace). The operator's input is played into the program's own handlers:
//
//   - the Right key held 10 s at the X server's auto-repeat rate (about 23 presses a
//     second) and at 40 presses a second;
//   - the tuning knob held in its medium up zone for 10 s (20 steps a second) while
//     the pointer moves on it;
//   - the volume slider dragged up and down for 10 s, a pointer move every 10 ms;
//   - the line pulled (varnel-sim's "unplug") and put back ("plug") at the same
//     symbolic link, five times.
//
// For each input it prints the commands issued, put on the wire and dropped, the time
// from the release to the last command byte of that kind on the wire (goal: two
// command times plus one signal reply), the longest gap between signal requests at the
// receiver during the hold (goal: under 300 ms), the re-initialisations (version
// requests at the receiver; goal: none) and whether the last value on the wire is the
// one shown. For the line: the time from the loss to "disconnected" and from the
// return to the last byte of the initialisation.
//
// Usage: link_line_rate [PATH-OF-varnel-sim [REPEATS]]
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/desktop/CMainWin.h"
#include "app/desktop/FrontPanelFactory.h"
#include "receiver/protocol/RadioCommands.h"
#include "services/memory/IMemoryDialogs.h"
#include "support/LineRateRig.h"
#include "ui/panel/CEntryGroup.h"
#include "ui/panel/CStepGroup.h"
#include "ui/panel/CSwlPanel.h"
#include "ui/widgets/CEncoder.h"
#include "ui/widgets/CSlider.h"

namespace {

using linerate::Now;
using linerate::QuietDialogs;
using linerate::QuietMemoryDialogs;
using linerate::Received;
using linerate::Simulator;
using linerate::Wait;
using linerate::WaitFor;

// What the link showed for one kind of command (its letter): handed to the port, or
// dropped with the marker.
struct Shown {
    char letter = 'N';
    int handed = 0;
    int dropped = 0;
    void Take(const QString& text) {
        if (text.left(2).toInt(nullptr, 16) != letter) {
            return;
        }
        (text.endsWith(QLatin1String(radiolink::SerialLink::kDroppedMarker)) ? dropped : handed)++;
    }
};

class Rig {
  public:
    Simulator sim;
    QTemporaryDir dir{QDir::tempPath() + "/varnel-XXXXXX"};
    std::unique_ptr<CMainWin> win;
    CSwlPanel* panel = nullptr;
    Shown shown;

    bool Start(const QString& simProgram) {
        const QString link = dir.filePath("tty");
        if (!sim.Start(simProgram, link)) {
            return false;
        }
        QFile ini(dir.filePath("varnel.ini"));
        if (!ini.open(QIODevice::WriteOnly)) {
            return false;
        }
        ini.write("[INTERFACE]\nCOMPORT=" + link.toLocal8Bit() + "\n");
        ini.close();
        CMainWin::Environment env;
        env.workingDirectory = dir.path();
        env.dialogs = std::make_unique<QuietDialogs>();
        env.memoryDialogs = std::make_unique<QuietMemoryDialogs>();
        env.frontPanel = MakeFrontPanelFactory();
        win = std::make_unique<CMainWin>(std::move(env));
        win->ShowFrame();
        panel = dynamic_cast<CSwlPanel*>(win->FrontPanel());
        QObject::connect(&win->Receiver().Link(), &radiolink::SerialLink::sentText,
                         [this](const QString& text) { shown.Take(text); });
        // The start-up sequence ends with the volume.
        if (!WaitFor([this] { return CountOf('V', sim.trace()) > 0; }, 5000) || !panel) {
            std::fprintf(stderr, "the receiver was not initialised\n");
            return false;
        }
        Wait(1000);
        return true;
    }

    static int CountOf(char letter, const std::vector<Received>& r) {
        return static_cast<int>(std::count_if(r.begin(), r.end(), [letter](const Received& e) {
            return !e.bytes.isEmpty() && e.bytes.at(0) == letter;
        }));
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

// Plays an input for holdMs: step(i) every periodMs, then release(); returns the
// release time.
double Play(int holdMs, int periodMs, const std::function<void(int)>& step,
            const std::function<void()>& release) {
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QElapsedTimer held;
    int i = 0;
    double releasedAt = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (held.elapsed() >= holdMs) {
            timer.stop();
            release();
            releasedAt = Now();
            loop.quit();
            return;
        }
        step(i++);
    });
    held.start();
    step(i++);
    timer.start(periodMs);
    loop.exec();
    return releasedAt;
}

struct Figures {
    const char* name = "";
    int issued = 0, handed = 0, dropped = 0, onWire = 0;
    double releaseToLastMs = 0;
    double longestSignalGapMs = 0;
    int reinitialisations = 0;
    bool lastIsShown = false;
    QString shownValue;
};

// Measures one input. letter is the command kind it drives; expected() gives the
// command the shown value makes, and its text.
Figures Measure(Rig& rig, const char* name, char letter, const std::function<double()>& input,
                const std::function<std::pair<QByteArray, QString>()>& expected) {
    Figures f;
    f.name = name;
    rig.shown = Shown{letter};
    const double start = Now();
    const double released = input();
    Wait(3000);  // long enough for any backlog to show
    const std::vector<Received> all = rig.sim.Since(start);
    double lastOfKind = released;
    double lastSignal = start;
    QByteArray lastBytes;
    for (const Received& e : all) {
        const char k = e.bytes.isEmpty() ? 0 : e.bytes.at(0);
        if (k == letter) {
            ++f.onWire;
            lastOfKind = std::max(lastOfKind, e.at);
            lastBytes = e.bytes;
        } else if (k == 'X' && e.at <= released) {
            f.longestSignalGapMs = std::max(f.longestSignalGapMs, (e.at - lastSignal) * 1000);
            lastSignal = e.at;
        } else if (k == '?') {
            ++f.reinitialisations;
        }
    }
    f.longestSignalGapMs = std::max(f.longestSignalGapMs, (released - lastSignal) * 1000);
    f.releaseToLastMs = (lastOfKind - released) * 1000;
    f.handed = rig.shown.handed;
    f.dropped = rig.shown.dropped;
    f.issued = f.handed + f.dropped;
    const auto [bytes, text] = expected();
    f.lastIsShown = bytes == lastBytes;
    f.shownValue = text;
    return f;
}

void Print(const Figures& f) {
    std::printf(
        "%-28s issued %4d  on the wire %4d (handed over %4d)  dropped %4d  release->last %6.1f "
        "ms  longest signal gap %6.1f ms  re-initialisations %d  last on the wire = shown (%s): "
        "%s\n",
        f.name, f.issued, f.onWire, f.handed, f.dropped, f.releaseToLastMs, f.longestSignalGapMs,
        f.reinitialisations, qPrintable(f.shownValue), f.lastIsShown ? "yes" : "NO");
    std::fflush(stdout);
}

std::pair<QByteArray, QString> ShownFrequency(Rig& rig) {
    ReceiverState s = rig.win->Receiver().State();
    s.radio_freq = rig.panel->Values().m_VfoAFreq;
    const radiolink::RadioCommand c = radiolink::TuneCommand(s);
    return {QByteArray(reinterpret_cast<const char*>(c.data()), c.size()),
            QString::number(s.radio_freq, 'f', 6) + " MHz"};
}

std::pair<QByteArray, QString> ShownVolume(Rig& rig) {
    const int volume = rig.panel->Entry().VolumeSlider()->GetSetting();
    const radiolink::RadioCommand c = radiolink::VolumeCommand(volume);
    return {QByteArray(reinterpret_cast<const char*>(c.data()), c.size()),
            "volume " + QString::number(volume)};
}

Figures HoldKey(Rig& rig, const char* name, int periodMs) {
    QAction* right = rig.Shortcut(QKeySequence(Qt::Key_Right));
    return Measure(
        rig, name, 'N',
        [&] {
            return Play(
                10000, periodMs, [right](int) { right->trigger(); }, [] {});
        },
        [&] { return ShownFrequency(rig); });
}

Figures DragKnob(Rig& rig) {
    // The knob repeats the step of the zone first pressed (20 a second) while the
    // pointer moves about on it.
    CEncoder* knob = rig.panel->Steps().TuningKnob();
    QPoint centre;
    int count = 0;
    for (int y = 0; y < knob->height(); ++y) {
        for (int x = 0; x < knob->width(); ++x) {
            if (knob->PointToQuadrant(QPoint(x, y)) == 2) {
                centre += QPoint(x, y);
                ++count;
            }
        }
    }
    centre /= std::max(count, 1);
    return Measure(
        rig, "tuning knob held 10 s, 20/s", 'N',
        [&] {
            SendMouse(knob, QEvent::MouseButtonPress, centre, Qt::LeftButton);
            return Play(
                10000, 10,
                [&](int i) {
                    SendMouse(knob, QEvent::MouseMove, centre + QPoint(i % 5 - 2, i % 3 - 1),
                              Qt::LeftButton);
                },
                [&] { SendMouse(knob, QEvent::MouseButtonRelease, centre, Qt::NoButton); });
        },
        [&] { return ShownFrequency(rig); });
}

Figures DragVolume(Rig& rig) {
    CSlider* slider = rig.panel->Entry().VolumeSlider();
    const int x = slider->width() / 2;
    const int h = slider->height();
    return Measure(
        rig, "volume slider dragged 10 s", 'V',
        [&] {
            SendMouse(slider, QEvent::MouseButtonPress, QPoint(x, h - 1), Qt::LeftButton);
            int y = h - 1;
            return Play(
                10000, 10,
                [&](int i) {
                    // Up and down at a pixel a move.
                    const int period = 2 * (h - 1);
                    const int phase = i % period;
                    y = phase < h - 1 ? h - 1 - phase : phase - (h - 1);
                    SendMouse(slider, QEvent::MouseMove, QPoint(x, y), Qt::LeftButton);
                },
                [&] { SendMouse(slider, QEvent::MouseButtonRelease, QPoint(x, y), Qt::NoButton); });
        },
        [&] { return ShownVolume(rig); });
}

void LoseAndReturn(Rig& rig, int rounds) {
    QLineEdit* field = rig.win->ControlBar()->findChild<QLineEdit*>("ControlBarField");
    std::vector<double> toDisconnected, toInitialised;
    for (int round = 0; round < rounds; ++round) {
        const double lost = Now();
        if (!rig.sim.Say("unplug\n", "line unplugged")) {
            std::printf("unplug was not confirmed\n");
            return;
        }
        const bool shown = WaitFor([&] { return field && field->text() == "disconnected"; }, 5000);
        toDisconnected.push_back(shown ? (Now() - lost) * 1000 : -1);
        Wait(1500);  // a while without the line
        const double back = Now();
        if (!rig.sim.Say("plug\n", "line plugged")) {
            std::printf("plug was not confirmed\n");
            return;
        }
        // Initialised: the version request, then everything up to the volume.
        double last = -1;
        WaitFor(
            [&] {
                bool version = false;
                for (const Received& e : rig.sim.Since(back)) {
                    version = version || e.bytes.startsWith('?');
                    if (version && e.bytes.startsWith('V')) {
                        last = e.at;
                        return true;
                    }
                }
                return false;
            },
            5000);
        toInitialised.push_back(last < 0 ? -1 : (last - back) * 1000);
        Wait(1000);
    }
    auto print = [](const char* what, const std::vector<double>& v) {
        std::printf("%-28s", what);
        for (double ms : v) {
            std::printf(" %7.1f", ms);
        }
        std::printf("  ms (max %.1f)\n", *std::max_element(v.begin(), v.end()));
    };
    print("loss -> \"disconnected\"", toDisconnected);
    print("return -> initialised", toInitialised);
    const bool meterOk =
        !rig.win->Receiver().Port().Disconnected() && field && field->text().isEmpty();
    std::printf("after the last return: %s\n", meterOk ? "connected" : "STILL DISCONNECTED");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QString simProgram =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VARNEL_SIM_PROGRAM);
    Rig rig;
    if (!rig.dir.isValid() || !rig.Start(simProgram)) {
        return 1;
    }
    std::printf(
        "varnel-sim paced at 1200 baud; one tuning command 66.7 ms, goal for "
        "release->last: 133 ms plus one signal reply (33 ms)\n");
    // Where the release falls in the line's cycle decides much of release->last, so the
    // held inputs can be repeated (second argument) and summed up.
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    std::vector<std::pair<const char*, std::vector<double>>> lags;
    const auto run = [&](const Figures& f) {
        Print(f);
        auto it = std::find_if(lags.begin(), lags.end(),
                               [&](const auto& l) { return std::strcmp(l.first, f.name) == 0; });
        if (it == lags.end()) {
            lags.push_back({f.name, {}});
            it = lags.end() - 1;
        }
        it->second.push_back(f.releaseToLastMs);
    };
    for (int i = 0; i < repeats; ++i) {
        run(HoldKey(rig, "Right key 10 s, 23/s", 43));
        run(HoldKey(rig, "Right key 10 s, 40/s", 25));
        run(DragKnob(rig));
        run(DragVolume(rig));
    }
    if (repeats > 1) {
        for (const auto& [name, v] : lags) {
            double sum = 0;
            for (double ms : v) {
                sum += ms;
            }
            std::printf("%-28s release->last over %d: mean %6.1f  min %6.1f  max %6.1f ms\n", name,
                        static_cast<int>(v.size()), sum / v.size(),
                        *std::min_element(v.begin(), v.end()),
                        *std::max_element(v.begin(), v.end()));
        }
    }
    LoseAndReturn(rig, 5);
    rig.win.reset();
    return 0;
}
