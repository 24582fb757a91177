#pragma once

// A main window with scripted dialogs and a temporary folder, for the window tests.

#include "Form2.h"
#include "ScriptedEditorDialogs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

class EditorFixture : public ::testing::Test
{
public:
    EditorFixture() { QStandardPaths::setTestModeEnabled(true); }

    QPlainTextEdit* rt() const { return form->editingArea(); }
    QString text() const { return form->documentText(); }
    int caret() const { return rt()->textCursor().position(); }

    // Typing goes through the editing area's key handling, as a user's would.
    void type(const QString& keys) { QTest::keyClicks(rt(), keys); }

    void select(int from, int to)
    {
        QTextCursor cursor = rt()->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        rt()->setTextCursor(cursor);
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Opens a file through the Open command on a clean document.
    void open(const QString& path)
    {
        dialogs.files.append(path);
        form->mnuopen_Click();
    }

    void showAndActivate()
    {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        rt()->setFocus();
    }

    ScriptedEditorDialogs dialogs;
    QTemporaryDir dir;
    std::unique_ptr<Form2> form = std::make_unique<Form2>();
};
