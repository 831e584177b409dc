#pragma once
// One page of the settings panel: a widget as large as the panel, transparent, whose
// controls sit where the panel places them. It owns its controls, takes its part of
// the settings in, gives it back, and reports each change the operator makes with
// changed().
#include <QRect>
#include <QWidget>

class QLabel;

class CSettingsPage : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kPanelWidth = 380;  // the panel's client area
    static constexpr int kPanelHeight = 250;

    explicit CSettingsPage(QWidget* parent);

    // A rectangle given by its left, top, right and bottom edges (right and bottom outside).
    static QRect Edges(int left, int top, int right, int bottom);

  signals:
    void changed();

  protected:
    QLabel* AddLabel(const QString& text, const QRect& rect);
};
