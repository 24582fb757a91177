#pragma once

// A small site on disk for the preview's tests, beside a folder that lies outside it:
//
//   outside/secret.txt                 "outside secret"
//   site/index.html, site/style.css, site/page.shtml (the page being edited, as last saved)
//   site/inc/header.html               "<h1>Header</h1>"
//   site/docs/index.shtml, site/empty/ (a folder without an index)
//   site/%2e%2e                        a file whose name is literally "%2e%2e"
//   site/link-out.txt, site/folder-out links that point out of the site
//   site/link-in.html                  a link to inc/header.html

#include "PreviewPage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

class SiteFixture
{
public:
    SiteFixture()
    {
        write("outside/secret.txt", "outside secret");
        write("site/index.html", "<!DOCTYPE html>\n<html><body>home page</body></html>\n");
        write("site/style.css", "body { color: black; }\n");
        write("site/page.shtml", "<p>as saved</p>\n");
        write("site/inc/header.html", "<h1>Header</h1>");
        write("site/docs/index.shtml", "<p>docs <!--#echo var=\"DOCUMENT_URI\" --></p>");
        QDir(dir.path()).mkpath(QStringLiteral("site/empty"));
        write("site/%2e%2e", "literal name");
        link("../outside/secret.txt", "site/link-out.txt");
        link("../outside", "site/folder-out");
        link("inc/header.html", "site/link-in.html");
    }

    QString path(const char* relative) const { return QDir(dir.path()).filePath(QString::fromUtf8(relative)); }
    QString real(const char* relative) const { return QFileInfo(path(relative)).canonicalFilePath(); }
    QString site() const { return path("site"); }

    void write(const char* relative, const QByteArray& bytes) const
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << relative;
        out.write(bytes);
    }

    void link(const char* target, const char* relative) const
    {
        ASSERT_TRUE(QFile::link(QString::fromUtf8(target), path(relative))) << relative;
    }

    // The page being edited, with its unsaved text; "" for an untitled page.
    SharedPreviewPage page(const char* relative, const QString& text, const QString& previewRoot = QString()) const
    {
        const QString file = *relative ? path(relative) : QString();
        return std::make_shared<const PreviewPage>(file, QStringLiteral("Untitled.htm"), text, DocumentFormat(),
                                                   previewRoot);
    }

    QTemporaryDir dir;
};
