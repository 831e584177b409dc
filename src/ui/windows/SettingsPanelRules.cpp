/*
 * Turns typed text and stored settings into values the panel can show. Unusable input gives
 * nothing, -1 or the first entry instead of an error.
 */
#include "ui/windows/SettingsPanelRules.h"

#include <QRegularExpression>

namespace panelrules {

std::optional<int> ParseHourCorrection(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^\\s*([+-]?)(\\d{1,3})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    // The pattern lets at most three digits through, so toInt cannot overflow; "023" gives 23,
    // "100" fails the range check.
    const int magnitude = m.captured(2).toInt();
    if (magnitude > kMaxHourCorrection) {
        return std::nullopt;
    }
    return m.captured(1) == QLatin1String("-") ? -magnitude : magnitude;
}

QString FormatHourCorrection(int hours) {
    return hours < 0 ? QString::number(hours) : QLatin1Char('+') + QString::number(hours);
}

const char* const kMuteChoices[3] = {"Always", "Never", "Ask"};

int MuteChoiceIndex(int muteAlways) {
    return muteAlways >= 0 && muteAlways < 3 ? muteAlways : -1;
}

const char* const kFunctionKeyChoices[5] = {"Tuning Steps", "Tuning Selections", "Mode Selections",
                                            "Split Reverse", "A/B Toggle"};

int FunctionKeyIndex(const QString& stored) {
    for (int i = 0; i < 5; ++i) {
        // "Tuning S" fits the first two entries and gives 0; an empty text begins every entry and
        // also gives 0.
        if (QString::fromLatin1(kFunctionKeyChoices[i]).startsWith(stored, Qt::CaseInsensitive)) {
            return i;
        }
    }
    return 0;
}

}  // namespace panelrules
