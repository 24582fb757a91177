/*
 * Drives a real Form2 through its New, Open, Save, Save As, Print, Exit and close paths and checks
 * the text, title, modified flag, bytes on disk and messages afterwards. File dialogs, questions
 * and notices are answered by the fixture's scripted dialogs, so a test queues its replies and
 * file names before it runs a command, in the order the command will ask for them. One table
 * crosses four commands with six outcomes of the save question, and a second takes files of
 * differing encodings and line ends through open and save. The single tests cover failing reads
 * and writes, encoding changes, very large pages and printing.
 */
#include "EditorFixture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>

#include <csignal>
#include <optional>

#include <sys/resource.h>

namespace {

// While it lives, no file of this process may grow (the file size limit is 0), and a write that would
// grow one fails instead of stopping the process.
class NoFileGrows
{
public:
    // Order matters: SIGXFSZ is ignored before the limit drops, because its default action ends
    // the process, whereas with the signal ignored the write just returns an error.
    NoFileGrows()
    {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        active_ = ::getrlimit(RLIMIT_FSIZE, &old_) == 0;
        if (active_) {
            // Only the soft limit is lowered. The hard limit stays as it was, so the destructor
            // can raise the soft one again without special rights.
            rlimit none = old_;
            none.rlim_cur = 0;
            active_ = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
        }
    }
    ~NoFileGrows()
    {
        // If the limit could not be read or set, old_ may hold nothing useful, so it is not
        // written back; the signal handler is restored either way.
        if (active_) {
            ::setrlimit(RLIMIT_FSIZE, &old_);
        }
        // Comes after the limit is lifted, so no write can meet the zero limit with the old signal
        // action in force.
        std::signal(SIGXFSZ, oldHandler_);
    }
    // A copy would restore the limit and the handler at its own end, while the first object still
    // counts on them.
    NoFileGrows(const NoFileGrows&) = delete;
    NoFileGrows& operator=(const NoFileGrows&) = delete;
    bool active() const { return active_; }

private:
    rlimit old_{};
    // True only once both getrlimit and setrlimit have succeeded. Tests must check it, since
    // otherwise writes still succeed and the test would prove nothing.
    bool active_ = false;
    void (*oldHandler_)(int) = SIG_DFL;
};

// Exit is the menu command and Close is QWidget::close(), as the window's close box causes; both
// must end the program and ask the same question.
enum class Command { New, Open, Exit, Close };

// What Save As (run by Save for the untitled document) does when the save question is answered Yes.
enum class SaveAs { NotReached, Completed, Cancelled, WriteFails };

// One row of the table. The fields depend on each other: reply is empty exactly when modified is
// false, saveAs differs from NotReached only after Reply::Yes, and goesOn is false for Cancel and
// for a save that was cancelled or failed.
struct FileCommandCase
{
    const char* name;
    Command command;
    bool modified;
    std::optional<Reply> reply; // the answer to the save question; none when no question may come
    SaveAs saveAs;
    bool goesOn; // whether the command did its work after the question
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FileCommandCase. Without it a failure would print the raw bytes of the row.
void PrintTo(const FileCommandCase& c, std::ostream* os)
{
    *os << c.name;
}

// EditorFixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FileCommands : public EditorFixture, public ::testing::WithParamInterface<FileCommandCase>
{
};

TEST_P(FileCommands, AskToSaveOnlyWhenModifiedAndStopWhenTheSaveDoesNotComplete)
{
    const FileCommandCase& c = GetParam();
    const QString other = writeFile("other.htm", "other page\n");
    const QString savedAs = dir.filePath("saved.htm");

    if (c.modified) {
        type("typed");
    }
    // Taken before the command runs: "typed" for modified rows, empty for clean ones. It is what a
    // completed save must write and what a stopped command must leave.
    const QString before = text();
    ASSERT_EQ(form->isModified(), c.modified);

    // Clean rows queue no reply, as no question may come up for them.
    if (c.reply) {
        dialogs.replies.append(*c.reply);
    }
    switch (c.saveAs) {
    case SaveAs::NotReached:
        break;
    case SaveAs::Completed:
        dialogs.files.append(savedAs);
        break;
    case SaveAs::Cancelled:
        dialogs.files.append(QString());
        break;
    // The parent folder does not exist, so the name is accepted by the dialog but the write to it
    // fails.
    case SaveAs::WriteFails:
        dialogs.files.append(dir.filePath("no-such-folder/saved.htm"));
        break;
    }
    // Queued after the Save As name because the save runs first. For "Open modified, Yes, Save As
    // completed" the queue is saved.htm, then other.htm. When Open is to stop, nothing more is
    // queued, as its own dialog must not appear.
    if (c.command == Command::Open && c.goesOn) {
        dialogs.files.append(other);
    }

    // The window has to be visible beforehand, or the later checks that it stayed open or went
    // away would say nothing.
    form->show();
    // Stays false for Exit, which has no result to record, so the final check expects true for
    // Close alone.
    bool closed = false;
    switch (c.command) {
    case Command::New:
        form->mnunew_Click();
        break;
    case Command::Open:
        form->mnuopen_Click();
        break;
    case Command::Exit:
        form->mnuexit_Click();
        break;
    case Command::Close:
        closed = form->close();
        break;
    }

    const QString question = c.command == Command::New ? "Document has changed, do you wish to save it?"
                             : c.command == Command::Open
                                 ? "Document has changed. Do you wish to save it?"
                                 : "Document has changed. Do you wish to save it before closing?";
    // Comparing the whole list also proves that the question came once: an Exit that asked again
    // while closing the window would give two entries.
    EXPECT_EQ(dialogs.questions, c.reply ? QStringList{question} : QStringList{});
    // Answers left over mean that a dialog the row expects did not appear.
    EXPECT_TRUE(dialogs.replies.isEmpty());
    EXPECT_TRUE(dialogs.files.isEmpty()) << "a file dialog was not shown";

    // In the other outcomes saved.htm must not exist, not even empty. WriteFails used a different
    // path, so the check holds there too.
    if (c.saveAs == SaveAs::Completed) {
        EXPECT_EQ(readFile(savedAs), before.toUtf8());
    } else {
        EXPECT_FALSE(QFileInfo::exists(savedAs));
    }
    // Cancelling is the user's own choice and brings no message; only a failed write is reported,
    // and once.
    EXPECT_EQ(dialogs.notices.size(), c.saveAs == SaveAs::WriteFails ? 1 : 0);

    // Rows that stop are all modified ones, so the document must still count as modified, with its
    // text untouched and the window open.
    if (!c.goesOn) {
        EXPECT_EQ(text(), before);
        EXPECT_TRUE(form->isModified());
        EXPECT_FALSE(form->hasEnded());
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(closed);
        return;
    }
    switch (c.command) {
    case Command::New:
        EXPECT_EQ(text(), "");
        EXPECT_EQ(form->windowTitle(), "Scriptel 1.0 - Untitled.htm");
        EXPECT_TRUE(form->isUntitled());
        EXPECT_FALSE(form->isModified());
        break;
    case Command::Open:
        EXPECT_EQ(text(), "other page\n");
        EXPECT_EQ(form->documentPath(), other);
        EXPECT_EQ(form->windowTitle(), "Scriptel 1.0 - " + other);
        EXPECT_FALSE(form->isUntitled());
        EXPECT_FALSE(form->isModified());
        break;
    case Command::Exit:
    case Command::Close:
        EXPECT_TRUE(form->hasEnded());
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(closed, c.command == Command::Close);
        break;
    }
}

// Expands to six rows for one command, parted by commas and without a trailing one, so it can
// stand as arguments of Values(). The label must be a string literal, because it is joined to the
// rest of each name at compile time. Four uses give 24 cases.
#define FILE_COMMAND_ROWS(cmd, label)                                                                                  \
    FileCommandCase{label " clean: no question", cmd, false, std::nullopt, SaveAs::NotReached, true},                  \
        FileCommandCase{label " modified, No: goes on unsaved", cmd, true, Reply::No, SaveAs::NotReached, true},       \
        FileCommandCase{label " modified, Cancel: stops", cmd, true, Reply::Cancel, SaveAs::NotReached, false},        \
        FileCommandCase{label " modified, Yes, Save As completed: saves and goes on",                                  \
                        cmd,                                                                                           \
                        true,                                                                                          \
                        Reply::Yes,                                                                                    \
                        SaveAs::Completed,                                                                             \
                        true},                                                                                         \
        FileCommandCase{                                                                                               \
            label " modified, Yes, Save As cancelled: stops", cmd, true, Reply::Yes, SaveAs::Cancelled, false},        \
        FileCommandCase                                                                                                \
    {                                                                                                                  \
        label " modified, Yes, write fails: stops", cmd, true, Reply::Yes, SaveAs::WriteFails, false                   \
    }

INSTANTIATE_TEST_SUITE_P(Table, FileCommands,
                         ::testing::Values(FILE_COMMAND_ROWS(Command::New, "New"),
                                           FILE_COMMAND_ROWS(Command::Open, "Open"),
                                           FILE_COMMAND_ROWS(Command::Exit, "Exit"),
                                           FILE_COMMAND_ROWS(Command::Close, "Close box")),
                         [](const ::testing::TestParamInfo<FileCommandCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so "New modified, No: goes on unsaved" becomes
                             // "New_modified__No__goes_on_unsaved". Two row names differing only
                             // in punctuation would collide.
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 // The cast keeps the argument in range: std::isalnum is undefined
                                 // for negative char values.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

using FileCommand = EditorFixture;

// The fixture builds a new Form2 for each test, so this is the state the other tests start from.
TEST_F(FileCommand, StartsUntitledAndClean)
{
    EXPECT_EQ(form->documentPath(), "Untitled.htm");
    EXPECT_EQ(form->windowTitle(), "Scriptel 1.0 - Untitled.htm");
    EXPECT_TRUE(form->isUntitled());
    EXPECT_FALSE(form->isModified());
}

TEST_F(FileCommand, OpenOffersThePageFiltersAndCancelChangesNothing)
{
    type("kept");
    dialogs.files = {dir.filePath("first.htm")};
    // Saving first makes the document clean, so the Open below goes straight to its file dialog
    // without a save question.
    ASSERT_TRUE(form->mnusaveas_Click());

    dialogs.files = {QString()};
    form->mnuopen_Click();
    EXPECT_EQ(text(), "kept");
    EXPECT_EQ(form->documentPath(), dir.filePath("first.htm"));
    // The cancelled Open clears the name that Save As had left here, while the document's own path
    // stays.
    EXPECT_EQ(form->chosenFile(), "");
    // The last entry belongs to Open; the one before it came from Save As.
    const FileChoice& choice = dialogs.fileChoices.constLast();
    EXPECT_EQ(choice.title, "Open Document...");
    // In a Qt filter the last pair of brackets holds the patterns, parted by spaces; the text
    // before it is the label.
    EXPECT_EQ(choice.filters,
              QStringList({"HTML files (*.htm, *.html) (*.htm *.html)", "SSI HTML Document(*.shtml) (*.shtml)",
                           "Javascripts (*.js) (*.js)", "Any file... *.* (*)"}));
    EXPECT_EQ(choice.filterIndex, 0);
    EXPECT_TRUE(choice.hidePatterns);
}

TEST_F(FileCommand, OpenAnsweredYesThenCancelledInTheFileDialogKeepsTheSavedDocument)
{
    dialogs.files = {dir.filePath("page.htm")};
    type("abc");
    ASSERT_TRUE(form->mnusave_Click());
    type("d");
    dialogs.replies = {Reply::Yes};
    // One answer is enough: the document has a name by now, so the Yes saves to page.htm without a
    // dialog and the empty name reaches the Open dialog.
    dialogs.files = {QString()};
    form->mnuopen_Click();
    // The save stands even though the Open that prompted it was given up.
    EXPECT_EQ(readFile(dir.filePath("page.htm")), "abcd");
    EXPECT_EQ(text(), "abcd");
    EXPECT_FALSE(form->isModified());
    EXPECT_EQ(form->documentPath(), dir.filePath("page.htm"));
}

TEST_F(FileCommand, SaveAsOffersItsFiltersAndIgnoresABlankName)
{
    type("x");
    // An empty name and a single space both count as cancelling. The second pass can start from
    // the first one's state because nothing may have changed.
    for (const QString& answer : {QString(), QStringLiteral(" ")}) {
        dialogs.files = {answer};
        EXPECT_FALSE(form->mnusaveas_Click());
        EXPECT_TRUE(form->isUntitled());
        EXPECT_TRUE(form->isModified());
        EXPECT_EQ(form->documentPath(), "Untitled.htm");
        EXPECT_EQ(form->chosenFile(), "");
    }
    // Guards against a file whose name is a blank.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    const FileChoice& choice = dialogs.fileChoices.constLast();
    EXPECT_EQ(choice.title, "Save Document As...");
    EXPECT_EQ(choice.filters,
              QStringList({"HTML files (*.htm, *.html) (*.htm *.html)", "SSI+ HTML Files (*.shtml) (*.shtml)",
                           "Javascripts (*.js) (*.js)", "Any file... *.* (*)"}));
    EXPECT_EQ(choice.defaultSuffix, "htm");
}

TEST_F(FileCommand, SaveAsNamesTheDocumentAndSaveThenWritesThere)
{
    const QString path = dir.filePath("named.htm");
    type("one");
    dialogs.files = {path};
    ASSERT_TRUE(form->mnusaveas_Click());
    EXPECT_EQ(form->documentPath(), path);
    EXPECT_EQ(form->chosenFile(), path);
    EXPECT_EQ(form->windowTitle(), "Scriptel 1.0 - " + path);
    EXPECT_FALSE(form->isUntitled());
    EXPECT_FALSE(form->isModified());
    EXPECT_EQ(readFile(path), "one");

    // The caret is still behind "one" after the save, so this text is appended.
    type(" two");
    ASSERT_TRUE(form->mnusave_Click()); // named now: no dialog
    EXPECT_EQ(readFile(path), "one two");
    EXPECT_FALSE(form->isModified());
    // Just the Save As dialog was shown; the later Save used the known path.
    EXPECT_EQ(dialogs.fileChoices.size(), 1);
}

TEST_F(FileCommand, NewAfterChangesAnsweredNoEmptiesTheTextForGood)
{
    form->insertReadyMadeText();
    // Inserting the ready-made text leaves the document unmodified, as the print test also checks,
    // so a typed letter is needed for the question to come.
    type("x");
    dialogs.replies = {Reply::No};
    form->mnunew_Click();
    EXPECT_EQ(text(), "");
    EXPECT_EQ(form->windowTitle(), "Scriptel 1.0 - Untitled.htm");
    // New must drop the undo history too, or the discarded text could be brought back into the
    // untitled document.
    rt()->undo();
    EXPECT_EQ(text(), "");
}

TEST_F(FileCommand, AFailedReadSaysWhyAndChangesNothing)
{
    type("kept");
    // The document is modified, so the save question comes before the file dialog and needs its
    // answer queued.
    dialogs.replies = {Reply::No};
    open(dir.filePath("vanished.htm"));
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_TRUE(dialogs.notices.first().contains(dir.filePath("vanished.htm")));
    EXPECT_EQ(text(), "kept");
    EXPECT_EQ(form->documentPath(), "Untitled.htm");
    EXPECT_TRUE(form->isUntitled());
}

// The document's folder has been replaced by a regular file, so the save cannot even start, whoever the
// user; the file, the document and what now stands at the folder's place stay as they were.
TEST_F(FileCommand, AFailedSaveLeavesFileAndDocumentIntact)
{
    QDir(dir.path()).mkdir("folder");
    const QString path = writeFile("folder/page.htm", "on disk\n");
    open(path);
    // Opening leaves the caret at the start, so the text becomes "edited on disk\n".
    type("edited ");
    ASSERT_TRUE(QDir(dir.path()).rename("folder", "moved"));
    writeFile("folder", "a regular file\n");

    EXPECT_FALSE(form->mnusave_Click());
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_TRUE(dialogs.notices.first().contains(path));
    EXPECT_EQ(readFile(dir.filePath("folder")), "a regular file\n");
    EXPECT_EQ(readFile(dir.filePath("moved/page.htm")), "on disk\n");
    EXPECT_EQ(text(), "edited on disk\n");
    EXPECT_TRUE(form->isModified());
    EXPECT_EQ(form->documentPath(), path);
}

// No file may grow while the save runs, so its writes fail however privileged the user: the file on disk,
// the folder and the document stay as they were.
TEST_F(FileCommand, AWriteThatFailsLeavesFileAndDocumentIntact)
{
    const QString path = writeFile("page.htm", "on disk\n");
    open(path);
    type("edited ");
    // Declared outside the block, so that the result can be checked after the limit is lifted.
    bool saved = true;
    {
        // The limit covers the whole process, including test output sent to a file, so the block
        // holds nothing but the save.
        NoFileGrows noFileGrows;
        ASSERT_TRUE(noFileGrows.active()) << "cannot lower the file size limit";
        saved = form->mnusave_Click();
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_TRUE(dialogs.notices.first().contains(path));
    EXPECT_EQ(readFile(path), "on disk\n");
    // Hidden files are listed as well, so a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"page.htm"}) << "a half-written file";
    EXPECT_EQ(text(), "edited on disk\n");
    EXPECT_TRUE(form->isModified());
    EXPECT_EQ(form->documentPath(), path);
}

// The same where any user, the administrator too, meets a failure: the folder is gone.
TEST_F(FileCommand, ASaveIntoAFolderThatWentAwayFailsAndKeepsTheDocument)
{
    QDir(dir.path()).mkdir("gone");
    const QString path = writeFile("gone/page.htm", "on disk\n");
    open(path);
    type("edited ");
    ASSERT_TRUE(QDir(dir.filePath("gone")).removeRecursively());
    EXPECT_FALSE(form->mnusave_Click());
    EXPECT_EQ(dialogs.notices.size(), 1);
    EXPECT_EQ(text(), "edited on disk\n");
    EXPECT_TRUE(form->isModified());
    EXPECT_FALSE(form->isUntitled());
}

// Opening and saving without an edit writes the very same bytes back.
struct RoundTripCase
{
    // Used unchanged as the test name, so only letters, digits and underscores are allowed.
    const char* name;
    QByteArray bytes;
};

void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileRoundTrip : public EditorFixture, public ::testing::WithParamInterface<RoundTripCase>
{
};

TEST_P(FileRoundTrip, OpenAndSaveKeepTheBytes)
{
    const QString path = writeFile("page.htm", GetParam().bytes);
    open(path);
    ASSERT_TRUE(dialogs.notices.isEmpty());
    // Loading must not count as an edit, even where line ends or encoding were converted on the
    // way in.
    EXPECT_FALSE(form->isModified());
    ASSERT_TRUE(form->mnusave_Click());
    EXPECT_EQ(readFile(path), GetParam().bytes);
    EXPECT_TRUE(dialogs.notices.isEmpty());
}

// Each row holds something a text editor easily loses: a byte-order mark, CR LF, a last line
// without an end, or bytes such as E9 before a space that are not valid UTF-8. The no-break space
// and U+2028 rows matter because QPlainTextEdit::toPlainText() turns them into a plain space and a
// line feed.
INSTANTIATE_TEST_SUITE_P(Pages, FileRoundTrip,
                         ::testing::Values(RoundTripCase{"LF", "<HTML>\n<BODY>\n\n</BODY>\n</HTML>\n"},
                                           RoundTripCase{"CRLF", "<HTML>\r\n<BODY>\r\n\r\n</BODY>\r\n</HTML>"},
                                           RoundTripCase{"UTF8_with_BOM", "\xEF\xBB\xBF<P>caf\xC3\xA9</P>\r\n"},
                                           RoundTripCase{"UTF8_without_BOM", "<P>\xE2\x82\xAC 5</P>\n"},
                                           RoundTripCase{"Latin1", "<P>caf\xE9 \xA9 1998</P>\r\n"},
                                           RoundTripCase{"Windows1252_quotes", "<P>\x93quoted\x94 \x80</P>\n"},
                                           RoundTripCase{"no_break_space", "<P>a\xC2\xA0"
                                                                           "b&nbsp;</P>\n"},
                                           RoundTripCase{"line_separator", "var s = 'a\xE2\x80\xA8"
                                                                           "b';\n"},
                                           RoundTripCase{"trailing_empty_lines", "x\n\n\n"}),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FileCommand, EditsAreSavedInTheFilesOwnLineEndsAndEncoding)
{
    // The literal is split because a hex escape takes in all hex digits that follow; unsplit, the
    // letter a would become part of \xBF.
    const QString path = writeFile("page.htm", "\xEF\xBB\xBF"
                                               "a\r\nb\r\n");
    open(path);
    QTextCursor cursor = rt()->textCursor();
    cursor.movePosition(QTextCursor::End);
    rt()->setTextCursor(cursor);
    // The text grows from "a\nb\n" to "a\nb\nc\n" and then the accented letter. The new line end
    // must be written as CR LF and the letter as C3 A9, behind the kept byte-order mark.
    type("c");
    QTest::keyClick(rt(), Qt::Key_Return);
    form->InsertSnippet(QString::fromUtf8("\xC3\xA9"), 0, false);
    ASSERT_TRUE(form->mnusave_Click());
    EXPECT_EQ(readFile(path), QByteArray("\xEF\xBB\xBF"
                                         "a\r\nb\r\nc\r\n\xC3\xA9"));
}

TEST_F(FileCommand, NewDocumentsAreSavedAsUtf8WithLf)
{
    const QString path = writeFile("old.htm", "a\r\nb\r\n");
    open(path);
    // New must also forget the old page's CR LF, or the line feed in the snippet would be saved as
    // two bytes.
    form->mnunew_Click();
    form->InsertSnippet(QString::fromUtf8("x\n\xC3\xA9"), 0, false);
    dialogs.files = {dir.filePath("new.htm")};
    ASSERT_TRUE(form->mnusave_Click());
    EXPECT_EQ(readFile(dir.filePath("new.htm")), QByteArray("x\n\xC3\xA9"));
}

TEST_F(FileCommand, AWindows1252PageThatGainsOtherCharactersIsSavedAsUtf8AndSaysSo)
{
    // E9 followed by a line feed is not valid UTF-8, so the page is read as Windows-1252.
    const QString path = writeFile("page.htm", "caf\xE9\n");
    open(path);
    form->InsertSnippet(QString::fromUtf8("\xC4\x81 "), 0, false); // a with macron, not in Windows-1252
    ASSERT_TRUE(form->mnusave_Click());
    EXPECT_EQ(readFile(path), QByteArray("\xC4\x81 caf\xC3\xA9\n"));
    // The save succeeded, so this notice is information and not a failure: the old accented letter
    // is now two bytes, C3 A9, instead of one.
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_TRUE(dialogs.notices.first().contains("UTF-8"));
    // The document's format follows the file, so it agrees with what is now on disk.
    EXPECT_EQ(form->documentFormat().encoding, TextEncoding::Utf8);
}

TEST_F(FileCommand, AWindows1252PageIsSavedSoThatItReopensAsTheSameText)
{
    // Read as Windows-1252 ("ÿþab€", an odd number of bytes); one more letter would make its bytes valid
    // UTF-16 after a byte-order mark.
    const QString path = writeFile("page.htm", "\xFF\xFE"
                                               "ab\x80");
    open(path);
    ASSERT_EQ(form->documentFormat().encoding, TextEncoding::Windows1252);
    QTextCursor cursor = rt()->textCursor();
    cursor.movePosition(QTextCursor::End);
    rt()->setTextCursor(cursor);
    // With this letter the Windows-1252 bytes would be FF FE 61 62 80 63, which also reads as
    // UTF-16 for U+6261 and U+6380. All characters fit Windows-1252, yet the save must choose
    // UTF-8 to keep the text.
    type("c");
    const QString edited = text();
    ASSERT_TRUE(form->mnusave_Click());
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_TRUE(dialogs.notices.first().contains("UTF-8"));

    // A second window knows nothing of the first one's encoding and must detect it from the bytes
    // alone.
    Form2 reopened;
    dialogs.files.append(path);
    reopened.mnuopen_Click();
    EXPECT_EQ(reopened.documentText(), edited);
}

TEST_F(FileCommand, APageHoldingTheEditorsOwnMarksIsRefusedNotChanged)
{
    // Qt's text document uses these characters itself, to part paragraphs and to mark frames, and
    // gives them back as line feeds. A page holding them could not be saved unchanged, so opening
    // it is refused with a notice naming the character.
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* mark;
    } rows[] = {
        {"paragraph separator",
         "a\xE2\x80\xA9"
         "b",
         "U+2029"},
        {"frame start",
         "a\xEF\xB7\x90"
         "b",
         "U+FDD0"},
        {"frame end",
         "a\xEF\xB7\x91"
         "b",
         "U+FDD1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared in each pass, so that the count of one belongs to the current row.
        dialogs.notices.clear();
        const QString path = writeFile("marks.htm", row.bytes);
        open(path);
        ASSERT_EQ(dialogs.notices.size(), 1);
        EXPECT_TRUE(dialogs.notices.first().contains(row.mark)) << dialogs.notices.first().toStdString();
        EXPECT_TRUE(form->isUntitled());
        EXPECT_EQ(readFile(path), row.bytes);
    }
    // A line separator is kept as it is.
    const QString path = writeFile("line.htm", "a\xE2\x80\xA8"
                                               "b");
    // The refused pages left the document clean, so no save question comes here.
    open(path);
    ASSERT_TRUE(form->mnusave_Click());
    EXPECT_EQ(readFile(path), QByteArray("a\xE2\x80\xA8"
                                         "b"));
}

TEST_F(FileCommand, ABinaryFileOpensWhole)
{
    QByteArray bytes;
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    quint32 seed = 12345;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods. The unsigned multiplication wraps, as intended for it.
        bytes.append(static_cast<char>(seed >> 24));
    }
    open(writeFile("picture.gif", bytes));
    EXPECT_TRUE(dialogs.notices.isEmpty());
    EXPECT_EQ(form->documentFormat().encoding, TextEncoding::Windows1252);
    EXPECT_FALSE(form->isModified());
    // A lower bound and not an exact count, since a CR LF pair may become one line end. Text cut
    // off at an early zero byte would fall short of it.
    EXPECT_GT(text().size(), 190000);
}

// A page that is one long word (a minified script) would take hours to wrap; it is shown unwrapped.
TEST_F(FileCommand, APageOfOneHugeLineOpensWithoutWrapping)
{
    // Wrapping depends on the width of the editing area, so the window must really be on the
    // screen for the layout to be tested.
    showAndActivate();
    open(writeFile("minified.js", QByteArray(2 * 1024 * 1024, 'x')));
    // Lets pending layout and paint events run, which is where a wrapped line of 2,097,152 letters
    // would hang.
    QApplication::processEvents();
    EXPECT_EQ(text().size(), 2 * 1024 * 1024);
    EXPECT_EQ(rt()->lineWrapMode(), QPlainTextEdit::NoWrap);

    // Turning wrapping off belongs to the page and not to the window: New brings it back, and an
    // ordinary page opened next keeps it.
    form->mnunew_Click();
    EXPECT_EQ(rt()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    open(writeFile("page.htm", "<P>short lines</P>\n<P>wrap as usual</P>\n"));
    EXPECT_EQ(rt()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

TEST_F(FileCommand, PrintHandsTheWholeTextToThePrinterAndChangesNothing)
{
    form->insertReadyMadeText();
    QString printed;
    // The sink takes the printer's place: it receives the text and returns true for success, so no
    // real printer is needed.
    form->setPrintSink([&printed](const QString& text, QString*) {
        printed = text;
        return true;
    });
    // Selects just "<HTML>", to show that a selection does not narrow what is printed.
    select(0, 6);
    form->mnuprint_Click();
    EXPECT_TRUE(printed.startsWith("<HTML>\n<HEAD>\n"));
    EXPECT_TRUE(printed.endsWith("</BODY>\n</HTML>"));
    EXPECT_TRUE(dialogs.notices.isEmpty());
    EXPECT_FALSE(form->isModified());
}

TEST_F(FileCommand, PrintSaysWhenNothingWasPrinted)
{
    // A sink that returns false must fill in the error text, which is shown to the user word for
    // word.
    form->setPrintSink([](const QString&, QString* error) {
        *error = "No printer is available, so the document was not printed.";
        return false;
    });
    form->mnuprint_Click();
    EXPECT_EQ(dialogs.notices, QStringList{"No printer is available, so the document was not printed."});
}

TEST_F(FileCommand, PrintWithoutAnyPrinterSaysSo)
{
    // No sink is set here, so the command takes the real printing path; on a machine with a
    // printer it would not meet the failure tested.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
        GTEST_SKIP() << "this machine has a printer";
    }
    form->mnuprint_Click();
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_TRUE(dialogs.notices.first().contains("No printer"));
}

} // namespace
