/*
 * Finds and reads the files for one answer, remembering folder paths and file facts so that later
 * lookups can reuse them. realPathOf() turns a site path into a real one, which read() and facts()
 * then take; both answer for the page being edited from the editor's bytes. Paths that either of
 * them answers for end up in the used list.
 */
#include "SiteFiles.h"

#include "SiteFileCache.h"

SiteFiles::SiteFiles(SharedPreviewPage page, SiteFileCache* cache) : page_(std::move(page)), cache_(cache) {}

std::optional<QString> SiteFiles::realPathOf(const QString& sitePath)
{
    if (page_->isUntitled()) {
        return std::nullopt;
    }
    if (sitePath == page_->sitePath()) {
        return page_->realPath();
    }
    const qsizetype slash = sitePath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        return std::nullopt;
    }
    // "/inc/header.html" splits into "/inc/" and "header.html"; a path ending in "/" has no name
    // and gives the folder itself.
    const QString folder = sitePath.left(slash + 1);
    auto found = folders_.constFind(folder);
    if (found == folders_.cend()) {
        std::optional<QString> real = root().realPathOf(folder);
        if (real && factsOf(*real).value_or(FileFacts()).kind != FileFacts::Kind::Folder) {
            real.reset();
        }
        // A failed lookup is stored too, so a missing folder is resolved only once.
        found = folders_.insert(folder, real);
    }
    const std::optional<QString>& realFolder = *found;
    const QString name = sitePath.mid(slash + 1);
    if (!realFolder || name.isEmpty()) {
        return realFolder;
    }
    const QString candidate =
        (realFolder->endsWith(QLatin1Char('/')) ? *realFolder : *realFolder + QLatin1Char('/')) + name;
    // A copy the watch vouches for is a plain file that has not changed, nor has anything in its folder.
    if (cache_) {
        if (std::optional<QByteArray> copy = cache_->trustedCopy(candidate)) {
            // The bytes are held here so that read() still has them if the watch drops the copy in
            // between.
            lastTrusted_ = {candidate, std::move(*copy)};
            return candidate;
        }
    }
    const std::optional<FileFacts> facts = factsOfName(candidate);
    if (!facts) {
        return std::nullopt;
    }
    // The folder is already resolved and under the root, so a name in it that is not a link stays
    // there. A link can lead anywhere and has to pass the root's own check below.
    if (facts->kind != FileFacts::Kind::Link) {
        seen_.insert(candidate, *facts);
        return candidate;
    }
    return root().realPathOf(sitePath);
}

std::optional<FileFacts> SiteFiles::factsOf(const QString& realPath)
{
    if (const auto known = seen_.constFind(realPath); known != seen_.cend()) {
        return *known;
    }
    std::optional<FileFacts> facts = factsOfFile(realPath);
    if (facts) {
        seen_.insert(realPath, *facts);
    }
    return facts;
}

bool SiteFiles::isFolder(const QString& realPath)
{
    return factsOf(realPath).value_or(FileFacts()).kind == FileFacts::Kind::Folder;
}

std::optional<QByteArray> SiteFiles::read(const QString& realPath)
{
    if (!page_->isUntitled() && realPath == page_->realPath()) {
        use(realPath);
        return page_->bytes();
    }
    // The file realPathOf() just found, as a rule.
    std::optional<QByteArray> bytes = realPath == lastTrusted_.first && !lastTrusted_.first.isEmpty()
                                          ? std::optional(lastTrusted_.second)
                                          : (cache_ ? cache_->trustedCopy(realPath) : std::nullopt);
    if (bytes) {
        use(realPath);
        return bytes;
    }
    if (cache_) {
        // For a path that realPathOf() has just examined, this finds the stored facts and costs no
        // second stat.
        const std::optional<FileFacts> facts = factsOf(realPath);
        bytes = facts ? cache_->read(realPath, *facts) : std::nullopt;
    } else {
        FileFacts read;
        bytes = readPlainFile(realPath, &read);
    }
    // Only a successful read is recorded; a file that could not be read is not added to the used
    // list.
    if (bytes) {
        use(realPath);
    }
    return bytes;
}

std::optional<SiteFiles::Facts> SiteFiles::facts(const QString& realPath)
{
    const std::optional<FileFacts> onDisk = factsOf(realPath);
    const bool isPage = !page_->isUntitled() && realPath == page_->realPath();
    if (!isPage && (!onDisk || onDisk->kind != FileFacts::Kind::File)) {
        return std::nullopt;
    }
    use(realPath);
    Facts facts;
    facts.size = isPage ? page_->bytes().size() : onDisk->size;
    // Whole seconds, the rest cut off: 1999999999 ns gives 1. A page that is not on disk counts as
    // changed now.
    facts.modified = onDisk ? std::time_t(onDisk->modifiedNs / 1000000000) : std::time(nullptr);
    return facts;
}

void SiteFiles::use(const QString& realPath)
{
    if (!usedSet_.contains(realPath)) {
        usedSet_.insert(realPath);
        used_.append(realPath);
    }
}
