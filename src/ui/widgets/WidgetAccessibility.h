#pragma once
// The self-drawn controls as a screen reader meets them: each gets an accessible name
// and role, the readouts and the meter say their values, the lit state of a button is
// its checked state, and the knob, the sliders and the offset controls are value
// controls that can be stepped. The first control made installs the interfaces, so any
// window built from these controls is covered.
#include <QString>

class QEvent;
class QLabel;
class QLineEdit;
class QWidget;

namespace widgets {

void EnsureAccessibility();

// Tells assistive technology that the control's value (or its lit state) changed;
// does nothing while no screen reader listens.
void AnnounceValue(QWidget* control);
void AnnounceState(QWidget* control);

// A readout label (or a read-only line edit used as a status text) that says what it
// shows: a static text whose name is the caption followed by the text ("Station: Radio
// Australia"), the caption alone while it is blank; a changed text is announced.
void SetSpokenCaption(QLabel* label, const QString& caption);
void SetSpokenCaption(QLineEdit* status, const QString& caption);

// Fields of a dialog built at fixed positions have their caption in a label above or
// to the left of them: each field without a name gets the nearest such label as its
// buddy, which names it for a screen reader and makes the label's mnemonic work.
void NameFieldsByTheirLabels(QWidget* root);

// A control stepped from the keyboard has the focus only when the operator tabbed to
// it; its arrow, page, Home and End keys then go to it rather than to the main
// window's tuning and step keys. True (and the event accepted) when event is the
// shortcut check of such a key; withControl also claims them with Ctrl held.
bool ClaimSteppingKey(QEvent* event, bool withControl);

// What the meter shows in words ("S7", "S9 +20 dB", "50 W", "1.50 : 1").
QString MeterReading(int type, long signal, long forward, long reflected, long swr);

}  // namespace widgets
