/*
 * Opens a URL by gathering candidate commands in order of preference and starting them in turn
 * until one launches. The candidates come from the desktop entries registered for https and http,
 * then x-www-browser, then the BROWSER variable. A desktop entry is found by asking xdg-mime for
 * its id, reading its Exec line from the application folders, splitting that line and filling in
 * its field codes. Variables are read from the environment passed in, which the started programs
 * receive as well.
 */
#include "WebBrowser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace {

QStringList searchPath(const QProcessEnvironment& environment)
{
    return environment.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

QString findProgram(const QString& name, const QProcessEnvironment& environment)
{
    // With an empty list of folders, findExecutable searches this process's own PATH, so an
    // environment without PATH does not mean that nothing is found.
    return QStandardPaths::findExecutable(name, searchPath(environment));
}

// The desktop entry that handles the scheme, as the desktop's own query tells it; "" for none. Only a
// query that ends well counts.
QString defaultHandler(const QString& scheme, const QProcessEnvironment& environment)
{
    const QString query = findProgram(QStringLiteral("xdg-mime"), environment);
    if (query.isEmpty()) {
        return QString();
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(query,
                  {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme});
    // Blocks the calling thread, for up to five seconds per scheme and one more after a kill. A
    // query that could not be started also ends up here, as waitForFinished answers false for it.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
        return QString();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return QString();
    }
    // The answer may be a list: "a.desktop;b.desktop" gives "a.desktop".
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed().section(QLatin1Char(';'), 0, 0);
}

// Where desktop entries live, most personal first.
QStringList applicationFolders(const QProcessEnvironment& environment)
{
    QString home = environment.value(QStringLiteral("XDG_DATA_HOME"));
    if (home.isEmpty()) {
        home = environment.value(QStringLiteral("HOME")) + QStringLiteral("/.local/share");
    }
    QString others = environment.value(QStringLiteral("XDG_DATA_DIRS"));
    if (others.isEmpty()) {
        others = QStringLiteral("/usr/local/share:/usr/share");
    }
    QStringList folders = {home};
    folders += others.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (QString& folder : folders) {
        folder += QStringLiteral("/applications");
    }
    return folders;
}

// The Exec line of the desktop entry with that id; "" when there is none or it may not be run.
QString desktopExec(const QString& id, const QProcessEnvironment& environment)
{
    // The id becomes part of a file path below, where ".." could lead out of the application
    // folders.
    if (id.isEmpty() || id.contains(QLatin1String(".."))) {
        return QString();
    }
    for (const QString& folder : applicationFolders(environment)) {
        // "kde-foo.desktop" may also be "kde/foo.desktop".
        for (const QString& name : {id, QString(id).replace(QLatin1Char('-'), QLatin1Char('/'))}) {
            // The first file that opens decides, even when it has no Exec line, so a personal
            // entry hides one with the same id in a later folder.
            QFile file(folder + QLatin1Char('/') + name);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
                continue;
            }
            QTextStream in(&file);
            bool inEntry = false;
            QString exec;
            while (!in.atEnd()) {
                const QString line = in.readLine().trimmed();
                if (line.startsWith(QLatin1Char('['))) {
                    // Other groups, such as the desktop actions, can have Exec lines of their own,
                    // which must not replace the main one.
                    inEntry = line == QLatin1String("[Desktop Entry]");
                } else if (inEntry && line.startsWith(QLatin1String("Exec="))) {
                    exec = line.mid(5);
                } else if (inEntry && (line == QLatin1String("Hidden=true"))) {
                    return QString();
                }
            }
            // Returned after the whole file is read, because Hidden=true may come after the Exec
            // line and must still win.
            return exec;
        }
    }
    return QString();
}

// Splits an Exec line into arguments: blanks separate, double quotes group, and inside quotes a
// backslash keeps the next character.
QStringList splitExec(const QString& exec)
{
    QStringList arguments;
    QString current;
    bool quoted = false;
    // Set once a quote opens, so that "" counts as an argument although `current` is empty: the
    // line app "a b" "" gives three arguments, the last one empty.
    bool any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                current += exec.at(++i);
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (any || !current.isEmpty()) {
                arguments.append(current);
            }
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.isEmpty()) {
        arguments.append(current);
    }
    return arguments;
}

} // namespace

QStringList desktopExecArguments(const QString& exec, const QUrl& url)
{
    const QString address = url.toString(QUrl::FullyEncoded);
    // A plain path cannot carry a fragment, so a local URL with one is passed as an address even
    // for %f.
    const QString file = url.isLocalFile() && !url.hasFragment() ? url.toLocalFile() : address;
    QStringList result;
    bool placed = false;
    // Field codes are filled in after splitting, so a blank in a local path cannot break it into
    // two arguments.
    for (const QString& argument : splitExec(exec)) {
        if (argument == QLatin1String("%u") || argument == QLatin1String("%U")) {
            result.append(address);
            placed = true;
            continue;
        }
        if (argument == QLatin1String("%f") || argument == QLatin1String("%F")) {
            result.append(file);
            placed = true;
            continue;
        }
        if (argument == QLatin1String("%i") || argument == QLatin1String("%c") || argument == QLatin1String("%k")) {
            continue;
        }
        QString expanded;
        for (qsizetype i = 0; i < argument.size(); ++i) {
            if (argument.at(i) == QLatin1Char('%') && i + 1 < argument.size()) {
                // Takes the code along with its percent sign, so "%%u" becomes "%u" and is not
                // expanded again. A lone "%" at the end is kept.
                const QChar code = argument.at(++i);
                if (code == QLatin1Char('%')) {
                    expanded += QLatin1Char('%');
                }
                // Other field codes inside an argument are dropped, as the desktop does.
            } else {
                expanded += argument.at(i);
            }
        }
        result.append(expanded);
    }
    // An Exec line without a field for the URL still gets it, as the last argument; an empty line
    // stays empty and so yields no command.
    if (!placed && !result.isEmpty()) {
        result.append(address);
    }
    return result;
}

QList<BrowserCommand> webBrowserCommands(const QUrl& url, const QProcessEnvironment& environment)
{
    QList<BrowserCommand> commands;
    auto add = [&commands](const QStringList& line) {
        if (!line.isEmpty() && !line.first().isEmpty()) {
            BrowserCommand command{line.first(), line.mid(1)};
            // Both schemes often have the same handler; its command is kept once, at its earliest
            // place.
            if (!commands.contains(command)) {
                commands.append(command);
            }
        }
    };
    for (const QString& scheme : {QStringLiteral("https"), QStringLiteral("http")}) {
        const QString exec = desktopExec(defaultHandler(scheme, environment), environment);
        if (!exec.isEmpty()) {
            add(desktopExecArguments(exec, url));
        }
    }
    const QString system = findProgram(QStringLiteral("x-www-browser"), environment);
    if (!system.isEmpty()) {
        add({system, url.toString(QUrl::FullyEncoded)});
    }
    const QString address = url.toString(QUrl::FullyEncoded);
    for (const QString& entry :
         environment.value(QStringLiteral("BROWSER")).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Each entry is split before the address goes in, so the address stays within one
        // argument. "a --tab %s:b" gives a with --tab and the address, then b with the address
        // appended.
        QStringList line = QProcess::splitCommand(entry);
        bool placed = false;
        for (QString& argument : line) {
            if (argument.contains(QLatin1String("%s"))) {
                argument.replace(QLatin1String("%s"), address);
                placed = true;
            }
        }
        if (!placed) {
            line.append(address);
        }
        add(line);
    }
    return commands;
}

bool openInWebBrowser(const QUrl& url, const QProcessEnvironment& environment)
{
    for (const BrowserCommand& command : webBrowserCommands(url, environment)) {
        QString program = command.program;
        if (!program.contains(QLatin1Char('/'))) {
            // A bare name is looked up on the PATH of the given environment; one that is not found
            // there gives way to the next candidate.
            program = findProgram(program, environment);
        }
        if (program.isEmpty()) {
            continue;
        }
        QProcess process;
        process.setProgram(program);
        process.setArguments(command.arguments);
        process.setProcessEnvironment(environment);
        process.setStandardInputFile(QProcess::nullDevice());
        // True means that the program was started, not that it showed the page: a browser that
        // starts and then fails still ends the search. The detached program goes on running after
        // this one exits.
        if (process.startDetached()) {
            return true;
        }
    }
    return false;
}
