/*
 * Carries settings from the file into the shared settings object and on into the live receiver
 * state and band table, and back again at exit. ReadEarly is meant to run before
 * ReadOperatingStatus, which drops the loaded copy of the file when it is done. Save gathers the
 * live values and the registered captures into the settings before writing. A failed first read
 * blocks Save for as long as the object lives.
 */
#include "receiver/control/SettingsBinding.h"

#include <QFileInfo>

#include "base/files/SafeFiles.h"

namespace radio {

// A path of "/varnel.ini" has the folder "/", so no second slash is added; a bare "varnel.ini" has
// the folder ".", giving "./comms.txt".
QString SettingsBinding::FileBeside(const QString& name) const {
    const QString dir = QFileInfo(m_Path).path();
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

SettingsBinding::SettingsBinding(OperatingSettings& settings, ReceiverState& state,
                                 HamBandTable& hamBands, QString path)
    : m_Settings(settings), m_State(state), m_HamBands(hamBands), m_Path(std::move(path)) {}

// The reference is valid only until ReadOperatingStatus resets the copy; a call after that loads
// the file again.
const CProfileStore& SettingsBinding::StartFile() {
    if (!m_StartFile) {
        // One reading serves all three stages, so they see the same file.
        m_StartFile.emplace();
        if (m_StartFile->Load(m_Path) == CProfileStore::LoadResult::Unreadable) {
            m_ReadFailed = true;
            m_ReadError = m_StartFile->LoadError();
        }
    }
    return *m_StartFile;
}

void SettingsBinding::ReadEarly() {
    const CProfileStore& store = StartFile();
    m_Settings.ReadStage1(store);
    m_Settings.ReadStage2(store);
}

void SettingsBinding::ReadOperatingStatus() {
    m_Settings.ReadStage3(StartFile());
    m_Settings.ApplyToState(m_State);
    m_HamBands = m_Settings.HamBands;
    // Nothing reads the start file again: the exit writes into the file as it is then.
    m_StartFile.reset();
    CheckMemoryFile();
}

void SettingsBinding::CheckMemoryFile() {
    const std::string& name = m_Settings.status.strFileName;
    // Either value means no memory file is named, so there is nothing to check.
    if (name.empty() || name == "NONAME")
        return;
    const safefile::FileStatus status =
        safefile::CheckReadableFile(QString::fromLocal8Bit(name.c_str()));
    if (status.ok())
        return;
    m_Settings.problems.push_back("The memory file " + name +
                                  " named in the settings file cannot be opened (" +
                                  status.reason.toLocal8Bit().toStdString() +
                                  "). Its name stays in the settings for a later start.");
}

bool SettingsBinding::Save(QString* error) {
    if (m_ReadFailed) {
        if (error)
            *error = QStringLiteral(
                         "the file could not be read at start (%1), so the settings were not "
                         "saved and the file is left as it is")
                         .arg(m_ReadError);
        return false;
    }
    // The live state goes in first, so a capture that sets the same value replaces it.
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
