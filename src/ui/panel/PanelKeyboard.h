#pragma once
// The front panel from the keyboard: Tab walks the controls group by group as the
// face shows them (the readouts, the filters, the modes, the knob and its row, the
// offsets, AGC and steps, the audio, the band columns), and each control says in a
// tooltip what it does and which key does it too. Applied once the panel has made
// its controls, and again when it makes more (the offset tapes, the transfer button).
#include <vector>

#include "ui/panel/PanelControlIds.h"

class CSwlPanel;

namespace panelkeys {

// The controls in the order Tab visits them; those a layout lacks are skipped.
const std::vector<ControlId>& TabOrder();

// Also gives the panel two actions (object names "PanelDialogStep" and
// "PanelDialogFilter") that the main window lists in a menu: the tuning-step dialog,
// and the filter assignment of the filter button that has (or last had) the focus, or
// else of the lit one.
void ApplyKeyboardAndTips(CSwlPanel& panel);

// Buttons that stand together (the band columns; the mode and offset columns; AGC; the
// bottom row; the filter buttons) show their captions in one face and one size. ManMD
// and Band Bottom, whose captions do not fit their buttons in the regular face, keep
// the narrow one on their own.
void ShareSiblingCaptions(CSwlPanel& panel);

}  // namespace panelkeys
