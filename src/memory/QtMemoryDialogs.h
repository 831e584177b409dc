#pragma once
// The memory-file commands' dialogs on screen: QFileDialog and QMessageBox, parented
// to the main window.
#include <QPointer>
#include <QWidget>

#include "memory/IMemoryDialogs.h"

class QtMemoryDialogs : public IMemoryDialogs {
  public:
    explicit QtMemoryDialogs(QWidget* parent) : m_parent(parent) {}

    QString GetOpenFileName(const QString& defaultSuffix, const QString& filter) override;
    QString GetSaveFileName(const QString& defaultSuffix, const QString& filter) override;
    Answer AskYesNoCancel(const QString& text) override;
    void ShowMessage(const QString& title, const QString& text, Icon icon) override;

  private:
    QPointer<QWidget> m_parent;
};
