#pragma once

// Scriptel's start-up routine: first-run settings, then the introduction screen (with the main window
// loaded and hidden behind it) or the main window, the start text and the window state.

#include <QString>
#include <QStringList>

#include <memory>

class Form1;
class Form2;
class StartupStore;

struct EditorWindows
{
    EditorWindows();
    EditorWindows(EditorWindows&&) noexcept;
    EditorWindows& operator=(EditorWindows&&) noexcept;
    ~EditorWindows();

    std::unique_ptr<Form2> main;
    std::unique_ptr<Form1> intro; // nullptr when the start did not show it
};

// `file`, when not empty, is a page named on the command line; it is opened once the main window shows.
EditorWindows StartEditor(StartupStore& store, const QString& file = QString());

// The page named on a command line (arguments without the program's name): a path, or a file:// address
// as desktops pass it; "" for none.
QString commandLineFile(const QStringList& arguments);
