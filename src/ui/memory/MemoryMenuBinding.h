#pragma once
// Keeps the main menu's "&Save" and "Save &As" in step with the memory document.
class CMemoryDocument;
class QAction;

// From now on "&Save" is enabled while the list is modified and "Save &As" while it
// holds a station. Either action may be destroyed before the document.
void BindMemoryMenuActions(CMemoryDocument& document, QAction* save, QAction* saveAs);
