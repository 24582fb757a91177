#pragma once

// What the editor's tools (wizards, Find, viewers, help) need of the main window: the editing area,
// the Save command and the current document's path.

#include <QString>

class QPlainTextEdit;
class QWidget;

class DocumentHost
{
public:
    virtual ~DocumentHost() = default;
    virtual QPlainTextEdit* editingArea() = 0;
    // The Save command: Save As for an untitled document; the user may cancel it.
    virtual void saveDocument() = 0;
    // "Untitled.htm" while the document is untitled.
    virtual QString documentPath() const = 0;
    virtual QWidget* hostWindow() = 0;
};
