#pragma once
// The questions, messages and file dialogs of the memory-file commands. The program
// uses QtMemoryDialogs; tests answer with a script, without a modal loop.
#include <QString>
#include <functional>

class IMemoryDialogs {
  public:
    enum class Answer { Yes, No, Cancel };
    enum class Icon { Information, Warning, Critical };

    virtual ~IMemoryDialogs() = default;

    // An open-file dialog; the chosen path, or an empty text for Cancel.
    virtual QString GetOpenFileName(const QString& defaultSuffix, const QString& filter) = 0;
    // The open-file dialog of an import, titled title.
    virtual QString GetImportFileName(const QString& title, const QString& defaultSuffix,
                                      const QString& filter) {
        (void)title;
        return GetOpenFileName(defaultSuffix, filter);
    }
    // A save-file dialog that asks before replacing an existing file; the chosen path,
    // or an empty text for Cancel.
    virtual QString GetSaveFileName(const QString& defaultSuffix, const QString& filter) = 0;
    // A question with an empty title, a question icon and Yes, No and Cancel.
    virtual Answer AskYesNoCancel(const QString& text) = 0;
    // A question before something is deleted, with Delete and Cancel (Cancel the
    // default); true for Delete.
    virtual bool ConfirmDelete(const QString& text) { return AskYesNoCancel(text) == Answer::Yes; }
    // A message with one OK button.
    virtual void ShowMessage(const QString& title, const QString& text, Icon icon) = 0;

    // What long work sees of its progress bar. Both may be called from any thread.
    class Progress {
      public:
        virtual ~Progress() = default;
        virtual void Report(qint64 done, qint64 total) = 0;
        virtual bool Cancelled() const = 0;
    };
    // Work that may take a while, such as reading a large file of size bytes: the
    // window's thread stays free while it runs, with text, a progress bar and Cancel on
    // screen; returns once work has returned. work touches nothing of the window's.
    // Without a screen it runs at once on the calling thread and is never cancelled.
    virtual void RunWithProgress(const QString& text, qint64 size,
                                 const std::function<void(Progress&)>& work) {
        (void)text;
        (void)size;
        struct Never : Progress {
            void Report(qint64, qint64) override {}
            bool Cancelled() const override { return false; }
        } never;
        work(never);
    }
};
