#include "ProfileParse.h"

#include "ProfileMemory.h"

#include <algorithm>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace profile {

namespace {

const QByteArrayView byteOrderMark("\xEF\xBB\xBF");

// Sections with more keys than this (the event list) get a key table; smaller ones (an event's dozen keys)
// are searched in order, which costs less than building a table for each.
constexpr std::uint32_t smallSection = 24;

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

QByteArray foldedUnicode(QByteArrayView name)
{
    return text(name).toLower().toUtf8();
}

// A polynomial hash of each byte with its case bit set (so a letter and its capital agree, and the hash of a
// name as it stands in the file is that of its folded form) whose last step adds the last byte, on
// purpose: names that differ only in their last letter (a schedule's Event1 to Event9, Event10 to Event19,
// ...) land in neighbouring slots, so a file's sections, coming in that order, fill and find their table a
// run at a time instead of one place each all over it. The large odd multiplier scatters the runs themselves.
constexpr std::uint32_t hashStep(std::uint32_t h, unsigned char c)
{
    return h * 0x9E3779B1u + (c | 0x20u);
}

std::uint32_t hashOfFolded(QByteArrayView folded)
{
    std::uint32_t h = 0;
    for (const char c : folded) {
        h = hashStep(h, static_cast<unsigned char>(c));
    }
    return h;
}

// The hash of a name as it stands in the file (`ascii`: known to be ASCII).
std::uint32_t hashOfName(QByteArrayView name, bool ascii)
{
    return ascii || isAsciiOnly(name) ? hashOfFolded(name) : hashOfFolded(foldedUnicode(name));
}

bool sameNames(QByteArrayView a, QByteArrayView b)
{
    if (isAsciiOnly(a)) {
        return isAsciiOnly(b) ? sameName(a, b.toByteArray().toLower()) : sameName(b, foldedUnicode(a));
    }
    return sameName(b, foldedUnicode(a));
}

struct LineScan
{
    qsizetype end;    // of the line's text: its CR or LF, or the end of the content
    qsizetype equals; // the line's first "=", -1 when it has none
};

// The bytes scanned so far, or'ed together: while no high bit is among them, every name and value met so
// far is ASCII, and needs no look of its own.
struct BytesSeen
{
#ifdef __SSE2__
    __m128i blocks = _mm_setzero_si128();
#endif
    unsigned single = 0;

    bool ascii() const
    {
#ifdef __SSE2__
        return (_mm_movemask_epi8(blocks) | (single & 0x80)) == 0;
#else
        return (single & 0x80) == 0;
#endif
    }
};

// One pass over a line for its end and its first "=", sixteen bytes at a time where the processor can.
LineScan scanLine(const char* data, qsizetype pos, qsizetype size, BytesSeen& seen)
{
    qsizetype equals = -1;
    qsizetype p = pos;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i eq = _mm_set1_epi8('=');
    for (; p + 16 <= size; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
        seen.blocks = _mm_or_si128(seen.blocks, bytes);
        const unsigned ends = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr))));
        const unsigned equalSigns = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, eq)));
        if (equals < 0 && equalSigns != 0) {
            const int first = std::countr_zero(equalSigns);
            if (ends == 0 || first < std::countr_zero(ends)) {
                equals = p + first;
            }
        }
        if (ends != 0) {
            return {p + std::countr_zero(ends), equals};
        }
    }
#endif
    for (; p < size; ++p) {
        const char c = data[p];
        seen.single |= static_cast<unsigned char>(c);
        if (c == '\n' || c == '\r') {
            return {p, equals};
        }
        if (c == '=' && equals < 0) {
            equals = p;
        }
    }
    return {size, equals};
}

std::uint32_t tableSizeFor(size_t count)
{
    std::uint32_t size = 16;
    while (size < count * 2) {
        size *= 2;
    }
    return size;
}

} // namespace

Line lineAt(QByteArrayView content, qsizetype start)
{
    const char* data = content.data();
    const qsizetype size = content.size();
    qsizetype end = start;
    while (end < size && data[end] != '\n' && data[end] != '\r') {
        ++end;
    }
    qsizetype next = end;
    if (end < size) {
        next = (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ? end + 2 : end + 1;
    }
    return {start, end, next};
}

Name::Name(QStringView text)
{
    // A file's names cannot hold line breaks: the writer puts them down as blanks, so that is how they
    // are asked for, by readers and writers alike.
    // Names asked for rarely have blanks around them: trimming is looked at only when they might.
    const bool blankAtAnEnd = !text.isEmpty() && (text.front().unicode() <= ' ' || text.back().unicode() <= ' ' ||
                                                  text.front().unicode() >= 0x80 || text.back().unicode() >= 0x80);
    const QStringView t = blankAtAnEnd ? text.trimmed() : text;
    bool ascii = true;
    folded_.resize(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= 0x80) {
            ascii = false;
            break;
        }
        folded_[i] = c == '\r' || c == '\n' ? ' ' : asciiLower(static_cast<char>(c));
    }
    if (!ascii) {
        const QByteArray lower = t.toString().toLower().toUtf8();
        folded_.resize(lower.size());
        std::transform(lower.begin(), lower.end(), folded_.begin(),
                       [](char c) { return c == '\r' || c == '\n' ? ' ' : c; });
    }
    tag_ = ascii ? asciiNameTag(folded()) : nameTag(folded());
}

std::uint32_t Name::hash() const
{
    if (!hashed_) {
        hash_ = hashOfFolded(folded());
        hashed_ = true;
    }
    return hash_;
}

bool sameNameSlow(QByteArrayView fileName, QByteArrayView folded)
{
    if (fileName.size() == folded.size()) {
        qsizetype i = 0;
        for (; i < fileName.size(); ++i) {
            const char c = fileName[i];
            if (static_cast<unsigned char>(c) >= 0x80) {
                break;
            }
            if (asciiLower(c) != folded[i]) {
                return false;
            }
        }
        if (i == fileName.size()) {
            return true;
        }
    } else if (isAsciiOnly(fileName) && isAsciiOnly(folded)) {
        return false;
    }
    return foldedUnicode(fileName) == folded;
}

Parse::Parse(QByteArray content) : content_(std::move(content))
{
    build();
}

Parse::Parse(QByteArray content, Parse&& spare)
    : content_(std::move(content)), sections_(std::move(spare.sections_)), keys_(std::move(spare.keys_)),
      blocks_(std::move(spare.blocks_)), sectionTable_(std::move(spare.sectionTable_)),
      tables_(std::move(spare.tables_)), laterDuplicate_(std::move(spare.laterDuplicate_))
{
    build();
}

void Parse::build()
{
    const char* data = content_.constData();
    const qsizetype size = content_.size();
    // The section table grows by rehashing as sections come; sized at once for as many sections as the
    // parse this one reuses had (mostly the same file again), or as a schedule's sections of a few hundred
    // bytes would give, it seldom has to.
    const size_t expectedSections = std::max(
        {size_t(32), sections_.size(), static_cast<size_t>(std::clamp<qsizetype>(size, 0, largestFile) / 256)});
    sections_.clear();
    keys_.clear();
    blocks_.clear();
    tables_.clear();
    laterDuplicate_.clear();
    sectionTable_.assign(tableSizeFor(expectedSections), SectionSlot());
    lineEnd_ = "\n";
    asciiOnly_ = true;
    if (size > largestFile) {
        return; // offsets would not fit; such a file is never read (and reads as empty here)
    }
    // Room for the keys at once: a schedule's key lines are rarely shorter than this, and room that is
    // never used costs no memory.
    keys_.reserve(static_cast<size_t>(size / 16 + 16));
    preferLargePages(keys_.data(), keys_.capacity() * sizeof(Key));
    firstLine_ = QByteArrayView(content_).startsWith(byteOrderMark) ? byteOrderMark.size() : 0;

    bool lineEndSeen = false;
    BytesSeen scanned;
    std::int64_t open = -1; // the section whose first block is being read
    for (qsizetype pos = firstLine_; pos < size;) {
        const LineScan scan = scanLine(data, pos, size, scanned);
        const qsizetype end = scan.end;
        qsizetype next = size;
        if (end < size) {
            const bool crlf = data[end] == '\r' && end + 1 < size && data[end + 1] == '\n';
            next = end + (crlf ? 2 : 1);
            if (!lineEndSeen) {
                lineEnd_ = crlf                ? QByteArrayView("\r\n")
                           : data[end] == '\r' ? QByteArrayView("\r")
                                               : QByteArrayView("\n");
                lineEndSeen = true;
            }
        }
        qsizetype p = pos;
        while (p < end && isBlank(data[p])) {
            ++p;
        }
        if (p < end && data[p] == '[') {
            const void* close = std::memchr(data + p + 1, ']', static_cast<size_t>(end - p - 1));
            const qsizetype nameEnd = close ? static_cast<const char*>(close) - data : end;
            const QByteArrayView name = trimmed(QByteArrayView(data + p + 1, nameEnd - p - 1));
            if (!blocks_.empty()) {
                blocks_.back().end = static_cast<std::uint32_t>(pos);
            }
            const bool ascii = scanned.ascii();
            if (open >= 0) {
                closeSection(static_cast<std::uint32_t>(open), ascii);
            }
            const std::uint32_t hash = hashOfName(name, ascii);
            const int seen = lookUpSection(name, hash);
            if (seen >= 0) {
                open = -1;
                blocks_.push_back({static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(size),
                                   static_cast<std::uint32_t>(seen)});
            } else {
                Section s;
                s.header = static_cast<std::uint32_t>(pos);
                s.body = static_cast<std::uint32_t>(next);
                s.end = static_cast<std::uint32_t>(size);
                s.name = static_cast<std::uint32_t>(name.data() - data);
                s.nameLength = static_cast<std::uint32_t>(name.size());
                s.hash = hash;
                s.firstKey = static_cast<std::uint32_t>(keys_.size());
                s.keyCount = 0;
                open = static_cast<std::int64_t>(sections_.size());
                sections_.push_back(s);
                addToSectionTable(static_cast<std::uint32_t>(open));
                blocks_.push_back({s.header, s.end, static_cast<std::uint32_t>(open)});
            }
        } else if (open >= 0 && p < end && data[p] != ';') {
            if (scan.equals >= 0) {
                const qsizetype at = scan.equals;
                qsizetype nameEnd = at;
                while (nameEnd > p && isBlank(data[nameEnd - 1])) {
                    --nameEnd;
                }
                const QByteArrayView name(data + p, nameEnd - p);
                // The value as it stands, blanks and all: most are never read, and a read trims its own.
                keys_.push_back({static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(p),
                                 static_cast<std::uint32_t>(nameEnd - p), static_cast<std::uint32_t>(at + 1),
                                 static_cast<std::uint32_t>(end - at - 1),
                                 scanned.ascii() ? asciiNameTag(name) : nameTag(name)});
            }
        }
        pos = next;
    }
    asciiOnly_ = scanned.ascii();
    if (open >= 0) {
        closeSection(static_cast<std::uint32_t>(open), asciiOnly_);
    }
}

void Parse::closeSection(std::uint32_t index, bool ascii)
{
    Section& s = sections_[index];
    s.keyCount = static_cast<std::uint32_t>(keys_.size()) - s.firstKey;
    if (!blocks_.empty()) {
        s.end = blocks_.back().end;
    }
    if (s.keyCount <= smallSection) {
        return;
    }
    const std::uint32_t tableSize = tableSizeFor(s.keyCount);
    s.table = static_cast<std::int32_t>(tables_.size());
    s.tableMask = tableSize - 1;
    tables_.resize(tables_.size() + tableSize, -1);
    std::int32_t* table = tables_.data() + s.table;
    std::vector<std::uint32_t> hashes(s.keyCount);
    for (std::uint32_t i = 0; i < s.keyCount; ++i) {
        const Key& k = keys_[s.firstKey + i];
        const std::uint32_t hash = hashOfName(keyName(k), ascii);
        hashes[i] = hash;
        std::uint32_t slot = hash & s.tableMask;
        bool duplicate = false;
        for (; table[slot] >= 0; slot = (slot + 1) & s.tableMask) {
            const std::uint32_t other = static_cast<std::uint32_t>(table[slot]) - s.firstKey;
            if (hashes[other] == hash && sameNames(keyName(keys_[s.firstKey + other]), keyName(k))) {
                duplicate = true; // the first of duplicate keys wins
                break;
            }
        }
        if (duplicate) {
            if (laterDuplicate_.size() < keys_.size()) {
                laterDuplicate_.resize(keys_.size());
            }
            laterDuplicate_[s.firstKey + i] = true;
        } else {
            table[slot] = static_cast<std::int32_t>(s.firstKey + i);
        }
    }
}

int Parse::lookUpSection(QByteArrayView fileName, std::uint32_t hash) const
{
    const std::uint32_t mask = static_cast<std::uint32_t>(sectionTable_.size()) - 1;
    for (std::uint32_t slot = hash & mask; sectionTable_[slot].section >= 0; slot = (slot + 1) & mask) {
        const SectionSlot& t = sectionTable_[slot];
        if (t.hash == hash && sameNames(sectionName(sections_[static_cast<size_t>(t.section)]), fileName)) {
            return t.section;
        }
    }
    return -1;
}

void Parse::addToSectionTable(std::uint32_t index)
{
    if ((sections_.size() + 1) * 2 > sectionTable_.size()) {
        std::vector<SectionSlot> old(tableSizeFor(sections_.size() * 2));
        old.swap(sectionTable_);
        const std::uint32_t mask = static_cast<std::uint32_t>(sectionTable_.size()) - 1;
        for (const SectionSlot& t : old) {
            if (t.section >= 0) {
                std::uint32_t slot = t.hash & mask;
                while (sectionTable_[slot].section >= 0) {
                    slot = (slot + 1) & mask;
                }
                sectionTable_[slot] = t;
            }
        }
    }
    const std::uint32_t mask = static_cast<std::uint32_t>(sectionTable_.size()) - 1;
    const std::uint32_t hash = sections_[index].hash;
    std::uint32_t slot = hash & mask;
    while (sectionTable_[slot].section >= 0) {
        slot = (slot + 1) & mask;
    }
    sectionTable_[slot] = {static_cast<std::int32_t>(index), hash};
}

int Parse::findSection(const Name& name) const
{
    const QByteArrayView folded = name.folded();
    for (const int recent : recent_) {
        for (int i = recent; i < static_cast<int>(sections_.size()) && i <= recent + 1; ++i) {
            if (sameName(sectionName(sections_[static_cast<size_t>(i)]), folded)) {
                if (recent_[0] != i) {
                    recent_[1] = recent_[0];
                    recent_[0] = i;
                }
                return i;
            }
        }
    }
    const std::uint32_t mask = static_cast<std::uint32_t>(sectionTable_.size()) - 1;
    for (std::uint32_t slot = name.hash() & mask; sectionTable_[slot].section >= 0; slot = (slot + 1) & mask) {
        const SectionSlot& t = sectionTable_[slot];
        if (t.hash == name.hash() && sameName(sectionName(sections_[static_cast<size_t>(t.section)]), folded)) {
            recent_[1] = recent_[0];
            recent_[0] = t.section;
            return t.section;
        }
    }
    return -1;
}

int Parse::findKeyInTable(const Section& s, const Name& name) const
{
    const QByteArrayView folded = name.folded();
    // The event list is read in key order: the key after the one found last is tried first, as long as
    // it is the first of its name.
    const std::uint32_t next = static_cast<std::uint32_t>(lastKey_ + 1);
    if (next > s.firstKey && next < s.firstKey + s.keyCount &&
        (next >= laterDuplicate_.size() || !laterDuplicate_[next]) && sameName(keyName(keys_[next]), folded)) {
        lastKey_ = static_cast<int>(next);
        return lastKey_;
    }
    const std::int32_t* table = tables_.data() + s.table;
    std::uint32_t slot = name.hash() & s.tableMask;
    for (; table[slot] >= 0; slot = (slot + 1) & s.tableMask) {
        const std::int32_t k = table[slot];
        if (sameName(keyName(keys_[static_cast<size_t>(k)]), folded)) {
            lastKey_ = k;
            return k;
        }
    }
    return -1;
}

void Parse::valueReplaced(int key, QByteArray content, std::uint32_t valueOffset, std::uint32_t valueLength,
                          qsizetype lineLength, qsizetype addedLineEnd)
{
    Key& changed = keys_[static_cast<size_t>(key)];
    const qsizetype line = changed.line;
    const Line old = lineAt(content_, line);
    const qsizetype delta = lineLength + addedLineEnd - (old.textEnd - old.start);
    const auto moved = [line, delta](std::uint32_t& offset) {
        if (offset > line) {
            offset = static_cast<std::uint32_t>(offset + delta);
        }
    };
    asciiOnly_ = asciiOnly_ && isAsciiOnly(QByteArrayView(content).sliced(line, lineLength));
    changed.name = static_cast<std::uint32_t>(line); // the new line has no indentation
    changed.value = static_cast<std::uint32_t>(line + valueOffset);
    changed.valueLength = valueLength;
    for (size_t i = static_cast<size_t>(key) + 1; i < keys_.size(); ++i) {
        Key& k = keys_[i];
        k.line = static_cast<std::uint32_t>(k.line + delta);
        k.name = static_cast<std::uint32_t>(k.name + delta);
        k.value = static_cast<std::uint32_t>(k.value + delta);
    }
    for (Section& s : sections_) {
        moved(s.header);
        moved(s.body);
        moved(s.name);
        moved(s.end);
    }
    for (Block& b : blocks_) {
        moved(b.header);
        moved(b.end);
    }
    content_ = std::move(content);
}

} // namespace profile
