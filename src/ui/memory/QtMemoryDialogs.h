#pragma once
// The memory-file commands' dialogs on screen: the program's file dialogs
// (ui/widgets/FileDialogs) and message boxes, parented to the main window.
#include <QPointer>
#include <QWidget>

#include "services/memory/IMemoryDialogs.h"

class QtMemoryDialogs : public IMemoryDialogs {
  public:
    explicit QtMemoryDialogs(QWidget* parent) : m_parent(parent) {}

    QString GetOpenFileName(const QString& defaultSuffix, const QString& filter) override;
    QString GetImportFileName(const QString& title, const QString& defaultSuffix,
                              const QString& filter) override;
    QString GetSaveFileName(const QString& defaultSuffix, const QString& filter) override;
    Answer AskYesNoCancel(const QString& text) override;
    bool ConfirmDelete(const QString& text) override;
    void ShowMessage(const QString& title, const QString& text, Icon icon) override;
    // Work on files of a few megabytes and more runs on a thread of its own while a
    // modal progress window with Cancel is shown; smaller ones at once.
    void RunWithProgress(const QString& text, qint64 size,
                         const std::function<void(Progress&)>& work) override;
    static constexpr qint64 kBackgroundBytes = 2 * 1024 * 1024;

  private:
    QPointer<QWidget> m_parent;
};
