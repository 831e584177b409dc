/*
 * Moves settings between the file at m_Path and the live receiver state by way of the shared
 * OperatingSettings, loading a fresh store each time; Save runs the path backwards, gathering the
 * state, the bands and the captures before it writes.
 */
#include "radio/SettingsBinding.h"

#include "settings/ProfileStore.h"

namespace radio {

SettingsBinding::SettingsBinding(OperatingSettings& settings, ReceiverState& state,
                                 HamBandTable& hamBands, QString path)
    : m_Settings(settings), m_State(state), m_HamBands(hamBands), m_Path(std::move(path)) {}

void SettingsBinding::ReadEarly() {
    CProfileStore store;
    store.Load(m_Path);
    m_Settings.ReadStage1(store);
    m_Settings.ReadStage2(store);
}

void SettingsBinding::ReadOperatingStatus() {
    CProfileStore store;
    store.Load(m_Path);
    m_Settings.ReadStage3(store);
    m_Settings.ApplyToState(m_State);
    // Save copies the table the other way, so band registers changed between the two calls reach
    // the file.
    m_HamBands = m_Settings.HamBands;
}

bool SettingsBinding::Save(QString* error) {
    m_Settings.CaptureFromState(m_State);
    m_Settings.HamBands = m_HamBands;
    for (const Capture& capture : m_Captures) {
        capture(m_Settings);
    }
    if (m_Final) {
        m_Final(m_Settings);
    }
    // Written into the file as it is now, so keys this program does not know survive.
    CProfileStore store;
    store.Load(m_Path);
    m_Settings.Write(store);
    if (store.Flush())
        return true;
    if (error)
        *error = store.LastError();
    return false;
}

}  // namespace radio
