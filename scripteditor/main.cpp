#include "Form1.h"
#include "Form2.h"
#include "PageHighlighter.h"
#include "ReadableText.h"
#include "RecoveryWatch.h"
#include "StartEditor.h"
#include "StartOptions.h"
#include "StartupSettings.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    // --help, --version and unknown options are answered before any window or display.
    if (const int code = answerStartOptions(argc, argv); code >= 0) {
        return code;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Scriptel"));
    keepTextReadable();
    QApplication::setWindowIcon(scriptelIcon());
    // Without a desktop theme (a bare X session) the tool bar's pictures come from a common full-colour
    // theme.
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor")) {
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    }
    // The main window may be loaded but hidden behind the introduction screen; the program ends only
    // through its own commands.
    QApplication::setQuitOnLastWindowClosed(false);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    EditorWindows windows = StartEditor(startupStore(), commandLineFile(arguments));
    new PageHighlighter(windows.main->editingArea()); // owned by the editing area
    RecoveryWatch::start(*windows.main);
    QObject::connect(windows.main.get(), &Form2::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
