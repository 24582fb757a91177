#pragma once

// The View menu's "Live Preview" and what keeps the preview up to date afterwards. The first use starts
// the editor's preview server; from then on, after each pause in typing (100 ms), and whenever the page
// gets another name, the page's text as it stands goes to the server, which has every browser showing it
// reload. The text is taken from a copy kept up to date edit by edit, in pieces that are handed over
// shared: a pause costs the copy of the piece edited, whatever the page's size, and the server thread
// joins and encodes the text, not this one.

#include "LivePreview.h"

#include <QObject>
#include <QString>
#include <QTimer>

class DocumentHost;
class DocumentText;

class LivePreviewCommand : public QObject
{
    Q_OBJECT
public:
    LivePreviewCommand(DocumentHost& host, QObject* parent = nullptr);

    // Starts the server if need be, hands it the page as it is now and answers the private page that
    // leads a browser to its address. When the preview cannot be shown it says why (through the dialogs
    // seam) and answers "".
    QString start();

    LivePreview& preview() { return preview_; }

private:
    void publish();

    DocumentHost& host_;
    LivePreview preview_;
    DocumentText* text_;
    QTimer pause_;
};
