#pragma once
// The main window's message boxes and its exit password dialog. The program shows
// real dialogs (QtMainDialogs); tests answer from a script without a modal loop.
#include <QString>
#include <optional>

class IMainDialogs {
  public:
    enum class Answer { Yes, No, Cancel };

    virtual ~IMainDialogs() = default;

    // A failed port opening: the text with one OK button, caption
    // "Corvane Radio Control Panel".
    virtual void ShowPortError(const QString& text) = 0;
    // Any other failure worth a word (settings that could not be saved): the text with
    // one OK button, caption "Corvane Radio Control Panel".
    virtual void ShowError(const QString& text) = 0;
    // " Mute Receiver Audio on Exit ?" with the title "Exit", Yes, No and Cancel.
    virtual Answer AskMuteOnExit() = 0;
    // The exit password dialog; the entered text, or nothing for Cancel.
    virtual std::optional<QString> AskExitPassword() = 0;
    // The about box.
    virtual void ShowAbout() = 0;
};
