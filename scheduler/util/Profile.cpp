#include "Profile.h"

#include "Traced.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What identifies one state of a file on disk. A write by this layer renames a new file into place, so
// its inode changes; a change made in place by another program changes the size or the modification time.
struct FileIdentity
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long mtimeSeconds = 0;
    long mtimeNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

FileIdentity identityOf(const struct stat& st)
{
    FileIdentity id;
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.mtimeSeconds = st.st_mtim.tv_sec;
    id.mtimeNanoseconds = st.st_mtim.tv_nsec;
    return id;
}

FileIdentity identityOfPath(const QByteArray& path)
{
    struct stat st;
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return {};
    }
    return identityOf(st);
}

// One line of the file: where its text starts, how long the text is (without the line end), and how long
// the line is with its line end (LF or CR LF; the last line may have none).
struct Line
{
    qsizetype start;
    qsizetype textLength;
    qsizetype fullLength;
};

struct Section
{
    qsizetype header = 0;  // line index of the first "[name]" line of that name
    qsizetype end = 0;     // one past the last line of that block
    bool keysIndexed = false;
    QHash<QByteArray, qsizetype> keys;  // lower-cased key name -> line index of its first occurrence
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from])) {
        ++from;
    }
    while (to > from && isBlank(text[to - 1])) {
        --to;
    }
    return text.sliced(from, to - from);
}

// Names compare without regard to case. Plain ASCII names (all of this program's) take the quick road.
QByteArray lowerName(QByteArrayView name)
{
    QByteArray lower(name.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80) {
            return QString::fromUtf8(name).toLower().toUtf8();
        }
        lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : static_cast<char>(c);
    }
    return lower;
}

QByteArray lowerName(const QString& name)
{
    return lowerName(QByteArrayView(trimmed(name.toUtf8())));
}

// A profile file as last read from disk (or as last written by this layer).
class ProfileFile
{
public:
    FileIdentity identity;
    QByteArray content;
    std::vector<Line> lines;
    std::vector<qsizetype> headers;  // line indices of every section header, in order
    QHash<QByteArray, Section> sections;
    bool crlf = false;  // the line end that new lines get: the file's own, LF for a new file

    void parse();

    QByteArrayView text(qsizetype line) const
    {
        const Line& l = lines[static_cast<size_t>(line)];
        QByteArrayView view(content.constData() + l.start, l.textLength);
        if (line == 0 && view.startsWith("\xEF\xBB\xBF")) {
            view = view.sliced(3);
        }
        return view;
    }

    // The name of a "[name]" line, or nothing when the line is not a section header.
    std::optional<QByteArrayView> headerName(qsizetype line) const
    {
        const QByteArrayView t = trimmed(text(line));
        if (t.isEmpty() || t[0] != '[') {
            return std::nullopt;
        }
        const qsizetype close = t.indexOf(']');
        if (close < 0) {
            return std::nullopt;
        }
        return trimmed(t.sliced(1, close - 1));
    }

    // The trimmed key name and value of a "key=value" line, or nothing for any other line.
    bool keyValue(qsizetype line, QByteArrayView& key, QByteArrayView& value) const
    {
        const QByteArrayView t = trimmed(text(line));
        if (t.isEmpty() || t[0] == ';' || t[0] == '[') {
            return false;
        }
        const qsizetype eq = t.indexOf('=');
        if (eq <= 0) {
            return false;
        }
        key = trimmed(t.first(eq));
        if (key.isEmpty()) {
            return false;
        }
        value = trimmed(t.sliced(eq + 1));
        return true;
    }

    Section* findSection(const QByteArray& lowerSection)
    {
        auto it = sections.find(lowerSection);
        return it == sections.end() ? nullptr : &it.value();
    }

    // Line index of the first key of that name in the section, or -1.
    qsizetype findKey(Section& section, const QByteArray& lowerKey)
    {
        if (!section.keysIndexed) {
            for (qsizetype i = section.header + 1; i < section.end; ++i) {
                QByteArrayView key;
                QByteArrayView value;
                if (keyValue(i, key, value)) {
                    const QByteArray lower = lowerName(key);
                    if (!section.keys.contains(lower)) {
                        section.keys.insert(lower, i);
                    }
                }
            }
            section.keysIndexed = true;
        }
        return section.keys.value(lowerKey, -1);
    }

    QByteArray lineEnd() const { return crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n"); }
};

void ProfileFile::parse()
{
    lines.clear();
    headers.clear();
    sections.clear();
    crlf = false;
    bool lineEndKnown = false;
    const char* data = content.constData();
    const qsizetype size = content.size();
    lines.reserve(static_cast<size_t>(size / 24 + 1));
    qsizetype pos = 0;
    while (pos < size) {
        const void* found = std::memchr(data + pos, '\n', static_cast<size_t>(size - pos));
        const qsizetype newline = found ? static_cast<const char*>(found) - data : size;
        qsizetype textEnd = newline;
        if (found && textEnd > pos && data[textEnd - 1] == '\r') {
            --textEnd;
        }
        if (found && !lineEndKnown) {
            crlf = textEnd != newline;
            lineEndKnown = true;
        }
        lines.push_back({pos, textEnd - pos, (found ? newline + 1 : size) - pos});
        pos = found ? newline + 1 : size;
    }
    QByteArray openName;
    bool openFirst = false;
    for (qsizetype i = 0; i < static_cast<qsizetype>(lines.size()); ++i) {
        // Quick test before the full one: a header's first non-blank byte is '['.
        const Line& l = lines[static_cast<size_t>(i)];
        qsizetype p = l.start;
        const qsizetype end = l.start + l.textLength;
        if (i == 0 && l.textLength >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
            p += 3;
        }
        while (p < end && (data[p] == ' ' || data[p] == '\t')) {
            ++p;
        }
        if (p >= end || data[p] != '[') {
            continue;
        }
        const std::optional<QByteArrayView> name = headerName(i);
        if (!name) {
            continue;
        }
        if (openFirst) {
            // The block before this header was the first of its name: it ends here.
            sections[openName].end = i;
        }
        headers.push_back(i);
        openName = lowerName(*name);
        openFirst = !sections.contains(openName);
        if (openFirst) {
            Section section;
            section.header = i;
            section.end = static_cast<qsizetype>(lines.size());
            sections.insert(openName, section);
        }
    }
}

QMutex cacheLock;
QHash<QString, std::shared_ptr<ProfileFile>> cache;
constexpr qsizetype maxCachedFiles = 16;

QString resolvedPath(const QString& file)
{
    if (!file.contains(QLatin1Char('/'))) {
        return findFileNoCase(WindowsDir(), file);
    }
    return file;
}

bool readWhole(const QByteArray& path, QByteArray& content, FileIdentity& identity)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    identity = identityOf(st);
    content.clear();
    content.resize(static_cast<qsizetype>(st.st_size));
    qsizetype done = 0;
    for (;;) {
        if (done == content.size()) {
            // The file may have grown since fstat: read on until the end.
            content.resize(content.size() + 65536);
        }
        const ssize_t n = ::read(fd, content.data() + done, static_cast<size_t>(content.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        done += n;
    }
    ::close(fd);
    content.resize(done);
    return true;
}

// The kept parse of the file, read again when the file on disk is not the one last read.
// Call with cacheLock held.
std::shared_ptr<ProfileFile> load(const QString& path)
{
    const QByteArray nativePath = QFile::encodeName(path);
    const FileIdentity now = identityOfPath(nativePath);
    auto it = cache.find(path);
    if (it != cache.end() && (*it)->identity == now) {
        return *it;
    }
    auto file = std::make_shared<ProfileFile>();
    if (now.exists && !readWhole(nativePath, file->content, file->identity)) {
        file->content.clear();
        file->identity = {};
    }
    file->parse();
    if (it == cache.end() && cache.size() >= maxCachedFiles) {
        cache.clear();
    }
    cache.insert(path, file);
    return file;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

mode_t newFileMode()
{
    static const mode_t mode = [] {
        const mode_t mask = ::umask(022);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

// Replaces the file with `bytes`: a temporary file in the same folder, flushed to disk, renamed over the
// old one. On any failure the temporary file is removed and the old file is untouched.
bool replaceFile(const QByteArray& path, const QByteArray& bytes, FileIdentity& written)
{
    QByteArray target = path;
    struct stat old;
    const bool existed = ::lstat(path.constData(), &old) == 0;
    if (existed && S_ISLNK(old.st_mode)) {
        // Write through a link to the file it names, so the link stays a link.
        char* real = ::realpath(path.constData(), nullptr);
        if (!real) {
            return false;
        }
        target = QByteArray(real);
        std::free(real);
    }
    struct stat current;
    const bool targetExists = ::stat(target.constData(), &current) == 0;
    if (targetExists && !S_ISREG(current.st_mode)) {
        return false;
    }
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash >= 0 ? target.left(slash + 1) : QByteArray();
    const QByteArray name = slash >= 0 ? target.mid(slash + 1) : target;
    QByteArray temporary = folder + '.' + name + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const auto fail = [&] {
        ::close(fd);
        ::unlink(temporary.constData());
        return false;
    };
    if (::fchmod(fd, targetExists ? (current.st_mode & 07777) : newFileMode()) != 0) {
        return fail();
    }
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        return fail();
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        return fail();
    }
    if (::close(fd) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    // Make the rename itself durable.
    const int dirFd = ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    written = identityOf(st);
    return true;
}

// A name or value as written into the file: a line break would end the line and could forge further
// keys or sections, so it becomes a blank.
QByteArray oneLine(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

QString withoutTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == QLatin1Char(' ') || text[end - 1] == QLatin1Char('\t'))) {
        --end;
    }
    return text.left(end);
}

} // namespace

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& file)
{
    if (file.isEmpty()) {
        return withoutTrailingBlanks(defaultValue);
    }
    QMutexLocker locker(&cacheLock);
    const std::shared_ptr<ProfileFile> profile = load(resolvedPath(file));
    if (Section* s = profile->findSection(lowerName(section))) {
        const qsizetype line = profile->findKey(*s, lowerName(key));
        if (line >= 0) {
            QByteArrayView name;
            QByteArrayView value;
            profile->keyValue(line, name, value);
            return QString::fromUtf8(value);
        }
    }
    return withoutTrailingBlanks(defaultValue);
}

QString GetProfileString(const QString& section, const QString& key, const QString& defaultValue)
{
    return GetPrivateProfileString(section, key, defaultValue,
                                   findFileNoCase(WindowsDir(), QStringLiteral("win.ini")));
}

bool WritePrivateProfileString(const QString& section, const std::optional<QString>& key,
                               const std::optional<QString>& value, const QString& file)
{
    if (file.isEmpty()) {
        return false;
    }
    try {
        QMutexLocker locker(&cacheLock);
        const QString path = resolvedPath(file);
        const std::shared_ptr<ProfileFile> profile = load(path);
        const QByteArray lowerSection = lowerName(section);
        Section* s = profile->findSection(lowerSection);
        const QByteArray& content = profile->content;
        const QByteArray eol = profile->lineEnd();
        QByteArray updated;
        qsizetype replacedLine = -1;  // set when only one line's text changes

        if (!key) {
            // Remove every block of that name, so that a later duplicate does not come back in its place.
            if (!s) {
                return true;
            }
            std::vector<std::pair<qsizetype, qsizetype>> cut;  // byte ranges to drop
            const auto& headers = profile->headers;
            for (size_t h = 0; h < headers.size(); ++h) {
                const std::optional<QByteArrayView> name = profile->headerName(headers[h]);
                if (!name || lowerName(*name) != lowerSection) {
                    continue;
                }
                const qsizetype endLine =
                    h + 1 < headers.size() ? headers[h + 1] : static_cast<qsizetype>(profile->lines.size());
                const Line& first = profile->lines[static_cast<size_t>(headers[h])];
                const Line& last = profile->lines[static_cast<size_t>(endLine - 1)];
                qsizetype from = first.start;
                if (headers[h] == 0 && content.startsWith("\xEF\xBB\xBF")) {
                    from += 3;  // the byte-order mark stays
                }
                cut.emplace_back(from, last.start + last.fullLength);
            }
            qsizetype pos = 0;
            for (const auto& [from, to] : cut) {
                updated.append(content.constData() + pos, from - pos);
                pos = to;
            }
            updated.append(content.constData() + pos, content.size() - pos);
        } else if (!value) {
            if (!s) {
                return true;
            }
            // Remove every line of that key in the section, so that a duplicate does not take its place.
            const QByteArray lowerKey = lowerName(*key);
            qsizetype pos = 0;
            bool removed = false;
            for (qsizetype i = s->header + 1; i < s->end; ++i) {
                QByteArrayView name;
                QByteArrayView v;
                if (profile->keyValue(i, name, v) && lowerName(name) == lowerKey) {
                    const Line& l = profile->lines[static_cast<size_t>(i)];
                    updated.append(content.constData() + pos, l.start - pos);
                    pos = l.start + l.fullLength;
                    removed = true;
                }
            }
            if (!removed) {
                return true;
            }
            updated.append(content.constData() + pos, content.size() - pos);
        } else {
            const QByteArray keyBytes = oneLine(key->trimmed());
            const QByteArray valueBytes = oneLine(*value);
            const qsizetype existing = s ? profile->findKey(*s, lowerName(*key)) : -1;
            if (existing >= 0) {
                // Same line, same key spelling, same line end; only the value changes.
                QByteArrayView name;
                QByteArrayView v;
                profile->keyValue(existing, name, v);
                const Line& l = profile->lines[static_cast<size_t>(existing)];
                const QByteArray lineText = name.toByteArray() + '=' + valueBytes;
                qsizetype textStart = l.start;
                if (existing == 0 && content.startsWith("\xEF\xBB\xBF")) {
                    textStart += 3;
                }
                updated.reserve(content.size() + lineText.size());
                updated.append(content.constData(), textStart);
                updated.append(lineText);
                updated.append(content.constData() + l.start + l.textLength,
                               content.size() - (l.start + l.textLength));
                replacedLine = existing;
            } else if (s) {
                // A new key goes after the last line of the section that is not blank.
                qsizetype after = s->header;
                for (qsizetype i = s->end - 1; i > s->header; --i) {
                    if (!trimmed(profile->text(i)).isEmpty()) {
                        after = i;
                        break;
                    }
                }
                const Line& l = profile->lines[static_cast<size_t>(after)];
                const qsizetype insertAt = l.start + l.fullLength;
                updated.reserve(content.size() + keyBytes.size() + valueBytes.size() + 4);
                updated.append(content.constData(), insertAt);
                if (l.fullLength == l.textLength) {
                    updated.append(eol);  // the last line of the file had no line end
                }
                updated.append(keyBytes + '=' + valueBytes + eol);
                updated.append(content.constData() + insertAt, content.size() - insertAt);
            } else {
                updated = content;
                if (!updated.isEmpty() && !updated.endsWith('\n') && updated != "\xEF\xBB\xBF") {
                    updated.append(eol);
                }
                updated.append('[' + oneLine(section.trimmed()) + ']' + eol);
                updated.append(keyBytes + '=' + valueBytes + eol);
            }
        }

        FileIdentity written;
        if (!replaceFile(QFile::encodeName(path), updated, written)) {
            return false;
        }
        // Keep the parse in step with what is now on disk.
        if (replacedLine >= 0) {
            const qsizetype delta = updated.size() - profile->content.size();
            Line& l = profile->lines[static_cast<size_t>(replacedLine)];
            l.textLength += delta;
            l.fullLength += delta;
            for (size_t i = static_cast<size_t>(replacedLine) + 1; i < profile->lines.size(); ++i) {
                profile->lines[i].start += delta;
            }
            profile->content = std::move(updated);
        } else {
            profile->content = std::move(updated);
            profile->parse();
        }
        profile->identity = written;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void clearProfileCache()
{
    QMutexLocker locker(&cacheLock);
    cache.clear();
}

QString ReadINI(const QString& INIFileName, const QString& Section, const QString& Entry, const QString& lDefault)
{
    return traced(QStringLiteral("COMMON"), QStringLiteral("FUNCTION READINI"),
                  QStringLiteral("(INIFileName=") + INIFileName + QStringLiteral(", Section=") + Section +
                      QStringLiteral(", Entry=") + Entry + QStringLiteral(", lDefault=") + lDefault +
                      QLatin1Char(')'),
                  [&] {
                      // The value comes back through a buffer of 2046 characters, the last one its end mark.
                      constexpr qsizetype longest = 2045;
                      QString value = GetPrivateProfileString(Section, Entry, lDefault, INIFileName);
                      if (value.size() > longest) {
                          value.truncate(value[longest - 1].isHighSurrogate() ? longest - 1 : longest);
                      }
                      return value;
                  });
}

void WriteINI(const QString& INIFileName, const QString& Section, const std::optional<QString>& Entry,
              const std::optional<QString>& LineItem)
{
    traced(QStringLiteral("COMMON"), QStringLiteral("SUB WRITEINI"),
           QStringLiteral("(INIFileName=") + INIFileName + QStringLiteral(", Section=") + Section +
               QStringLiteral(", Entry=") + Entry.value_or(QString()) + QStringLiteral(", LineItem=") +
               LineItem.value_or(QString()) + QLatin1Char(')'),
           [&] { WritePrivateProfileString(Section, Entry, LineItem, INIFileName); });
}
