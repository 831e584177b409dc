#pragma once
// The system colours the owner-drawn buttons use: button face, button shadow and
// button highlight, read once from the application's palette when first asked for
// (after the application object exists) and not re-read when the desktop changes
// its colours.
#include <QBrush>
#include <QColor>

class CEtc {
  public:
    // The one instance, built on first use.
    static const CEtc& Instance();

    // Reads the three colours from a palette (the application's by default).
    CEtc();

    const QColor& Face() const { return m_Face; }
    const QColor& Shadow() const { return m_Shadow; }
    const QColor& Highlight() const { return m_Highlight; }
    const QBrush& FaceBrush() const { return m_FaceBrush; }

  private:
    void UpdateSysColors();

    QColor m_Face;
    QColor m_Shadow;
    QColor m_Highlight;
    QBrush m_FaceBrush;
};
