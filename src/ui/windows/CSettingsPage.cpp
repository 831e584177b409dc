/*
 * Sizes a settings page to its parent and places labels on it in panel coordinates.
 */
#include "ui/windows/CSettingsPage.h"

#include <QLabel>

CSettingsPage::CSettingsPage(QWidget* parent) : QWidget(parent) {
    setGeometry(parent ? parent->rect() : QRect(0, 0, kPanelWidth, kPanelHeight));
}

QRect CSettingsPage::Edges(int left, int top, int right, int bottom) {
    // QRect's corners are inclusive, hence the minus one: Edges(5, 20, 100, 180) is 95 by 160.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QLabel* CSettingsPage::AddLabel(const QString& text, const QRect& rect) {
    auto* l = new QLabel(text, this);
    l->setGeometry(rect);
    return l;
}
