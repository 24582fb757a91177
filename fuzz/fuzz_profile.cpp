// Profile parser and edits, on bytes alone: any bytes parse, and the parse knows whether its lines are
// ASCII; every section and key is found by its own name; one key is written, then removed, then its section
// removed. The written value reads back as the public read returns it, a second identical write changes
// nothing, no other key reads differently after any of the edits, every byte an edit is not about stays,
// and a parse moved on after a value change is the parse of the new bytes.
//
// Input: three texts (section, key, value; any bytes, so blanks, line breaks, "=", "[" and non-ASCII all
// come up), then the file's bytes; four bytes at the end choose whether the section and key are the
// texts or names taken from the file, and how such names are dressed (case, blanks, line breaks).

#include "ProfileEdit.h"
#include "ProfileParse.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace {

using profile::Name;
using profile::Parse;

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz_profile: %s\n", what);
        std::abort();
    }
}

// What GetPrivateProfileString gives for a key, nothing when it is missing.
std::optional<QString> read(const Parse& parse, const Name& section, const Name& key)
{
    const int k = parse.findKey(parse.findSection(section), key);
    if (k < 0) {
        return std::nullopt;
    }
    return profile::text(parse.value(parse.keys()[static_cast<size_t>(k)]));
}

// A name as it stands in the file, folded the way the parser compares it.
QByteArray fileFolded(QByteArrayView name)
{
    return profile::text(name).toLower().toUtf8();
}

bool sameName(const Name& a, const Name& b)
{
    return a.folded() == b.folded();
}

// Text as the writer puts it on a line: line breaks become blanks.
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Every section is found by its name, and every key by its name finds the first key line of that name in
// the section's first block. Names with blanks around them that the parser does not trim (a no-break
// space, say) are left out: a name asked for is trimmed of those.
void checkLookUps(const Parse& parse)
{
    require(parse.asciiOnly() == profile::isAsciiOnly(QByteArrayView(parse.content()).sliced(parse.firstLine())),
            "a parse is wrong about whether its lines are ASCII");
    const auto& sections = parse.sections();
    for (size_t si = 0; si < sections.size(); ++si) {
        const Parse::Section& s = sections[si];
        const QString name = profile::text(parse.sectionName(s));
        if (name.trimmed() == name) {
            require(parse.findSection(Name(name)) == static_cast<int>(si), "a section is not found by its name");
        }
        QHash<QByteArray, int> first;
        for (std::uint32_t ki = s.firstKey; ki < s.firstKey + s.keyCount; ++ki) {
            const QByteArrayView raw = parse.keyName(parse.keys()[ki]);
            const QByteArray folded = fileFolded(raw);
            auto it = first.constFind(folded);
            if (it == first.constEnd()) {
                it = first.insert(folded, static_cast<int>(ki));
            }
            const int firstOfName = *it;
            const QString keyName = profile::text(raw);
            if (keyName.trimmed() == keyName) {
                require(parse.findKey(static_cast<int>(si), Name(keyName)) == firstOfName,
                        "a key is not found by its name, or not its first line");
            }
        }
    }
}

struct Asked
{
    QString section;
    QString key;
    Name sectionName{section};
    Name keyName{key};
    bool written = false;          // the key the edits are about
    bool inWrittenSection = false; // a key of its section
};

using Names = std::vector<Asked>;

// Every key a parse holds, by its section's and its own name as the file spells them.
Names namesIn(const Parse& parse)
{
    Names names;
    for (const Parse::Section& s : parse.sections()) {
        const QString section = profile::text(parse.sectionName(s));
        for (std::uint32_t ki = s.firstKey; ki < s.firstKey + s.keyCount; ++ki) {
            names.push_back({section, profile::text(parse.keyName(parse.keys()[ki]))});
        }
    }
    return names;
}

std::vector<std::optional<QString>> readAll(const Parse& parse, const Names& names)
{
    std::vector<std::optional<QString>> values;
    values.reserve(names.size());
    for (const Asked& asked : names) {
        values.push_back(read(parse, asked.sectionName, asked.keyName));
    }
    return values;
}

// The keys that `skip` does not pass read the same in `after` as `before` did.
void checkOthers(const Names& names, const std::vector<std::optional<QString>>& before, const Parse& after,
                 bool Asked::*skip, const char* what)
{
    for (size_t i = 0; i < names.size(); ++i) {
        if (!(names[i].*skip)) {
            require(read(after, names[i].sectionName, names[i].keyName) == before[i], what);
        }
    }
}

// Whole lines, each with its line end; a byte-order mark at the start stands apart.
std::vector<QByteArrayView> linesOf(const QByteArray& content)
{
    std::vector<QByteArrayView> lines;
    const qsizetype first = content.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (first > 0) {
        lines.push_back(QByteArrayView(content).first(first));
    }
    for (qsizetype pos = first; pos < content.size();) {
        const profile::Line line = profile::lineAt(content, pos);
        lines.push_back(QByteArrayView(content).sliced(pos, line.next - pos));
        pos = line.next;
    }
    return lines;
}

bool hasLineBreak(QByteArrayView text)
{
    return text.contains('\r') || text.contains('\n');
}

// Every other byte stays. A value change rewrites the text of one line (and gives a last line without a
// line end one); anything else inserts its new lines in one place. (Bytes, not lines: where a lone CR
// comes to stand before an LF, two lines read as one, and no choice of bytes could keep them apart.)
void checkWrittenBytes(const QByteArray& before, const profile::Edit& edit)
{
    const QByteArray& after = edit.content;
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) {
        ++head;
    }
    if (edit.key < 0) {
        require(after.size() > before.size() && QByteArrayView(after).sliced(head + after.size() - before.size()) ==
                                                    QByteArrayView(before).sliced(head),
                "a new key or section changed bytes around it");
        return;
    }
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    const QByteArrayView removed = QByteArrayView(before).sliced(head, before.size() - head - tail);
    QByteArrayView added = QByteArrayView(after).sliced(head, after.size() - head - tail);
    if (tail == 0) {
        added.chop(std::min<qsizetype>(edit.addedLineEnd, added.size()));
    }
    require(!hasLineBreak(removed) && !hasLineBreak(added), "a value change touched other lines");
}

// A removal cuts whole lines: the rest is the other lines, byte for byte and in order.
void checkRemovedLines(const QByteArray& before, const QByteArray& after)
{
    const QByteArrayView rest(after);
    qsizetype pos = 0;
    for (const QByteArrayView line : linesOf(before)) {
        if (rest.sliced(pos).startsWith(line)) {
            pos += line.size();
        }
    }
    require(pos == rest.size(), "a removal changed a line it kept");
}

// A parse moved on by a value change must equal a fresh parse of the new bytes, in its parts and its
// answers.
void checkMovedParse(Parse moved, const profile::Edit& edit, const Parse& fresh, const Names& names)
{
    moved.valueReplaced(edit.key, edit.content, edit.valueOffset, edit.valueLength, edit.lineLength, edit.addedLineEnd);
    require(moved.content() == fresh.content() && moved.keys() == fresh.keys() &&
                moved.sections() == fresh.sections() && moved.blocks() == fresh.blocks() &&
                moved.lineEnd() == fresh.lineEnd() && moved.firstLine() == fresh.firstLine(),
            "a moved parse differs from a fresh one");
    require(readAll(moved, names) == readAll(fresh, names), "a moved parse reads differently from a fresh one");
    require(!moved.asciiOnly() || fresh.asciiOnly(), "a moved parse takes bytes that are not ASCII for ASCII");
}

Parse afterEdit(const Parse& parse, const profile::Edit& edit)
{
    return edit.changed ? Parse(edit.content) : parse;
}

// A name from the file, dressed up the way callers might ask for it.
QString dressed(QByteArrayView name, std::uint8_t how)
{
    QString text = profile::text(name);
    if (how & 1) {
        text = text.toUpper();
    }
    if (how & 2) {
        text = QStringLiteral(" \t") + text + QStringLiteral(" ");
    }
    if (how & 4) {
        text.replace(QLatin1Char(' '), QLatin1Char('\n'));
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const auto choice = input.ConsumeIntegral<std::uint32_t>();
    const auto text = [&input](size_t longest) {
        const std::string bytes = input.ConsumeRandomLengthString(longest);
        return profile::text(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    };
    QString section = text(16);
    QString key = text(16);
    const QString value = text(32);
    const std::string fileBytes = input.ConsumeRemainingBytesAsString();

    const Parse before(QByteArray(fileBytes.data(), qsizetype(fileBytes.size())));
    checkLookUps(before);

    // Mostly a section and key of the file, so that changes and removals come up as often as additions.
    const auto& sections = before.sections();
    const std::uint8_t how = (choice >> 24) & 7;
    if ((choice & 3) != 0 && !sections.empty()) {
        const Parse::Section& s = sections[((choice >> 8) & 0xff) % sections.size()];
        section = dressed(before.sectionName(s), how);
        if ((choice & 12) != 0 && s.keyCount > 0) {
            key = dressed(before.keyName(before.keys()[s.firstKey + ((choice >> 16) & 0xff) % s.keyCount]), how);
        }
    }

    // The names and the value as the writer puts them into the file. A section name with "]", or a key
    // name with "=" or starting like a header or a comment line, cannot be held by the format: such a
    // write is only checked for its lines and the parse.
    const QString sectionWritten = oneLine(section.trimmed());
    const QString keyWritten = oneLine(key.trimmed());
    const bool formatHolds = !sectionWritten.contains(QLatin1Char(']')) && !keyWritten.contains(QLatin1Char('=')) &&
                             !keyWritten.startsWith(QLatin1Char('[')) && !keyWritten.startsWith(QLatin1Char(';'));
    const QString readBack = profile::text(profile::trimmed(oneLine(value).toUtf8()));
    const Name sectionAsked(section);
    const Name keyAsked(key);
    const Name sectionAsWritten(sectionWritten);
    const Name keyAsWritten(keyWritten);

    Names names = namesIn(before);
    names.push_back({sectionWritten, keyWritten});
    for (Asked& asked : names) {
        asked.inWrittenSection =
            sameName(asked.sectionName, sectionAsked) || sameName(asked.sectionName, sectionAsWritten);
        asked.written =
            asked.inWrittenSection && (sameName(asked.keyName, keyAsked) || sameName(asked.keyName, keyAsWritten));
    }
    const std::vector<std::optional<QString>> valuesBefore = readAll(before, names);

    // Write.
    const profile::Edit write = profile::edited(before, section, key, value);
    require(write.changed, "a write changed nothing");
    const Parse written(write.content);
    checkLookUps(written);
    checkWrittenBytes(before.content(), write);
    if (write.key >= 0) {
        checkMovedParse(before, write, written, names);
    }
    if (formatHolds) {
        require(read(written, sectionAsWritten, keyAsWritten) == readBack, "the written value does not read back");
        require(read(written, sectionAsked, keyAsked) == readBack, "the written value does not read back by its names");
        checkOthers(names, valuesBefore, written, &Asked::written, "a write changed another key");
        const profile::Edit again = profile::edited(written, section, key, value);
        require(!again.changed || again.content == written.content(), "writing the same value again changed bytes");
    }

    // Remove the key.
    const std::vector<std::optional<QString>> valuesWritten = readAll(written, names);
    const profile::Edit keyRemoval = profile::edited(written, section, key, std::nullopt);
    const Parse withoutKey = afterEdit(written, keyRemoval);
    checkLookUps(withoutKey);
    checkRemovedLines(written.content(), withoutKey.content());
    require(!read(withoutKey, sectionAsked, keyAsked), "a removed key still reads");
    checkOthers(names, valuesWritten, withoutKey, &Asked::written, "a key removal changed another key");

    // Remove the section.
    const profile::Edit sectionRemoval = profile::edited(written, section, std::nullopt, std::nullopt);
    const Parse withoutSection = afterEdit(written, sectionRemoval);
    checkLookUps(withoutSection);
    checkRemovedLines(written.content(), withoutSection.content());
    require(withoutSection.findSection(sectionAsked) < 0, "a removed section is still found");
    checkOthers(names, valuesWritten, withoutSection, &Asked::inWrittenSection,
                "a section removal changed another key");
    return 0;
}
