#pragma once

// A folder in which no new file can be made for as long as this lives, while the files already in it can
// still be written: a shared web root as the editor meets it. The superuser passes over a folder's
// permissions, so for it the folder is made immutable instead.

#include <QFile>
#include <QProcess>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

class ClosedFolder
{
public:
    explicit ClosedFolder(const QString& path) : path_(path)
    {
        if (::geteuid() == 0) {
            immutable_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path_}) == 0;
            closed_ = immutable_;
        } else {
            closed_ = ::chmod(QFile::encodeName(path_).constData(), 0555) == 0;
        }
    }
    ~ClosedFolder()
    {
        if (immutable_) {
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
        } else {
            ::chmod(QFile::encodeName(path_).constData(), 0755);
        }
    }
    ClosedFolder(const ClosedFolder&) = delete;
    ClosedFolder& operator=(const ClosedFolder&) = delete;
    bool closed() const { return closed_; }

private:
    QString path_;
    bool immutable_ = false;
    bool closed_ = false;
};
