#pragma once

// A profile (INI) file's bytes taken apart: its lines, sections and keys, and the value of a key. Pure: no
// file system, no state beyond the parse itself.
//
// Lines end in LF, CR or CR LF, mixed freely. A line whose first byte after blanks (space, tab, vertical
// tab, form feed) is "[" is a section header: the name runs to the "]", or without one to the line end,
// blanks trimmed ("[]" is the section ""). A line starting with ";" is a comment. Any other line holding
// "=" is a key line: the name before the first "=" and the value after it, blanks trimmed (a line starting
// with "=" is the key ""). Names match without regard to case. The first of duplicate sections and the
// first of duplicate keys in a section win; keys before the first header and in a later block of a
// section already seen are not read. A UTF-8 byte-order mark at the very start is not part of any line.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace profile {

// Files larger than this are not parsed; offsets within a parse fit in 32 bits.
constexpr qsizetype largestFile = 1024 * 1024 * 1024;

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

inline QByteArrayView trimmed(QByteArrayView text)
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

// Does `bytes` hold ASCII only? Eight bytes at a time.
inline bool isAsciiOnly(QByteArrayView bytes)
{
    const char* p = bytes.data();
    qsizetype n = bytes.size();
    std::uint64_t high = 0;
    for (; n >= 8; n -= 8, p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        high |= word;
    }
    for (; n > 0; --n, ++p) {
        high |= static_cast<unsigned char>(*p);
    }
    return (high & 0x8080808080808080u) == 0;
}

// A name or value of the file as text. (QString::fromUtf8 alone would drop a byte-order mark at its start,
// and a name or value that starts with one would then not be itself.) Most are ASCII, which is copied
// across without decoding.
inline QString text(QByteArrayView bytes)
{
    if (isAsciiOnly(bytes)) {
        return QString::fromLatin1(bytes);
    }
    QString text = QString::fromUtf8(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text.prepend(QChar(0xFEFF));
    }
    return text;
}

struct Line
{
    qsizetype start;   // first byte of the line
    qsizetype textEnd; // end of its text, before its line end
    qsizetype next;    // first byte of the next line (the end of the content for the last line)
    bool hasLineEnd() const { return next != textEnd; }
};

// The line that starts at `start`.
Line lineAt(QByteArrayView content, qsizetype start);

// nameTag of a name known to be ASCII.
inline std::uint32_t asciiNameTag(QByteArrayView name)
{
    const qsizetype n = name.size();
    if (n == 0) {
        return 1;
    }
    if (n >= 0x7FFF) {
        return 0;
    }
    // Letters with the case bit set: a letter and its capital agree (so do a few other pairs, which a
    // filter may let through).
    const auto first = static_cast<unsigned char>(name[0]) | 0x20u;
    const auto last = static_cast<unsigned char>(name[n - 1]) | 0x20u;
    return static_cast<std::uint32_t>(n + 1) << 16 | first << 8 | last;
}

// A quick filter for names: two names that match have the same tag, or one of them has the tag 0 (a name
// with bytes that are not ASCII, whose folding may change its length). Length, first and last letter.
inline std::uint32_t nameTag(QByteArrayView name)
{
    return isAsciiOnly(name) ? asciiNameTag(name) : 0;
}

// A section or key name asked for: trimmed, its line breaks taken as blanks, and folded to lower case once.
class Name
{
public:
    explicit Name(QStringView text);
    Name(const Name&) = default;
    Name(Name&&) = default;
    // Assigning copies, also from a temporary: Qt 6.4's move assignment of QVarLengthArray loses the
    // target's own heap buffer when both live on the heap (a name longer than 64 bytes put in place of
    // another), and the reader's recent names do that at every read that rotates through long names.
    Name& operator=(const Name&) = default;
    QByteArrayView folded() const { return QByteArrayView(folded_.constData(), folded_.size()); }
    std::uint32_t hash() const;
    std::uint32_t tag() const { return tag_; } // nameTag of the folded name

private:
    QVarLengthArray<char, 64> folded_;
    mutable std::uint32_t hash_ = 0;
    mutable bool hashed_ = false;
    std::uint32_t tag_ = 0;
};

bool sameNameSlow(QByteArrayView fileName, QByteArrayView folded);

namespace detail {

constexpr std::uint64_t highBits = 0x8080808080808080u;

// `length` bytes (4 to 8) at `p` as one number.
inline std::uint64_t word(const char* p, qsizetype length)
{
    std::uint64_t w = 0;
    if (length == 8) {
        std::memcpy(&w, p, 8);
    } else {
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + length - 4, 4); // overlaps the first four when shorter than eight
        w = low | (static_cast<std::uint64_t>(high) << 32);
    }
    return w;
}

// Each ASCII byte of `w` in lower case.
inline std::uint64_t asciiLowered(std::uint64_t w)
{
    const std::uint64_t atLeastA = w + 0x3F3F3F3F3F3F3F3Fu; // 0x80 - 'A'
    const std::uint64_t aboveZ = w + 0x2525252525252525u;   // 0x80 - 'Z' - 1
    return w | (((atLeastA & ~aboveZ) & highBits) >> 2);
}

} // namespace detail

// Does the name as it stands in the file match the folded name asked for? Names of four bytes or more are
// compared eight at a time; a name with bytes that are not ASCII is compared as text.
inline bool sameName(QByteArrayView fileName, QByteArrayView folded)
{
    const qsizetype n = fileName.size();
    if (n != folded.size() || n < 4) {
        if (n == 0 || folded.isEmpty()) {
            return n == 0 && folded.isEmpty();
        }
        const auto a = static_cast<unsigned char>(fileName[0]);
        const auto b = static_cast<unsigned char>(folded[0]);
        if (a < 0x80 && b < 0x80 && (a >= 'A' && a <= 'Z' ? a + ('a' - 'A') : a) != b) {
            return false; // most names that differ already differ in their first letter
        }
        return sameNameSlow(fileName, folded);
    }
    const char* f = fileName.data();
    const char* g = folded.data();
    for (qsizetype at = 0; at < n; at += 8) {
        const qsizetype length = std::min<qsizetype>(8, n - at);
        // A last piece shorter than four is read as the last four bytes of the name.
        const qsizetype from = length < 4 ? n - 4 : at;
        const qsizetype size = length < 4 ? 4 : length;
        const std::uint64_t w = detail::word(f + from, size);
        const std::uint64_t v = detail::word(g + from, size);
        if (((w | v) & detail::highBits) != 0) {
            return sameNameSlow(fileName, folded);
        }
        if (detail::asciiLowered(w) != v) {
            return false;
        }
    }
    return true;
}

class Parse
{
public:
    struct Key
    {
        std::uint32_t line; // start of its line
        std::uint32_t name;
        std::uint32_t nameLength;
        std::uint32_t value; // what follows the "=", blanks around it included (see value())
        std::uint32_t valueLength;
        std::uint32_t tag; // nameTag of its name
        bool operator==(const Key&) const = default;
    };

    struct Section
    {
        std::uint32_t header; // start of its (first) header line
        std::uint32_t body;   // start of the line after the header
        std::uint32_t end;    // where its first block ends: the next header, or the end of the content
        std::uint32_t name;
        std::uint32_t nameLength;
        std::uint32_t hash;
        std::uint32_t firstKey; // its key lines, duplicates included, in file order
        std::uint32_t keyCount;
        std::int32_t table = -1; // large sections: where their key table starts in tables_
        std::uint32_t tableMask = 0;
        bool operator==(const Section&) const = default;
    };

    // Every header line, later duplicates included, in file order.
    struct Block
    {
        std::uint32_t header;
        std::uint32_t end;
        std::uint32_t section; // the section this block's name belongs to
        bool operator==(const Block&) const = default;
    };

    Parse() = default;
    explicit Parse(QByteArray content);
    // The same, reusing the memory of `spare`, a parse no longer needed.
    Parse(QByteArray content, Parse&& spare);

    // The content, for reuse by the next read; what is left is a parse for passing on as a spare only.
    QByteArray takeContent() { return std::move(content_); }

    const QByteArray& content() const { return content_; }
    // Whether the lines hold ASCII only (then every name and value is ASCII).
    bool asciiOnly() const { return asciiOnly_; }
    // The line end new lines get: the file's first one, LF for a file without any.
    QByteArrayView lineEnd() const { return lineEnd_; }
    // Where the lines start: after a byte-order mark, if any.
    qsizetype firstLine() const { return firstLine_; }

    // The section of that name, -1 when there is none.
    int findSection(const Name& name) const;
    // The first key line of that name in the section, -1 when there is none.
    int findKey(int section, const Name& name) const
    {
        if (section < 0) {
            return -1;
        }
        const Section& s = sections_[static_cast<size_t>(section)];
        if (s.table >= 0) {
            return findKeyInTable(s, name);
        }
        // A small section is searched in order.
        const QByteArrayView folded = name.folded();
        const std::uint32_t tag = name.tag();
        const std::uint32_t end = s.firstKey + s.keyCount;
        for (std::uint32_t i = s.firstKey; i < end; ++i) {
            const std::uint32_t t = keys_[i].tag;
            if ((t == tag || t == 0 || tag == 0) && sameName(keyName(keys_[i]), folded)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    const std::vector<Section>& sections() const { return sections_; }
    const std::vector<Key>& keys() const { return keys_; }
    const std::vector<Block>& blocks() const { return blocks_; }

    QByteArrayView sectionName(const Section& s) const { return view(s.name, s.nameLength); }
    QByteArrayView keyName(const Key& k) const { return view(k.name, k.nameLength); }
    // A key's value, without the blanks around it.
    QByteArrayView value(const Key& k) const { return trimmed(view(k.value, k.valueLength)); }

    // The content after key `key`'s line from its start to the end of its text was replaced by a line of
    // `lineLength` bytes whose value starts `valueOffset` bytes in and is `valueLength` long, followed by
    // `addedLineEnd` more bytes of line end; `content` is the new whole. Moves every later offset instead
    // of parsing again.
    void valueReplaced(int key, QByteArray content, std::uint32_t valueOffset, std::uint32_t valueLength,
                       qsizetype lineLength, qsizetype addedLineEnd);

private:
    QByteArrayView view(std::uint32_t at, std::uint32_t length) const
    {
        return QByteArrayView(content_.constData() + at, length);
    }
    void build();
    int lookUpSection(QByteArrayView fileName, std::uint32_t hash) const;
    int findKeyInTable(const Section& s, const Name& name) const;
    void addToSectionTable(std::uint32_t index);
    void closeSection(std::uint32_t index, bool ascii); // ascii: its key names are known to be ASCII

    QByteArray content_;
    QByteArrayView lineEnd_ = "\n";
    bool asciiOnly_ = true;
    qsizetype firstLine_ = 0;
    std::vector<Section> sections_;
    std::vector<Key> keys_;
    std::vector<Block> blocks_;
    struct SectionSlot
    {
        std::int32_t section = -1; // -1: empty
        std::uint32_t hash = 0;    // the section's, so that probing past others does not visit them
    };
    std::vector<SectionSlot> sectionTable_; // open addressing
    std::vector<std::int32_t> tables_;      // the key tables of large sections: slot -> key, -1 for empty
    std::vector<bool> laterDuplicate_;      // in large sections: a key line whose name came before

    // Readers mostly go through the file in order, in and out of two sections (an event's own and the
    // event list): the sections found last, and the ones after them, are tried before the table.
    mutable int recent_[2] = {0, 0};
    mutable int lastKey_ = -1; // in a large section
};

} // namespace profile
