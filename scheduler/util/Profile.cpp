#include "Profile.h"

#include "ProfileEdit.h"
#include "ProfileFile.h"
#include "ProfileParse.h"
#include "ProfileRecentNames.h"
#include "Traced.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringBuilder>
#include <atomic>

#include <memory>
#include <utility>

namespace {

using profile::FileIdentity;
using profile::Parse;

// A parse of a file as it was last read from disk or written by this layer.
struct Kept
{
    Parse parse;
    FileIdentity identity;      // not existing: the file was missing
    profile::OpenFile file;     // held open, so that the file's inode number stays its own while kept
    std::int64_t checkedAt = 0; // when the file on disk was last compared with this parse
    std::uint64_t number = 0;   // new whenever the parse's sections may have moved
};

// Asking the system for a file's identity costs a system call, dearer than looking a key up many times
// over, and the loader makes a quarter of a million reads in a row. So a read trusts the kept parse while
// the last look at the file is less than two milliseconds old, on the system's cheap clock (which moves in
// steps of a few milliseconds): a change made by another program is seen by every read made more than two
// milliseconds plus one clock step after it, and by every write at once (a write always looks).
constexpr std::int64_t recheckNs = 2000000;
constexpr qsizetype maxKeptFiles = 16;

// Each thread keeps parses of its own: a read takes no lock (taking one costs more than the rest of a read
// on some machines). A thread sees another thread's write at its next read: every write, and every
// clearProfileCache, counts itself in `changes`, and a read that finds the count moved looks at the file.
std::atomic<std::uint64_t> changes{0};
std::atomic<std::uint64_t> clears{0};
// Writes of one program take turns here too, also where the folder cannot be locked.
QMutex writeLock;

struct State
{
    QHash<QString, std::shared_ptr<Kept>> cache;
    QString lastPath;
    std::shared_ptr<Kept> lastKept;
    profile::RecentNames recentNames;
    std::uint64_t parsesMade = 0;
    std::uint64_t changesSeen = 0;
    std::uint64_t clearsSeen = 0;
    // The loader names the same file with the same string each time: its encoded form, and whether it
    // has a folder part, are worked out once.
    QString encodedPath;
    QByteArray nativePath;
    QString fileAsked;
    bool fileBare = false;

    void forget()
    {
        cache.clear();
        lastPath.clear();
        lastKept.reset();
        recentNames.clear();
    }
};

// Each thread's state, made at its first use and ended with the thread. Reached through a plain pointer:
// a thread-local object with a constructor costs a call at every access, and every read starts here.
thread_local std::unique_ptr<State> ownedState;
__attribute__((tls_model("initial-exec"))) thread_local State* statePointer = nullptr;

State& threadState()
{
    State* s = statePointer;
    if (!s) [[unlikely]] {
        ownedState = std::make_unique<State>();
        s = statePointer = ownedState.get();
    }
    return *s;
}

QString resolvedPath(const QString& file)
{
    if (!file.contains(QLatin1Char('/'))) {
        return profile::Name(file).folded().isEmpty() ? file : findFileNoCase(WindowsDir(), file);
    }
    return file;
}

// The kept parse of the file if it is still the file on disk, else a new parse of the file; null when the
// file exists but cannot be read whole.
std::shared_ptr<Kept> fresh(const QString& path, const QByteArray& nativePath)
{
    State& st = threadState();
    st.changesSeen = changes.load(std::memory_order_acquire);
    const std::uint64_t cleared = clears.load(std::memory_order_acquire);
    if (cleared != st.clearsSeen) {
        st.forget();
        st.clearsSeen = cleared;
    }
    const std::int64_t now = profile::cheapClockNanoseconds();
    const FileIdentity identity = profile::identityOf(nativePath);
    std::shared_ptr<Kept> kept = path == st.lastPath ? st.lastKept : st.cache.value(path);
    if (!kept || kept->identity != identity) {
        // The parse being replaced lends its memory to the new one when nothing else holds it: memory touched
        // before costs no first touches.
        Parse spare;
        if (kept) {
            const auto cached = st.cache.constFind(path);
            const long holders =
                1 + (st.lastKept == kept ? 1 : 0) + (cached != st.cache.constEnd() && cached.value() == kept ? 1 : 0);
            if (kept.use_count() == holders) {
                spare = std::exchange(kept->parse, Parse());
            }
        }
        profile::FileRead read = profile::readWhole(nativePath, profile::largestFile, spare.takeContent());
        if (read.outcome == profile::ReadOutcome::Failed) {
            st.cache.remove(path);
            st.lastPath.clear();
            st.lastKept.reset();
            return nullptr;
        }
        kept = std::make_shared<Kept>();
        kept->parse = Parse(std::move(read.content), std::move(spare));
        kept->number = ++st.parsesMade;
        kept->identity = read.identity;
        kept->file = std::move(read.file);
        if (!st.cache.contains(path) && st.cache.size() >= maxKeptFiles) {
            st.cache.clear();
        }
        st.cache.insert(path, kept);
    }
    kept->checkedAt = now;
    st.lastPath = path;
    st.lastKept = kept;
    return kept;
}

// The parse a read uses.
Kept* forReading(State& st, const QString& path)
{
    const bool samePath =
        (path.constData() == st.lastPath.constData() && path.size() == st.lastPath.size()) || path == st.lastPath;
    if (st.lastKept && samePath && changes.load(std::memory_order_acquire) == st.changesSeen &&
        profile::cheapClockNanoseconds() - st.lastKept->checkedAt < recheckNs) {
        return st.lastKept.get();
    }
    if (path != st.encodedPath) {
        st.nativePath = QFile::encodeName(path);
        st.encodedPath = path;
    }
    return fresh(path, st.nativePath).get();
}

// A default comes back without its trailing spaces (other blanks stay).
QString withoutTrailingSpaces(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' ')) {
        --end;
    }
    return text.left(end);
}

} // namespace

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& file)
{
    if (file.isEmpty()) {
        return withoutTrailingSpaces(defaultValue);
    }
    try {
        State& st = threadState();
        if (file.constData() != st.fileAsked.constData() || file.size() != st.fileAsked.size()) {
            st.fileBare = !file.contains(QLatin1Char('/'));
            st.fileAsked = file;
        }
        // A name with a folder part is used as it stands, without a copy of its text.
        const QString resolved = st.fileBare ? resolvedPath(file) : QString();
        if (const Kept* kept = forReading(st, st.fileBare ? resolved : file)) {
            const Parse& parse = kept->parse;
            const int s = profile::RecentNames::sectionIn(st.recentNames.of(section), parse, kept->number);
            if (s >= 0) {
                profile::RecentNames::Entry& name = st.recentNames.of(key);
                const int k = parse.findKey(s, name.name);
                if (k >= 0) {
                    return name.valueText(parse.value(parse.keys()[static_cast<size_t>(k)]), parse.asciiOnly());
                }
            }
        }
    } catch (const std::bad_alloc&) {
    }
    return withoutTrailingSpaces(defaultValue);
}

QString GetProfileString(const QString& section, const QString& key, const QString& defaultValue)
{
    return GetPrivateProfileString(section, key, defaultValue, findFileNoCase(WindowsDir(), QStringLiteral("win.ini")));
}

bool WritePrivateProfileString(const QString& section, const std::optional<QString>& key,
                               const std::optional<QString>& value, const QString& file)
{
    if (file.isEmpty()) {
        return false;
    }
    try {
        const QString path = resolvedPath(file);
        const QByteArray nativePath = QFile::encodeName(path);
        const QByteArray target = profile::writeTarget(nativePath);
        if (target.isEmpty()) {
            return false;
        }
        // Read, change and replace in one turn, so that no other writer's change falls in between.
        const profile::WriteTurn turn(target);
        if (!turn.held()) {
            return false;
        }
        QMutexLocker locker(&writeLock);
        State& st = threadState();
        const std::shared_ptr<Kept> kept = fresh(path, nativePath);
        if (!kept || !profile::writable(target)) {
            return false; // never write over what could not be read whole, nor what may not be written
        }
        profile::Edit edit = profile::edited(kept->parse, section, key, value);
        if (!edit.changed) {
            return true;
        }
        profile::Replaced replaced = profile::replaceWhole(target, edit.content);
        if (!replaced.ok) {
            return false;
        }
        // Keep the parse in step with what is now on disk.
        if (edit.key >= 0) {
            kept->parse.valueReplaced(edit.key, std::move(edit.content), edit.valueOffset, edit.valueLength,
                                      edit.lineLength, edit.addedLineEnd);
        } else {
            kept->parse = Parse(std::move(edit.content));
            kept->number = ++st.parsesMade;
        }
        kept->identity = replaced.identity;
        kept->file = std::move(replaced.file);
        kept->checkedAt = profile::cheapClockNanoseconds();
        // Other threads look at the file again; this one has it in step already.
        st.changesSeen = changes.fetch_add(1, std::memory_order_acq_rel) + 1;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void clearProfileCache()
{
    QMutexLocker locker(&writeLock);
    State& st = threadState();
    st.forget();
    st.clearsSeen = clears.fetch_add(1, std::memory_order_acq_rel) + 1;
    changes.fetch_add(1, std::memory_order_acq_rel);
}

QString ReadINI(const QString& INIFileName, const QString& Section, const QString& Entry, const QString& lDefault)
{
    // The loader's quarter of a million reads: the argument text is made only when the trap shows it.
    const auto arguments = [&] {
        return QString(QStringLiteral("(INIFileName=") % INIFileName % QStringLiteral(", Section=") % Section %
                       QStringLiteral(", Entry=") % Entry % QStringLiteral(", lDefault=") % lDefault %
                       QLatin1Char(')'));
    };
    return tracedDeferred(QStringLiteral("COMMON"), QStringLiteral("FUNCTION READINI"), arguments, [&] {
        // The value comes back through a buffer of 2046 characters, the last one its end mark.
        constexpr qsizetype longest = 2045;
        QString value = GetPrivateProfileString(Section, Entry, lDefault, INIFileName);
        if (value.size() > longest) {
            value.truncate(value[longest - 1].isHighSurrogate() ? longest - 1 : longest);
        }
        return value;
    });
}

bool WriteINI(const QString& INIFileName, const QString& Section, const std::optional<QString>& Entry,
              const std::optional<QString>& LineItem)
{
    return traced(QStringLiteral("COMMON"), QStringLiteral("SUB WRITEINI"),
                  QStringLiteral("(INIFileName=") % INIFileName % QStringLiteral(", Section=") % Section %
                      QStringLiteral(", Entry=") % Entry.value_or(QString()) % QStringLiteral(", LineItem=") %
                      LineItem.value_or(QString()) % QLatin1Char(')'),
                  [&] { return WritePrivateProfileString(Section, Entry, LineItem, INIFileName); });
}
