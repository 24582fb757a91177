#pragma once

// A small file system of its own (a tmpfs mounted on a temporary folder), so that a test can fill the disk.
// Only the superuser can mount it; mounted() says whether it is there.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>

class TinyDisk
{
public:
    TinyDisk()
    {
        mounted_ = dir_.isValid() &&
                   ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, "size=256k") == 0;
    }
    ~TinyDisk()
    {
        if (mounted_) {
            ::umount(QFile::encodeName(dir_.path()).constData());
        }
    }
    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }
    // A page holding `bytes` in a folder of its own on this disk ("webroot/page.htm"); its path.
    QString pageHolding(const QByteArray& bytes) const
    {
        const QString folder = dir_.filePath(QStringLiteral("webroot"));
        QDir().mkpath(folder);
        QFile page(folder + QStringLiteral("/page.htm"));
        if (page.open(QIODevice::WriteOnly)) {
            page.write(bytes);
        }
        return page.fileName();
    }
    // Takes what room is left, with a file of its own.
    void fill() const
    {
        QFile filler(dir_.filePath(QStringLiteral("filler")));
        if (filler.open(QIODevice::WriteOnly)) {
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};
