// zvcron, shown as Chronodesk: the main window is the program. Creating it loads the schedule and starts
// the one-second tick; the program ends when the window closes.

#include "frmScheduleGrid.h"
#include "modFAILSAFE.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Chronodesk"));

    // Every traced procedure from here on runs under the error trap.
    installFailsafe();

    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty()) {
        arguments.removeFirst();
    }
    frmScheduleGrid grid({arguments.join(QLatin1Char(' ')), QCoreApplication::applicationFilePath()});
    grid.show();
    return app.exec();
}
