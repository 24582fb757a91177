// Pages that come from outside the program: named on the command line or dropped on the window.

#include "EditorFixture.h"
#include "Form1.h"
#include "MemoryStartupStore.h"
#include "StartEditor.h"

#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace {

class OutsideFiles : public EditorFixture
{
protected:
    // A drop as the window system delivers it: enter, move, drop.
    bool drop(QWidget* target, const QList<QUrl>& urls)
    {
        // The events hold only a pointer to this data, so it must outlive both of them.
        QMimeData data;
        data.setUrls(urls);
        // The address goes along as text too. A target that took the drop as plain text would
        // insert the address, and the text checks in the tests would show it.
        data.setText(urls.isEmpty() ? QString() : urls.first().toString());
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A target that turns down the enter event is sent no drop, so false here means that it
        // refused the data before any drop took place.
        if (!enter.isAccepted()) {
            return false;
        }
        QDropEvent dropEvent(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropEvent);
        // Runs whatever the drop queued, so a caller can check the window as soon as this returns.
        QCoreApplication::processEvents();
        return dropEvent.isAccepted();
    }

    // Must stay declared before installed, which is given its address: members are built in this
    // order and destroyed in reverse.
    MemoryStartupStore store;
    InstalledStore installed{&store};
};

TEST_F(OutsideFiles, TheCommandLineNamesAPathOrAFileAddress)
{
    const QString page = dir.filePath("my page.htm");
    const struct
    {
        const char* name;
        QStringList arguments;
        QString file;
    } rows[] = {
        {"none", {}, ""},
        {"a path", {page}, page},
        {"a file address", {QUrl::fromLocalFile(page).toString()}, page},
        {"after an option Qt left", {"-reverse", page}, page},
        {"a name like an option after --", {"--", "-page.htm"}, QDir::current().absoluteFilePath("-page.htm")},
    };
    // An argument with a leading dash is passed over, so "-reverse" is skipped and the page after
    // it is taken. After "--" a dash no longer marks an option: "-page.htm" is a file name, made
    // absolute against the current folder. No argument gives an empty string.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(commandLineFile(row.arguments), row.file);
    }
}

TEST_F(OutsideFiles, APageNamedAtStartOpensWhenTheMainWindowShows)
{
    const QString page = writeFile("page.htm", "<P>from outside</P>\r\n");
    for (const char* showIntro : {"0", "1"}) {
        SCOPED_TRACE(showIntro);
        store.values = {{"Existance", "1"}, {"ShowIntro", showIntro}, {"ReadyText", "1"}, {"Maximized", "0"}};
        EditorWindows w = StartEditor(store, page);
        // The introduction screen comes first only in the "1" round. Its button has to be clicked
        // before the main window shows and the page can open.
        if (w.intro) {
            QCoreApplication::processEvents();
            EXPECT_TRUE(w.main->isUntitled()); // nothing opens behind the introduction screen
            w.intro->Command1->click();
        }
        // The page is opened from the event loop, not inside StartEditor, so the test has to wait
        // for it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.main->isUntitled(); }, 2000));
        // The file's CR LF line end is a single \n in the document text.
        EXPECT_EQ(w.main->documentText(), "<P>from outside</P>\n");
        EXPECT_EQ(w.main->windowTitle(), "Scriptel 1.0 - " + page);
        EXPECT_FALSE(w.main->isModified());
    }
}

TEST_F(OutsideFiles, APageThatCannotBeOpenedAtStartSaysWhy)
{
    store.values = {{"Existance", "1"}, {"ShowIntro", "0"}, {"ReadyText", "0"}, {"Maximized", "0"}};
    EditorWindows w = StartEditor(store, dir.filePath("missing.htm"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.notices.isEmpty(); }, 2000));
    ASSERT_EQ(dialogs.notices.size(), 1);
    // Only the start is compared, which leaves the wording of the reason open.
    EXPECT_TRUE(dialogs.notices.first().startsWith("The file \"" + dir.filePath("missing.htm")));
    EXPECT_TRUE(w.main->isUntitled());
}

TEST_F(OutsideFiles, ADroppedFileOpensAndAModifiedPageAsksFirst)
{
    const QString first = writeFile("first.htm", "first");
    const QString second = writeFile("second.htm", "second");
    showAndActivate();

    // Dropped on the editing area, and on the window around it.
    ASSERT_TRUE(drop(rt(), {QUrl::fromLocalFile(first)}));
    EXPECT_EQ(text(), "first");
    EXPECT_EQ(form->documentPath(), first);

    // The cursor is at the start of a page just opened, so the text becomes "!first".
    type("!");
    dialogs.replies = {Reply::Cancel};
    // Cancel keeps the modified page, yet the drop still counts as accepted: the return value
    // tells that a file was taken, not that it was opened.
    ASSERT_TRUE(drop(form->menuButton("SSCommand1")->parentWidget(), {QUrl::fromLocalFile(second)}));
    EXPECT_EQ(dialogs.questions, QStringList{"Document has changed. Do you wish to save it?"});
    EXPECT_EQ(text(), "!first");

    dialogs.replies = {Reply::No};
    ASSERT_TRUE(drop(rt(), {QUrl::fromLocalFile(second)}));
    EXPECT_EQ(text(), "second");
    EXPECT_FALSE(form->isModified());
    // No gives up the typed "!" without writing it to the first file.
    EXPECT_EQ(readFile(first), "first");

    // Web addresses are not files: the drop is refused and nothing changes.
    EXPECT_FALSE(drop(form.get(), {QUrl("https://example.com/page.htm")}));
    EXPECT_EQ(text(), "second");
}

} // namespace
