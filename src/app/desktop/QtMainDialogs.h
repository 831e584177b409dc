#pragma once
// The main window's dialogs as the operator sees them.
#include "app/desktop/IMainDialogs.h"

class QWidget;

class QtMainDialogs : public IMainDialogs {
  public:
    explicit QtMainDialogs(QWidget* parent) : m_parent(parent) {}

    void ShowPortError(const QString& text) override;
    void ShowError(const QString& text) override;
    Answer AskMuteOnExit() override;
    std::optional<QString> AskExitPassword() override;
    void ShowAbout() override;

    // The caption of a message box without one of its own.
    static QString ApplicationTitle() { return QStringLiteral("Corvane Radio Control Panel"); }

  private:
    QWidget* m_parent;
};
