#pragma once

// What the editor's tools (wizards, Find, viewers, help, Live Preview) need of the main window: the
// editing area, the Save command and the current document's path and format.

#include "DocumentCodec.h"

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
    // Whether the document has no file yet.
    virtual bool isUntitled() const { return documentPath() == QLatin1String("Untitled.htm"); }
    // The format a save writes the document in.
    virtual DocumentFormat documentFormat() const { return DocumentFormat(); }
};
