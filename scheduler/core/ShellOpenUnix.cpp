// The shell's open operation on a freedesktop system: programs are started directly with QProcess,
// documents go to the desktop's association (xdg-mime decides whether there is one).
#include "ShellOpen.h"

#include "RunHistory.h"
#include "RunRecorder.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// How long the association lookup may take before the answer counts as "none".
constexpr int AssociationTimeoutMs = 5000;

bool desktopHasDefaultFor(const QString& mimeType)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty()) {
        return false;
    }
    QProcess query;
    query.setStandardInputFile(QProcess::nullDevice());
    query.setStandardErrorFile(QProcess::nullDevice());
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(AssociationTimeoutMs)) {
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
}

bool desktopAssociation(const QString& path)
{
    // The file's own type only, as an association is made for a type: a page with no browser set for it
    // has none, even though a text editor is set for plain text.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    return type.isValid() && desktopHasDefaultFor(type.name());
}

bool desktopOpen(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

AssociationLookup associationLookup = desktopAssociation;
DocumentOpener documentOpener = desktopOpen;

// A program image the kernel would run if it were allowed to: ELF or a "#!" script.
bool looksLikeProgram(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = file.read(4);
    return head.startsWith("\x7f"
                           "ELF") ||
           head.startsWith("#!");
}

// Maps a failed start to a shell code by what the system said (QProcess passes the errno text on).
int startFailureCode(const QString& errorText)
{
    if (errorText.contains(QLatin1String("Permission denied"))) {
        return 5;
    }
    if (errorText.contains(QLatin1String("Exec format error"))) {
        return 11;
    }
    if (errorText.contains(QLatin1String("Cannot allocate memory")) ||
        errorText.contains(QLatin1String("Resource temporarily unavailable"))) {
        return 8;
    }
    if (errorText.contains(QLatin1String("Not a directory"))) {
        return 3;
    }
    // ENOENT after the file was seen: a script whose interpreter is missing.
    return 2;
}

} // namespace

QStringList SplitCommandLine(const QString& parameters)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        const QChar c = parameters.at(i);
        if (c == QLatin1Char('"')) {
            if (quoted && i + 1 < parameters.size() && parameters.at(i + 1) == QLatin1Char('"')) {
                current += c; // "" inside quotes is one quote
                ++i;
            } else {
                quoted = !quoted;
            }
            inArgument = true;
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (inArgument) {
                arguments.append(current);
                current.clear();
                inArgument = false;
            }
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) {
        arguments.append(current);
    }
    return arguments;
}

void setAssociationLookup(AssociationLookup lookup)
{
    associationLookup = lookup ? std::move(lookup) : AssociationLookup(desktopAssociation);
}

bool hasAssociation(const QString& path)
{
    return associationLookup(path);
}

void setDocumentOpener(DocumentOpener opener)
{
    documentOpener = opener ? std::move(opener) : DocumentOpener(desktopOpen);
}

namespace {

int openFile(const QString& file, const QString& parameters, const QString& workingFolder, const RunTag* tag,
             bool& recorded)
{
    if (file.isEmpty()) {
        return 2;
    }
    const QFileInfo info(file);
    if (!info.exists()) {
        return QFileInfo(info.absolutePath()).isDir() ? 2 : 3;
    }
    const QString path = info.absoluteFilePath();
    // Told by content, not by the executable bit: on vfat, NTFS and SMB mounts, and in most unpacked
    // archives, every file has that bit, and a page or a text file is still a document.
    const bool program = info.isFile() && looksLikeProgram(path);
    if (program && !info.isExecutable()) {
        return 5; // a program the user may not run
    }
    if (program && tag) {
        const RecordedStart start = StartRecorded(path, SplitCommandLine(parameters), workingFolder, *tag);
        recorded = start.outcome != RecordedStart::Outcome::NoRecorder;
        if (start.outcome == RecordedStart::Outcome::Started) {
            return ShellSuccess;
        }
        if (start.outcome == RecordedStart::Outcome::Failed) {
            return startFailureCode(start.errorText);
        }
    }
    if (program) {
        QProcess process;
        process.setProgram(path);
        process.setArguments(SplitCommandLine(parameters));
        process.setWorkingDirectory(workingFolder);
        process.setStandardInputFile(QProcess::nullDevice());
        // Detached: not awaited, and reaped by the system rather than left as a zombie of ours.
        if (process.startDetached()) {
            return ShellSuccess;
        }
        return startFailureCode(process.errorString());
    }
    if (!hasAssociation(path)) {
        return 31;
    }
    return documentOpener(path) ? ShellSuccess : 31;
}

} // namespace

int ShellOpen(const QString& file, const QString& parameters, const QString& workingFolder, const RunTag* tag)
{
    bool recorded = false;
    const int code = openFile(file, parameters, workingFolder, tag, recorded);
    // A failure is the caller's to record: it knows whether the start is tried again.
    if (tag && !recorded && code > 32) {
        AppendRun({tag->start, tag->section, file, tag->arguments, tag->startedResult(), {}});
    }
    return code;
}
