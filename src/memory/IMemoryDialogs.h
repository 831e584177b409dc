#pragma once
// The questions, messages and file dialogs of the memory-file commands. The program
// uses QtMemoryDialogs; tests answer with a script, without a modal loop.
#include <QString>

class IMemoryDialogs {
  public:
    enum class Answer { Yes, No, Cancel };
    enum class Icon { Information, Warning, Critical };

    virtual ~IMemoryDialogs() = default;

    // An open-file dialog; the chosen path, or an empty text for Cancel.
    virtual QString GetOpenFileName(const QString& defaultSuffix, const QString& filter) = 0;
    // A save-file dialog that asks before replacing an existing file; the chosen path,
    // or an empty text for Cancel.
    virtual QString GetSaveFileName(const QString& defaultSuffix, const QString& filter) = 0;
    // A question with an empty title, a question icon and Yes, No and Cancel.
    virtual Answer AskYesNoCancel(const QString& text) = 0;
    // A message with one OK button.
    virtual void ShowMessage(const QString& title, const QString& text, Icon icon) = 0;
};
