// Pictures of the auxiliary windows for the documentation:
//   windows_screenshots <directory>
// writes settings-preferences.png, settings-interface.png, settings-web-panel.png,
// time-stations.png and call-lookup.png. Run it with QT_QPA_PLATFORM=offscreen (or under xvfb-run).
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <cstdio>

#include "receiver/port/PortChoices.h"
#include "services/callbook/CallBookRecord.h"
#include "services/settings/ExitPassword.h"
#include "services/settings/OperatingSettings.h"
#include "ui/widgets/ArialFont.h"
#include "ui/widgets/CSpecialEdit.h"
#include "ui/windows/CLookupCallWnd.h"
#include "ui/windows/CTransOps.h"
#include "ui/windows/CWorldTime.h"

namespace {

// The panel in a sub-window with its caption, as the main window shows it.
QPixmap Framed(QWidget* panel, const QString& title) {
    // The area lives only for this call and owns the sub-window, so it takes both away when it
    // goes out of scope.
    QMdiArea area;
    area.setBackground(QBrush(Qt::black));
    panel->setFont(widgets::ArialFont(14, QFont::Normal));
    QMdiSubWindow* sub = area.addSubWindow(panel, Qt::SubWindow);
    sub->setWindowTitle(title);
    const int frame = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    const int caption = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    // The panel keeps its own size: the frame counts twice across, but only once down, because the
    // caption takes the place of the top edge. With a frame of 4 and a caption of 24, a 300 by 200
    // panel gives 308 by 228.
    sub->resize(panel->width() + 2 * frame, panel->height() + caption + frame);
    // The 20 extra pixels and the move to 10, 10 leave a margin of 10 on each side.
    area.resize(sub->size() + QSize(20, 20));
    sub->move(10, 10);
    area.show();
    sub->show();
    // Lets the pending show, layout and paint events run before the picture is taken.
    QApplication::processEvents();
    const QPixmap picture = sub->grab();
    // The panel belongs to the caller, which keeps it on the stack and may frame it again. Left as
    // a child, it would be deleted along with the area.
    sub->setWidget(nullptr);
    panel->setParent(nullptr);
    return picture;
}

bool Save(const QPixmap& picture, const QDir& dir, const char* name) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (!picture.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Made before the count is checked, because QApplication takes Qt's own options, such as
    // -platform, out of argc.
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: windows_screenshots <directory>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    bool ok = true;

    CTransOps settings;
    OperatingSettings values;
    values.preference.hamCallPath = "/srv/callbook";
    settings.ApplySettings(values);
    settings.SetHourCorrection(-1);
    settings.SetMuteChoice(2);
    const QString adapter =
        QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    settings.LoadPortList(portchoices::BuildPortChoices(
        8, adapter, {{adapter, QStringLiteral("FT232R USB UART (FTDI)")}}));
    settings.SetSelectedCommPort(adapter);
    settings.ShowPage(0);
    // The &= operator still calls Save after an earlier failure, so one unwritable file does not
    // stop the remaining pictures.
    ok &= Save(Framed(&settings, settings.windowTitle()), dir, "settings-preferences.png");
    settings.ShowPage(1);
    ok &= Save(Framed(&settings, settings.windowTitle()), dir, "settings-interface.png");
    WebPanelSettings web;
    web.enabled = true;
    web.address = "0.0.0.0";
    // The password setting is given the result of HashExitPassword, not the plain text.
    web.password = HashExitPassword("example only");
    settings.SetWebPanel(web);
    settings.ShowPage(2);
    ok &= Save(Framed(&settings, settings.windowTitle()), dir, "settings-web-panel.png");

    CWorldTime time;
    time.show();
    QApplication::processEvents();
    ok &= Save(time.grab(), dir, "time-stations.png");
    time.hide();

    CLookupCallWnd lookup;
    // A byte from B6 up ends each field but the last. The literal is split because a hex escape
    // takes in every hex digit that follows: "\xB6E" would be read as one escape, not as B6 and
    // the letter E.
    const callbook::DecodedRecord record = callbook::DecodeRecord(
        "W1AW\xB6"
        "E\xB7"
        "C\xB8"
        "HIRAM\xB9"
        "PERCY\xBA"
        "MAXIM\xBC"
        "225 MAIN ST\xBF"
        "NEWINGTON\xC0"
        "CT\xC1"
        "06111");
    for (const std::string& line : record.lines) {
        lookup.AddString(QString::fromLatin1(line.c_str()));
    }
    lookup.CallEdit()->setText(QStringLiteral("K1ABC"));
    ok &= Save(Framed(&lookup, lookup.windowTitle()), dir, "call-lookup.png");
    // 1 means that at least one picture was not written, while 2 is kept for wrong usage.
    return ok ? 0 : 1;
}
