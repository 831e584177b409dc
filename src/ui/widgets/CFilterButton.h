#pragma once
// One of the twelve reassignable filter buttons: a CBiStateButton that holds a filter
// number and shows the filter's width as its caption ("%3.0f" from 10 up, else
// "%1.2f", of the number the filter's name starts with: "8.0 kHz " gives 8.00,
// "900 Hz" gives 900). A right click (or the menu key, or Shift+F10) opens the assignment dialog;
// choosing another filter there changes the number and the caption and says so (reassigned), but
// does not select the filter: the new number counts from the next press of the
// button.
//
// The filter names come from the owner (SetFilterNames, row 1 first); numbers
// outside the list count as an empty name (caption 0.00).
// Signals: clicked() (inherited), as for any panel button; reassigned(n) after the
// dialog gave it filter n. No rightClicked().
#include <QStringList>
#include <cstdint>

#include "ui/widgets/CBiStateButton.h"

class CFilterDlg;

class CFilterButton : public CBiStateButton {
    Q_OBJECT
  public:
    explicit CFilterButton(QWidget* parent = nullptr);
    CFilterButton(const QStringList& filterNames, QWidget* parent = nullptr);

    void SetFilterNames(const QStringList& names);
    const QStringList& FilterNames() const { return m_FilterNames; }

    // Assigns filter n and captions the button.
    void ProgramFilterButton(int n);
    // The name of filter n (row n of the list), empty outside it.
    QString FilterName(int n) const;
    // The caption for a filter name.
    static QString Caption(const QString& filterName);

    int16_t m_AssignedFilter = 0;

    // Runs the assignment dialog, as a right click does.
    void Reassign();

  signals:
    void reassigned(int filterNumber);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void ContextAction() override { Reassign(); }
    // Runs the dialog modally; tests replace it.
    virtual int RunDialog(CFilterDlg& dlg);

  private:
    QStringList m_FilterNames;
};
