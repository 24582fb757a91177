#pragma once

// A stand-in for the main window: an editing area, a document path and a Save command that counts its
// runs. For an untitled document Save asks for a file name through the dialogs, as the real one does.

#include "DocumentHost.h"
#include "EditorDialogs.h"

#include <QPlainTextEdit>
#include <QWidget>

#include <functional>

class FakeDocumentHost : public DocumentHost
{
public:
    FakeDocumentHost() { area = new QPlainTextEdit(&window); }

    QPlainTextEdit* editingArea() override { return area; }

    void saveDocument() override
    {
        ++saves;
        if (beforeSave) {
            beforeSave();
        }
        if (path == QStringLiteral("Untitled.htm")) {
            const QString chosen =
                editorDialogs().saveFileName(FileChoice{QStringLiteral("Save Document As..."), {}, 0, {}}, &window);
            if (!chosen.isEmpty() && chosen != QStringLiteral(" ")) {
                path = chosen;
            }
        }
    }

    QString documentPath() const override { return path; }
    QWidget* hostWindow() override { return &window; }

    // The editing area's text with the caret at `caret` (no selection).
    void setText(const QString& text, int caret = 0)
    {
        area->setPlainText(text);
        select(caret, caret);
    }

    // Selects from `anchor` to `position`, as a user dragging the mouse would.
    void select(int anchor, int position)
    {
        QTextCursor cursor(area->document());
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        area->setTextCursor(cursor);
    }

    int selectionStart() const { return area->textCursor().selectionStart(); }
    int selectionEnd() const { return area->textCursor().selectionEnd(); }
    int caret() const { return area->textCursor().position(); }
    QString text() const { return area->toPlainText(); }

    QWidget window;
    QPlainTextEdit* area;
    QString path = QStringLiteral("Untitled.htm");
    int saves = 0;
    std::function<void()> beforeSave;
};
