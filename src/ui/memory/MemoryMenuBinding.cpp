/*
 * Pushes the document's save states into two menu actions, once at binding and again on each
 * fileStateChanged.
 */
#include "ui/memory/MemoryMenuBinding.h"

#include <QAction>
#include <QPointer>

#include "services/memory/CMemoryDocument.h"

void BindMemoryMenuActions(CMemoryDocument& document, QAction* save, QAction* saveAs) {
    // These pointers turn null when an action is destroyed, so later updates skip it.
    QPointer<QAction> s(save), a(saveAs);
    CMemoryDocument* doc = &document;
    auto update = [doc, s, a] {
        if (s)
            s->setEnabled(doc->SaveEnabled());
        if (a)
            a->setEnabled(doc->SaveAsEnabled());
    };
    QObject::connect(doc, &CMemoryDocument::fileStateChanged, doc, update);
    update();
}
