/*
 * Expands server-side includes in a page's bytes. process() copies plain text through, cuts out
 * each directive, has parseDirective() split it and run() carry it out, and writes the current
 * error message where either fails. An include calls process() again on the file it names, so
 * nested files write into the same output in place. Settings pass down by value, while the stack
 * of real paths is shared by all levels and stops loops. Values are substituted before use, except
 * the encoding of an echo, and file names go through locate(), which keeps them inside the site.
 */
#include "ServerSideIncludes.h"

#include "SiteFiles.h"
#include "SitePath.h"
#include "SsiTime.h"

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>

namespace {

const QByteArray kOpen = "<!--#";
const QByteArray kClose = "-->";
const QByteArray kDefaultError = "[an error occurred while processing this directive]";
const QByteArray kDefaultTimeFormat = "%A, %d-%b-%Y %H:%M:%S %Z";
const QByteArray kNoValue = "(none)";

struct Directive
{
    QByteArray element; // lower case
    QList<std::pair<QByteArray, QByteArray>> attributes;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The element and its attributes, from what stands between "<!--#" and "-->"; nothing when malformed.
std::optional<Directive> parseDirective(QByteArrayView text)
{
    // From `include virtual="a.html"` comes the element "include" and one pair, "virtual" and
    // "a.html". Names are lowered here so that run() can compare them directly; values keep their
    // case.
    Directive directive;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isNameChar(text[i])) {
        ++i;
    }
    directive.element = text.first(i).toByteArray().toLower();
    // The element must follow "<!--#" at once: a blank there leaves it empty and the directive
    // fails.
    if (directive.element.isEmpty()) {
        return std::nullopt;
    }
    for (;;) {
        while (i < n && isBlank(text[i])) {
            ++i;
        }
        // The only successful way out: every attribute before the end was complete.
        if (i == n) {
            return directive;
        }
        const qsizetype nameStart = i;
        while (i < n && isNameChar(text[i])) {
            ++i;
        }
        QByteArray name = text.sliced(nameStart, i - nameStart).toByteArray().toLower();
        while (i < n && isBlank(text[i])) {
            ++i;
        }
        // An attribute without "=" makes the whole directive malformed, so none of its attributes
        // runs.
        if (name.isEmpty() || i == n || text[i] != '=') {
            return std::nullopt;
        }
        ++i;
        while (i < n && isBlank(text[i])) {
            ++i;
        }
        QByteArray value;
        if (i < n && (text[i] == '"' || text[i] == '\'' || text[i] == '`')) {
            const char quote = text[i++];
            while (i < n && text[i] != quote) {
                // A backslash keeps a quote inside the value; any other backslash stays as it is.
                if (text[i] == '\\' && i + 1 < n && text[i + 1] == quote) {
                    ++i;
                }
                value += text[i++];
            }
            // The closing quote is missing. What was read so far is not used as a value.
            if (i == n) {
                return std::nullopt;
            }
            ++i;
        } else {
            // An unquoted value ends at the first blank, and may be empty when nothing follows the
            // "=".
            while (i < n && !isBlank(text[i])) {
                value += text[i++];
            }
        }
        directive.attributes.append({std::move(name), std::move(value)});
    }
}

// Goes over the value once, so the "&" of an entity just written is not encoded again. Bytes of
// multi-byte characters pass unchanged.
QByteArray entityEncoded(const QByteArray& value)
{
    QByteArray out;
    out.reserve(value.size());
    for (const char c : value) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// "12,345,678"
QByteArray sizeInBytes(qint64 size)
{
    QByteArray digits = QByteArray::number(size);
    // Works from the right, so an insertion does not shift the places still to come: 12345678 has
    // eight digits and gets commas at 5 and then at 2. Three digits or fewer get none.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) {
        digits.insert(at, ',');
    }
    return digits;
}

// "512", "1.2K", "34K", "5.6M": what fits in four characters.
QByteArray sizeAbbreviated(qint64 size)
{
    // From 973 on, a size is shown in the next unit: 973 / 1024 is about 0.95 and prints as
    // "1.0K", while 972 stays "972".
    if (size < 973) {
        return QByteArray::number(size);
    }
    static const char units[] = {'K', 'M', 'G', 'T', 'P'};
    double value = double(size);
    for (const char unit : units) {
        value /= 1024.0;
        if (value < 973.0 || unit == 'P') {
            // The limit is 9.95 and not 10 because one decimal would round 9.96 up to "10.0", one
            // character too many with its unit; it becomes "10K" instead. 1536 gives "1.5K" and
            // 34816 gives "34K".
            QByteArray number = value < 9.95 ? QByteArray::number(value, 'f', 1) : QByteArray::number(qRound64(value));
            return number + unit;
        }
    }
    return QByteArray::number(size);
}

// What #config and #set change. Each file being processed has its own copy.
struct Settings
{
    QByteArray errorMessage = kDefaultError;
    QByteArray timeFormat = kDefaultTimeFormat;
    bool abbreviatedSizes = false;
    QHash<QByteArray, QByteArray> variables;
};

// One file being processed: its place in the site and on disk.
struct Place
{
    QString sitePath;
    QString realPath;
};

class Processor
{
public:
    Processor(const SsiRequest& request, SiteFiles& files) : request_(request), files_(files) {}

    // `settings` is taken by value: an included file starts with what its includer had set so far,
    // and its own changes end with it. `bytes` is only a view, so the caller must keep the data
    // alive until this returns.
    void process(QByteArrayView bytes, const Place& place, Settings settings, QByteArray& out)
    {
        // Pushed before any directive runs, so that a file that includes itself is already found
        // on the stack.
        stack_.append(place.realPath);
        qsizetype from = 0;
        for (;;) {
            const qsizetype open = bytes.indexOf(kOpen, from);
            // The first "-->" ends the directive even inside a quoted value, so no value can
            // contain it.
            const qsizetype close = open < 0 ? -1 : bytes.indexOf(kClose, open + kOpen.size());
            // Without an opening or a closing mark the rest goes out untouched, an unfinished
            // "<!--#" included.
            if (close < 0) {
                out += bytes.sliced(from);
                break;
            }
            out += bytes.sliced(from, open - from);
            const QByteArrayView inside = bytes.sliced(open + kOpen.size(), close - open - kOpen.size());
            const std::optional<Directive> directive = parseDirective(inside);
            // `settings` is this level's copy and run() may change it, so a #set or #config holds
            // for the directives after it and for the files they include.
            if (!directive || !run(*directive, place, settings, out)) {
                out += settings.errorMessage;
            }
            // Goes on after the directive in the source. What was written to `out` is never
            // searched for directives.
            from = close + kClose.size();
        }
        stack_.removeLast();
    }

private:
    // Runs a directive, writing its output; false when it failed (the caller writes the error message).
    // Attributes run in order, so a directive may fail after part of its output was written, as web
    // servers do.
    bool run(const Directive& directive, const Place& place, Settings& settings, QByteArray& out)
    {
        const QByteArray& element = directive.element;
        if (element == "include") {
            return eachAttribute(directive, [&](const QByteArray& name, const QByteArray& value) {
                // Each attribute is an include of its own, so one directive may bring in several
                // files in turn.
                const std::optional<Place> target = locate(name, substituted(value, settings), place);
                return target && include(*target, settings, out);
            });
        }
        if (element == "echo") {
            // Lives for one directive and applies to the "var" attributes after it: in `var="A"
            // encoding="none" var="B"` only B goes out unencoded.
            QByteArray encoding = "entity";
            return eachAttribute(directive, [&](const QByteArray& name, const QByteArray& value) {
                if (name == "encoding") {
                    encoding = value.toLower();
                    return encoding == "entity" || encoding == "url" || encoding == "none";
                }
                if (name != "var") {
                    return false;
                }
                // The name itself may hold variables. An unknown variable is not an error here: it
                // shows "(none)".
                const QByteArray shown = variable(substituted(value, settings), settings).value_or(kNoValue);
                if (encoding == "entity") {
                    out += entityEncoded(shown);
                } else if (encoding == "url") {
                    out += QUrl::toPercentEncoding(QString::fromUtf8(shown));
                } else {
                    out += shown;
                }
                return true;
            });
        }
        if (element == "set") {
            // "var" has to come before "value"; a value with no name yet fails the directive.
            QByteArray name;
            return eachAttribute(directive, [&](const QByteArray& attribute, const QByteArray& value) {
                if (attribute == "var") {
                    name = substituted(value, settings);
                    return !name.isEmpty();
                }
                if (attribute == "value" && !name.isEmpty()) {
                    // Substituted now, not when shown: a later change to a variable used in the
                    // value does not reach this one.
                    settings.variables.insert(name, substituted(value, settings));
                    return true;
                }
                return false;
            });
        }
        if (element == "config") {
            return eachAttribute(directive, [&](const QByteArray& name, const QByteArray& value) {
                // A new error message counts at once: if a later attribute of the same directive
                // fails, process() already writes the new text.
                const QByteArray text = substituted(value, settings);
                if (name == "errmsg") {
                    settings.errorMessage = text;
                } else if (name == "timefmt") {
                    settings.timeFormat = text;
                } else if (name == "sizefmt" && (text == "bytes" || text == "abbrev")) {
                    settings.abbreviatedSizes = text == "abbrev";
                } else {
                    return false;
                }
                return true;
            });
        }
        if (element == "fsize" || element == "flastmod") {
            return eachAttribute(directive, [&](const QByteArray& name, const QByteArray& value) {
                const std::optional<Place> target = locate(name, substituted(value, settings), place);
                // The files are located as for an include, but only their facts are asked for, not
                // their content.
                const std::optional<SiteFiles::Facts> facts = target ? files_.facts(target->realPath) : std::nullopt;
                if (!facts) {
                    return false;
                }
                if (element == "fsize") {
                    out += settings.abbreviatedSizes ? sizeAbbreviated(facts->size) : sizeInBytes(facts->size);
                } else {
                    out += formatSsiTime(settings.timeFormat, facts->modified, false);
                }
                return true;
            });
        }
        // #exec is never run, and anything else is not known.
        return false;
    }

    // Calls `step` for each attribute in order and stops at the first that fails. A directive
    // without attributes fails as well, since it asks for nothing.
    template <class Step> static bool eachAttribute(const Directive& directive, Step step)
    {
        if (directive.attributes.isEmpty()) {
            return false;
        }
        for (const auto& [name, value] : directive.attributes) {
            if (!step(name, value)) {
                return false;
            }
        }
        return true;
    }

    bool include(const Place& target, const Settings& settings, QByteArray& out)
    {
        // The stack holds the files now open, not all that were ever included, so the same file
        // may be included twice side by side but never within itself. The page counts as one
        // entry, which allows kMaxIncludeDepth levels of includes below it.
        if (stack_.contains(target.realPath) || stack_.size() > kMaxIncludeDepth) {
            return false;
        }
        const std::optional<QByteArray> bytes = files_.read(target.realPath);
        if (!bytes) {
            return false;
        }
        // `bytes` stays in this frame for as long as process() looks at it.
        process(*bytes, target, settings, out);
        return true;
    }

    // The file a "virtual" or "file" attribute names, seen from the file at `from`.
    std::optional<Place> locate(const QByteArray& kind, const QByteArray& value, const Place& from)
    {
        // Without a valid site root no path can be resolved, so every include, size and date
        // fails.
        const SiteRoot& root = files_.root();
        if (!root.isValid() || value.isEmpty()) {
            return std::nullopt;
        }
        if (kind == "virtual") {
            // An address: its query is no business of a file, and it is decoded once.
            const QByteArray path = value.left(value.indexOf('?') < 0 ? value.size() : value.indexOf('?'));
            const std::optional<QString> sitePath = decodeSitePath(path, siteFolderOf(from.sitePath));
            // A path that ends in "/" names a folder, and an include does not look for an index.
            if (!sitePath || sitePath->endsWith(QLatin1Char('/'))) {
                return std::nullopt;
            }
            const std::optional<QString> real = files_.realPathOf(*sitePath);
            return real ? std::optional<Place>(Place{*sitePath, *real}) : std::nullopt;
        }
        if (kind == "file") {
            // A path below the including file's folder: never absolute, never "..", never a backslash.
            const QString relative = QString::fromUtf8(value);
            // The name is split at slashes so that only a whole ".." segment is refused:
            // "a/../b.html" fails, "notes..html" passes.
            if (relative.startsWith(QLatin1Char('/')) || relative.contains(QLatin1Char('\\')) ||
                relative.contains(QChar(0)) || relative.split(QLatin1Char('/')).contains(QLatin1String(".."))) {
                return std::nullopt;
            }
            const std::optional<QString> sitePath = resolveDotSegments(siteFolderOf(from.sitePath) + relative);
            if (!sitePath) {
                return std::nullopt;
            }
            // The including file's real path has its links followed already, so its folder is real too.
            const std::optional<QString> real = files_.realPathOf(*sitePath);
            // Checked on the real path, because a link below the folder may lead out of it even
            // when its name does not.
            if (!real || !pathLiesUnder(*real, QFileInfo(from.realPath).absolutePath())) {
                return std::nullopt;
            }
            return Place{*sitePath, *real};
        }
        return std::nullopt;
    }

    std::optional<QByteArray> variable(const QByteArray& name, const Settings& settings)
    {
        // The page's own variables come first, so #set can replace a built-in name such as
        // DOCUMENT_NAME.
        if (const auto own = settings.variables.constFind(name); own != settings.variables.cend()) {
            return *own;
        }
        if (name == "DATE_LOCAL") {
            return formatSsiTime(settings.timeFormat, request_.now, false);
        }
        if (name == "DATE_GMT") {
            return formatSsiTime(settings.timeFormat, request_.now, true);
        }
        // This and the other built-in names are answered from the request, so inside an included
        // file they still describe the page that was asked for.
        if (name == "DOCUMENT_NAME") {
            return QFileInfo(request_.sitePath).fileName().toUtf8();
        }
        if (name == "DOCUMENT_URI") {
            return request_.sitePath.toUtf8();
        }
        if (name == "LAST_MODIFIED") {
            const std::optional<SiteFiles::Facts> facts = files_.facts(request_.realPath);
            return facts ? std::optional(formatSsiTime(settings.timeFormat, facts->modified, false)) : std::nullopt;
        }
        if (name == "QUERY_STRING_UNESCAPED") {
            return QByteArray::fromPercentEncoding(request_.queryString);
        }
        // Unknown names are left to the caller: echo shows "(none)", substituted() puts nothing.
        return std::nullopt;
    }

    // A value with "$name" and "${name}" replaced by the variables' values ("" for an unknown one);
    // "\$" keeps a dollar sign.
    QByteArray substituted(const QByteArray& value, const Settings& settings)
    {
        if (!value.contains('$')) {
            return value;
        }
        QByteArray out;
        const qsizetype n = value.size();
        // One pass from left to right. A value put in is not looked through again, so a "$" that
        // came from a variable stays as text.
        for (qsizetype i = 0; i < n; ++i) {
            const char c = value[i];
            if (c == '\\' && i + 1 < n && value[i + 1] == '$') {
                out += '$';
                ++i;
                continue;
            }
            // A "$" as the last character has no name after it and is kept.
            if (c != '$' || i + 1 == n) {
                out += c;
                continue;
            }
            QByteArray name;
            if (value[i + 1] == '{') {
                const qsizetype end = value.indexOf('}', i + 2);
                // Without a closing brace the "$" is plain text, and the "{" and what follows are
                // copied as usual.
                if (end < 0) {
                    out += c;
                    continue;
                }
                name = value.mid(i + 2, end - i - 2);
                i = end;
            } else {
                qsizetype end = i + 1;
                // Unlike attribute names, a bare name stops at "-": "$a-b" is the value of a
                // followed by "-b". Braces allow other characters, as in "${a-b}".
                while (end < n && isNameChar(value[end]) && value[end] != '-') {
                    ++end;
                }
                if (end == i + 1) {
                    out += c;
                    continue;
                }
                name = value.mid(i + 1, end - i - 1);
                // Stands on the name's last character, since the loop's own step moves past it.
                i = end - 1;
            }
            out += variable(name, settings).value_or(QByteArray());
        }
        return out;
    }

    // Held by reference, so request and files must outlive the processor, which lives for a single
    // call of processServerSideIncludes().
    const SsiRequest& request_;
    SiteFiles& files_;
    QStringList stack_; // the real paths of the files being processed, the page first
};

} // namespace

QByteArray processServerSideIncludes(const QByteArray& page, const SsiRequest& request, SiteFiles& files)
{
    QByteArray out;
    // A first guess at the size; includes may make the output grow beyond it.
    out.reserve(page.size());
    Processor(request, files).process(page, Place{request.sitePath, request.realPath}, Settings(), out);
    return out;
}

bool usesServerSideIncludes(const QString& fileName)
{
    // Decides by the ending alone, in any case: "Page.SHTML" counts, "page.html" does not.
    return fileName.endsWith(QLatin1String(".shtml"), Qt::CaseInsensitive);
}
