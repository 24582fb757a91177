// Saves one page over and over, in place, as the editor does when the page's folder lets no new file in:
// first the whole new text in a synced snapshot of the recovery store, then the page written over itself,
// then the snapshot removed. The page as it was opened and the other text take turns. Says "ready" once
// started, "kept" each time the snapshot is safe (the write in place comes next) and "saved" after each
// save, so that the kill test can time its SIGKILL.
// Usage: scriptel_inplace_saver <page> <state folder> <file with the other text>

#include "EditorDocument.h"
#include "PageRecovery.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void say(const char* what)
{
    std::fputs(what, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fputs("usage: scriptel_inplace_saver <page> <state folder> <file with the other text>\n", stderr);
        return 2;
    }
    const QString page = QString::fromLocal8Bit(argv[1]);
    RecoveryStore store(QString::fromLocal8Bit(argv[2]));
    EditorDocument document;
    const EditorDocument::Opened opened = document.open(page);
    if (!opened.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.message));
        return 1;
    }
    const EditorDocument::Opened other = EditorDocument::read(QString::fromLocal8Bit(argv[3]));
    if (!other.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(other.message));
        return 1;
    }
    const QString texts[] = {opened.text, other.text};
    say("ready");
    for (int turn = 0;; ++turn) {
        const QString& text = texts[(turn + 1) % 2];
        const EditorDocument::Saved saved = document.save(text, [&](QString* reason) {
            const bool kept = store.save(page, TextPieces(text), reason, true);
            if (kept) {
                say("kept");
            }
            return kept;
        });
        if (!saved.ok) {
            std::fprintf(stderr, "%s\n", qPrintable(saved.message));
            return 1;
        }
        store.discard();
        say("saved");
    }
}
