#include "StartEditor.h"

#include "Form1.h"
#include "Form2.h"
#include "StartupSettings.h"

#include <QFileInfo>
#include <QUrl>

EditorWindows::EditorWindows() = default;
EditorWindows::EditorWindows(EditorWindows&&) noexcept = default;
EditorWindows& EditorWindows::operator=(EditorWindows&&) noexcept = default;
// The introduction screen refers to the main window, so it goes first.
EditorWindows::~EditorWindows()
{
    intro.reset();
    main.reset();
}

EditorWindows StartEditor(StartupStore& store, const QString& file)
{
    const StartupSettings settings = prepareStartupSettings(store);

    EditorWindows windows;
    windows.main = std::make_unique<Form2>();
    Form2* main = windows.main.get();

    // The window state is set before anything is shown, so a maximized start never flashes a small window.
    main->setWindowState(settings.maximized ? Qt::WindowMaximized : Qt::WindowNoState);

    if (settings.readyText) {
        main->insertReadyMadeText();
    } else {
        main->clearStartupText();
    }

    if (!file.isEmpty()) {
        main->openFromOutside(file);
    }
    if (settings.showIntro) {
        windows.intro = std::make_unique<Form1>(main);
        windows.intro->show();
    } else {
        main->show();
    }
    return windows;
}

QString commandLineFile(const QStringList& arguments)
{
    bool optionsEnd = false;
    for (const QString& argument : arguments) {
        if (!optionsEnd && argument == QLatin1String("--")) {
            optionsEnd = true;
            continue;
        }
        if (argument.isEmpty() || (!optionsEnd && argument.startsWith(QLatin1Char('-')))) {
            continue; // options of Qt's own that it left in place
        }
        const QUrl url(argument);
        const QString path = url.isLocalFile() ? url.toLocalFile() : argument;
        return QFileInfo(path).absoluteFilePath();
    }
    return QString();
}
