#pragma once
// The finishing touch for windows built from the platform's controls at fixed
// positions (dialog units): a dialog font that suits most captions is too wide for a
// few, and the platform style draws a group's caption above its frame. After a window
// has made its controls it calls FinishControlLooks once.
#include <QVector>

class QFont;
class QWidget;
class QGroupBox;

namespace widgets {

// Every group frame inside root gets its caption on its frame's top line, and every
// label, check box, radio button, push button, drop-down list and group caption whose
// text would leave its control gets FitControlText. Fields are named after their
// labels (NameFieldsByTheirLabels).
void FinishControlLooks(QWidget* root);

// A control whose text would leave it gets the narrow face of its size, and only when
// that is still too wide a smaller size (in whole pixels, never below 7), just enough
// for the ink to fit. A control whose text fits keeps its face.
void FitControlText(QWidget* control);

// Controls that stand together (a row of buttons, the labels of one column) get one
// font: the larger of the regular and the narrow face at which every text fits,
// starting from base; the regular face on a tie.
void ShareControlFont(const QVector<QWidget*>& controls, const QFont& base);

// A dialog's affirmative and dismissive buttons, side by side on one row, in the order
// of the platform's dialogs (OK left of Cancel, or Cancel left of OK, as the style's
// dialog button layout says), the Tab order following: every dialog of the program
// then has the one order.
void OrderDialogButtons(QWidget* affirmative, QWidget* dismissive);

// The caption drawn on the frame's top line, as dialog group boxes show it.
void CaptionOnFrameLine(QGroupBox* group);

}  // namespace widgets
