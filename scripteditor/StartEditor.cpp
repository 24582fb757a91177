#include "StartEditor.h"

#include "Form1.h"
#include "Form2.h"
#include "StartupSettings.h"

EditorWindows::EditorWindows() = default;
EditorWindows::EditorWindows(EditorWindows&&) noexcept = default;
EditorWindows& EditorWindows::operator=(EditorWindows&&) noexcept = default;
// The introduction screen refers to the main window, so it goes first.
EditorWindows::~EditorWindows()
{
    intro.reset();
    main.reset();
}

EditorWindows StartEditor(StartupStore& store)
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

    if (settings.showIntro) {
        windows.intro = std::make_unique<Form1>(main);
        windows.intro->show();
    } else {
        main->show();
    }
    return windows;
}
