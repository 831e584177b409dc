#pragma once
// The program's own data folder, for starts from the desktop menu: settings, memory
// files, band definitions and the communications log live together there, whichever
// folder the desktop happened to start the program in. A first start finds no settings
// file and gets one that names the built-in virtual receiver, so the panel opens and
// works before a receiver has been set up.
#include <QString>
#include <string>

#include "base/files/FolderLock.h"

namespace datahome {

// $VARNEL_HOME when set, otherwise "varnel" in the user's data folder
// ($XDG_DATA_HOME, by default ~/.local/share).
QString Directory();

struct Prepared {
    bool ok = false;
    bool createdSettings = false;  // the folder had no varnel.ini: one naming SIM was made
    QString message;               // why the folder cannot be used (when not ok)
};

// Makes the folder when missing, makes varnel.ini there naming the virtual receiver
// when there is none (an existing one is never touched) and makes the folder the
// working directory.
Prepared Enter(const QString& directory);

// True when the word after --home looks like a folder meant for it: --home takes none
// (the folder is $VARNEL_HOME), and a folder silently passed over would have the
// program read and write the settings somewhere the user did not ask for. `message`
// then says so.
bool StrayHomeFolder(const char* next, std::string* message);

// How a program refused a data folder names it and its holder: "/home/ann/radio is in
// use by varnel (process 4711 on shack, started 2025-01-04 03:19:00)".
QString FolderInUse(const QString& folder, const safefile::FolderLock::Holder& holder);

// What a first start tells the user: where the settings live and how to choose the
// real port.
QString FirstStartNotice(const QString& directory);

}  // namespace datahome
