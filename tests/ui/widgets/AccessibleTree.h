#pragma once
// A window as a screen reader walks it: the accessibility interfaces from the window
// down, as the AT-SPI bridge hands them out. Reports every control one works with
// that has no name, and every name that two such controls under one parent share (a
// reader could not tell them apart). A drop-down list named only by the entry it
// shows counts as unnamed.
#include <QAccessible>
#include <QString>
#include <QWidget>
#include <map>
#include <vector>

namespace wtest {

inline bool IsControlRole(QAccessible::Role role) {
    switch (role) {
        case QAccessible::Button:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::Slider:
        case QAccessible::Dial:
        case QAccessible::SpinBox:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::List:
        case QAccessible::ProgressBar:
        case QAccessible::Graphic:
        case QAccessible::Chart:
            return true;
        default:
            return false;
    }
}

// The name a reader speaks for a control. A drop-down list's own name is the entry it
// shows on this platform; the reader names it by the label related to it instead.
inline QString SpokenName(QAccessibleInterface* iface) {
    if (iface->role() != QAccessible::ComboBox)
        return iface->text(QAccessible::Name).trimmed();
    for (const auto& relation : iface->relations(QAccessible::Label))
        if (relation.first)
            return relation.first->text(QAccessible::Name).remove(QLatin1Char('&')).trimmed();
    return QString();
}

inline QString DescribeNode(QAccessibleInterface* iface) {
    QString who = QStringLiteral("role %1").arg(static_cast<int>(iface->role()));
    if (QObject* o = iface->object())
        who = QStringLiteral("%1 \"%2\"")
                  .arg(QLatin1String(o->metaObject()->className()), o->objectName());
    return QStringLiteral("%1, value \"%2\"").arg(who, iface->text(QAccessible::Value));
}

inline void WalkProblems(QAccessibleInterface* iface, const QString& path,
                         std::vector<QString>& problems) {
    if (!iface || !iface->isValid() || iface->state().invisible)
        return;
    std::map<QString, int> names;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child || !child->isValid() || child->state().invisible)
            continue;
        const QString name = SpokenName(child);
        if (IsControlRole(child->role())) {
            if (name.isEmpty())
                problems.push_back(path + QStringLiteral(": unnamed ") + DescribeNode(child));
            else if (++names[name] == 2)
                problems.push_back(path + QStringLiteral(": two controls named \"") + name +
                                   QStringLiteral("\""));
        }
        WalkProblems(child, path + QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("?") : name),
                     problems);
    }
}

// Every unnamed control and every name shared by sibling controls under root.
inline std::vector<QString> AccessibilityProblems(QWidget& root) {
    std::vector<QString> problems;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&root);
    const QString top = iface ? iface->text(QAccessible::Name) : QString();
    WalkProblems(iface, top.isEmpty() ? QLatin1String(root.metaObject()->className()) : top,
                 problems);
    return problems;
}

}  // namespace wtest
