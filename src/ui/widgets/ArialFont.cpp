/*
 * Gets the em size by measuring a trial font and scaling it by the height found.
 */
#include "ui/widgets/ArialFont.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QtMath>

namespace widgets {

QFont ArialFont(int cellHeight, int weight) {
    QFont font(QStringLiteral("Arial"));
    if (weight >= 0) {
        font.setWeight(static_cast<QFont::Weight>(weight));
    }
    // Qt rejects pixel sizes below 1; without an application this trial size is final.
    font.setPixelSize(cellHeight > 0 ? cellHeight : 1);
    // Metrics need the font database of a running application.
    if (cellHeight > 0 && qGuiApp != nullptr) {
        const qreal height = QFontMetricsF(font).height();
        if (height > 0) {
            // A 40-pixel trial measuring 45 high gives 1600 / 45, rounded to 36.
            const int em = qMax(1, qRound(cellHeight * cellHeight / height));
            font.setPixelSize(em);
        }
    }
    return font;
}

}  // namespace widgets
