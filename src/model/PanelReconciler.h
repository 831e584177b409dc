#pragma once
// Reconciling the front panel with the receiver state: the single path by which the
// operator's changes on the panel reach the receiver. Only what differs is sent, in a
// fixed order, so that for example a new filter alone gives 'N' then 'W', and a new
// frequency together with a new filter gives 'N', 'W', 'N'.
#include "model/IReceiverControl.h"
#include "model/PanelValues.h"
#include "model/ReceiverState.h"

// Does nothing before the receiver has been initialised (m_bRadioMode 0).
void ReconcilePanel(ReceiverState& state, const PanelValues& panel, IReceiverControl& commander);

// The values of a panel that agrees with the state in everything the reconciliation
// compares.
PanelValues PanelValuesOf(const ReceiverState& state);
