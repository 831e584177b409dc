#pragma once
// Menu button: drawn like CBiStateButton with its caption left-aligned and a small
// drop-down triangle after it; pressing it while it has the keyboard focus opens the
// first submenu of its menu under the button, and pops back up afterwards.
//
// Setters: SetMenu (the menu whose first submenu is the pop-up; not owned).
// Signal (emitted directly):
//   menuCommand(id)  a pop-up item was chosen; id is the item's data() as an int,
//                    the command the owner runs.
#include <QPointer>
#include <QPushButton>

#include <QMenu>

#include "ui/widgets/TextFit.h"

class CMenuBtn : public QPushButton, public widgets::ITextLayout {
    Q_OBJECT
  public:
    explicit CMenuBtn(QWidget* parent = nullptr);
    explicit CMenuBtn(const QString& caption, QWidget* parent = nullptr);

    void SetMenu(QMenu* menu) { m_Menu = menu; }
    QMenu* Menu() const { return m_Menu; }
    // The submenu shown as the pop-up: the first item of m_Menu that has a submenu,
    // or nullptr.
    QMenu* Popup() const;

    QVector<widgets::TextBox> TextBoxes() const override;

  signals:
    void menuCommand(int id);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void DrawTriangle(QPainter& p, int x, int y);
    // The caption over rect (inside the border and any focus frame).
    widgets::TextBox Caption(const QRect& rect, bool pressed) const;
    void DisplayMenu();
    // Shows the pop-up at a global position and returns the chosen item (nullptr
    // when none); a test can replace the modal menu loop.
    virtual QAction* ExecPopup(QMenu* popup, const QPoint& globalPos);

  private:
    void Init();

    QPointer<QMenu> m_Menu;
    QPointer<QMenu> m_pPopup;
};
