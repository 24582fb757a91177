/*
 * An edit of the document and a change of the window's title both restart one timer, and its
 * timeout runs publish(), which bundles path, text, format and preview root into one constant page
 * for the server. start() calls publish() directly, so the page is handed over before a browser is
 * led to it.
 */
#include "LivePreviewCommand.h"

#include "DocumentHost.h"
#include "DocumentText.h"
#include "EditorDialogs.h"
#include "EditorDocument.h"
#include "StartupSettings.h"

#include <QPlainTextEdit>
#include <QTextDocument>

LivePreviewCommand::LivePreviewCommand(DocumentHost& host, QObject* parent)
    : QObject(parent), host_(host), text_(new DocumentText(this, DocumentText::AsSaved, DocumentText::InPieces))
{
    // A restart drops the time already run: with a 100 ms pause, edits at 0, 60 and 120 ms give
    // one publish, at 220 ms.
    pause_.setSingleShot(true);
    pause_.setInterval(LivePreview::kPauseMs);
    connect(&pause_, &QTimer::timeout, this, &LivePreviewCommand::publish);
    // Each edit only restarts the pause; the text is taken when it ends.
    connect(host_.editingArea()->document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        // A report of nothing removed and nothing added leaves the text as it was.
        if (preview_.isRunning() && (removed != 0 || added != 0)) {
            pause_.start();
        }
    });
    // Save As and Open give the page another name, and the caption follows it.
    connect(host_.hostWindow(), &QWidget::windowTitleChanged, this, [this] {
        if (preview_.isRunning()) {
            pause_.start();
        }
    });
}

QString LivePreviewCommand::start()
{
    QString error;
    if (!preview_.start(&error)) {
        editorDialogs().notice(QStringLiteral("The Live Preview could not be started.\n%1").arg(error),
                               host_.hostWindow());
        return QString();
    }
    // A pause still running would send the same page again right after this one.
    pause_.stop();
    publish();
    const QString page = preview_.forwardingPage(&error);
    if (page.isEmpty()) {
        editorDialogs().notice(QStringLiteral("The Live Preview could not be shown.\n%1").arg(error),
                               host_.hostWindow());
    }
    return page;
}

void LivePreviewCommand::publish()
{
    const QString path = host_.isUntitled() ? QString() : host_.documentPath();
    preview_.show(std::make_shared<const PreviewPage>(path, EditorDocument::untitledName(),
                                                      text_->piecesOf(host_.editingArea()->document()),
                                                      host_.documentFormat(), readPreviewRoot(startupStore())));
}
