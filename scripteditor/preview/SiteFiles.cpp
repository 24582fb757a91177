#include "SiteFiles.h"

#include <QFile>
#include <QFileInfo>

SiteFiles::SiteFiles(SharedPreviewPage page) : page_(std::move(page)) {}

std::optional<QString> SiteFiles::realPathOf(const QString& sitePath) const
{
    if (!page_->isUntitled() && sitePath == page_->sitePath()) {
        return page_->realPath();
    }
    return root().realPathOf(sitePath);
}

std::optional<QByteArray> SiteFiles::read(const QString& realPath)
{
    if (!page_->isUntitled() && realPath == page_->realPath()) {
        use(realPath);
        return page_->bytes();
    }
    QFile file(realPath);
    if (!QFileInfo(realPath).isFile() || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    use(realPath);
    return file.readAll();
}

std::optional<SiteFiles::Facts> SiteFiles::facts(const QString& realPath)
{
    const QFileInfo info(realPath);
    const bool isPage = !page_->isUntitled() && realPath == page_->realPath();
    if (!isPage && !info.isFile()) {
        return std::nullopt;
    }
    use(realPath);
    Facts facts;
    facts.size = isPage ? page_->bytes().size() : info.size();
    facts.modified = info.exists() ? std::time_t(info.lastModified().toSecsSinceEpoch()) : std::time(nullptr);
    return facts;
}

void SiteFiles::use(const QString& realPath)
{
    if (!used_.contains(realPath)) {
        used_.append(realPath);
    }
}
