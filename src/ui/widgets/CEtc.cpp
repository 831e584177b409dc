/*
 * Copies three colours of the active palette group into one shared constant object, built on the
 * first call of Instance, with a ready brush for the face.
 */
#include "ui/widgets/CEtc.h"

#include <QGuiApplication>
#include <QPalette>

const CEtc& CEtc::Instance() {
    static const CEtc g_etc;
    return g_etc;
}

CEtc::CEtc() {
    UpdateSysColors();
}

void CEtc::UpdateSysColors() {
    const QPalette pal = QGuiApplication::palette();
    m_Face = pal.color(QPalette::Active, QPalette::Button);
    m_Shadow = pal.color(QPalette::Active, QPalette::Dark);
    m_Highlight = pal.color(QPalette::Active, QPalette::Light);
    m_FaceBrush = QBrush(m_Face);
}
