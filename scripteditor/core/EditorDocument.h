#pragma once

// The one page Scriptel edits, apart from the window that shows it: its path (or "Untitled.htm"), whether
// it has a file yet, whether it changed since it was opened or saved, the format its file came in, and the
// rules for opening and saving it. It works on text and files only; the main window shows the text and
// asks it.

#include "DocumentCodec.h"

#include <QString>

// The bytes a save writes for text in a page's format. Text the format cannot hold, or would read back as
// other text, is written as UTF-8: the format then says so and widenedBecause tells why.
struct SavedBytes
{
    QByteArray bytes;
    DocumentFormat format;
    QString widenedBecause; // empty when the page keeps its format
};
SavedBytes bytesForSaving(const QString& text, const DocumentFormat& format);

class EditorDocument
{
public:
    // A new document: untitled, unchanged, UTF-8 with LF.
    EditorDocument();

    // The name a document has before it is first saved.
    static QString untitledName();

    QString path() const { return path_; }
    bool isUntitled() const { return untitled_; }
    bool isModified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }
    DocumentFormat format() const { return format_; }

    // New: back to a new document's state.
    void reset();
    // A page brought back from a snapshot: its path (empty: untitled), modified, in a new document's format.
    void recover(const QString& path);
    // Whether the page came back from a snapshot and was not saved since.
    bool isRecovered() const { return recovered_; }

    struct Opened
    {
        bool ok = false;
        QString text;    // the page's text when ok
        QString message; // why it was not opened otherwise, in a sentence the user is shown
        DocumentFormat format;
    };
    // Reads the page and names the document after it, unchanged. A page that cannot be read, or that holds
    // a character the editing area cannot keep (saving would change it), is refused and the document
    // stays as it was.
    Opened open(const QString& path);
    // The same in two steps, for a caller that has something to do between reading the page and taking it:
    // read() changes nothing; take() names the document after what read() answered.
    static Opened read(const QString& path);
    void take(const QString& path, const Opened& opened);

    struct Saved
    {
        bool ok = false;
        QString message; // why it failed; or, when saved, a note that the encoding had to change; or ""
    };
    // Writes text in the document's format to path and names the document after it, unchanged. Text the
    // format cannot hold, or would read back as other text, is written as UTF-8 and the note says so. A
    // failed save leaves the document as it was, and the file on disk too unless a write in place was
    // broken off part-way (the message then says so). beforeInPlace: see writeDocumentFile().
    Saved saveAs(const QString& path, const QString& text, const BeforeInPlace& beforeInPlace = {});
    // The same, to the document's own path (the caller asks for a name first when it is untitled).
    Saved save(const QString& text, const BeforeInPlace& beforeInPlace = {})
    {
        return saveAs(path_, text, beforeInPlace);
    }

private:
    QString path_;
    bool untitled_ = true;
    bool modified_ = false;
    bool recovered_ = false;
    DocumentFormat format_;
};
