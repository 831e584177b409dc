#pragma once
// What the receiver side has to tell whoever runs it: problems the operator must
// hear of and events worth one line in a log. A window shows the problems as message
// boxes and the progress as its timed notice; a program without a screen writes each
// as one line. Nothing here waits for an answer.
#include <QMetaType>
#include <QString>

namespace radio {

struct Notice {
    enum class Kind {
        PortError,           // the chosen port could not be opened (the text says why)
        NetworkPortError,    // network control could not listen (address, port in use)
        SaveFailed,          // the settings file could not be replaced
        CompanionFileError,  // the companion transceiver's file could not be written
        ExchangeFileError,   // the transfer file could not be used
        SettingsProblem,     // something in the settings file worth telling (a path cut)
        Initializing,        // "Initializing Radio"
        CheckingConnection,  // "Checking Radio Connection"
        PortOpened,
        PortLost,
        PortBack,
        PortRetrying,  // an unopened port is looked for again, like a lost one
        NetworkListening,
        NetworkClient,  // a network client taken on, turned away or gone
        Saved,
        LineTrouble,  // why the line does not work ("closed by the server"), once a reason
    };
    Kind kind;
    QString text;
    // The same as one line of a log, where the text was written for a message box;
    // empty: the text serves both.
    QString logText = {};

    // A problem the operator must be told of (the rest is progress).
    bool IsProblem() const {
        return kind == Kind::PortError || kind == Kind::NetworkPortError ||
               kind == Kind::SaveFailed || kind == Kind::CompanionFileError ||
               kind == Kind::ExchangeFileError || kind == Kind::SettingsProblem;
    }
};

}  // namespace radio

Q_DECLARE_METATYPE(radio::Notice)
