#pragma once

// What a recorded program printed: its standard output and standard error, one stream in the order written,
// kept in one file per run in the output folder ($XDG_STATE_HOME/zvcron/output, the user's alone). The file
// is named after the run's start stamp and event section, so a line of the run history finds it. A run keeps
// only its last RunOutputMaxBytes, on disk as well while it runs; the folder keeps at most
// RunOutputFolderMaxBytes, the runs written to longest ago removed first.

#include <QByteArray>
#include <QString>
#include <QStringList>

inline constexpr qint64 RunOutputMaxBytes = 1024 * 1024;
inline constexpr qint64 RunOutputFolderMaxBytes = 50 * 1024 * 1024;

// The output folder in the state folder.
QString RunOutputFolder();
// The output file of the run that started at `start` (RunStamp()) for event `section` ("Event7").
QString RunOutputFile(const QString& start, const QString& section, const QString& folder = RunOutputFolder());

// Removes the files of the folder written to longest ago until the rest holds at most `maxBytes`.
void PruneRunOutputs(const QString& folder, qint64 maxBytes);

// The output of one run while it is written. The bytes are kept as they come; the file holds the last
// RunOutputMaxBytes of them, and never more (a flush that would pass the limit writes the kept tail over the
// file from its start and cuts it there).
class RunOutputWriter
{
public:
    // Makes the folder (0700) and creates the file (0600). Writes nothing when it cannot be made.
    explicit RunOutputWriter(const QString& file, qint64 maxBytes = RunOutputMaxBytes);
    ~RunOutputWriter();
    RunOutputWriter(const RunOutputWriter&) = delete;
    RunOutputWriter& operator=(const RunOutputWriter&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Takes bytes the program wrote; they reach the file at the next flush().
    void append(const QByteArray& bytes);
    void flush();
    // The last `count` lines of what the program wrote, a last line without its line end included.
    QStringList lastLines(int count) const;

private:
    int fd_ = -1;
    qint64 maxBytes_;
    qint64 fileSize_ = 0;
    QByteArray tail_;    // the last maxBytes_ of everything appended
    QByteArray pending_; // appended since the last flush (its last maxBytes_)
};

// The output of a run as the file holds it (the last `maxBytes` at most); empty when there is none.
QByteArray ReadRunOutput(const QString& file, qint64 maxBytes = RunOutputMaxBytes);

// Output bytes as text to show: UTF-8, with a replacement character for every byte that is not, and every
// control or formatting character made visible (caret notation for C0 controls and DEL, "^[" for escape,
// "<U+XXXX>" for the others), so that no byte a program prints can move, hide or restyle what is shown. Line feeds and
// tabs stay; a carriage return before a line feed goes.
QString VisibleOutputText(const QByteArray& bytes);
