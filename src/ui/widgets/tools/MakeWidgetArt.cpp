// Writes the widget pictures (meter faces and cursors, at 1x and 2x) into a folder:
//   varnel_widget_art <folder>
// The files in resources/widgets are made with it.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "ui/widgets/WidgetArt.h"

// Returns 2 without a folder argument, 1 if a picture could not be written and 0 otherwise. The
// folder is not created here, so a missing one ends in 1.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: varnel_widget_art <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    auto save = [&](const QImage& img, const QString& name) {
        // The save stands before the && so that one failed write does not stop the rest from being
        // tried.
        ok = img.save(dir.filePath(name + QStringLiteral(".png"))) && ok;
    };
    for (int ratio = 1; ratio <= 2; ++ratio) {
        // The suffix must match the one LoadPicture looks for, which also takes such a picture to
        // be at ratio 2.
        const QString suffix = ratio == 2 ? QStringLiteral("@2x") : QString();
        for (int type = 1; type <= 4; ++type)
            save(widgets::DrawMeterFace(type, ratio), widgets::MeterFaceName(type) + suffix);
        for (int size = 0; size < 3; ++size) {
            save(widgets::DrawArrowCursor(true, size, ratio),
                 widgets::ArrowCursorName(true, size) + suffix);
            save(widgets::DrawArrowCursor(false, size, ratio),
                 widgets::ArrowCursorName(false, size) + suffix);
        }
        save(widgets::DrawHandCursor(false, ratio), QStringLiteral("IDC_HAND") + suffix);
        save(widgets::DrawHandCursor(true, ratio), QStringLiteral("IDC_HAND2") + suffix);
    }
    if (!ok) {
        std::fprintf(stderr, "could not write every picture\n");
        return 1;
    }
    return 0;
}
